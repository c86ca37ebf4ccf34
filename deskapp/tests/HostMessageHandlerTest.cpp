// The host-message contract as a table: (message, arguments, shell state) -> (reply, what was
// written, what the shell was asked to do).
#include <gtest/gtest.h>

#include <cstring>

#include "deskapp/CHostMessageHandler.h"
#include "deskapp/CInstanceMarker.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/ipc/Atoms.h"
#include "sharekit/HostMessages.h"

namespace {

// Creators of the two modules SetUp registers; the data-request cases send them as wParam, and
// FakeShell::creator turns them back into the four letters that name each recorded call.
constexpr DWORD kDate = DESKTOP_CREATOR_DATE;
constexpr DWORD kTodo = DESKTOP_CREATOR_TODO;

// The shell state a case sets, and the calls the handler made.
struct State {
  // Defaults give a current user with no password and nothing open or held; a case's designated
  // initializers change only the fields it names, so `{}` means this plain state.
  bool user = true;
  bool password = false;
  bool archive = false;
  bool modal = false;
  bool disabled = false;
  bool syncing = false;  // a synchronisation holds the desktop
  // Makes every recorded shell call return FALSE, so the handler's reply to a failed save or
  // reload can be checked (kWorkFailed).
  bool workFails = false;
};

// Answers the handler's queries from the State of the case being run and writes each action the
// handler asks for into `calls` instead of doing it.
class FakeShell : public CHostShell {
 public:
  FakeShell(CComponentManager& components, CUserMgr& users) : m_components(components), m_users(users) {}
  // Must run before each case: it replaces the state, clears `calls` so nothing from the previous
  // case leaks into the comparison, and builds a fresh user (id 300, "Ann", folder "AnnFolder")
  // whose stored hash is set only when the case asks for a password.
  void set(const State& state) {
    m_state = state;
    skarn::UserRecord record{300, "Ann", "AnnFolder", state.password ? "stored-hash" : "", {}};
    m_user = std::make_unique<CUser>(record);
    calls.clear();
  }
  // A null user here drives the "no user" and "no current user" cases.
  CUser* GetCurrentUser() override { return m_state.user ? m_user.get() : nullptr; }
  CUserMgr* GetUserManager() override { return &m_users; }
  CTuvoDesktopOptions* GetOptions() override { return &options; }
  CComponentManager* GetComponentManager() override { return &m_components; }
  BOOL IsArchiveOpen() override { return m_state.archive; }
  BOOL IsModalWindowOpen() override { return m_state.modal; }
  // Inverted: State says disabled, the shell reports enabled.
  BOOL IsFrameEnabled() override { return !m_state.disabled; }
  BOOL IsHeldBySync() override { return m_state.syncing; }
  BOOL SaveComponent(CComponent* c) override { return record("save " + creator(c)); }
  BOOL ReloadComponent(CComponent* c) override { return record("reload " + creator(c)); }
  BOOL SaveAll() override { return record("save all"); }
  BOOL ReloadAll() override { return record("reload all"); }
  BOOL ActivateComponent(CComponent* c) override { return record("activate " + creator(c)); }
  void CommandLineArrived(const CString& text) override {
    record(std::string("command line ") + text.GetString());
  }
  // Returns 7 so the "sync start" case can show the handler passes the shell's own reply back.
  LRESULT SyncNotify(WPARAM code, LPARAM) override {
    record("sync " + std::to_string(code));
    return 7;
  }
  void BusyCountersFell() override { record("counters fell"); }

  CTuvoDesktopOptions options;
  std::string calls;

 private:
  // Unpacks the creator from its most significant byte down, one char per byte.
  static std::string creator(CComponent* c) {
    DWORD id = c->m_dwCreator;
    return {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
            static_cast<char>(id)};
  }
  BOOL record(const std::string& call) {
    calls += (calls.empty() ? "" : "; ") + call;
    return !m_state.workFails;
  }
  CComponentManager& m_components;
  CUserMgr& m_users;
  State m_state;
  std::unique_ptr<CUser> m_user;
};

// What lParam points at.
enum class Arg { none, text, number, block, userObject, options, intFlag, atomAnn, atomANN, atomBob };

// Each test gets a fresh desktop: a data path, the user list and two registered modules, with the
// handler wired to FakeShell.
class HostMessageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile path is written before the users are read and the modules discovered, which read
    // it.
    TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\");
    m_users.ReadUsers();
    // The folder names given here are what the folder-request cases expect after the user's
    // folder, for example "C:\\Tuvo\\AnnFolder\\Agendo".
    deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", kDate, "Agendo", "date.dat"},
                                      {"UiModule2", "TestModule.dll", kTodo, "ToDo", "todo.dat"}});
    // FindByCreator in the tests below needs the discovered components.
    ASSERT_TRUE(m_components.DiscoverComponents());
  }

  // Sends through the handler; `written` tells what the handler put where lParam pointed.
  LRESULT send(UINT message, WPARAM wParam, Arg arg, std::string* written) {
    // Each slot starts with a value the handler would not write, so reading it back tells whether
    // it was written. 0xDDDDDDDD is 3722304989 in decimal, the number the "other code" case
    // expects to find unchanged.
    CString text = "untouched";
    DWORD number = 0xDDDDDDDD;
    BYTE block[CUser::kPasswordBlockSize];
    std::memset(block, 0xEE, sizeof block);
    CUser* user = nullptr;
    // The handler is expected to put the options pointer in the first element.
    CTuvoDesktopOptions* options[3] = {};
    int flag = -5;
    ATOM atom = 0;
    // Stays 0 for Arg::none, which is how the "null lParam" cases pass a null pointer.
    LPARAM lParam = 0;
    switch (arg) {
      case Arg::none:
        break;
      case Arg::text:
        lParam = reinterpret_cast<LPARAM>(&text);
        break;
      case Arg::number:
        lParam = reinterpret_cast<LPARAM>(&number);
        break;
      case Arg::block:
        lParam = reinterpret_cast<LPARAM>(block);
        break;
      case Arg::userObject:
        lParam = reinterpret_cast<LPARAM>(&user);
        break;
      case Arg::options:
        lParam = reinterpret_cast<LPARAM>(options);
        break;
      case Arg::intFlag:
        lParam = reinterpret_cast<LPARAM>(&flag);
        break;
      // For these the atom itself is lParam, not a pointer: "Ann" and "ANN" test that the user
      // match ignores letter case, "Bob" is another user.
      case Arg::atomAnn:
      case Arg::atomANN:
      case Arg::atomBob:
        atom = ::GlobalAddAtom(arg == Arg::atomAnn ? "Ann" : arg == Arg::atomANN ? "ANN" : "Bob");
        lParam = atom;
        break;
    }
    // The command line reaches the handler as an atom in wParam, whatever wParam the case gave.
    if (message == WM_DESKTOP_COMMAND_LINE) {
      atom = ::GlobalAddAtom("/date: [[[ 1 2 3 Lunch]]]");
      wParam = atom;
    }
    LRESULT reply = m_handler.Handle(message, wParam, lParam);
    // Deleted after Handle so each case leaves the global atom table as it found it.
    if (atom) ::GlobalDeleteAtom(atom);
    // Turns whatever now sits at lParam into the text the case's `written` column compares.
    switch (arg) {
      case Arg::text:
        *written = text.GetString();
        break;
      case Arg::number:
        *written = std::to_string(number);
        break;
      // "untouched" when the first byte is still the fill value, "the user's block" when all bytes
      // match the user's password, "block" for anything else written.
      case Arg::block:
        *written = block[0] == 0xEE ? "untouched" : "block";
        if (m_shell.GetCurrentUser() &&
            std::memcmp(block, m_shell.GetCurrentUser()->GetPassword(), sizeof block) == 0)
          *written = "the user's block";
        break;
      // "the user" only when a non-null pointer equal to the current user was written.
      case Arg::userObject:
        *written = user == m_shell.GetCurrentUser() && user ? "the user" : "none";
        break;
      // Only the first element is checked against the shell's options.
      case Arg::options:
        *written = options[0] == &m_shell.options ? "the options" : "none";
        break;
      case Arg::intFlag:
        *written = std::to_string(flag);
        break;
      default:
        *written = "";
    }
    return reply;
  }

  // Members are built in declaration order and each takes those above it (components the host, the
  // shell components and users, the handler the shell), so this order has to be kept.
  deskapp_test::DesktopResources m_resources;
  deskapp_test::RecordingHost m_host;
  CComponentManager m_components{&m_host};
  CUserMgr m_users;
  FakeShell m_shell{m_components, m_users};
  CHostMessageHandler m_handler{m_shell};
};

TEST_F(HostMessageHandlerTest, TheMessageContract) {
  // One reply shared by the cases refused for another user, a missing atom and no current user.
  const LRESULT refusedUser = static_cast<LRESULT>(DESKTOP_REFUSED_NOT_CURRENT_USER);
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    Arg arg;
    State state;
    LRESULT reply;
    const char* written;
    const char* calls;
  };
  // Rows: message, wParam, what lParam points at, shell state, then the expected reply, what was
  // written and the shell calls made.
  const Case cases[] = {
      // Component requests.
      {"todo command", WM_DESKTOP_COMPONENT_REQUEST, 2, Arg::none, {}, 0xE901, "", ""},
      {"addr command, none", WM_DESKTOP_COMPONENT_REQUEST, 3, Arg::none, {}, -1, "", ""},
      {"date folder",
       WM_DESKTOP_COMPONENT_REQUEST,
       1002,
       Arg::text,
       {},
       1,
       "C:\\Tuvo\\AnnFolder\\Agendo",
       ""},
      {"todo folder", WM_DESKTOP_COMPONENT_REQUEST, 1004, Arg::text, {}, 1, "C:\\Tuvo\\AnnFolder\\ToDo", ""},
      {"memo folder, none", WM_DESKTOP_COMPONENT_REQUEST, 1003, Arg::text, {}, 0, "untouched", ""},
      {"folder without a user",
       WM_DESKTOP_COMPONENT_REQUEST,
       1002,
       Arg::text,
       {.user = false},
       0,
       "untouched",
       ""},
      {"folder, null lParam", WM_DESKTOP_COMPONENT_REQUEST, 1002, Arg::none, {}, 0, "", ""},
      {"unknown request", WM_DESKTOP_COMPONENT_REQUEST, 7, Arg::none, {}, -1, "", ""},
      // The current user.
      {"name", WM_DESKTOP_GET_CURRENT_USER, 0, Arg::text, {}, 0, "Ann", ""},
      {"id", WM_DESKTOP_GET_CURRENT_USER, 1, Arg::number, {}, 0, "300", ""},
      {"password block",
       WM_DESKTOP_GET_CURRENT_USER,
       2,
       Arg::block,
       {.password = true},
       0,
       "the user's block",
       ""},
      {"no password", WM_DESKTOP_GET_CURRENT_USER, 2, Arg::block, {}, -1, "untouched", ""},
      {"user object", WM_DESKTOP_GET_CURRENT_USER, 3, Arg::userObject, {}, 0, "the user", ""},
      {"other code", WM_DESKTOP_GET_CURRENT_USER, 4, Arg::number, {}, -1, "3722304989", ""},
      {"no user", WM_DESKTOP_GET_CURRENT_USER, 0, Arg::text, {.user = false}, -1, "untouched", ""},
      {"null lParam", WM_DESKTOP_GET_CURRENT_USER, 1, Arg::none, {}, -1, "", ""},
      {"raw name writes nothing", WM_DESKTOP_GET_USER_RAW, 0, Arg::text, {}, 0, "untouched", ""},
      {"raw id", WM_DESKTOP_GET_USER_RAW, 1, Arg::number, {}, 0, "300", ""},
      // Options, archive query, modal count, synchronisation.
      {"options", WM_DESKTOP_GET_OPTIONS, 0, Arg::options, {}, 0, "the options", ""},
      {"archive query", WM_DESKTOP_ARCHIVE_MODE, 1, Arg::intFlag, {.archive = true}, 0, "1", ""},
      {"modal count", WM_DESKTOP_GET_MODAL_COUNT, 0, Arg::none, {}, 0, "", ""},
      {"sync ping", WM_DESKTOP_SYNC_NOTIFY, 0, Arg::none, {}, WM_DESKTOP_SYNC_NOTIFY, "", ""},
      {"sync start", WM_DESKTOP_SYNC_NOTIFY, 1, Arg::none, {}, 7, "", "sync 1"},
      // Command lines: answered 0 and given to the shell, also while a dialog or a task has the
      // frame disabled (the shell keeps them until it takes input again); refused while a
      // synchronisation holds the desktop.
      {"command line",
       WM_DESKTOP_COMMAND_LINE,
       0,
       Arg::none,
       {},
       0,
       "",
       "command line /date: [[[ 1 2 3 Lunch]]]"},
      {"command line, disabled",
       WM_DESKTOP_COMMAND_LINE,
       0,
       Arg::none,
       {.disabled = true},
       0,
       "",
       "command line /date: [[[ 1 2 3 Lunch]]]"},
      {"command line, synchronising",
       WM_DESKTOP_COMMAND_LINE,
       0,
       Arg::none,
       {.disabled = true, .syncing = true},
       CInstanceMarker::kRefusedForSync,
       "",
       ""},
      // Data requests: archive first, then the user (any letter case), the modal window, the creator.
      {"save todo", WM_DESKTOP_SAVE_COMPONENT, kTodo, Arg::atomANN, {}, 1, "", "save todo"},
      {"save, archive and modal",
       WM_DESKTOP_SAVE_COMPONENT,
       kTodo,
       Arg::atomAnn,
       {.archive = true, .modal = true},
       static_cast<LRESULT>(DESKTOP_REFUSED_ARCHIVE_OPEN),
       "",
       ""},
      {"save, another user", WM_DESKTOP_SAVE_COMPONENT, kTodo, Arg::atomBob, {}, refusedUser, "", ""},
      {"save, no atom", WM_DESKTOP_SAVE_COMPONENT, kTodo, Arg::none, {}, refusedUser, "", ""},
      {"save, no current user",
       WM_DESKTOP_SAVE_COMPONENT,
       kTodo,
       Arg::atomAnn,
       {.user = false},
       refusedUser,
       "",
       ""},
      {"save, modal",
       WM_DESKTOP_SAVE_COMPONENT,
       kTodo,
       Arg::atomAnn,
       {.modal = true},
       static_cast<LRESULT>(DESKTOP_REFUSED_MODAL_OPEN),
       "",
       ""},
      {"save, no such module",
       WM_DESKTOP_SAVE_COMPONENT,
       0x61646472,
       Arg::atomAnn,
       {},
       static_cast<LRESULT>(DESKTOP_REFUSED_NO_COMPONENT),
       "",
       ""},
      {"save fails",
       WM_DESKTOP_SAVE_COMPONENT,
       kTodo,
       Arg::atomAnn,
       {.workFails = true},
       CHostMessageHandler::kWorkFailed,
       "",
       "save todo"},
      {"reload todo reloads the date book too",
       WM_DESKTOP_RELOAD_COMPONENT,
       kTodo,
       Arg::atomAnn,
       {},
       1,
       "",
       "reload todo; reload date"},
      {"reload date", WM_DESKTOP_RELOAD_COMPONENT, kDate, Arg::atomAnn, {}, 1, "", "reload date"},
      {"save all", WM_DESKTOP_SAVE_ALL, 0, Arg::atomAnn, {}, 1, "", "save all"},
      {"save all fails",
       WM_DESKTOP_SAVE_ALL,
       0,
       Arg::atomAnn,
       {.workFails = true},
       CHostMessageHandler::kWorkFailed,
       "",
       "save all"},
      {"reload all fails",
       WM_DESKTOP_RELOAD_ALL,
       0,
       Arg::atomAnn,
       {.workFails = true},
       CHostMessageHandler::kWorkFailed,
       "",
       "reload all"},
  };
  // Every row runs on the same handler; `<< c.what` names the row that failed.
  for (const Case& c : cases) {
    m_shell.set(c.state);
    std::string written;
    EXPECT_EQ(send(c.message, c.wParam, c.arg, &written), c.reply) << c.what;
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(m_shell.calls, c.calls) << c.what;
  }
}

// Traces both counters: leaving at 0 gives -1 and stays 0; entering modal makes 1/0; lParam 5
// counts an edit, 1/1; leaving modal gives 0/1; unknown step 7 gives -1 and changes nothing;
// leaving edit gives 0/0 and one "counters fell".
TEST_F(HostMessageHandlerTest, BusyCountersStopAtTheirEndsAndSayWhenBothFall) {
  // Clears `calls` so "counters fell" is the only call the last step can show.
  m_shell.set({});
  struct Step {
    WPARAM step;
    LPARAM counter;
    LRESULT reply;
    UINT modal, edit;
    const char* calls;
  };
  const Step steps[] = {
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL, -1, 0, 0, ""},  // leaving at 0 is refused, 0 stays
      {DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL, 0, 1, 0, ""},
      {DESKTOP_BUSY_ENTER, 5, 0, 1, 1, ""},  // any other lParam counts an edit
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL, 0, 0, 1, ""},
      {7, DESKTOP_BUSY_MODAL, -1, 0, 1, ""},
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT, 0, 0, 0, "counters fell"},
  };
  // `calls` is not cleared between steps, so every row after the last one still has to read
  // "counters fell" only if it happens once, at the end.
  for (const Step& s : steps) {
    EXPECT_EQ(m_handler.Handle(WM_DESKTOP_BUSY, s.step, s.counter), s.reply);
    EXPECT_EQ(m_handler.GetModalCount(), s.modal);
    EXPECT_EQ(m_handler.GetEditCount(), s.edit);
    EXPECT_EQ(m_shell.calls, s.calls);
  }
  // The modal-count query answers with the counter the steps left at 0.
  EXPECT_EQ(m_handler.Handle(WM_DESKTOP_GET_MODAL_COUNT, 0, 0), 0);
}

// wParam carries a view pointer; the handler finds the component owning that view and asks the
// shell to activate it.
TEST_F(HostMessageHandlerTest, ActivationFindsTheComponentOfAView) {
  m_shell.set({});
  CComponent* todo = m_components.FindByCreator(COMPONENT_KIND_MODULE, kTodo);
  EXPECT_EQ(m_handler.Handle(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(todo->GetView()), 0),
            TRUE);
  EXPECT_EQ(m_shell.calls, "activate todo");
  m_shell.set({});
  // The host object is no component's view, so the reply is FALSE and no activation is recorded.
  EXPECT_EQ(m_handler.Handle(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(&m_host), 0), FALSE);
  EXPECT_EQ(m_shell.calls, "");
}

}  // namespace
