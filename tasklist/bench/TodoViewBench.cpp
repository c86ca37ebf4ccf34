// Opening a To Do table of 10,000 tasks and filling the To Do view's list with it in each of the
// four sort orders (the refill a sort change, a category change or an edit runs). Goal (Release,
// headless): the fill <= 50 ms. The open also runs once in a fresh process ("fresh_process_ms").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/mfc/MFC.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoView.h"
#include "platform/com/AtlCom.h"

// The program's COM module: the To Do list's object model objects in the library count on it.
CComModule _Module;

namespace {

constexpr int kTasks = 10000;

// The view in a plain top-level window, as the desktop's frame holds it (no desktop options:
// everything is shown), over the table file of a home made beforehand.
struct Window {
  Window() {
    ::setenv("SKARN_DISPLAY", "headless", 1);
    ::setenv("SKARN_TZ", "America/New_York", 1);
    host.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    doc = new CTodoDoc;
    view = new CTodoView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    CRect client;
    host.GetClientRect(&client);
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &host, 0xE900, &context);
  }
  ~Window() { host.DestroyWindow(); }
  // Opens the table and fills the list with it, as opening the To Do module does.
  bool open() {
    if (!doc->OnOpenDocument(path)) return false;
    view->TaskList().RefreshAllItemData(doc->GetTodoTable());
    return true;
  }

  CWnd host;
  CTodoDoc* doc = nullptr;
  CTodoView* view = nullptr;
  CString path = "C:\\Tuvo\\Bench\\ToDo\\todo.dat";
};

// A private home for the run with the table file of 10,000 tasks, and the view.
struct Bench {
  Bench() {
    std::filesystem::create_directories(home / "data" / "drive_c" / "Tuvo" / "Bench" / "ToDo");
    ::setenv("SKARN_HOME", home.c_str(), 1);
    window = std::make_unique<Window>();
    writeTable();
  }
  // The process's home, removed when the process ends (the fixture itself lives until then).
  static const std::filesystem::path& processHome() {
    static const skarn::bench::TempFolder folder("todo-view-bench");
    return folder.path();
  }
  void writeTable() {
    CTodoTable table;
    table.GetCategoryManager()->Add("Business", 1);
    table.GetCategoryManager()->Add("Personal", 2);
    table.GetCategoryManager()->Add("Errands", 3);
    std::mt19937 random(2026);
    const __int64 first = CTimeTz(2026, 1, 1, 0, 0, 0, "GMT").GetTime();
    for (int i = 0; i < kTasks; ++i) {
      CTodoRecord record(&table);
      table.AppendRecord(record, 0, 1);
      record.SetDescription(("Task " + std::to_string(i)).c_str());
      record.SetPriority(1 + int(random() % 5));
      record.SetDueDate(random() % 5 == 0 ? __int64(0x749EAFFF) : first + __int64(random() % 400) * 86400);
      record.SetCompleted(random() % 7 == 0);
      if (random() % 4 != 0) record.ReplaceCatID(0, 1 + int(random() % 3));
    }
    if (SaveTable(&table, window->path, TRUE, FALSE) != 0) ready = false;
  }

  std::filesystem::path home = processHome();
  std::unique_ptr<Window> window;
  bool ready = true;
};

Bench& Fixture() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->window->doc->OnOpenDocument(b->window->path);
    static_cast<CView*>(b->window->view)->OnInitialUpdate();
    return b;
  }();
  return *bench;
}

// The first open in a fresh process, in the home of the process that started it (SKARN_HOME).
skarn::bench::FreshTimedRun freshOpen("open-table", [](const std::vector<std::string>& args) {
  Window window;
  static_cast<CView*>(window.view)->OnInitialUpdate();
  bool opened = false;
  const double ms = skarn::bench::TimeOnceMs([&] { opened = window.open(); });
  return opened && window.doc->GetTodoTable()->GetRecordCount() == std::stoi(args.at(0)) ? ms : -1.0;
});

void BM_OpenTable(benchmark::State& state) {
  Bench& bench = Fixture();
  const double fresh =
      bench.ready ? skarn::bench::FreshProcessMs("open-table", {std::to_string(kTasks)}) : -1;
  for (auto _ : state)
    if (!bench.ready || !bench.window->open()) state.SkipWithError("the table did not open");
  if (fresh < 0) state.SkipWithError("the open in a fresh process failed");
  state.counters["fresh_process_ms"] = fresh;
  state.counters["tasks"] = bench.window->doc->GetTodoTable()->GetRecordCount();
}

void BM_FillList(benchmark::State& state) {
  Bench& bench = Fixture();
  CTaskList& list = bench.window->view->TaskList();
  list.SetSortOrder(static_cast<eSortOrder>(state.range(0)));
  for (auto _ : state) list.RefreshAllItemData(bench.window->doc->GetTodoTable());
  state.counters["items"] = list.GetItemCount();
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

}  // namespace

BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillList)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
