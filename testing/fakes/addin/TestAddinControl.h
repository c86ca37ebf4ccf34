// What the test add-in ("TestAddin.dll") does and records. It lives in the test host's library,
// outside the add-in, so a test sets the add-in's behaviour before it loads and reads the record
// after it was released.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Base.h"

namespace skarn::testing {

struct TestAddinCommandSpec {
  TestAddinCommandSpec(std::string n, std::string t = {}, LONG apps = 0, std::string bitmap = {},
                       bool offers = true, bool fails = false)
      : name(std::move(n)),
        text(std::move(t)),
        supportedApps(apps),
        bitmapFile(std::move(bitmap)),
        offersCommand(offers),
        throws(fails) {}

  std::string name;
  std::string text;           // menu, status and tool-tip texts separated by tabs; empty: no details
  LONG supportedApps = 0;     // bits: 1 Address Book, 2 Memo Pad, 4 Date Book, 8 To Do
  std::string bitmapFile;     // a bitmap file for the add-in toolbar; empty: none
  bool offersCommand = true;  // the registered object answers IDesktopCommand
  bool throws = false;        // OnCommand throws
  // The command id comes back as AddAddinCommand's result (three arguments), not through an out
  // argument (four): the two forms callers use.
  bool idAsResult = false;
  LONG contextCreator = 0;  // with a creator: the context-menu texts for it
  std::string selectedText, unselectedText;
};

struct TestAddinControl {
  HRESULT initializeResult = S_OK;
  LONG initializeSuccess = 1;
  std::vector<TestAddinCommandSpec> commands;
  std::function<void()> duringCommand;  // runs inside every OnCommand
  bool listensToApplication = false;    // advises a sink on the application's events

  // One line per call: "GetFrameworkVersion", "OnInitialize 2 0", "AddAddinCommand Name 0x0 45000",
  // "OnCommand Name", "OnUninitialize", "event <dispid>" (an application event it listens to).
  std::vector<std::string> calls;
  LONG cookie = 0;
  int liveObjects = 0;  // add-in and command objects not yet released

  static TestAddinControl& get();
  void reset() { *this = TestAddinControl{}; }
  void record(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace skarn::testing
