// The tray window: the application's main window, its notification-area icon with menu and
// animation, and the receiver of the messages other threads and programs send to the application.
// Its class and title are the single-instance marker.
#pragma once

#include "platform/ui/WinUser.h"

class CAlarmManager;

constexpr UINT IDI_TRAY = 128;
constexpr UINT IDM_TRAY = 129;
constexpr UINT IDI_TRAY_ANIMATE_1 = 132;
constexpr UINT IDI_TRAY_ANIMATE_2 = 133;
constexpr UINT IDS_TRAY_TIP = 11;
constexpr UINT ID_TRAY_DESKTOP = 32771;
constexpr UINT ID_TRAY_ABOUT = 32772;
constexpr UINT ID_TRAY_EXIT = 32773;
constexpr UINT ID_TRAY_END = 32774;
constexpr UINT_PTR kTrayAnimationTimer = 1001;
constexpr UINT kTrayIconId = 1;

class CTrayIconWindow {
 public:
  CTrayIconWindow(CAlarmManager* manager, DWORD mainThreadId);
  ~CTrayIconWindow();
  CTrayIconWindow(const CTrayIconWindow&) = delete;
  CTrayIconWindow& operator=(const CTrayIconWindow&) = delete;

  // Registers the class, creates the window and adds the icon.
  BOOL Create(HINSTANCE instance);
  // Stops the animation, deletes the icon, destroys the window.
  void Remove();
  HWND Handle() const { return m_hwnd; }

  void StartAnimation();
  void StopAnimation();
  bool Animating() const { return m_animationTimer != 0; }

  void SetEngineThread(DWORD id) { m_engineThreadId = id; }
  // Carries out a tray command (the menu's or WM_COMMAND's).
  void OnCommand(UINT id);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ShowTrayMenu();
  void SetIcon(UINT icon);
  void AnimationStep();

  CAlarmManager* m_manager;
  DWORD m_mainThreadId;
  DWORD m_engineThreadId = 0;
  HWND m_hwnd = nullptr;
  HINSTANCE m_instance = nullptr;
  UINT_PTR m_animationTimer = 0;
  bool m_toggle = false;
};
