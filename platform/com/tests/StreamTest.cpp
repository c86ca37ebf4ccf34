/*
 * Tests the stream kept in an HGLOBAL block. It checks that writes grow or overwrite the block,
 * that seeks work relative to either end, and how Stat and SetSize behave. It also checks that
 * clones share one block and see each other's writes, and that GetHGlobalFromStream refuses
 * streams of another kind. ReadAll reads from the current position to the end, and SeekTo moves
 * the position and can report the new one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/Stream.h"

namespace {

std::string ReadAll(IStream* s) {
  std::string out;
  // Seven bytes is smaller than the contents used here, so reading 11 bytes takes two calls and
  // the loop is exercised.
  char buffer[7];
  ULONG got = 0;
  while (SUCCEEDED(s->Read(buffer, sizeof buffer, &got)) && got) out.append(buffer, got);
  return out;
}

void SeekTo(IStream* s, LONGLONG where, DWORD origin = STREAM_SEEK_SET, ULONGLONG* position = nullptr) {
  LARGE_INTEGER move{};
  move.QuadPart = where;
  ULARGE_INTEGER now{};
  // ASSERT_EQ in a void helper returns from the helper only, not from the calling test.
  ASSERT_EQ(s->Seek(move, origin, &now), S_OK);
  if (position) *position = now.QuadPart;
}

TEST(HGlobalStream, WritesGrowTheBlockAndReadsStopAtTheEnd) {
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  ULONG written = 0;
  ASSERT_EQ(s->Write("hello world", 11, &written), S_OK);
  EXPECT_EQ(written, 11u);
  SeekTo(s, 6);
  // Overwrites "world" in place from offset 6, so the size stays at 11.
  ASSERT_EQ(s->Write("there", 5, nullptr), S_OK);
  ULONGLONG position = 0;
  // Three bytes back from the end of an 11-byte stream is position 8.
  SeekTo(s, -3, STREAM_SEEK_END, &position);
  EXPECT_EQ(position, 8u);
  EXPECT_EQ(ReadAll(s), "ere");
  SeekTo(s, 0);
  EXPECT_EQ(ReadAll(s), "hello there");

  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(s, &block), S_OK);
  // The block is exactly the stream's size, 11 bytes.
  EXPECT_EQ(GlobalSize(block), 11u);
  auto* bytes = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::string(bytes, 11), "hello there");
  GlobalUnlock(block);

  STATSTG stat{};
  ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(stat.cbSize.QuadPart, 11u);

  ULARGE_INTEGER size{};
  size.QuadPart = 5;
  // Truncates the stream to "hello".
  ASSERT_EQ(s->SetSize(size), S_OK);
  SeekTo(s, 0);
  EXPECT_EQ(ReadAll(s), "hello");

  LARGE_INTEGER before{};
  before.QuadPart = -1;
  // A negative absolute position is refused.
  EXPECT_EQ(s->Seek(before, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  s->Release();
}

TEST(HGlobalStream, ReadsTheBlockItIsGivenAndClonesShareIt) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);
  IStream* s = nullptr;
  // FALSE means the stream does not free the block when it is released.
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
  char two[2];
  ASSERT_EQ(s->Read(two, 2, nullptr), S_OK);
  IStream* clone = nullptr;
  ASSERT_EQ(s->Clone(&clone), S_OK);
  EXPECT_EQ(ReadAll(clone), "cd") << "a clone starts at the stream's position";
  // Position 4 is the end of the stream, so writing there appends and grows the shared block to 6
  // bytes.
  SeekTo(clone, 4);
  ASSERT_EQ(clone->Write("ef", 2, nullptr), S_OK);
  // s was left at position 2 after reading "ab", and it sees the bytes the clone wrote into the
  // same block.
  EXPECT_EQ(ReadAll(s), "cdef") << "the clone wrote into the same block";
  HGLOBAL fromClone = nullptr;
  GetHGlobalFromStream(clone, &fromClone);
  HGLOBAL fromStream = nullptr;
  GetHGlobalFromStream(s, &fromStream);
  EXPECT_EQ(fromClone, fromStream);
  s->Release();
  clone->Release();
  EXPECT_EQ(GlobalSize(fromStream), 6u) << "without fDeleteOnRelease the block stays the caller's";
  GlobalFree(fromStream);
}

TEST(HGlobalStream, GetHGlobalFromStreamRefusesOtherStreams) {
  // Lives on the stack, so AddRef and Release return constants and never free it.
  struct Other : IStream {
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
      *ppv = riid == IID_IUnknown || riid == IID_IStream ? this : nullptr;
      return *ppv ? S_OK : E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(Read)(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHOD(Write)(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHOD(Seek)(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHOD(SetSize)(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHOD(CopyTo)(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
      return E_NOTIMPL;
    }
    STDMETHOD(Commit)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Revert)() override { return E_NOTIMPL; }
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stat)(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Clone)(IStream**) override { return E_NOTIMPL; }
  } other;
  // Seeded with a non-null value to show that the failure writes nullptr to the output.
  HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
  EXPECT_EQ(GetHGlobalFromStream(&other, &block), E_INVALIDARG);
  EXPECT_EQ(block, nullptr);
}

}  // namespace
