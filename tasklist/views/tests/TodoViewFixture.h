// A To Do view on the test host: the document with its table opened from the user's To Do folder,
// the view made as the frame's child and set up as the desktop sets it up, and helpers that read
// the list and drive the combos as the user does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/Headless.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoView.h"
#include "tasklist/views/TodoViewResource.h"
#include "tasklist/views/tests/TodoTestTasks.h"
#include "testing/TestOutput.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace todo_test {

inline void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class TodoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.MoveWindow(0, 0, 900, 560);
    m_doc = new CTodoDoc;
    m_doc->m_bAutoDelete = TRUE;
    m_view = new CTodoView;
    CCreateContext context;
    context.m_pCurrentDoc = m_doc;
    CRect client;
    m_host.GetClientRect(&client);
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &m_host, 0xE900, &context));
    m_component = m_host.addFakeComponent(m_view, DESKTOP_CREATOR_TODO, "To Do");
    m_component->dataDirectory = "ToDo";
    m_component->dataFile = "todo.dat";
    m_path = m_host.dataFilePath(*m_component);
    ASSERT_TRUE(m_doc->OnOpenDocument(m_path));
    m_host.SetActiveView(m_view);
  }
  void TearDown() override {
    m_host.SetActiveView(nullptr);
    if (::IsWindow(m_view->GetSafeHwnd())) m_view->DestroyWindow();
  }

  CTodoTable& table() { return *m_doc->GetTodoTable(); }
  // Appends a record to the document's table (the object is freed at once).
  void add(const Task& t) {
    CTodoRecord record(&table());
    record.SetDescription(t.description);
    record.SetPriority(t.priority);
    record.SetDueDate(t.due);
    record.SetCompleted(t.completed);
    record.SetField(eTodoNote, t.note);
    record.SetBool(eTodoPrivate, t.isPrivate);
    ASSERT_EQ(table().AppendRecord(&record), 0);
    if (t.category) record.ReplaceCatID(0, t.category);
  }
  // The view's first set-up, as the document template runs it.
  void start() {
    static_cast<CView*>(m_view)->OnInitialUpdate();
    CRect client;
    m_view->GetClientRect(&client);
    m_view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    pump();
  }
  CTaskList& list() { return m_view->TaskList(); }
  // The descriptions of the list's items, in order.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (int i = 0; i < list().GetItemCount(); ++i) {
      TaskItemData* data = list().GetTaskItemData(i);
      CString text;
      if (data && data->record) data->record->GetField(eTodoDescription, text);
      out.emplace_back(text.GetString());
    }
    return out;
  }
  std::string selected() {
    const int first = list().GetFirstSelectedItem();
    return first < 0 ? std::string() : shown()[static_cast<size_t>(first)];
  }
  void chooseSort(int index) {
    m_view->SortCombo().SetCurSel(index);
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_SORT, CBN_SELENDOK),
                        reinterpret_cast<LPARAM>(m_view->SortCombo().GetSafeHwnd()));
    pump();
  }
  void chooseCategory(int id) {
    m_view->CategoryCombo().SetCurCatID(id);
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TODO_CATEGORY, CBN_SELENDOK),
                        reinterpret_cast<LPARAM>(m_view->CategoryCombo().GetSafeHwnd()));
    pump();
  }
  // Each step is taken before the next comes, as a user's hand gives them.
  void drag(POINT from, POINT to) {
    skarn::Headless::moveMouse(from.x, from.y);
    skarn::Headless::mouseDown();
    pump();
    skarn::Headless::moveMouse((from.x + to.x) / 2, from.y);
    pump();
    skarn::Headless::moveMouse(to.x, to.y);
    pump();
    skarn::Headless::mouseUp();
    pump();
  }
  void selectOnly(int item) {
    list().SelectAllItems(FALSE);
    list().SelectItem(item, TRUE);
    pump();
  }
  // Screenshots go to <build>/test-output/tasklist/<name>.png, where they can be looked at after a run.
  bool screenshot(const char* name) {
    pump();
    return m_host.renderToPng(
        skarn::testing::TestOutputPath("tasklist", std::string(name) + ".png").string());
  }

  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  skarn::testing::TestHost m_host;
  CTodoDoc* m_doc = nullptr;
  CTodoView* m_view = nullptr;
  skarn::testing::HostComponent* m_component = nullptr;
  CString m_path;
};

}  // namespace todo_test
