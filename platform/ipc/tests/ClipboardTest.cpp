/*
 * Checks the clipboard calls against the shared store: formats kept by value and in first-set
 * order, calls that need the clipboard open, the size bound, one opener at a time, a damaged store
 * read as empty, and sharing with an IpcPeer process. The helpers block, read and put build a
 * moveable memory block, copy a format's bytes back out, and replace the whole clipboard with one
 * text. Tests that leave content behind empty it, and later tests start from put.
 */
#include "platform/ipc/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/Base.h"
#include "platform/ipc/Atoms.h"
#include "platform/ipc/tests/PeerProcess.h"
#include "platform/base/Roots.h"

using skarn::ipc::testing::PeerProcess;

namespace {

// A zero-length string still gets a block; only the copy is skipped. SetClipboardData takes the
// block on success, so callers free it only when that fails.
HGLOBAL block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string read(UINT format) {
  HANDLE h = GetClipboardData(format);
  if (!h) return "<none>";
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

void put(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardData(CF_TEXT, block(text + '\0')));
  ASSERT_TRUE(CloseClipboard());
}

TEST(ClipboardTest, FormatsAreKeptByValueInTheOrderSet) {
  UINT custom = RegisterClipboardFormat("Skarn Records");
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // The zero and 0xFF bytes show that data is copied by size, not as a C string.
  std::string binary("\x00\x01\xFF", 3);
  HGLOBAL text = block(std::string("hello") + '\0');
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  EXPECT_TRUE(SetClipboardData(custom, block(binary)));
  EXPECT_TRUE(SetClipboardData(CF_TEXT, block(std::string("again") + '\0')));  // replaces, keeps place
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(custom));  // no need to open
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(CountClipboardFormats(), 2);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), custom);
  EXPECT_EQ(EnumClipboardFormats(custom), 0u);
  // Zero from EnumClipboardFormats is both the end of the list and a failure; ERROR_SUCCESS shows
  // the end was reached.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(read(CF_TEXT), std::string("again") + '\0');
  EXPECT_EQ(read(custom), binary);
  EXPECT_EQ(read(CF_DIB), "<none>");
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(ClipboardTest, CallsNeedTheClipboardOpenAndSizesAreBounded) {
  put("kept");
  HGLOBAL h = block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  // The failed set did not take the block, so the test still owns it.
  GlobalFree(h);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // rendering on request: not supported
  HGLOBAL big = GlobalAlloc(GMEM_MOVEABLE, skarn::ipc::kMaxClipboardBytes);
  // "kept" plus its NUL is 5 bytes, so 5 + kMaxClipboardBytes is over the bound.
  EXPECT_EQ(SetClipboardData(CF_DIB, big), nullptr);  // with "kept" that passes the bound
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  GlobalFree(big);
  EXPECT_EQ(read(CF_TEXT), std::string("kept") + '\0');
  ASSERT_TRUE(CloseClipboard());
}

TEST(ClipboardTest, OneThreadHasItOpenAtATime) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other = TRUE;
  // The second thread's open must fail while this thread holds the clipboard.
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other);
  ASSERT_TRUE(CloseClipboard());
  std::thread([&] {
    other = OpenClipboard(nullptr);
    // Closing in the thread keeps the clipboard from staying held after the thread ends.
    if (other) CloseClipboard();
  }).join();
  EXPECT_TRUE(other);
}

TEST(ClipboardTest, ADamagedStoreIsAnEmptyClipboard) {
  put("text");
  // Overwrites the store file under the runtime root with bytes it cannot read as a clipboard.
  std::ofstream(skarn::Roots::runtime() / "clipboard", std::ios::binary) << "SKCB\x01\0\0\0 garbage";
  EXPECT_EQ(CountClipboardFormats(), 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  ASSERT_TRUE(CloseClipboard());
  // A damaged store must not block writing; a new put replaces it.
  put("fresh");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST(ClipboardTest, SharedAcrossProcesses) {
  {
    PeerProcess peer("clip-set", {"from the peer"});
    // A nonzero slot means the peer wrote its ready file, after clip-set had already put its text.
    ASSERT_NE(peer.slot(), 0u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(read(CF_TEXT), std::string("from the peer") + '\0');
    ASSERT_TRUE(CloseClipboard());
  }
  put("from the test");
  // clip-check exits 0 only when it reads the same text; the wait is bounded at 10 seconds.
  EXPECT_EQ(PeerProcess("clip-check", {"from the test"}).exitCode(10000), 0u);
  {
    auto holder = std::make_unique<PeerProcess>("clip-hold");
    ASSERT_NE(holder->slot(), 0u);
    EXPECT_FALSE(OpenClipboard(nullptr));  // the other process has it open
    // Destroying the PeerProcess terminates the helper while it still holds the clipboard open.
    holder.reset();                        // it dies: the clipboard is free again
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
  }
}

}  // namespace
