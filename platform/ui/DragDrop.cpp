/*
 * Keeps a mutex-guarded map from each window to a held drop target. A drag is run by Drag: each
 * round first asks the source's QueryContinueDrag, then track sends DragEnter, DragOver or
 * DragLeave to the registered target under the current point, and the drag ends in drop or cancel.
 * A hidden capture window holds the mouse for the length of DoDragDrop, and a thread-local flag
 * refuses a second drag on the same thread. dropFiles uses the same target lookup to hand an
 * outside file list to a target in one DragEnter, DragOver, Drop sequence.
 */
#include "platform/ui/DragDrop.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/GlobalMemory.h"
#include "platform/base/PathMap.h"
#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/ipc/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WindowOps.h"

namespace {

struct Targets {
  std::mutex mutex;
  std::map<HWND, CComPtr<IDropTarget>> byWindow;
};

Targets& targets() {
  static Targets t;
  return t;
}

// Targets of windows destroyed without RevokeDragDrop are let go here (outside the lock).
void dropDeadTargets() {
  // dead is declared outside the locked block, so its destructor releases the removed targets
  // after the lock_guard has unlocked.
  std::vector<CComPtr<IDropTarget>> dead;
  {
    Targets& t = targets();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.byWindow, [&](auto& entry) {
      if (IsWindow(entry.first)) return false;
      dead.push_back(std::move(entry.second));
      return true;
    });
  }
}

CComPtr<IDropTarget> registeredTarget(HWND hwnd) {
  Targets& t = targets();
  std::lock_guard lock(t.mutex);
  auto it = t.byWindow.find(hwnd);
  // Returns a CComPtr copy that holds its own reference. The caller can keep using the target even
  // if the window revokes it meanwhile.
  return it == t.byWindow.end() ? CComPtr<IDropTarget>() : it->second;
}

// The window under a screen point that has a target (the deepest one, or its nearest ancestor).
HWND targetWindowAt(POINT screen) {
  // Each step climbs to the parent and looks the window up under the lock. If no window up the
  // chain has a target, the result is null.
  for (HWND h = WindowFromPoint(screen); h; h = GetAncestor(h, GA_PARENT))
    if (registeredTarget(h)) return h;
  return nullptr;
}

DWORD keyStateNow() {
  DWORD keys = 0;
  // The high bit of GetKeyState means the key is down. The result is the MK_ mask that the
  // IDropTarget and QueryContinueDrag calls receive.
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (down(VK_SHIFT)) keys |= MK_SHIFT;
  if (down(VK_CONTROL)) keys |= MK_CONTROL;
  if (down(VK_MENU)) keys |= MK_ALT;
  return keys;
}

bool isMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}

bool isKeyMessage(UINT m) {
  return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// The drag as it goes: the window whose target was entered, the point and keys it last saw.
class Drag {
 public:
  Drag(IDataObject* data, IDropSource* source, DWORD okEffects)
      : data_(data), source_(source), okEffects_(okEffects) {}

  HRESULT run(DWORD* effectOut) {
    DWORD pos = GetMessagePos();
    // GetMessagePos packs two signed 16-bit screen coordinates. Casting each word to short keeps
    // positions left of or above the origin negative.
    point_ = POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    keys_ = keyStateNow();
    track();
    bool escape = false;
    bool changed = false;
    // The source decides first; the targets hear of the input only when the drag goes on.
    while (true) {
      HRESULT answer = source_->QueryContinueDrag(escape ? TRUE : FALSE, keys_);
      if (answer == DRAGDROP_S_DROP) return drop(effectOut);
      if (answer != S_OK) return cancel(effectOut);
      // track has already run once before the loop, so it runs again only after an input has
      // arrived and moved the point or keys.
      if (changed) track();
      MSG msg;
      if (!nextInput(msg)) return cancel(effectOut);
      // Escape is reported only on the round after the key-down that carried it; the next input
      // clears it again.
      escape = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE;
      // The point is updated only from mouse messages, so a key press keeps the last mouse
      // position while still refreshing the keys.
      if (!isKeyMessage(msg.message)) point_ = msg.pt;
      keys_ = keyStateNow();
      changed = true;
    }
  }

 private:
  // The next mouse or key message; other messages are dispatched meanwhile. False on WM_QUIT
  // (posted again for the caller's loop).
  bool nextInput(MSG& msg) {
    while (loop_.next(msg)) {
      if (isMouseMessage(msg.message) || isKeyMessage(msg.message)) return true;
      DispatchMessage(&msg);
    }
    return false;
  }

  // Tells the targets where the drag is now: leave and enter when the window changed, else over.
  void track() {
    HWND under = targetWindowAt(point_);
    POINTL pt{point_.x, point_.y};
    // If DragEnter fails, window_ stays null, so the next track tries to enter the same window
    // again.
    if (under != window_) {
      leave();
      if (under) {
        CComPtr<IDropTarget> t = registeredTarget(under);
        DWORD effect = okEffects_;
        if (t && SUCCEEDED(t->DragEnter(data_, keys_, pt, &effect))) {
          window_ = under;
          target_ = t;
          // The target's answer is masked with the allowed effects. For example, okEffects
          // COPY|MOVE and an answer of COPY|LINK leaves COPY.
          effect_ = effect & okEffects_;
        }
      }
    } else if (target_) {
      DWORD effect = okEffects_;
      // A failing DragOver sets the effect to none, and a drop in that state then becomes a
      // cancel.
      effect_ = SUCCEEDED(target_->DragOver(keys_, pt, &effect)) ? (effect & okEffects_) : DROPEFFECT_NONE;
    }
    // The source gets feedback every round, with none while no target has been entered.
    if (source_->GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursor(nullptr, effect_ == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
  }

  void leave() {
    if (target_) target_->DragLeave();
    target_.Release();
    window_ = nullptr;
    effect_ = DROPEFFECT_NONE;
  }

  HRESULT drop(DWORD* effectOut) {
    // A drop over no target, or over one whose last answer was none, goes through cancel. That
    // target gets DragLeave and never Drop.
    if (!target_ || effect_ == DROPEFFECT_NONE) return cancel(effectOut);
    CComPtr<IDropTarget> t = target_;
    // The target is taken out of the drag before Drop, so a target that receives Drop is never
    // also sent DragLeave.
    target_.Release();
    window_ = nullptr;
    DWORD effect = okEffects_;
    HRESULT hr = t->Drop(data_, keys_, POINTL{point_.x, point_.y}, &effect);
    *effectOut = SUCCEEDED(hr) ? (effect & okEffects_) : DROPEFFECT_NONE;
    // A failing Drop's HRESULT is returned as it is, with the effect set to none. A successful
    // Drop that applied no allowed effect is reported as a cancel.
    if (FAILED(hr)) return hr;
    return *effectOut == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
  }

  HRESULT cancel(DWORD* effectOut) {
    leave();
    *effectOut = DROPEFFECT_NONE;
    return DRAGDROP_S_CANCEL;
  }

  IDataObject* data_;
  IDropSource* source_;
  DWORD okEffects_;
  POINT point_{};
  DWORD keys_ = 0;
  // While the drag runs, this loop dispatches every message that is not mouse or key input.
  skarn::ModalLoop loop_{"drag and drop", nullptr};
  HWND window_ = nullptr;
  CComPtr<IDropTarget> target_;
  DWORD effect_ = DROPEFFECT_NONE;
};

// Per thread, so a drag on one thread does not stop another thread from starting its own.
thread_local bool g_dragging = false;

// A hidden window holds the mouse capture while a drag runs, so the drag sees every move and the
// button going up wherever they happen.
class CaptureWindow {
 public:
  CaptureWindow() {
    // The class is registered once per process, on the first capture. If registration fails,
    // CreateWindowEx returns null and the drag runs without taking capture.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = kClass;
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (hwnd_) SetCapture(hwnd_);
  }
  ~CaptureWindow() {
    if (!hwnd_) return;
    // Capture is released only if this window still holds it, so capture taken by another window
    // during the drag is left alone.
    if (GetCapture() == hwnd_) ReleaseCapture();
    DestroyWindow(hwnd_);
  }
  CaptureWindow(const CaptureWindow&) = delete;
  CaptureWindow& operator=(const CaptureWindow&) = delete;

 private:
  static constexpr const char* kClass = "SkarnDragCapture";
  HWND hwnd_ = nullptr;
};

}  // namespace

HRESULT OleInitialize(LPVOID) {
  // CoInitialize's result, S_FALSE included, is passed straight back.
  return CoInitialize(nullptr);
}

void OleUninitialize() {
  CoUninitialize();
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  dropDeadTargets();
  Targets& t = targets();
  std::lock_guard lock(t.mutex);
  // try_emplace leaves an existing entry untouched. A second registration for the same window
  // neither replaces the first target nor takes a reference to the new one.
  auto [it, added] = t.byWindow.try_emplace(hwnd, pDropTarget);
  return added ? S_OK : DRAGDROP_E_ALREADYREGISTERED;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  CComPtr<IDropTarget> target;
  {
    Targets& t = targets();
    std::lock_guard lock(t.mutex);
    auto it = t.byWindow.find(hwnd);
    if (it == t.byWindow.end()) return DRAGDROP_E_NOTREGISTERED;
    // The map's reference moves into target, which releases it when the function returns, after
    // the lock has gone.
    target.Attach(it->second.Detach());
    t.byWindow.erase(it);
  }
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  if (g_dragging) return E_UNEXPECTED;  // one drag at a time
  g_dragging = true;
  // The capture window lives until DoDragDrop returns, so it outlasts the temporary Drag and any
  // DragLeave it sends.
  CaptureWindow capture;
  HRESULT hr = Drag(pDataObj, pDropSource, dwOKEffects).run(pdwEffect);
  g_dragging = false;
  return hr;
}

namespace skarn {

bool DragDrop::dropFiles(POINT screen, const std::vector<std::string>& paths) {
  HWND window = targetWindowAt(screen);
  // With no window under the point, window is null, the lookup finds nothing, and the call returns
  // false.
  CComPtr<IDropTarget> target = registeredTarget(window);
  if (!target) return false;
  std::vector<std::string> names;
  // Only paths starting with a slash are converted by PathMap; any other string is passed through
  // as given.
  for (const std::string& p : paths) names.push_back(p.starts_with('/') ? PathMap::toWindows(p) : p);
  POINT client = screen;
  // The drop list carries the point in the target window's client coordinates, while the target
  // methods get screen coordinates.
  ScreenToClient(window, &client);
  HGLOBAL list = makeDropFiles(names, client);
  CComPtr<IDataObject> data;
  data.Attach(DataObject::create());
  FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = list;
  // SetData with fRelease TRUE gives the memory to the data object when it succeeds, so the memory
  // is freed here only on failure.
  if (!list || data->SetData(&fmt, &medium, TRUE) != S_OK) {
    if (list) GlobalFree(list);
    return false;
  }
  POINTL pt{screen.x, screen.y};
  DWORD keys = 0;
  // The keys are always zero. The effect is reset to copy before each call because each target
  // method may change it.
  DWORD effect = DROPEFFECT_COPY;
  if (FAILED(target->DragEnter(data, keys, pt, &effect))) return false;
  effect = DROPEFFECT_COPY;
  if (FAILED(target->DragOver(keys, pt, &effect)) || !(effect & DROPEFFECT_COPY)) {
    target->DragLeave();
    return false;
  }
  effect = DROPEFFECT_COPY;
  // Succeeds only when Drop succeeds and leaves the copy bit set.
  return SUCCEEDED(target->Drop(data, keys, pt, &effect)) && (effect & DROPEFFECT_COPY);
}

}  // namespace skarn
