// Components: what the user switches to in the desktop window (a bar button, a View menu item and,
// for module libraries, a view inside the main frame). CComponent is the base of every kind;
// CComponentDLL is a module library bound through the module interface (sharekit/HostMessages.h),
// whose exports are looked up by name at every call.
#pragma once

#include <array>

#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "platform/com/COM.h"
#include "platform/mfc/MFC.h"

class CComponentManager;

// Component kinds, and the manager's "every kind" list.
constexpr int COMPONENT_KIND_MODULE = 1;
constexpr int COMPONENT_KIND_APPLICATION = 2;
constexpr int COMPONENT_KIND_EXTENSION = 3;
constexpr int COMPONENT_KIND_SHORTCUT = 4;
constexpr int COMPONENT_KIND_ALL = 100;

class CComponent : public CObject {
  DECLARE_DYNAMIC(CComponent)

 public:
  CComponent(CComponentManager* manager, int kind, const CString& name, DWORD creator, int slot);
  ~CComponent() override = default;

  virtual void Load() = 0;
  virtual void Unload() = 0;
  // The four bar images: selected large, selected small, unselected large, unselected small.
  virtual BOOL LoadBitmaps(std::array<CBitmap, 4>& images) = 0;
  virtual BOOL GetBarText(CString* out) = 0;
  virtual BOOL GetMenuText(CString* out) = 0;
  virtual BOOL IsReady();
  virtual CView* GetView() { return nullptr; }
  virtual BOOL LoadData(CUserMgr* users, CUser* user, int flag);
  virtual BOOL SaveData(CUserMgr* users, CUser* user);
  virtual BOOL SendDataPath(CUserMgr* users, CUser* user);
  virtual BOOL InitialDisplay() { return TRUE; }
  // After a failed LoadData: when the data file is there but could not be read (damaged), the
  // message that says which file, why, that it is kept, and how to get the data back; else empty.
  virtual CString DescribeUnreadableData() { return CString(); }
  // The program an external-program component starts (FALSE for the other kinds).
  virtual BOOL GetProgramPath(CString* out) {
    (void)out;
    return FALSE;
  }

  // The menu text as a name: cut at its first tab, every "&" removed, cut before the first "(".
  CString GetShortName();
  // The data file path for the user: data root, user folder, "\", data directory, "\", first data
  // file (an empty name leaves the trailing "\"). Missing folders are made (one level each).
  CString BuildDataFilePath(CUserMgr* users, CUser* user);

  CComponentManager* m_pManager;
  CString m_strDataDirectory;
  CStringArray m_dataFiles;
  CString m_strName;
  CString m_strArguments;
  DWORD m_dwCreator;
  int m_nSlot;
  BOOL m_bInitFailed = FALSE;
  BOOL m_bLoadFailed = FALSE;
  int m_nKind;
};

// Removes and destroys every view of every document of the template, then deletes the template.
void DestroyDocTemplate(CDocTemplate* docTemplate);

class CComponentDLL : public CComponent {
  DECLARE_DYNAMIC(CComponentDLL)

 public:
  // Loads the library and initialises it (Load), then reads its priority.
  CComponentDLL(CComponentManager* manager, const CString& moduleName, DWORD creator, int slot);
  ~CComponentDLL() override;

  void Load() override;
  void Unload() override;
  BOOL LoadBitmaps(std::array<CBitmap, 4>& images) override;
  BOOL GetBarText(CString* out) override;
  BOOL GetMenuText(CString* out) override;
  BOOL IsReady() override;
  CView* GetView() override { return m_pView; }
  BOOL LoadData(CUserMgr* users, CUser* user, int flag) override;
  BOOL SaveData(CUserMgr* users, CUser* user) override;
  BOOL SendDataPath(CUserMgr* users, CUser* user) override;
  BOOL InitialDisplay() override;
  CString DescribeUnreadableData() override;
  virtual BOOL LoadPropertyPage(CPropertyPage** out);
  virtual int GetBitmapResource();

  // Takes the module's automation object (GetPimDispatch), releasing any it held.
  void TakeAutomationObject(IDispatch* application);
  // Removes and destroys every view of every document of the template, then deletes the template
  // (a component rejected after InitDLL).
  void DestroyTemplate();
  // The module's CheckDatFileConsistency: a missing export passes, an exception fails.
  BOOL CheckDataFile(int repair, int* count, CString* message);

  FARPROC GetExport(const char* name) const;

  HINSTANCE m_hModule = nullptr;
  CDocTemplate* m_pTemplate = nullptr;
  CView* m_pView = nullptr;
  CDocument* m_pDocument = nullptr;
  UINT m_nPriority = 2;
  IDispatch* m_pAutomation = nullptr;
};
