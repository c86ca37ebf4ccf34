// The desktop's start with real data: the user holds 10,000 events, 2,000 to-dos and 5,000
// addresses (DesktopProfile) and the four installed modules (Date Book, To Do, Address Book, Memo
// Pad) load them. Each start is a new process, timed from starting it to the window layer's marks
// (DisplayMarks, asked for through SKARN_UI_MARKS): its first painted frame (the main window and all
// of its children painted, and on a real display copied to it) and its first idle moment (after
// that frame, the program's loop first finds nothing to do: no message, nothing to paint, no timer
// due). Headless, and on the real display: SDL on a virtual X server of the benchmark's own.
// Goal: at most 300 ms to the first painted frame, at the median (Release).
//
// Ten starts per benchmark; the figures are their median, smallest and largest. Headless, the
// program then writes its picture and closes (saving, as a close does); on the display it is asked
// to end as a session's end does. Both outside the measured time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/DesktopProcess.h"
#include "bench/support/DesktopProfile.h"
#include "bench/support/VirtualDisplay.h"
#include "sharekit/HostMessages.h"

namespace {

using skarn::bench::DesktopProcess;
using skarn::bench::DesktopProfile;

constexpr int kStarts = 10;
constexpr auto kPatience = std::chrono::milliseconds(60000);
const std::string kProgram = std::string(SKARN_BIN_DIR) + "/DeskApp";

// Starts the desktop `kStarts` times with `variables` and the marks on; `ends` closes each run.
template <class End>
void TimeStarts(benchmark::State& state, const std::vector<std::string>& variables, End ends) {
  DesktopProfile profile;
  std::string error;
  if (!profile.setUp(kProgram, error)) return state.SkipWithError(error.c_str());
  std::vector<std::string> withMarks = variables;
  withMarks.push_back(std::string("SKARN_UI_MARKS=") + DESKTOP_MAIN_FRAME_CLASS);
  std::vector<double> frames, idles;
  for (auto _ : state) {
    DesktopProcess desktop(kProgram, withMarks);
    const double frame = desktop.msToMark("first-frame", kPatience);
    const double idle = frame < 0 ? -1 : desktop.msToMark("idle", kPatience);
    const int code = ends(desktop);
    if (frame < 0 || idle < 0 || code != 0) {
      const std::string what = frame < 0  ? "showed no first frame"
                               : idle < 0 ? "never went idle"
                                          : "ended badly";
      state.SkipWithError(
          ("the desktop " + what + " (exit code " + std::to_string(code) + "): " + desktop.output()).c_str());
      break;
    }
    frames.push_back(frame);
    idles.push_back(idle);
    state.SetIterationTime(frame / 1000.0);
  }
  if (state.error_occurred()) return;
  if (!profile.kept(error)) return state.SkipWithError(error.c_str());
  skarn::bench::Spread::of(frames).report(state, "first_frame");
  skarn::bench::Spread::of(idles).report(state, "first_idle");
  state.counters["events"] = DesktopProfile::kEvents;
  state.counters["todos"] = DesktopProfile::kTasks;
  state.counters["addresses"] = DesktopProfile::kAddresses;
  state.counters["datebook_MB"] = profile.dateBookMB();
}

void BM_DesktopStartHeadless(benchmark::State& state) {
  skarn::bench::TempFolder pictures("skarn-deskapp-start");
  TimeStarts(
      state,
      {"SKARN_DISPLAY=headless", "SKARN_DESKAPP_SCREENSHOT=" + (pictures.path() / "main.png").string()},
      [](DesktopProcess& desktop) { return desktop.wait(kPatience); });
}
BENCHMARK(BM_DesktopStartHeadless)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);

void BM_DesktopStartOnXvfb(benchmark::State& state) {
  skarn::bench::VirtualDisplay display;
  if (!display.ok()) return state.SkipWithError("Xvfb did not start");
  TimeStarts(state, {"SKARN_DISPLAY=sdl", "DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"},
             [](DesktopProcess& desktop) { return desktop.stop(kPatience); });
}
BENCHMARK(BM_DesktopStartOnXvfb)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);

}  // namespace
