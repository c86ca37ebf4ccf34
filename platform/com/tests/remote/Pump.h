// Helpers of the apartment tests: a thread that owns a calculator and pumps messages, and a
// bounded message loop for the test's own thread.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/com/Marshal.h"
#include "platform/com/tests/remote/RemoteObjects.h"
#include "platform/ui/WinUser.h"

namespace skarn::com::testing {

// Serves the calling thread's messages (and the calls into its apartment) until `done` holds or
// `ms` pass; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG msg;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A thread with its own apartment holding a calculator, pumping with GetMessage until it is told
// to quit. The calculator reaches the test's thread as a marshalled stream.
class ApartmentThread {
 public:
  ApartmentThread() {
    std::promise<std::pair<DWORD, IStream*>> ready;
    auto started = ready.get_future();
    m_thread = std::thread([&ready] {
      CoInitialize(nullptr);
      CComObject<CRemoteCalc>* calc = nullptr;
      CComObject<CRemoteCalc>::CreateInstance(&calc);
      calc->AddRef();
      IStream* stream = nullptr;
      CoMarshalInterThreadInterfaceInStream(IRemoteCalc::kIID, static_cast<IRemoteCalc*>(calc), &stream);
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists before anyone posts
      ready.set_value({GetCurrentThreadId(), stream});
      while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
      calc->Release();
      CoUninitialize();
    });
    auto [id, stream] = started.get();
    m_id = id;
    m_stream = stream;
  }
  ~ApartmentThread() { Stop(); }

  DWORD Id() const { return m_id; }
  // The calculator for the calling apartment (the stream can be read once).
  HRESULT Take(IRemoteCalc** calc) {
    IStream* s = std::exchange(m_stream, nullptr);
    return CoGetInterfaceAndReleaseStream(s, IRemoteCalc::kIID, reinterpret_cast<void**>(calc));
  }
  void Stop() {
    if (!m_thread.joinable()) return;
    PostThreadMessage(m_id, WM_QUIT, 0, 0);
    m_thread.join();
    if (m_stream) m_stream->Release();
    m_stream = nullptr;
  }

 private:
  std::thread m_thread;
  DWORD m_id = 0;
  IStream* m_stream = nullptr;
};

}  // namespace skarn::com::testing
