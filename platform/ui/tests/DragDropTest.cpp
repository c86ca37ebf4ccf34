#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/com/ComPtr.h"
#include "platform/ipc/Atoms.h"
#include "platform/ipc/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

// Static objects for the test: references are counted but never end them.
template <class I>
struct StaticObject : I {
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == I::kIID) {
      *ppv = static_cast<I*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
};

std::string bytesOf(IDataObject* data, CLIPFORMAT format) {
  FORMATETC fmt{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&fmt, &medium) != S_OK) return "<none>";
  std::string out(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return out;
}

// A target that records its calls as text and accepts copies of one format.
struct RecordingTarget : StaticObject<IDropTarget> {
  CLIPFORMAT accepted = 0;
  std::vector<std::string> calls;
  std::string dropped;
  DWORD dropKeys = 0xFFFF;
  POINTL dropPoint{};
  bool accepting = false;

  STDMETHOD(DragEnter)(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC fmt{accepted, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    accepting = data->QueryGetData(&fmt) == S_OK;
    *effect = accepting ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
    calls.push_back("enter");
    return S_OK;
  }
  STDMETHOD(DragOver)(DWORD, POINTL, DWORD* effect) override {
    *effect = accepting ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
    if (calls.empty() || calls.back() != "over") calls.push_back("over");
    return S_OK;
  }
  STDMETHOD(DragLeave)() override {
    calls.push_back("leave");
    return S_OK;
  }
  STDMETHOD(Drop)(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    calls.push_back("drop");
    dropped = bytesOf(data, accepted);
    dropKeys = keys;
    dropPoint = pt;
    *effect = accepting ? (*effect & DROPEFFECT_COPY) : DROPEFFECT_NONE;
    return S_OK;
  }
};

// The usual source: drops when the left button is let go, cancels on Escape. Each time it is
// asked, it first gives the next step of its script (input the user gives during the drag).
struct ButtonSource : StaticObject<IDropSource> {
  int feedbacks = 0;
  std::deque<std::function<void()>> script;
  STDMETHOD(QueryContinueDrag)(BOOL escape, DWORD keys) override {
    if (!script.empty() && !escape && (keys & MK_LBUTTON)) {
      auto step = std::move(script.front());
      script.pop_front();
      step();
    }
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHOD(GiveFeedback)(DWORD) override {
    ++feedbacks;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Skarn Drag Test"));
    source = makeTopLevel("Source", WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    target = makeTopLevel("Target", WS_POPUP | WS_VISIBLE, {300, 0, 500, 200});
    child = makeChild(target, 7, {10, 10, 60, 60});
    dropTarget.accepted = format;
    ASSERT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    // The source window starts the drag when the button goes down in it.
    Recorder::handler() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (hwnd != source || msg != WM_LBUTTONDOWN) return false;
      CComPtr<IDataObject> data;
      data.Attach(DataObject::create());
      DataObject::setBytes(data, format, "record 42");
      result = DoDragDrop(data, &dropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
      return true;
    };
  }
  void TearDown() override {
    Recorder::handler() = nullptr;
    RevokeDragDrop(target);
    DestroyWindow(source);
    DestroyWindow(target);
  }

  CLIPFORMAT format = 0;
  HWND source = nullptr;
  HWND target = nullptr;
  HWND child = nullptr;
  RecordingTarget dropTarget;
  ButtonSource dropSource;
  HRESULT result = E_FAIL;
  DWORD effect = 0xFF;
};

TEST_F(DragDropTest, PrivateFormatDraggedBetweenTwoWindows) {
  Headless::drag({50, 50}, {420, 150}, 6);
  pump();

  EXPECT_EQ(result, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(dropTarget.dropped, "record 42");
  EXPECT_EQ(dropTarget.dropKeys & MK_LBUTTON, 0u);
  EXPECT_EQ(dropTarget.dropPoint.x, 420);
  EXPECT_EQ(dropTarget.dropPoint.y, 150);
  EXPECT_GT(dropSource.feedbacks, 0);
  // The drag took the mouse: neither window saw the moves over the target or the button going up.
  EXPECT_TRUE(Recorder::messages(target, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  EXPECT_TRUE(Recorder::messages(source, {WM_LBUTTONUP}).empty());
}

TEST_F(DragDropTest, ChildOfATargetWindowDropsOnItsAncestor) {
  Headless::drag({50, 50}, {330, 30}, 3);  // inside the child control
  pump();
  EXPECT_EQ(result, DRAGDROP_S_DROP);
  EXPECT_EQ(dropTarget.dropped, "record 42");
}

TEST_F(DragDropTest, TargetsSeeTheKeysHeldDuringTheDrag) {
  Headless::moveMouse(50, 50);
  Headless::mouseDown();
  dropSource.script = {[] { Headless::moveMouse(400, 100); }, [] { Headless::keyDown(VK_CONTROL); },
                       [] { Headless::moveMouse(410, 110); }, [] { Headless::mouseUp(); }};
  pump();
  Headless::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(result, DRAGDROP_S_DROP);
  EXPECT_EQ(dropTarget.dropKeys, static_cast<DWORD>(MK_CONTROL));
  EXPECT_EQ(dropTarget.dropPoint.x, 410);
}

TEST_F(DragDropTest, EscapeCancelsAndLeavesTheTarget) {
  Headless::moveMouse(50, 50);
  Headless::mouseDown();
  dropSource.script = {[] { Headless::moveMouse(400, 100); }, [] { Headless::pressKey(VK_ESCAPE); }};
  pump();
  Headless::mouseUp();
  pump();

  EXPECT_EQ(result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragDropTest, LeavingTheTargetAndLettingGoOutsideDropsNothing) {
  Headless::moveMouse(50, 50);
  Headless::mouseDown();
  dropSource.script = {[] { Headless::moveMouse(400, 100); },
                       [] { Headless::moveMouse(250, 100); },  // between
                       [] { Headless::mouseUp(); }};
  pump();

  EXPECT_EQ(result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragDropTest, ATargetRefusingTheFormatGetsNoDrop) {
  dropTarget.accepted = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Another Format"));
  Headless::drag({50, 50}, {420, 150}, 3);
  pump();
  EXPECT_EQ(result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(dropTarget.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragDropTest, RegistrationRules) {
  RecordingTarget other;
  EXPECT_EQ(RegisterDragDrop(target, &other), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(nullptr, &other), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(source), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RevokeDragDrop(target), S_OK);
  EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);

  Headless::drag({50, 50}, {420, 150}, 3);
  pump();
  EXPECT_EQ(result, DRAGDROP_S_CANCEL);
  EXPECT_TRUE(dropTarget.calls.empty());
}

TEST_F(DragDropTest, FilesFromTheDesktopArriveAsADropFileList) {
  struct FileTarget : RecordingTarget {
    std::vector<std::string> files;
    STDMETHOD(Drop)(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
      FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      STGMEDIUM medium{};
      if (data->GetData(&fmt, &medium) != S_OK) return E_FAIL;
      auto drop = static_cast<HDROP>(medium.hGlobal);
      UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
        DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
        files.push_back(name);
      }
      ReleaseStgMedium(&medium);
      *effect = DROPEFFECT_COPY;
      return S_OK;
    }
  } files;
  files.accepted = CF_HDROP;
  RevokeDragDrop(target);
  ASSERT_EQ(RegisterDragDrop(target, &files), S_OK);

  EXPECT_FALSE(DragDrop::dropFiles({100, 100}, {"/tmp/a.vcf"}));  // no target there
  EXPECT_TRUE(DragDrop::dropFiles({400, 100}, {"/home/ann/cards/a.vcf", "Z:\\tmp\\b b.vcs"}));
  EXPECT_EQ(files.files, (std::vector<std::string>{"Z:\\home\\ann\\cards\\a.vcf", "Z:\\tmp\\b b.vcs"}));
  RevokeDragDrop(target);  // before the target object goes out of scope
}

TEST(DropFiles, QueriesAndTruncation) {
  HGLOBAL list = makeDropFiles({"C:\\one.vcf", "C:\\Data\\two.vcs"}, {5, 6});
  auto drop = static_cast<HDROP>(list);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 15u);
  char buffer[8];
  EXPECT_EQ(DragQueryFile(drop, 1, buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "C:\\Data");
  EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof buffer), 0u);
  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt.x, 5);
  EXPECT_EQ(pt.y, 6);
  DragFinish(drop);
}

TEST(DropFiles, WideListsAreRead) {
  std::u16string names = u"C:\\\u00e9t\u00e9.vcf";
  names += u'\0';
  names += u'\0';
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + names.size() * 2);
  auto* base = static_cast<char*>(GlobalLock(block));
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::memcpy(base, &header, sizeof header);
  std::memcpy(base + sizeof header, names.data(), names.size() * 2);
  GlobalUnlock(block);
  char buffer[64];
  EXPECT_EQ(DragQueryFile(static_cast<HDROP>(block), 0xFFFFFFFF, nullptr, 0), 1u);
  DragQueryFile(static_cast<HDROP>(block), 0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "C:\\\xc3\xa9t\xc3\xa9.vcf");
  DragFinish(static_cast<HDROP>(block));
}

TEST(DataObject, FormatsEnumerateInOrderAndCopiesAreHandedOut) {
  CComPtr<IDataObject> data;
  data.Attach(DataObject::create());
  ASSERT_TRUE(DataObject::setBytes(data, 0xC001, "first"));
  ASSERT_TRUE(DataObject::setBytes(data, CF_TEXT, "text"));
  ASSERT_TRUE(DataObject::setBytes(data, 0xC001, "replaced"));

  CComPtr<IEnumFORMATETC> formats;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC got[3];
  ULONG n = 0;
  EXPECT_EQ(formats->Next(3, got, &n), S_FALSE);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(got[0].cfFormat, 0xC001);
  EXPECT_EQ(got[1].cfFormat, CF_TEXT);
  EXPECT_EQ(got[1].tymed, TYMED_HGLOBAL);
  EXPECT_EQ(bytesOf(data, 0xC001), "replaced");
  EXPECT_EQ(bytesOf(data, 0xC001), "replaced");  // each GetData is a fresh copy

  FORMATETC wrongMedium{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  FORMATETC missing{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&wrongMedium), DV_E_TYMED);
  EXPECT_EQ(data->QueryGetData(&missing), DV_E_FORMATETC);
}

}  // namespace
