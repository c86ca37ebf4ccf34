// AlertApp as a real program: its registration switches, its life as a COM local server, and an
// alarm going from a source in this process through AlertApp's dialog back to a desktop window of
// this process.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "alerts/alertapp/CAlertApp.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "alerts/alertapp/tests/AlarmFakes.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Files.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/TestBinaries.h"
#include "platform/com/Guid.h"
#include "platform/com/LocalServer.h"
#include "platform/com/ShellLink.h"
#include "platform/com/RegistryAccess.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/UI.h"
#include "testing/AlarmApplication.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using alerttest::Fake;
using alerttest::FakeSource;

using skarn::testing::PumpUntil;

void Pump() {
  skarn::testing::PumpMessages();
}

// Runs AlertApp with the arguments to its end; its exit code, or -1 when it did not end.
int RunAlertApp(const std::string& arguments) {
  return skarn::testing::RunToEnd("\"" + skarn::testing::windowsBinPath("AlertApp.exe") + "\" " + arguments);
}

std::string ClassKey(const CLSID& clsid) {
  return "CLSID\\" + skarn::com::GuidToString(clsid);
}

HWND TrayWindow() {
  return FindWindow(kTrayWindowClass, kTrayWindowTitle);
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// The process has ended (its window goes first, its threads and instance marker after).
bool WaitForEnd(DWORD pid) {
  return PumpUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; });
}

class AlertAppProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_service = LoadLibrary("AlertSvc.dll");
    ASSERT_NE(m_service, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_service, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
  }
  void TearDown() override {
    if (HWND tray = TrayWindow()) {
      const DWORD pid = ProcessOf(tray);
      PostMessage(tray, WM_COMMAND, ID_TRAY_EXIT, 0);
      WaitForEnd(pid);
    }
    // Whatever a failed step left running is ended here, before the objects it may still call
    // (kept by the fixture) go: a failure ends as a failure, not as a crash of the test program.
    if (!skarn::testing::EndAlarmApplications())
      skarn::testing::LeftProcesses::end(skarn::testing::RunningAlarmApplications());
    // After a failure a reference may be left in COM's tables: the kept objects then stay alive.
    if (HasFailure()) s_keptAfterFailure.insert(s_keptAfterFailure.end(), m_kept.begin(), m_kept.end());
    m_kept.clear();
    CoFreeUnusedLibraries();
    if (m_source) FreeLibrary(m_source);
    FreeLibrary(m_service);
    CoUninitialize();
  }
  void SetUpTheOutsideSourcesLunch(DWORD now);
  // An object of this process handed to AlertApp: it lives until AlertApp has ended, whatever step
  // of the test failed.
  template <class T>
  T& Keep() {
    auto object = std::make_shared<T>();
    m_kept.push_back(object);
    return *object;
  }
  std::vector<std::shared_ptr<void>> m_kept;
  static inline std::vector<std::shared_ptr<void>> s_keptAfterFailure;
  HMODULE m_service = nullptr;
  HMODULE m_source = nullptr;
};

TEST(AlertAppSwitches, OnlyTheLastItemOfTheLineIsASwitch) {
  struct Case {
    const char* line;
    RegistrationSwitch found;
  };
  const Case cases[] = {
      {"/regverbose", RegistrationSwitch::RegVerbose},
      {"-UnregSilent", RegistrationSwitch::UnregServer},
      {"/RegServer", RegistrationSwitch::RegServer},
      {"x -y /RegSilent", RegistrationSwitch::RegServer},
      {"/UNREGVERBOSE", RegistrationSwitch::UnregVerbose},
      {"/RegServer extra", RegistrationSwitch::None},
      {"-Embedding", RegistrationSwitch::None},
      {"", RegistrationSwitch::None},
  };
  for (const Case& c : cases) EXPECT_EQ(FindRegistrationSwitch(c.line), c.found) << c.line;
}

TEST_F(AlertAppProcess, RegistersAndServesClientsUntilTheLastLeaves) {
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  EXPECT_EQ(TrayWindow(), nullptr) << "a registration start shows nothing";
  for (const CLSID* clsid : {&CLSID_AlertApplication, &CLSID_AlarmAddinController, &CLSID_AlarmData,
                             &CLSID_AlarmSink, &CLSID_AlarmFeedbackUI})
    EXPECT_FALSE(skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, ClassKey(*clsid) + "\\LocalServer32", "")
                     .value_or("")
                     .empty());
  EXPECT_EQ(skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, "AppID\\AlertApp.EXE", "AppID").value_or(""),
            "{8415583A-25BD-11D4-80D7-00C04FA03755}");
  EXPECT_EQ(skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, "AlertApp.AlarmData\\CurVer", "").value_or(""),
            "AlertApp.AlarmData.1");

  CComPtr<IAlertApplication> first, second;
  ASSERT_EQ(CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER, IAlertApplication::kIID,
                             reinterpret_cast<void**>(&first)),
            S_OK);
  ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
  HWND tray = TrayWindow();
  const DWORD pid = ProcessOf(tray);
  ASSERT_EQ(CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER, IAlertApplication::kIID,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  LONG version = 0;
  EXPECT_EQ(second->GetVersion(&version), S_OK);
  EXPECT_EQ(version, 1);
  CComPtr<IUnknown> controller;
  EXPECT_EQ(first->GetAddinController(&controller), S_OK);
  EXPECT_TRUE(CComQIPtr<IAlarmAddinController>(controller));

  // A second start while the first runs ends at once and leaves the first alone.
  EXPECT_NE(RunAlertApp(""), -1);
  EXPECT_EQ(TrayWindow(), tray);

  controller.Release();
  first.Release();
  Pump();
  EXPECT_TRUE(IsWindow(tray)) << "a client is left";
  second.Release();
  EXPECT_TRUE(WaitForEnd(pid)) << "the server ends after its last client";

  ASSERT_EQ(RunAlertApp("-UnregSilent"), 0);
  EXPECT_TRUE(
      skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, ClassKey(CLSID_AlertApplication) + "\\LocalServer32", "")
          .value_or("")
          .empty());
}

// AlertApp started from a command line (no one holds the termination signals for it); its process
// id, 0 when it could not start.
pid_t SpawnAlertApp() {
  const std::string program = (skarn::testing::testBinDir() / "AlertApp").string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

// The bit of the signal in a mask line ("SigBlk:", "SigCgt:") of the process's status.
bool StatusHas(pid_t pid, const std::string& mask, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(mask, 0) == 0)
      return (std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Whether the process runs AlertApp (not the copy of this process it starts from, nor a launcher).
bool RunsAlertApp(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() ==
         "AlertApp";
}

// Whether the program has a handler of its own for SIGTERM.
bool CatchesTermination(pid_t pid) {
  return RunsAlertApp(pid) && StatusHas(pid, "SigCgt:", SIGTERM);
}

// The ways a person's session starts AlertApp.
enum class StartedBy {
  TheDesktop,       // a client's activation (the Date Book's alarms, the desktop's options)
  TheSessionEntry,  // the session's start entry the desktop's options write (the Startup shortcut)
  ACommandLine,     // a person at a terminal
};

const char* NameOf(StartedBy by) {
  return by == StartedBy::TheDesktop        ? "the desktop"
         : by == StartedBy::TheSessionEntry ? "the session's entry"
                                            : "a command line";
}

// The command the session runs for the Startup shortcut the desktop's options save for AlertApp.
std::vector<std::string> SessionEntryCommand() {
  char startup[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, startup, CSIDL_STARTUP, TRUE)) return {};
  const std::string shortcut = std::string(startup) + "\\Alarm Manager.desktop";
  CComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                              reinterpret_cast<void**>(&link))))
    return {};
  link->SetPath(skarn::testing::windowsBinPath("AlertApp.exe").c_str());
  link->SetDescription("Alarm Manager");
  CComQIPtr<IPersistFile> file(link);
  if (!file || FAILED(file->Save(skarn::com::Utf8ToUtf16(shortcut).c_str(), TRUE))) return {};
  auto entry = skarn::DesktopEntry::read(skarn::PathMap::toLinux(shortcut));
  return entry ? skarn::DesktopEntry::splitExec(entry->value("Exec")) : std::vector<std::string>{};
}

// A started AlertApp: its process id, and the handle of a start through the platform.
struct Started {
  pid_t pid = 0;
  HANDLE process = nullptr;
};

// Started as the session manager runs a command: nothing held.
Started SpawnPlainly(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& item : command) argv.push_back(const_cast<char*>(item.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  Started started;
  if (argv.size() < 2 ||
      ::posix_spawn(&started.pid, argv[0], nullptr, &attributes, argv.data(), environ) != 0)
    started.pid = 0;
  posix_spawnattr_destroy(&attributes);
  return started;
}

Started StartAlertApp(StartedBy by) {
  if (by == StartedBy::TheDesktop) {
    PROCESS_INFORMATION pi{};
    if (FAILED(skarn::com::local::StartServerProgram(CLSID_AlertApplication, &pi))) return {};
    CloseHandle(pi.hThread);
    return Started{static_cast<pid_t>(pi.dwProcessId), pi.hProcess};
  }
  if (by == StartedBy::TheSessionEntry) return SpawnPlainly(SessionEntryCommand());
  return Started{SpawnAlertApp(), nullptr};
}

// From when on the start must answer a log-out. The desktop holds it from before the program's first
// instruction. The session starts its entry with nothing held: from the first instant of what the
// entry runs, AlertApp loading its libraries or the launcher in front of it holding the signal.
// Started from a command line, only the program's handler answers it.
bool MayBeAskedToEnd(StartedBy by, pid_t pid) {
  switch (by) {
    case StartedBy::TheDesktop:
      return true;
    case StartedBy::TheSessionEntry:
      return RunsAlertApp(pid) || StatusHas(pid, "SigBlk:", SIGTERM);
    case StartedBy::ACommandLine:
      return CatchesTermination(pid);
  }
  return false;
}

// Its exit code once it has ended (128 + n when signal n ended it); -1 when it did not end.
int ExitCodeOf(Started& started) {
  if (started.process) {
    DWORD code = 0;
    const bool ended = PumpUntil([&] { return WaitForSingleObject(started.process, 0) == WAIT_OBJECT_0; }) &&
                       GetExitCodeProcess(started.process, &code);
    CloseHandle(std::exchange(started.process, nullptr));
    return ended ? static_cast<int>(code) : -1;
  }
  int status = 0;
  if (!PumpUntil([&] { return ::waitpid(started.pid, &status, WNOHANG) == started.pid; })) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// AlertApp run to its end with `arguments` and this process's environment changed: each variable
// named is set to its value, or removed when the value is null. Its exit code (-1 when it did not
// end within 30 s; it is then killed) and what it wrote to its output and error.
struct Ran {
  int code = -1;
  std::string said;
};
Ran RunAlertAppWith(const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, const char*>>& changed) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(changed.begin(), changed.end(),
                                      [&](const auto& c) { return entry.rfind(c.first + "=", 0) == 0; });
    if (!replaced) environment.push_back(entry);
  }
  for (const auto& [name, value] : changed)
    if (value) environment.push_back(name + "=" + value);
  const std::string program = (skarn::testing::testBinDir() / "AlertApp").string();
  const std::string output = (skarn::testing::TestHome::current()->path() / "alertapp-output.txt").string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  const bool started = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&files);
  Ran ran;
  if (!started) return ran;
  int status = 0;
  if (!PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  } else if (WIFEXITED(status)) {
    ran.code = WEXITSTATUS(status);
  } else {
    ran.code = 128 + WTERMSIG(status);
  }
  std::ifstream in(output);
  ran.said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return ran;
}

// Without a display (none named, an empty name, or one no server answers) AlertApp does not run
// on unseen: a start says why and ends with a non-zero status, leaving nothing that a later start
// would hand over to; the verbose registration switches end within seconds, printing what their
// message box would say, with the registration's status. A start on a display then shows its tray.
TEST_F(AlertAppProcess, WithoutADisplayAStartEndsAndTheVerboseSwitchesPrintTheirMessage) {
  struct Display {
    const char* what;
    const char* display;  // null: unset
  };
  const std::string server = ClassKey(CLSID_AlertApplication) + "\\LocalServer32";
  for (const Display d : {Display{"DISPLAY unset", nullptr}, Display{"DISPLAY empty", ""},
                          Display{"DISPLAY naming no server", ":4093"}}) {
    SCOPED_TRACE(d.what);
    const std::vector<std::pair<std::string, const char*>> noDisplay = {
        {"SKARN_DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", d.display}};
    Ran ran = RunAlertAppWith({"/RegVerbose"}, noDisplay);
    EXPECT_EQ(ran.code, 0) << ran.said;
    EXPECT_NE(ran.said.find("AlertApp Registration: Registered all classes for AlertApp."), std::string::npos)
        << ran.said;
    EXPECT_TRUE(skarn::com::reg::KeyExists(HKEY_CLASSES_ROOT, server));

    ran = RunAlertAppWith({}, noDisplay);
    EXPECT_NE(ran.code, 0);
    EXPECT_NE(ran.code, -1) << "it ended";
    EXPECT_NE(ran.said.find("AlertApp cannot start: "), std::string::npos) << ran.said;
    EXPECT_EQ(TrayWindow(), nullptr);

    ran = RunAlertAppWith({"-UnRegVerbose"}, noDisplay);
    EXPECT_EQ(ran.code, 0) << ran.said;
    EXPECT_NE(ran.said.find("AlertApp UnRegistration: Unregistered all classes for AlertApp."),
              std::string::npos)
        << ran.said;
    EXPECT_FALSE(skarn::com::reg::KeyExists(HKEY_CLASSES_ROOT, server));
  }
  Started app{SpawnAlertApp(), nullptr};
  ASSERT_NE(app.pid, 0);
  EXPECT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; })) << "a start on a display shows its tray";
  if (HWND tray = TrayWindow()) PostMessage(tray, WM_COMMAND, ID_TRAY_EXIT, 0);
  EXPECT_EQ(ExitCodeOf(app), 0);
}

// A log-out (SIGTERM) at any moment of the start ends AlertApp as a log-out ends it running: the base
// time saved (the alarms up to then are handled) and the program ended with 0. The moments count
// from the first the start can answer one (see MayBeAskedToEnd): at once, then a few milliseconds on
// each time, a few moments drawn at random, and with the tray shown. Each start comes right after the
// one before has ended, as a log-in after a log-out.
TEST_F(AlertAppProcess, ALogOutDuringTheStartSavesTheBaseTime) {
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  constexpr int kTrayShown = -1;
  std::vector<int> moments = {0, 0, 1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, kTrayShown};
  std::mt19937 draw(std::random_device{}());
  for (int i = 0; i < 4; ++i) moments.push_back(std::uniform_int_distribution<int>(0, 150)(draw));
  for (const StartedBy by : {StartedBy::TheDesktop, StartedBy::TheSessionEntry, StartedBy::ACommandLine}) {
    for (const int afterMs : moments) {
      SCOPED_TRACE(std::string("started by ") + NameOf(by) + ", " +
                   (afterMs == kTrayShown ? std::string("tray shown") : std::to_string(afterMs) + " ms"));
      // The start before has gone from the session: this one is the only instance.
      ASSERT_TRUE(PumpUntil([] { return TrayWindow() == nullptr; }));
      ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 1000);
      const int64_t started = skarn::Clock::nowSeconds();
      Started app = StartAlertApp(by);
      ASSERT_NE(app.pid, 0);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!MayBeAskedToEnd(by, app.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      ASSERT_TRUE(MayBeAskedToEnd(by, app.pid)) << "it answers a log-out";
      if (afterMs == kTrayShown)
        ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      ASSERT_EQ(::kill(app.pid, SIGTERM), 0);
      EXPECT_EQ(ExitCodeOf(app), 0);
      EXPECT_GE(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0), started) << "the base time was saved";
    }
  }
}

TEST_F(AlertAppProcess, TwoStartsAtOnceLeaveOneInstance) {
  std::string cmd = "\"" + skarn::testing::windowsBinPath("AlertApp.exe") + "\"";
  HANDLE processes[2] = {};
  for (HANDLE& process : processes) {
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    process = pi.hProcess;
  }
  auto ended = [&](int i) { return WaitForSingleObject(processes[i], 0) == WAIT_OBJECT_0; };
  ASSERT_TRUE(PumpUntil([&] { return ended(0) || ended(1); })) << "one of the two ends";
  ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
  for (int round = 0; round < 50; ++round) Pump();
  EXPECT_NE(ended(0), ended(1)) << "the other one runs on";
  for (HANDLE process : processes) CloseHandle(process);
}

// A registration only writes the registry: it is done while another copy runs, which stays.
TEST_F(AlertAppProcess, RegistersAndUnregistersWhileAnotherCopyRuns) {
  std::string cmd = "\"" + skarn::testing::windowsBinPath("AlertApp.exe") + "\"";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
  const HWND tray = TrayWindow();
  const std::string server = ClassKey(CLSID_AlertApplication) + "\\LocalServer32";
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  EXPECT_TRUE(skarn::com::reg::KeyExists(HKEY_CLASSES_ROOT, server));
  ASSERT_EQ(RunAlertApp("/UnregServer"), 0);
  EXPECT_FALSE(skarn::com::reg::KeyExists(HKEY_CLASSES_ROOT, server));
  EXPECT_EQ(TrayWindow(), tray) << "the running copy stays";
}

TEST_F(AlertAppProcess, ContinueAfterLastReleaseKeepsAServerStartedByCom) {
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  CComPtr<IAlertApplication> app;
  ASSERT_EQ(CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER, IAlertApplication::kIID,
                             reinterpret_cast<void**>(&app)),
            S_OK);
  ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
  EXPECT_EQ(app->ContinueAfterLastRelease(), S_OK);
  app.Release();
  // Still there: it answers a ping after the last client left.
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeout(TrayWindow(), WM_ALERT_TRAY_PING, 0, 0, SMTO_NORMAL, 5000, &answer));
  EXPECT_EQ(answer, 1u);
}

// A source that asks for the application again while the closing one lets it go, as a desktop
// does that reconnects while the user's Exit from the tray is still under way.
class ReconnectingSource final : public Fake<IAlarmAddin> {
 public:
  STDMETHODIMP Initialize(IUnknown*, LONG, LONG) override { return S_OK; }
  STDMETHODIMP Uninitialize() override {
    activation = CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                  IAlertApplication::kIID, reinterpret_cast<void**>(&app));
    asked = true;
    return S_OK;
  }
  STDMETHODIMP LoadEvents(BSTR, LONG, LONG, LONG* loaded) override {
    *loaded = 1;
    return S_OK;
  }
  STDMETHODIMP OnDropUser(BSTR) override { return S_OK; }

  bool asked = false;
  HRESULT activation = E_FAIL;
  CComPtr<IAlertApplication> app;
};

TEST_F(AlertAppProcess, AnActivationWhileTheApplicationClosesStartsANewCopy) {
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  ReconnectingSource& source = Keep<ReconnectingSource>();
  CComPtr<IAlertApplication> app;
  ASSERT_EQ(CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER, IAlertApplication::kIID,
                             reinterpret_cast<void**>(&app)),
            S_OK);
  CComPtr<IUnknown> unknown;
  ASSERT_EQ(app->GetAddinController(&unknown), S_OK);
  CComQIPtr<IAlarmAddinController> controller(unknown);
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->InitializeNewAddin(1065, CComBSTR("Desktop Agendo Addin"), &source, nullptr), S_OK);
  ASSERT_TRUE(PumpUntil([] { return TrayWindow() != nullptr; }));
  const DWORD closing = ProcessOf(TrayWindow());

  PostMessage(TrayWindow(), WM_COMMAND, ID_TRAY_EXIT, 0);
  ASSERT_TRUE(PumpUntil([&] { return source.asked; }));
  ASSERT_EQ(source.activation, S_OK);
  ASSERT_TRUE(WaitForEnd(closing));
  controller.Release();
  unknown.Release();
  app.Release();
  LONG version = 0;
  EXPECT_EQ(source.app->GetVersion(&version), S_OK) << "the new copy serves after the old one ended";
  EXPECT_TRUE(PumpUntil([&] { return TrayWindow() != nullptr && ProcessOf(TrayWindow()) != closing; }));
  source.app.Release();
}

// What the Date Book's notification object does: hands the alarm's text back.
class Notification final : public Fake<IAlarmNotification> {
 public:
  STDMETHODIMP OnAlarmEvent(LONG idApp, LONG idKey, BSTR user, IUnknown* feedbackUnknown) override {
    ++calls;
    CComQIPtr<IAlarmFeedback> feedback(feedbackUnknown);
    if (!feedback || idApp != 1065 || idKey != 7) return S_OK;
    CComBSTR text("Dentist"), owner(user);
    feedback->SetAlarmFeedbackText(start, start + 1800, text, owner, 0);
    return S_OK;
  }
  LONG start = 0;
  int calls = 0;
};

// The alarm a minute ago, inside the window from the saved base time, falls due at once. (The
// server's own waits would move a virtual clock it inherited, so this runs on the real one.)
TEST_F(AlertAppProcess, AnAlarmFiresInAlertAppAndGoesToTheDesktop) {
  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
  ZOVWriteProfileString("Preferences", "DesktopUser", "Ann");
  ASSERT_EQ(RunAlertApp("/RegServer"), 0);
  skarn::testing::TestHost desktop;

  FakeSource& source = Keep<FakeSource>();
  source.m_alarms = {{"Ann", 7, now - 60}};
  Notification& notification = Keep<Notification>();
  notification.start = static_cast<LONG>(now + 300);
  {
    CComPtr<IAlertApplication> app;
    ASSERT_EQ(CoCreateInstance(CLSID_AlertApplication, nullptr, CLSCTX_LOCAL_SERVER, IAlertApplication::kIID,
                               reinterpret_cast<void**>(&app)),
              S_OK);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(app->GetAddinController(&unknown), S_OK);
    CComQIPtr<IAlarmAddinController> controller(unknown);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->InitializeNewAddin(1065, CComBSTR("Desktop Agendo Addin"), &source, &notification),
              S_OK);
    EXPECT_EQ(source.m_id, 1065);
    ASSERT_EQ(controller->AddUserToAddin(1065, CComBSTR("Ann"), 2), S_OK);
    ASSERT_EQ(source.m_loads.size(), 1u);
    EXPECT_EQ(source.m_loads[0].start, now - 3600);

    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (dialog = FindWindow(nullptr, "Tuvo OS Desktop Alarm")) != nullptr; }))
        << "notified " << notification.calls << " times";
    EXPECT_EQ(notification.calls, 1);
    PostMessage(dialog, WM_COMMAND, IDC_ALARM_GOTO, 0);
    ASSERT_TRUE(PumpUntil([&] { return !desktop.commandLines().empty(); }));
    EXPECT_STREQ(desktop.commandLines()[0], (" /date: [[[ 1 " + std::to_string(now + 300) + " " +
                                             std::to_string(now + 2100) + " Dentist]]]")
                                                .c_str());

    EXPECT_EQ(controller->RevokeAddin(1065), S_OK);
    EXPECT_EQ(source.m_uninitializeCalls, 1);
  }
  EXPECT_TRUE(WaitForEnd(ProcessOf(TrayWindow()))) << "started by COM, it ends after its last client";
}

// Ann's Date Book table holds a lunch at now + 240 with an alarm five minutes before, and AlertApp's
// profile list names the outside source 65 that reads it (due at once from a base time an hour ago).
void AlertAppProcess::SetUpTheOutsideSourcesLunch(DWORD now) {
  m_source = LoadLibrary("DateAlarmSource.dll");
  ASSERT_NE(m_source, nullptr);
  ASSERT_EQ(reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_source, "DllRegisterServer"))(), S_OK);
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  ZOVWriteProfileString("Preferences", "DesktopUser", "Ann");
  ZOVWriteProfileString("Core", "Path", "C:\\Tuvo\\Data");
  CUserMgr users;
  users.ReadUsers();
  const std::string folder =
      "C:\\Tuvo\\Data\\" + std::string(static_cast<LPCSTR>(users.FindUser("Ann")->GetFolderName()));
  for (const std::string& dir :
       {std::string("C:\\Tuvo"), std::string("C:\\Tuvo\\Data"), folder, folder + "\\Agendo"})
    CreateDirectory(dir.c_str(), nullptr);

  {
    CDateTable table;
    CDateRecord record(&table);
    record.SetField(eDateStart, int64_t(now) + 240);
    record.SetField(eDateEnd, int64_t(now) + 2040);
    record.SetSummary("Team lunch");
    record.SetBool(eDateAlarm, TRUE);
    record.SetField(eDateAlarmAdvance, 5);
    record.SetAlarmAdvUnit(0);
    ASSERT_EQ(table.AppendRecord(record), 0);
    ASSERT_EQ(SaveTable(&table, (folder + "\\Agendo\\date.dat").c_str()), 0);
  }
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
  ZOVWriteProfileInt("Alarms", "AlarmComponentCount", 1);
  ZOVWriteProfileInt("AlarmComponent0", "ComponentID", 65);
  ZOVWriteProfileString("AlarmComponent0", "Clsid_Addin", "DateAlarmSource.Addin");
  ZOVWriteProfileString("AlarmComponent0", "Clsid_Notification", "DateAlarmSource.Notify");
}

// With the desktop closed, the outside source 65 of AlertApp's profile list reads the user's Date
// Book table itself: AlertApp started from the command line loads it and fires the alarm.
TEST_F(AlertAppProcess, TheOutsideSourceFiresFromTheTableWithTheDesktopClosed) {
  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  ASSERT_NO_FATAL_FAILURE(SetUpTheOutsideSourcesLunch(now));
  skarn::testing::TestHost desktop;

  std::string cmd = "\"" + skarn::testing::windowsBinPath("AlertApp.exe") + "\"";
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = FindWindow(nullptr, "Tuvo OS Desktop Alarm")) != nullptr; }));
  PostMessage(dialog, WM_COMMAND, IDC_ALARM_GOTO, 0);
  ASSERT_TRUE(PumpUntil([&] { return !desktop.commandLines().empty(); }));
  EXPECT_STREQ(desktop.commandLines()[0], (" /date: [[[ 1 " + std::to_string(now + 240) + " " +
                                           std::to_string(now + 2040) + " Team lunch]]]")
                                              .c_str());
}

// A log-out while an alarm is open ends the application as at any other moment: the open alarm does
// not hold the session, the base time is saved and the program ends with 0.
TEST_F(AlertAppProcess, ALogOutWhileAnAlarmIsOpenSavesTheBaseTime) {
  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  ASSERT_NO_FATAL_FAILURE(SetUpTheOutsideSourcesLunch(now));
  const pid_t app = SpawnAlertApp();
  ASSERT_NE(app, 0);
  ASSERT_TRUE(PumpUntil([] { return FindWindow(nullptr, "Tuvo OS Desktop Alarm") != nullptr; }));
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", 1000);
  const int64_t loggedOut = skarn::Clock::nowSeconds();
  ASSERT_EQ(::kill(app, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(PumpUntil([&] { return ::waitpid(app, &status, WNOHANG) == app; })) << "it ended";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GE(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0), loggedOut) << "the base time was saved";
  EXPECT_EQ(FindWindow(nullptr, "Tuvo OS Desktop Alarm"), nullptr);
}

}  // namespace
