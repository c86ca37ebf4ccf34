// Firing, the alarm dialog, sound, go-to, the tray window and the About box, in one process on
// the headless display.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>

#include "outside/tuvoui/CBmpCtrl.h"
#include "alerts/alertapp/AlarmSound.h"
#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/AlertAppResources.h"
#include "alerts/alertapp/CActionNotifyWindow.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "alerts/alertapp/CAlertAboutDlg.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "alerts/alertapp/GoToEvent.h"
#include "alerts/alertapp/tests/AlarmFakes.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/ProcessRecorder.h"
#include "platform/base/Roots.h"
#include "platform/ui/UI.h"
#include "testing/fakes/deskapp/TestHost.h"

// Drives the alarm program's windows in this process through its message queue. A fixture builds a
// tray window for a test alarm manager, wires the manager's animation hooks to it, and feeds alarm
// text through the feedback object the way a source does. Tests then pump messages and read the
// results: dialog controls and pixels, the tray icon, recorded process starts and the command
// lines a test host receives. The cascade, sound choice, go-to formatting and version text are
// pure helpers, checked without windows. Profile values, the process recorder and headless beeps
// and keys are shared, so each test sets what it reads.
SKARN_RESOURCES(alertapp::ProgramResources())

namespace {

using alerttest::Fake;

// Drains the thread's queue, translating and dispatching each message. Messages posted while
// dispatching are taken in the same loop, because PeekMessage is asked again until the queue is
// empty. Timer ticks that come due later wait for the next call.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Reads a control's text into a 512-byte buffer, so longer text comes back cut. The buffer starts
// empty, so a missing control or a failed read gives an empty string.
std::string TextOf(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Each step adds 50 to both x and y. The list fixes where every new run begins once the next step
// would pass the edge of the 400 x 400 area.
TEST(AlarmDialogCascade, OpensInStepsAndStartsNewRunsAtTheEdge) {
  CAlarmDialogCascade cascade;
  // A 400 x 400 work area leaves room up to x 200 and y 170.
  const std::vector<POINT> expected = {{80, 80},   {130, 130}, {180, 180}, {20, 0},   {70, 50},   {120, 100},
                                       {170, 150}, {220, 200}, {120, 0},   {170, 50}, {220, 100}, {30, 100}};
  for (size_t i = 0; i < expected.size(); ++i) {
    POINT p = cascade.Next(400, 400);
    EXPECT_EQ(p.x, expected[i].x) << i;
    EXPECT_EQ(p.y, expected[i].y) << i;
  }
  // Reset must send the next position back to the start of the first run, (80, 80).
  cascade.Reset();
  EXPECT_EQ(cascade.Next(400, 400).x, 80);
}

TEST(AlarmSoundChoice, FollowsTheAlarmSettings) {
  struct Case {
    int audible, custom;
    const char* file;
    AlarmSound sound;
  };
  // Audible off wins over every other setting. A custom sound with an empty file name falls back
  // to a beep, as does a custom sound that is switched off.
  const Case cases[] = {{0, 1, "bell.wav", AlarmSound::None},
                        {1, 0, "bell.wav", AlarmSound::Beep},
                        {1, 1, "", AlarmSound::Beep},
                        {1, 1, "bell.wav", AlarmSound::CustomFile}};
  for (const Case& c : cases)
    EXPECT_EQ(ChooseAlarmSound(c.audible, c.custom, c.file), c.sound) << c.audible << c.custom << c.file;

  // A custom file that does not play beeps instead.
  skarn::Headless::takeBeeps();
  // The takeBeeps call just above empties earlier beeps, so the count below covers only this
  // PlayAlarmSound call. The file named here is read from the profile and cannot be played.
  ZOVWriteProfileInt("Alarms", "UseCustomSound", 1);
  ZOVWriteProfileString("Alarms", "SoundFile", "C:\\Sounds\\missing.wav");
  PlayAlarmSound();
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
  // With audible off, even the fallback beep is not played.
  ZOVWriteProfileInt("Alarms", "PlayAudible", 0);
  PlayAlarmSound();
  EXPECT_TRUE(skarn::Headless::takeBeeps().empty());
}

TEST(GoToEventCommand, IsCutToTheDesktopsLimit) {
  // The form is a leading space, "/date: [[[ 1", start, end and description, then "]]]".
  EXPECT_EQ(FormatGoToEventCommand(100, 200, "Dentist"), " /date: [[[ 1 100 200 Dentist]]]");
  // A 300-character description is cut so the whole command is 254 characters. The 35-character
  // prefix is kept, and "]]]" stays at offsets 251 to 253.
  const std::string command = FormatGoToEventCommand(1700000000, 1700003600, std::string(300, 'x'));
  EXPECT_EQ(command.size(), 254u);
  EXPECT_EQ(command.substr(0, 35), " /date: [[[ 1 1700000000 1700003600");
  EXPECT_EQ(command.substr(251), "]]]");
}

// A desktop that is not running is started with the go-to request as its one argument, whatever
// the description holds.
TEST(GoToEvent, StartsTheDesktopWithTheRequestAsOneArgument) {
  // The desktop's path and exe are joined with a backslash to make the program started below.
  ZOVWriteProfileString("Core", "DesktopPath", "C:\\Skarn");
  ZOVWriteProfileString("Core", "DesktopExe", "Desktop.exe");
  // The recorder keeps each process start, with its program, arguments and directory, for the
  // checks below.
  skarn::ProcessRecorder::setRecording(true);
  skarn::ProcessRecorder::clearRecorded();
  // The description holds switches, quotes and "]]]", and none of these may split the request into
  // more arguments.
  const std::string command =
      FormatGoToEventCommand(100, 200, "Lunch /r /NoAddin \"x\" ]]] /LaunchTimeHwnd 5");
  EXPECT_TRUE(GoToDesktopEvent(command, command));
  // An empty request still starts the desktop, but with no arguments.
  EXPECT_TRUE(GoToDesktopEvent("", ""));
  skarn::ProcessRecorder::setRecording(false);
  const auto starts = skarn::ProcessRecorder::recorded();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].program, "C:\\Skarn\\Desktop.exe");
  // The one argument is the command without its leading space.
  EXPECT_EQ(starts[0].arguments, std::vector<std::string>{command.substr(1)});
  EXPECT_EQ(starts[0].currentDirectory, "C:\\Skarn");
  EXPECT_TRUE(starts[1].arguments.empty());

  // With no exe name set there is nothing to start, so the call reports failure.
  ZOVWriteProfileString("Core", "DesktopExe", "");
  EXPECT_FALSE(GoToDesktopEvent(command, command));
}

// Each test gets a fresh manager and tray window, with the manager made current and the feedback
// target set to the tray window.
class AlarmWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CAlarmManager::SetCurrent(&m_manager);
    // The tray window is given the manager and this thread's id.
    m_tray = std::make_unique<CTrayIconWindow>(&m_manager, GetCurrentThreadId());
    ASSERT_TRUE(m_tray->Create(GetModuleHandle(nullptr)));
    CAlarmFeedbackUI::SetTarget(m_tray->Handle());
    // The animation hooks are captureless lambdas, so they reach the tray through this static
    // rather than through the fixture.
    s_tray = m_tray.get();
    m_manager.SetAnimationHooks([] { s_tray->StartAnimation(); }, [] { s_tray->StopAnimation(); });
    // Keeps alarms fed in these tests silent.
    ZOVWriteProfileInt("Alarms", "PlayAudible", 0);
  }
  // Tears down in reverse. Dialogs are closed while the tray and manager still exist, and the
  // feedback target is cleared before the tray goes. Messages left by the destruction are pumped
  // before the current manager is unset.
  void TearDown() override {
    m_manager.CloseAllAlarmDialogs();
    CAlarmFeedbackUI::SetTarget(nullptr);
    m_tray.reset();
    Pump();
    CAlarmManager::SetCurrent(nullptr);
    CoUninitialize();
  }
  // What a source's notification object does: hands the alarm's text back.
  void Feed(DWORD start, DWORD end, const char* description, LONG isPrivate = 0) {
    CComPtr<IAlarmFeedback> feedback;
    // Creates the feedback object that a source's notification would be handed.
    ASSERT_EQ(MakeUncounted<CAlarmFeedbackUI>(&feedback), S_OK);
    CComBSTR text(description), user("Ann");
    EXPECT_EQ(feedback->SetAlarmFeedbackText(static_cast<LONG>(start), static_cast<LONG>(end), text, user,
                                             isPrivate),
              S_OK);
    // Checked before any pumping, right after the feedback call returns. The Pump below runs the
    // queued work that creates the dialog.
    EXPECT_TRUE(m_manager.AlarmDialogs().size() < 100) << "returns before the dialog is shown";
    Pump();
  }
  // Takes out only a queued WM_QUIT and reports whether there was one. Taking it out also keeps it
  // from stopping later loops.
  static bool QuitPosted() {
    MSG msg;
    return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  }

  static inline CTrayIconWindow* s_tray = nullptr;
  CAlarmManager m_manager;
  std::unique_ptr<CTrayIconWindow> m_tray;
};

// Records every OnAlarmEvent call, then answers through the feedback object with the fixed text
// "Dentist", fixed times and the user it was given.
class FakeNotification : public Fake<IAlarmNotification> {
 public:
  STDMETHODIMP OnAlarmEvent(LONG idApp, LONG idKey, BSTR user, IUnknown* feedbackUnknown) override {
    calls.push_back({idApp, idKey, skarn::com::BstrToUtf8(user)});
    // If the object does not give IAlarmFeedback, no text is set and the call still returns S_OK.
    CComQIPtr<IAlarmFeedback> feedback(feedbackUnknown);
    CComBSTR text("Dentist"), owner(user);
    if (feedback) feedback->SetAlarmFeedbackText(1700000000, 1700003600, text, owner, 0);
    return S_OK;
  }
  struct Call {
    LONG idApp, idKey;
    std::string user;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

TEST_F(AlarmWindows, ADueTaskReachesTheSourceAndShowsItsText) {
  FakeNotification notification;
  CComPtr<IAlarmFeedback> feedback;
  ASSERT_EQ(MakeUncounted<CAlarmFeedbackUI>(&feedback), S_OK);
  CActionNotifyWindow window(&m_manager, feedback);
  ASSERT_TRUE(window.Create());
  alerttest::FakeSource source;
  // Registers the test source under add-in id 1065, so the event below belongs to it.
  ASSERT_EQ(m_manager.InitializeNewAddin(1065, "Desktop Agendo Addin", &source, nullptr), S_OK);
  m_manager.FindEntry(1065)->notification = &notification;
  m_manager.AddEvent(1065, 42, "Ann", 1700000000);
  // The event's task id is the wParam the fired message carries.
  const DWORD task = m_manager.Events()[0].taskId;

  PostMessage(window.Handle(), WM_ACTION_ALARM_FIRED, task, 0);
  PostMessage(window.Handle(), WM_ACTION_ALARM_FIRED, task + 100, 0);  // gone: ignored
  // Pumped twice, so any work that handling the fired message posts is also run.
  Pump();
  Pump();
  // Exactly one call, which shows that the unknown task id reached no source.
  EXPECT_EQ(notification.calls, (std::vector<FakeNotification::Call>{{1065, 42, "Ann"}}));
  ASSERT_EQ(m_manager.AlarmDialogs().size(), 1u);
  HWND dialog = m_manager.AlarmDialogs()[0]->GetSafeHwnd();
  EXPECT_EQ(TextOf(dialog, IDC_ALARM_DESCRIPTION), "Dentist");
  EXPECT_EQ(TextOf(dialog, IDC_ALARM_USER), "Ann");
  EXPECT_TRUE(m_tray->Animating());
  // The entry pointer goes in wParam. Releasing it must clear the entry's notification.
  SendMessage(window.Handle(), WM_ACTION_RELEASE_NOTIFY,
              reinterpret_cast<WPARAM>(m_manager.FindEntry(1065).get()), 0);
  EXPECT_FALSE(m_manager.FindEntry(1065)->notification);
  m_manager.RevokeAllAddins();
}

TEST_F(AlarmWindows, DialogsCascadeAndCloseAllStartsOver) {
  // Three alarms should take the first three cascade positions, (80, 80), (130, 130) and (180,
  // 180).
  for (int i = 0; i < 3; ++i) Feed(1700000000, 1700003600, "Standup");
  ASSERT_EQ(m_manager.AlarmDialogs().size(), 3u);
  const POINT expected[] = {{80, 80}, {130, 130}, {180, 180}};
  for (int i = 0; i < 3; ++i) {
    RECT r;
    GetWindowRect(m_manager.AlarmDialogs()[i]->GetSafeHwnd(), &r);
    EXPECT_EQ(r.left, expected[i].x);
    EXPECT_EQ(r.top, expected[i].y);
  }
  HWND first = m_manager.AlarmDialogs()[0]->GetSafeHwnd();
  // Close All sent to the first dialog closes every dialog and destroys its window. With no alarm
  // open, the tray stops animating.
  SendMessage(first, WM_COMMAND, IDC_ALARM_CLOSE_ALL, 0);
  Pump();
  EXPECT_TRUE(m_manager.AlarmDialogs().empty());
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(m_tray->Animating());
  // After Close All, the cascade starts over, so the next dialog opens at x 80 again.
  Feed(1700000000, 1700003600, "Again");
  RECT r;
  GetWindowRect(m_manager.AlarmDialogs()[0]->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 80);
}

// Ctrl+OK on a private alarm: the dialog showed "(Private)", the desktop gets the description.
TEST_F(AlarmWindows, CtrlOkGoesToTheEventInAnEnabledDesktopOnly) {
  // The test host plays the desktop window and keeps every command line it receives.
  skarn::testing::TestHost host;
  Feed(1700000000, 1700003600, "Doctor", 1);
  ASSERT_EQ(m_manager.AlarmDialogs().size(), 1u);
  HWND dialog = m_manager.AlarmDialogs()[0]->GetSafeHwnd();
  EXPECT_EQ(TextOf(dialog, IDC_ALARM_DESCRIPTION), "(Private)");

  // Holding Control while OK is pressed makes OK act as go-to.
  skarn::Headless::keyDown(VK_CONTROL);
  Pump();
  SendMessage(dialog, WM_COMMAND, IDOK, 0);
  skarn::Headless::keyUp(VK_CONTROL);
  Pump();
  EXPECT_TRUE(m_manager.AlarmDialogs().empty());
  ASSERT_EQ(host.commandLines().size(), 1u);
  // The request carries the real description, not the "(Private)" text the dialog showed.
  EXPECT_STREQ(host.commandLines()[0], " /date: [[[ 1 1700000000 1700003600 Doctor]]]");

  // A disabled desktop (a synchronisation runs) is brought forward but gets no request.
  Feed(1700000000, 1700003600, "Gym");
  // With the desktop disabled, go-to sends no request. The count below stays at one.
  host.EnableWindow(FALSE);
  SendMessage(m_manager.AlarmDialogs()[0]->GetSafeHwnd(), WM_COMMAND, IDC_ALARM_GOTO, 0);
  Pump();
  EXPECT_EQ(host.commandLines().size(), 1u);
  host.EnableWindow(TRUE);

  // Plain OK only closes.
  Feed(1700000000, 1700003600, "Gym");
  SendMessage(m_manager.AlarmDialogs()[0]->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  Pump();
  EXPECT_TRUE(m_manager.AlarmDialogs().empty());
  EXPECT_EQ(host.commandLines().size(), 1u);
}

// The arguments of a program can be read by every user of the machine: a desktop started for a
// private alarm gets the times only.
TEST_F(AlarmWindows, APrivateAlarmStartsTheDesktopWithoutItsDescription) {
  ZOVWriteProfileString("Core", "DesktopPath", "C:\\Skarn");
  ZOVWriteProfileString("Core", "DesktopExe", "Desktop.exe");
  skarn::ProcessRecorder::setRecording(true);
  skarn::ProcessRecorder::clearRecorded();
  // One private and one plain alarm open a dialog each. Their go-to requests start the desktop
  // twice.
  Feed(1700000000, 1700003600, "Doctor", 1);
  Feed(1700000000, 1700003600, "Dentist", 0);
  // The loop walks a copy, so sending commands cannot change the list it is iterating.
  for (CAlarmDialog* dialog : std::vector<CAlarmDialog*>(m_manager.AlarmDialogs()))
    SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, IDC_ALARM_GOTO, 0);
  Pump();
  skarn::ProcessRecorder::setRecording(false);
  const auto starts = skarn::ProcessRecorder::recorded();
  ASSERT_EQ(starts.size(), 2u);
  // The private request keeps an empty description field, with the space before "]]]" still there.
  EXPECT_EQ(starts[0].arguments, std::vector<std::string>{"/date: [[[ 1 1700000000 1700003600 ]]]"});
  EXPECT_EQ(starts[1].arguments, std::vector<std::string>{"/date: [[[ 1 1700000000 1700003600 Dentist]]]"});
}

TEST_F(AlarmWindows, TrayIconAnswersPingsForwardsCommandsAndKeepsItsWindow) {
  // The icon is registered under kTrayIconId on the tray window, with its tip and callback
  // message.
  auto icon = skarn::Tray::find(m_tray->Handle(), kTrayIconId);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->tip, "Tuvo OS Desktop Alarm Manager");
  EXPECT_EQ(icon->callbackMessage, WM_ALERT_TRAYICON);
  EXPECT_EQ(FindWindow(kTrayWindowClass, kTrayWindowTitle), m_tray->Handle());
  // A ping is answered with 1.
  EXPECT_EQ(SendMessage(m_tray->Handle(), WM_ALERT_TRAY_PING, 0, 0), 1);

  // Setting the engine thread to this thread makes forwarded messages land in this queue as thread
  // messages.
  m_tray->SetEngineThread(GetCurrentThreadId());
  PostMessage(m_tray->Handle(), WM_ALERT_ENGINE_COMMAND, kEngineStopPolling, 7);
  PostMessage(m_tray->Handle(), WM_TIMECHANGE, 0, 0);
  std::vector<std::pair<UINT, WPARAM>> forwarded;
  MSG msg;
  // Several rounds allow for forwarding that takes more than one pass through the queue.
  for (int round = 0; round < 4; ++round)
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Only thread messages, which have no window, are counted as forwarded. lParam is not
      // checked.
      if (!msg.hwnd) forwarded.emplace_back(msg.message, msg.wParam);
      DispatchMessage(&msg);
    }
  EXPECT_EQ(forwarded, (std::vector<std::pair<UINT, WPARAM>>{{WM_ALERT_ENGINE_COMMAND, kEngineStopPolling},
                                                             {WM_TIMECHANGE, 0}}));

  // Closing from the system menu keeps the tray window alive and posts no quit.
  SendMessage(m_tray->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(m_tray->Handle()));
  EXPECT_FALSE(QuitPosted());
}

TEST_F(AlarmWindows, TheDialogPaintsItsBellAtTheTopRight) {
  Feed(1700000000, 1700003600, "Standup");
  HWND dialog = m_manager.AlarmDialogs()[0]->GetSafeHwnd();
  // Forces the dialog to paint before pixels are read.
  UpdateWindow(dialog);
  RECT client;
  GetClientRect(dialog, &client);
  HDC dc = GetDC(dialog);
  // The bell's body lies 16 pixels into the 32-pixel picture, 12 below its top.
  const COLORREF bell = GetPixel(dc, client.right - 10 - 32 + 16, 10 + 12);
  const COLORREF outside = GetPixel(dc, client.right - 10 - 32 - 4, 10 + 12);
  ReleaseDC(dialog, dc);
  EXPECT_EQ(bell, RGB(0xE8, 0xA9, 0x3A));  // amber
  EXPECT_NE(outside, bell);
}

TEST_F(AlarmWindows, TheIconRingsWhileAlarmsAreOpen) {
  // Reads the icon the tray shows right now.
  auto iconNow = [&] { return skarn::Tray::find(m_tray->Handle(), kTrayIconId)->icon; };
  HINSTANCE resources = GetModuleHandle(nullptr);
  HICON quiet = LoadIcon(resources, MAKEINTRESOURCE(IDI_TRAY));
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(iconNow(), quiet);
  Feed(1700000000, 1700003600, "Standup");
  ASSERT_TRUE(m_tray->Animating());
  std::vector<HICON> frames;
  for (int step = 0; step < 3; ++step) {
    // Each timer message sent here moves the animation on by one frame.
    SendMessage(m_tray->Handle(), WM_TIMER, kTrayAnimationTimer, 0);
    frames.push_back(iconNow());
  }
  // The two pictures take turns; a tick of the real timer while the alarm was fed may have moved
  // the first one on.
  const HICON first = LoadIcon(resources, MAKEINTRESOURCE(IDI_TRAY_ANIMATE_1));
  const HICON second = LoadIcon(resources, MAKEINTRESOURCE(IDI_TRAY_ANIMATE_2));
  EXPECT_TRUE(frames[0] == first || frames[0] == second);
  // Three ticks give first, other, first, so the two pictures alternate.
  EXPECT_EQ(frames, (std::vector<HICON>{frames[0], frames[0] == first ? second : first, frames[0]}));
  EXPECT_NE(first, second);
  // Closing every alarm stops the animation and brings back the quiet icon.
  m_manager.CloseAllAlarmDialogs();
  EXPECT_FALSE(m_tray->Animating());
  EXPECT_EQ(iconNow(), quiet);
}

TEST_F(AlarmWindows, TrayMenuExitEndsAndAboutShowsTheVersion) {
  // Keys go to the active window: a shown window of the test's takes them to the menu.
  HWND keys = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
  // A shown window of the test's holds the focus so the key presses reach the tray menu.
  SetFocus(keys);
  // A right click opens the tray menu and X picks Exit. The loop runs until WM_QUIT is seen.
  ASSERT_TRUE(skarn::Tray::click(m_tray->Handle(), kTrayIconId, skarn::Headless::Right));
  skarn::Headless::pressKey('X');
  bool quit = false;
  MSG msg;
  while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    quit = msg.message == WM_QUIT;
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(quit);

  std::string version;
  char pictureClass[32] = "";
  // Registers the picture control's class before the About box creates a control of it.
  CBmpCtrl::RegisterWndClass();  // as the program's start-up does
  // The box is as wide as its version line (on one line) and OK button beside it, and centred on
  // the screen (1024 x 768 here): the tray window that owns it is never shown.
  RECT versionRect{}, okRect{}, client{}, box{};
  int textWidth = 0;
  // The callback runs when a window titled "About Alarm Manager" appears. It takes its
  // measurements while the box is open.
  skarn::DialogScript::expect(
      {"About Alarm Manager", [&](HWND about) {
         version = TextOf(about, IDC_ABOUT_VERSION);
         GetClassName(GetDlgItem(about, IDC_ABOUT_BITMAP), pictureClass, sizeof pictureClass);
         HWND line = GetDlgItem(about, IDC_ABOUT_VERSION);
         GetWindowRect(line, &versionRect);
         GetWindowRect(GetDlgItem(about, IDOK), &okRect);
         // Screen coordinates become the About box's client coordinates, to compare with its
         // client rectangle.
         MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&versionRect), 2);
         MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&okRect), 2);
         GetClientRect(about, &client);
         GetWindowRect(about, &box);
         HDC dc = GetDC(line);
         // The control's own font is selected so the text is measured as it is drawn.
         HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(line, WM_GETFONT, 0, 0)));
         RECT size{0, 0, 0, 0};
         // DT_CALCRECT only sets the rectangle's size and draws nothing. The width ends up in
         // size.right.
         DrawText(dc, version.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
         SelectObject(dc, old);
         ReleaseDC(line, dc);
         textWidth = size.right;
       }});
  ASSERT_TRUE(skarn::Tray::click(m_tray->Handle(), kTrayIconId, skarn::Headless::Right));
  skarn::Headless::pressKey('A');
  Pump();
  // Nothing is left pending, so the scripted box appeared and its callback ran.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // The same text FormatAboutVersion gives with no product version.
  EXPECT_EQ(version, "Version <unknown>");
  EXPECT_STREQ(pictureClass, "BmpCtrl");
  EXPECT_GE(versionRect.right - versionRect.left, textWidth) << "the version line on one line";
  EXPECT_GE(versionRect.left, 0);
  EXPECT_LT(versionRect.right, okRect.left) << "the OK button beside the version line";
  EXPECT_LE(okRect.right, client.right);
  EXPECT_LE(okRect.bottom, client.bottom);
  // The centre of the 1024 x 768 screen is (512, 384), allowed one pixel of rounding.
  EXPECT_NEAR((box.left + box.right) / 2, 512, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, 384, 1);
  DestroyWindow(keys);
}

TEST(AboutVersion, ShowsTwoPartsForAZeroThirdAndOtherwiseTheText) {
  struct Case {
    const char* product;
    const char* shown;
  };
  const Case cases[] = {{"6.2.0", "6.2"}, {"6.2.1", "6.2.1"}, {"6.2", "6.2"},
                        {"7", "7"},       {"6.2.0.0", "6.2"}, {nullptr, "<unknown>"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatAboutVersion(c.product), c.shown) << (c.product ? c.product : "none");
}

// Another program cannot hand the tray window a pointer; it may still ping it.
TEST_F(AlarmWindows, PointerMessagesFromAnotherProcessAreRefused) {
  DeclareAlertAppPointerMessages();
  const auto resultFile = skarn::Roots::runtime() / "alertpeer.result";
  // The tray handle is passed to the peer as a decimal number.
  const std::string tray = std::to_string(reinterpret_cast<uintptr_t>(m_tray->Handle()));
  // The peer sends WM_ALERT_SHOW_ALARM with wParam 4096, then a ping. It writes a result and an
  // error code for each send to the result file.
  std::string cmd = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/HostPeer\" \"" + resultFile.string() +
                    "\" send:" + tray + ":" + std::to_string(WM_ALERT_SHOW_ALARM) + ":4096 send:" + tray +
                    ":" + std::to_string(WM_ALERT_TRAY_PING) + ":0";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  // A SendMessage from another process is handled only while this thread pumps, so the test pumps
  // while it waits for the peer to exit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    Pump();
    ended = WaitForSingleObject(pi.hProcess, 2) == WAIT_OBJECT_0;
  }
  // A peer still running after 20 seconds is killed. The result check below then fails.
  if (!ended) TerminateProcess(pi.hProcess, 9);
  CloseHandle(pi.hProcess);
  std::ifstream in(resultFile);
  std::vector<std::pair<LRESULT, DWORD>> results;
  LRESULT result = 0;
  DWORD error = 0;
  while (in >> result >> error) results.emplace_back(result, error);
  ASSERT_EQ(results.size(), 2u) << "the peer did not finish";
  // The pointer message is refused with 0 and ERROR_INVALID_PARAMETER, and no alarm dialog opens.
  // The ping still gets 1.
  EXPECT_EQ(results[0], (std::pair<LRESULT, DWORD>{0, ERROR_INVALID_PARAMETER}));
  EXPECT_EQ(results[1].first, 1);
  EXPECT_TRUE(m_manager.AlarmDialogs().empty());
}

}  // namespace
