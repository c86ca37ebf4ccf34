// The desktop on a real (virtual) X display, with the user's real data (DesktopProfile: 10,000
// events, 2,000 to-dos, 5,000 addresses): DeskApp runs through SDL on a virtual X server of the
// benchmark's own, and input comes through XTest as a person's would.
//
// BM_DesktopIdleProcessorUse: once the desktop's start is done (its first idle moment) and it has
// settled, the processor time the process used over 10 seconds, first alone, then with the Find
// dialog open (Ctrl+F). Goals: below 1 % of a core, and below 2 % with the dialog.
//
// BM_KeyOnTheGridToFrame: the Date Book's day grid (the component the desktop starts with), clicked
// once, takes Page Down and Page Up in turn; each press is timed from handing it to the X server to the first
// frame of the main window the program then copies to the display, as the window layer marks it
// (DisplayMarks: the "frame" mark comes once the picture is on the X server). Each press waits for a
// quiet display first (no frame for 300 ms), and the window's pixels are read back before and after
// to check that the press changed the picture. Ten presses, after one that is not counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/DesktopProcess.h"
#include "bench/support/DesktopProfile.h"
#include "bench/support/VirtualDisplay.h"
#include "sharekit/HostMessages.h"

// Last: the window system's headers define macros (None, Bool, Status ...).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using skarn::bench::DesktopProcess;
using skarn::bench::DesktopProfile;
using Clock = std::chrono::steady_clock;

const std::string kProgram = std::string(SKARN_BIN_DIR) + "/DeskApp";
const auto kMeasured = std::chrono::seconds(skarn::bench::SmokeRun() ? 1 : 10);
const auto kSettle = std::chrono::milliseconds(skarn::bench::SmokeRun() ? 200 : 2000);
constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kFramePatience = std::chrono::milliseconds(5000);
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr int kPresses = 10;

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
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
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

// Keys go to the window under the pointer (there is no window manager): the pointer goes to the
// window's centre first. The press is handed to the server when this returns.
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

// A click of the first button at a point of the window, given as fractions of its size.
void Click(::Display* display, ::Window window, double x, double y) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  XTestFakeMotionEvent(display, -1, attributes.x + int(attributes.width * x),
                       attributes.y + int(attributes.height * y), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XSync(display, False);
}

// A key pressed and let go where the pointer is. The press is handed to the server when this returns.
void Press(::Display* display, const char* key) {
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XSync(display, False);
}

// A digest of the window's pixels as the X server has them.
std::optional<size_t> Pixels(::Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const size_t digest = std::hash<std::string_view>()(
      std::string_view(image->data, size_t(image->bytes_per_line) * image->height));
  XDestroyImage(image);
  return digest;
}

template <class Done>
bool WaitFor(Done done) {
  const auto end = Clock::now() + kPatience;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The desktop with the profile's data on a virtual X server of its own, started and idle, any
// question at start answered; the program and the server are stopped when it goes.
class DesktopOnXvfb {
 public:
  ~DesktopOnXvfb() {
    if (m_x) XCloseDisplay(m_x);
    m_desktop.reset();
  }

  // `settings`: further environment variables of the program.
  bool start(std::string& error, const std::vector<std::string>& settings = {}) {
    if (!m_profile.setUp(kProgram, error)) return false;
    if (!m_display.ok()) {
      error = "Xvfb did not start";
      return false;
    }
    std::vector<std::string> environment{"SKARN_DISPLAY=sdl", "DISPLAY=" + m_display.name(),
                                         "SDL_AUDIODRIVER=dummy",
                                         std::string("SKARN_UI_MARKS=") + DESKTOP_MAIN_FRAME_CLASS};
    environment.insert(environment.end(), settings.begin(), settings.end());
    m_desktop = std::make_unique<DesktopProcess>(kProgram, environment);
    WaitFor([&] { return (m_x = XOpenDisplay(m_display.name().c_str())) != nullptr; });
    if (!m_x) {
      error = "no connection to the virtual X server " + m_display.name();
      return false;
    }
    if (m_desktop->msToMark("idle", kPatience) < 0 ||
        !WaitFor([&] { return !ShownDesktopWindows(m_x).empty(); })) {
      error = "the desktop did not start (exit code " + std::to_string(m_desktop->stop(kPatience)) +
              "): " + m_desktop->output();
      return false;
    }
    std::this_thread::sleep_for(kSettle);
    for (int i = 0; i < 3 && ShownDesktopWindows(m_x).size() > 1; ++i) {
      Key(m_x, ShownDesktopWindows(m_x).back(), {"Escape"});
      std::this_thread::sleep_for(kSettle);
    }
    return true;
  }

  ::Display* x() const { return m_x; }
  DesktopProcess& desktop() { return *m_desktop; }
  ::Window mainWindow() const { return ShownDesktopWindows(m_x).front(); }

 private:
  DesktopProfile m_profile;
  skarn::bench::VirtualDisplay m_display;
  std::unique_ptr<DesktopProcess> m_desktop;
  ::Display* m_x = nullptr;
};

void BM_DesktopIdleProcessorUse(benchmark::State& state) {
  DesktopOnXvfb running;
  std::string error;
  if (!running.start(error)) return state.SkipWithError(error.c_str());
  const pid_t desktop = running.desktop().pid();
  double alone = -1, withDialog = -1;
  for (auto _ : state) {
    alone = CpuPercentOver(desktop, kMeasured);
    Key(running.x(), running.mainWindow(), {"Control_L", "f"});
    if (!WaitFor([&] { return ShownDesktopWindows(running.x()).size() > 1; })) {
      state.SkipWithError("Ctrl+F did not open the Find dialog");
      break;
    }
    std::this_thread::sleep_for(kSettle);
    withDialog = CpuPercentOver(desktop, kMeasured);
  }
  state.counters["idle_cpu_percent"] = alone;
  state.counters["dialog_cpu_percent"] = withDialog;
  if (!state.error_occurred() && (alone >= 1.0 || withDialog >= 2.0))
    state.SkipWithError(("idle processor use over the goal: " + std::to_string(alone) + " % alone, " +
                         std::to_string(withDialog) + " % with a dialog")
                            .c_str());
}
BENCHMARK(BM_DesktopIdleProcessorUse)->Iterations(1)->Unit(benchmark::kSecond);

// The program's settings that make its day the profile's day of morning meetings at 10:00 (GMT), so that
// the day grid opens on the same events whatever the date of the run.
std::vector<std::string> OnTheMorningMeetingsDay() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long wanted = (DesktopProfile::kMorningMeetingsDay + 10 * 3600) * 1000LL;
  return {"SKARN_TZ=UTC",
          "SKARN_CLOCK_OFFSET=" +
              std::to_string(wanted - std::chrono::duration_cast<std::chrono::milliseconds>(now).count())};
}

void BM_KeyOnTheGridToFrame(benchmark::State& state) {
  DesktopOnXvfb running;
  std::string error;
  if (!running.start(error, OnTheMorningMeetingsDay())) return state.SkipWithError(error.c_str());
  std::vector<double> ms;
  int changed = 0;
  // The day grid fills the left half of the Date Book below its bars, its first hours 8 to 9 full of the
  // day's meetings: a click on an empty slot at its middle, about noon, starts a new event, and Enter with
  // nothing typed drops it again, leaving the grid with the keys (and the pointer over it, where the keys
  // go). A click on an event would only select it, and Enter would then open its sheet.
  Click(running.x(), running.mainWindow(), 0.25, 0.5);
  std::this_thread::sleep_for(kSettle);
  Press(running.x(), "Return");
  for (auto _ : state) {
    for (int press = 0; press <= kPresses; ++press) {
      DesktopProcess& desktop = running.desktop();
      const ::Window window = running.mainWindow();
      if (!desktop.settle(kQuiet, kFramePatience)) {
        state.SkipWithError(("the display did not come to rest: " + desktop.output()).c_str());
        break;
      }
      const auto before = Pixels(running.x(), window);
      const auto pressed = Clock::now();
      Press(running.x(), press % 2 ? "Prior" : "Next");
      const auto frame = desktop.nextMark("frame", kFramePatience);
      if (!frame) {
        state.SkipWithError("a key press on the grid brought no frame to the display");
        break;
      }
      if (press == 0) continue;  // the first press sets the grid's focus and scroll state going
      ms.push_back(std::chrono::duration<double, std::milli>(*frame - pressed).count());
      if (before != Pixels(running.x(), window)) ++changed;
    }
  }
  if (state.error_occurred()) return;
  if (changed == 0) return state.SkipWithError("the key presses did not change the grid's picture");
  skarn::bench::Spread::of(ms).report(state, "key_to_frame");
  state.counters["presses_changing_the_picture"] = changed;
}
BENCHMARK(BM_KeyOnTheGridToFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
