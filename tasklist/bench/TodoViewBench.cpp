// Opening a To Do table of 10,000 tasks and filling the To Do view's list with it in each of the
// four sort orders (the refill a sort change, a category change or an edit runs). Goal (Release,
// headless): the fill <= 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/mfc/MFC.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoView.h"

namespace {

constexpr int kTasks = 10000;

// A private home for the run, the table file of 10,000 tasks, and the view in a plain top-level
// window, as the desktop's frame holds it (no desktop options: everything is shown).
struct Bench {
  Bench() {
    home = std::filesystem::temp_directory_path() / ("todo-view-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "data" / "drive_c" / "Tuvo" / "Bench" / "ToDo");
    ::setenv("SKARN_HOME", home.c_str(), 1);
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
    writeTable();
  }
  ~Bench() {
    host.DestroyWindow();
    std::filesystem::remove_all(home);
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
    if (SaveTable(&table, path, TRUE, FALSE) != 0) ready = false;
  }

  std::filesystem::path home;
  CWnd host;
  CTodoDoc* doc = nullptr;
  CTodoView* view = nullptr;
  CString path = "C:\\Tuvo\\Bench\\ToDo\\todo.dat";
  bool ready = true;
};

Bench& Fixture() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->doc->OnOpenDocument(b->path);
    static_cast<CView*>(b->view)->OnInitialUpdate();
    return b;
  }();
  return *bench;
}

void BM_OpenTable(benchmark::State& state) {
  Bench& bench = Fixture();
  for (auto _ : state) {
    if (!bench.ready || !bench.doc->OnOpenDocument(bench.path)) state.SkipWithError("the table did not open");
    bench.view->TaskList().RefreshAllItemData(bench.doc->GetTodoTable());
  }
  state.counters["tasks"] = bench.doc->GetTodoTable()->GetRecordCount();
}

void BM_FillList(benchmark::State& state) {
  Bench& bench = Fixture();
  CTaskList& list = bench.view->TaskList();
  list.SetSortOrder(static_cast<eSortOrder>(state.range(0)));
  for (auto _ : state) list.RefreshAllItemData(bench.doc->GetTodoTable());
  state.counters["items"] = list.GetItemCount();
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

}  // namespace

BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillList)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
