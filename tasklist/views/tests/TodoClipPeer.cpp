// The other process of the To Do view's clipboard tests.
//   TodoClipPeer put        puts two To Do records ("Peer one", "Peer two") on the clipboard
//   TodoClipPeer get <file> writes the descriptions of the To Do records on the clipboard to <file>
// Exits 0 when it did so.
#include <cstring>
#include <fstream>

#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CTodoClipboardData.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ipc/Clipboard.h"

namespace {

int put() {
  CTodoTable table;
  CTodoRecord one(&table), two(&table);
  one.SetDescription("Peer one");
  one.SetPriority(2);
  two.SetDescription("Peer two");
  two.SetPriority(3);
  two.SetField(eTodoNote, "From the other process");
  if (table.AppendRecord(one) != 0 || table.AppendRecord(two) != 0) return 1;
  CTodoRecord* records[] = {&one, &two};
  const LONG size = CTodoClipboardData::GetBlockSize(records, 2);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, SIZE_T(size));
  {
    CClipboardData data(block);
    CTodoClipboardData writer(data);
    if (!writer.WriteRecord(&one) || !writer.WriteRecord(&two)) return 2;
  }
  const UINT format = CTodoClipboardData::RegisterClipboardFormatA();
  if (!OpenClipboard(nullptr)) return 3;
  EmptyClipboard();
  const bool set = SetClipboardData(format, block) == block;
  CloseClipboard();
  return set ? 0 : 4;
}

int get(const char* file) {
  const UINT format = CTodoClipboardData::RegisterClipboardFormatA();
  if (!OpenClipboard(nullptr)) return 1;
  HANDLE block = GetClipboardData(format);
  std::ofstream out(file);
  int read = 0;
  if (block) {
    CClipboardData data(static_cast<HGLOBAL>(block));
    CTodoClipboardData reader(data);
    CTodoTable table;
    for (LONG i = 0, count = reader.GetRecordCount(); i < count; ++i) {
      CTodoRecord record(&table);
      if (!reader.ReadRecord(&record)) break;
      CString text;
      record.GetField(eTodoDescription, text);
      out << text.GetString() << "\n";
      ++read;
    }
  }
  CloseClipboard();
  return read > 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "put") == 0) return put();
  if (argc >= 3 && std::strcmp(argv[1], "get") == 0) return get(argv[2]);
  return 9;
}
