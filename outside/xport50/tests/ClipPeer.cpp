// The other process of the clipboard test: pastes the To Do records on the clipboard and exits 0
// when they are the two tasks the test copied.
#include "outside/xport50/tests/TodoClipboardFixture.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ipc/Clipboard.h"

int main() {
  UINT format = CTodoClipboardData::RegisterClipboardFormatA();
  if (!OpenClipboard(nullptr)) return 1;
  HANDLE block = GetClipboardData(format);
  xport_test_clip::TwoTasks expected;
  CTodoTable target;
  int pasted = block ? xport_test_clip::pasteAll(block, target) : -1;
  CloseClipboard();
  if (pasted != 2) return 2;
  return xport_test_clip::sameTasks(expected, target) ? 0 : 3;
}
