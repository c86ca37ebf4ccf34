// The desktop's processor use while nobody touches it, on a real (virtual) X display: DeskApp runs
// on its own Xvfb with the installed modules; once its main window shows, the processor time the
// process used over 10 seconds is measured, first with the desktop alone, then with the Find dialog
// open (Ctrl+F, sent through XTest). Goals: below 1 % of a core, and below 2 % with the dialog.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "outside/tuvoui/Profile.h"

// Last: the window system's headers define macros (None, Bool, Status ...).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(SKARN_BIN_DIR) + "/DeskApp";
constexpr auto kMeasured = std::chrono::seconds(10);
constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kPatience = std::chrono::seconds(60);

pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// The processor time (user and system) the process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t end = all.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(all.substr(end + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double CpuPercentOver(pid_t pid, std::chrono::seconds span) {
  const double before = CpuSeconds(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(span);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * (CpuSeconds(pid) - before) / seconds;
}

// The desktop's windows shown on the display.
std::vector<::Window> ShownDesktopWindows(::Display* display) {
  std::vector<::Window> found;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    XClassHint hint{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        attributes.override_redirect || !XGetClassHint(display, children[i], &hint))
      continue;
    if (hint.res_class && std::strcmp(hint.res_class, "Skarn Desktop") == 0) found.push_back(children[i]);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  if (children) XFree(children);
  return found;
}

void Key(::Display* display, ::Window over, const std::vector<const char*>& keys) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, over, &attributes);
  XTestFakeMotionEvent(display, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2,
                       CurrentTime);
  for (const char* k : keys)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(k)), True, 0);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(*k)), False, 0);
  XSync(display, False);
}

template <class Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void BM_DesktopIdleProcessorUse(benchmark::State& state) {
  skarn::bench::TempFolder home("skarn-deskapp-idle");
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return state.SkipWithError("no pipe");
  const pid_t server = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                              "1280x1024x24", "-nolisten", "tcp"});
  ::close(pipeFds[1]);
  char number[32] = {};
  const ssize_t got = server > 0 ? ::read(pipeFds[0], number, sizeof number - 1) : -1;
  ::close(pipeFds[0]);
  if (got <= 0) {
    Stop(server);
    return state.SkipWithError("Xvfb did not start");
  }
  const std::string displayName = ":" + std::string(number, std::strcspn(number, "\n"));
  ::setenv("DISPLAY", displayName.c_str(), 1);
  ::setenv("SKARN_HOME", home.path().c_str(), 1);
  ::setenv("SKARN_DISPLAY", "sdl", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("USER", "Ann", 1);
  TUIWriteProfileInt("Alarms", "Startup", 0);  // the desktop alone, without the alarm application
  const int quiet = ::open("/dev/null", O_WRONLY);
  const pid_t desktop = Spawn({kProgram}, quiet);
  ::close(quiet);
  ::Display* display = XOpenDisplay(displayName.c_str());
  double alone = -1, withDialog = -1;
  for (auto _ : state) {
    if (!display || !WaitFor([&] { return !ShownDesktopWindows(display).empty(); })) {
      state.SkipWithError("the desktop did not show its window");
      break;
    }
    // A question at start (the file types) is answered first: the desktop alone is measured.
    std::this_thread::sleep_for(kSettle);
    for (int i = 0; i < 3 && ShownDesktopWindows(display).size() > 1; ++i) {
      Key(display, ShownDesktopWindows(display).back(), {"Escape"});
      std::this_thread::sleep_for(kSettle);
    }
    alone = CpuPercentOver(desktop, kMeasured);
    Key(display, ShownDesktopWindows(display).front(), {"Control_L", "f"});
    if (!WaitFor([&] { return ShownDesktopWindows(display).size() > 1; })) {
      state.SkipWithError("Ctrl+F did not open the Find dialog");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    withDialog = CpuPercentOver(desktop, kMeasured);
  }
  if (display) XCloseDisplay(display);
  Stop(desktop);
  Stop(server);
  state.counters["idle_cpu_percent"] = alone;
  state.counters["dialog_cpu_percent"] = withDialog;
  if (alone >= 1.0 || withDialog >= 2.0)
    state.SkipWithError(("idle processor use over the goal: " + std::to_string(alone) + " % alone, " +
                         std::to_string(withDialog) + " % with a dialog")
                            .c_str());
}
BENCHMARK(BM_DesktopIdleProcessorUse)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
