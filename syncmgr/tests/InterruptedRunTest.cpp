// A synchronisation ended while it replaces the desktop's files and the handheld's database: by a
// termination signal (a log-out, Ctrl+C, a closed terminal) or by SIGKILL (or the power lost), at
// each replacement and at random instants, through the real SyncMgr and the real conduits in every
// mode. The status says whether the run was kept, and after a second run with no signal the
// desktop table, its backup, the archive and the handheld hold what one clean run from the same
// start gives them: nothing lost, nothing doubled, nothing brought back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/linkapi20/LinkApi20.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/StopPoints.h"
#include "testing/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Conduit {
  const char* dll;
  const char* table;  // in Ann's folder
  const char* archive;
  const char* database;
  int nameField;  // the field that holds a record's name
  std::function<std::unique_ptr<CDbTable>()> makeTable;
};
const Conduit kMemo{"NoteCond.dll", "memo.dat", "Jotter.MPA",
                    "MemoDB",       eDbNote,    [] { return std::make_unique<CMemTable>(); }};
const Conduit kAddress{"ContactCond.dll", "address.dat", "Address.ABA",
                       "AddressDB",       eAddrLastName, [] { return std::make_unique<CAddrTable>(); }};
const char* const kModes[] = {"fast", "slow", "desktop-overwrites", "handheld-overwrites"};

// The files a run may change, by name, with their bytes ("missing" when there is none).
using Files = std::map<std::string, std::string>;

// The names of the files that differ; empty when none does.
std::string differing(const Files& a, const Files& b) {
  std::string names;
  for (const auto& [name, bytes] : a)
    if (b.count(name) == 0 || b.at(name) != bytes) names += name + " ";
  return names;
}

std::string slurp(const fs::path& p) {
  if (!fs::exists(p)) return "missing";
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a SyncMgr process ended.
struct Ended {
  bool exited = false;
  int code = -1;    // when it exited
  int signal = 0;   // when a signal ended it
  std::string out;  // standard output and error
};

// One profile with Ann, her data and a handheld, in a folder of its own, given to SyncMgr as its
// SKARN_HOME: rows run side by side.
class Home {
 public:
  Home(const fs::path& folder, const Conduit& conduit) : m_folder(folder), m_conduit(conduit) {}

  const fs::path& folder() const { return m_folder; }
  fs::path ann() const { return m_folder / "data" / "drive_c" / "Data" / "Ann"; }
  fs::path handheld() const { return m_folder / "data" / "handheld"; }

  // A copy of this home (its runtime folder aside) in `folder`.
  Home copyTo(const fs::path& folder) const {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(m_folder))
      if (entry.path().filename() != "run")
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive);
    return Home(folder, m_conduit);
  }

  Files files() const {
    const std::string table = m_conduit.table;
    return {{"table", slurp(ann() / table)},
            {"backup", slurp(ann() / (table.substr(0, table.rfind('.')) + ".bak"))},
            {"archive", slurp(ann() / m_conduit.archive)},
            {"handheld", slurp(handheld() / (std::string(m_conduit.database) + ".hdb"))}};
  }

  // Starts SyncMgr in `mode` on this home, with SKARN_STOP_AT set when `stopAt` is not empty.
  pid_t start(const std::string& mode, const std::string& stopAt) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("SKARN_HOME=", 0) != 0 && std::string(*e).rfind("SKARN_STOP_AT=", 0) != 0)
        env.push_back(*e);
    env.push_back("SKARN_HOME=" + m_folder.string());
    if (!stopAt.empty()) env.push_back(std::string(skarn::StopPoints::kVariable) + "=" + stopAt);
    const std::vector<std::string> args = {std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr",
                                           "--handheld",
                                           handheld().string(),
                                           "--conduit",
                                           m_conduit.dll,
                                           "--user",
                                           "Ann",
                                           "--type",
                                           mode};
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (m_folder / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  Ended wait(pid_t pid) const {
    Ended e;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
      e.exited = WIFEXITED(status);
      e.code = e.exited ? WEXITSTATUS(status) : -1;
      e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    e.out = slurp(m_folder / "output.txt");
    fs::remove(m_folder / "output.txt");
    return e;
  }

  Ended run(const std::string& mode, const std::string& stopAt = "") const {
    return wait(start(mode, stopAt));
  }

 private:
  fs::path m_folder;
  Conduit m_conduit;
};

// What a row did: the first run (ended as the row says), the second with no signal, and the files
// after each.
struct Outcome {
  Ended first, second;
  Files afterFirst, afterSecond;
};

class InterruptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, UserStoreAddUser("Ann", 0));
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Data"));
  }

  // The start every row of a conduit begins from: both sides synchronised once, then each side
  // changed in every way a person changes records (a record renamed, deleted, marked for the
  // archive and added, on the desktop and on the handheld).
  Home makeStart(const Conduit& conduit) {
    const fs::path folder = skarn::testing::TestHome::current()->path();
    Home own(folder, conduit);
    {
      fs::create_directories(own.ann());
      std::unique_ptr<CDbTable> table = conduit.makeTable();
      for (const char* name : {"Avon", "Brix", "Cato", "Dune", "Eyre", "Fife", "Gard", "Hume"}) {
        std::unique_ptr<CDbRecord> r(table->ConstructRecord());
        EXPECT_EQ(0, table->AppendRecord(*r, 0, 1));
        EXPECT_EQ(0, r->SetField(conduit.nameField, name));
      }
      EXPECT_EQ(0, SaveTable(table.get(), (own.ann() / conduit.table).c_str()));
    }
    const Ended first = own.run("fast");
    EXPECT_EQ(0, first.code) << first.out;
    {
      std::unique_ptr<CDbTable> table = conduit.makeTable();
      EXPECT_EQ(0, OpenTable(table.get(), (own.ann() / conduit.table).c_str()));
      std::unique_ptr<CDbRecord> r(table->ConstructRecord());
      CDbIterator it(table.get());
      for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
        CString name;
        r->GetField(conduit.nameField, name);
        if (name == "Brix") {
          r->SetField(conduit.nameField, "Brix Two");
          r->SetStatus(eStatusModified);
        } else if (name == "Cato") {
          r->SetStatus(eStatusDeleted);
        } else if (name == "Dune") {
          r->SetArchiveBit(TRUE);
          r->SetStatus(eStatusDeleted);
        }
      }
      std::unique_ptr<CDbRecord> added(table->ConstructRecord());
      EXPECT_EQ(0, table->AppendRecord(*added, 0, 1));
      EXPECT_EQ(0, added->SetField(conduit.nameField, "Iona"));
      added->SetStatus(eStatusNew);
      EXPECT_EQ(0, SaveTable(table.get(), (own.ann() / conduit.table).c_str()));
    }
    {
      skarn::linkapi::EmulatedHandheld hh(own.handheld());
      auto* db = hh.database(conduit.database);
      EXPECT_TRUE(db);
      if (!db) return own;
      skarn::linkapi::HandheldRecord copy;
      for (auto& r : db->records) {
        auto rename = [&r](const std::string& from, const std::string& to) {
          r.data.replace(r.data.find(from), from.size(), to);
        };
        if (r.data.find("Eyre") != std::string::npos) {
          rename("Eyre", "Eyrx");
          r.attributes |= kAttrDirty;
        } else if (r.data.find("Fife") != std::string::npos) {
          r.attributes = kAttrDeleted | kAttrDirty;
        } else if (r.data.find("Gard") != std::string::npos) {
          r.attributes = kAttrArchive | kAttrDirty;
        } else if (r.data.find("Hume") != std::string::npos) {
          copy = r;
          copy.id = 0;
          copy.data.replace(copy.data.find("Hume"), 4, "Hult");
          copy.attributes = kAttrDirty;
        }
      }
      EXPECT_NE(0u, db->add(copy));
      EXPECT_TRUE(hh.saveAll());
    }
    return own;
  }

  // A folder for one row.
  fs::path rowFolder(const std::string& name) {
    return skarn::testing::TestHome::current()->path().parent_path() /
           (skarn::testing::TestHome::current()->path().filename().string() + "-" + name);
  }

  // Runs `rows` side by side, a few at a time; each gets its outcome.
  static void runAll(std::vector<std::function<void()>>& rows) {
    constexpr size_t kSideBySide = 4;
    for (size_t first = 0; first < rows.size(); first += kSideBySide) {
      std::vector<std::future<void>> running;
      for (size_t i = first; i < std::min(rows.size(), first + kSideBySide); ++i)
        running.push_back(std::async(std::launch::async, rows[i]));
      for (auto& r : running) r.get();
    }
  }

  std::vector<fs::path> m_made;
  void TearDown() override {
    for (const auto& f : m_made) fs::remove_all(f);
  }
};

// Where a row ends the first run: the step the run reaches (its replacements of the archive, the
// desktop table and the handheld's database, or the manager's start before the run), or a random
// instant from the spawn to the run's end.
struct Row {
  const Conduit* conduit;
  const char* mode;
  const char* step;  // nullptr: a random instant
  int signal;
  std::chrono::microseconds after{0};
};

std::string describe(const Row& r) {
  return std::string(r.conduit->dll) + " " + r.mode + " " + (r.step ? r.step : "random") + " signal " +
         std::to_string(r.signal) + (r.step ? "" : " after " + std::to_string(r.after.count()) + " us");
}

TEST_F(InterruptedRunTest, ARunEndedAtAnyInstantIsKeptOrUndoneWholeAndTheNextRunEndsAsACleanOne) {
  const int kTermination[] = {SIGTERM, SIGINT, SIGHUP};
  std::mt19937 draw(std::random_device{}());
  for (const Conduit* conduit : {&kMemo, &kAddress}) {
    SCOPED_TRACE(conduit->dll);
    const Home start = makeStart(*conduit);
    // A clean run from the start, and a clean run after it, in every mode; how long a run lasts.
    std::map<std::string, Files> clean, cleanTwice;
    std::map<std::string, std::chrono::microseconds> lasts;
    std::vector<std::function<void()>> baselines;
    for (const char* mode : kModes) {
      m_made.push_back(rowFolder(std::string(conduit->table) + "-clean-" + mode));
      baselines.push_back([&, mode, folder = m_made.back()] {
        const Home home = start.copyTo(folder);
        const auto began = std::chrono::steady_clock::now();
        const Ended once = home.run(mode);
        lasts[mode] =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
        EXPECT_EQ(0, once.code) << mode << "\n" << once.out;
        clean[mode] = home.files();
        EXPECT_EQ(0, home.run(mode).code) << mode;
        cleanTwice[mode] = home.files();
      });
    }
    for (const char* mode : kModes) clean[mode], cleanTwice[mode], lasts[mode];  // made before the threads
    runAll(baselines);
    for (const char* mode : kModes)
      EXPECT_NE("", differing(clean[mode], start.files())) << mode << ": the run has work to do";

    // The rows: SIGKILL at each replacement in each mode; a termination signal at one replacement
    // of each mode (TERM, INT and HUP in turn) and before the run starts; and random instants.
    std::vector<Row> rows;
    int turn = 0;
    for (const char* mode : kModes) {
      for (const char* step : {"archive", "table", "handheld"})
        rows.push_back({conduit, mode, step, SIGKILL});
      const char* steps[] = {"archive", "table", "handheld", "start"};
      rows.push_back({conduit, mode, steps[turn % 4], kTermination[turn % 3]});
      ++turn;
      const int anySignal[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
      rows.push_back({conduit, mode, nullptr, anySignal[draw() % 4],
                      std::chrono::microseconds(draw() % (lasts[mode].count() + 1))});
    }
    std::vector<Outcome> outcomes(rows.size());
    std::vector<std::function<void()>> work;
    for (size_t i = 0; i < rows.size(); ++i) {
      m_made.push_back(rowFolder(std::string(conduit->table) + "-row-" + std::to_string(i)));
      work.push_back([&, i, folder = m_made.back()] {
        const Row& row = rows[i];
        Outcome& o = outcomes[i];
        const Home home = start.copyTo(folder);
        if (row.step) {
          o.first = home.run(row.mode, std::string(row.step) + ":" + std::to_string(row.signal));
        } else {
          const pid_t pid = home.start(row.mode, "");
          std::this_thread::sleep_for(row.after);
          ::kill(pid, row.signal);
          o.first = home.wait(pid);
        }
        o.afterFirst = home.files();
        o.second = home.run(row.mode);
        o.afterSecond = home.files();
      });
    }
    runAll(work);

    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      const Outcome& o = outcomes[i];
      SCOPED_TRACE(describe(row) + "\nfirst run:\n" + o.first.out + "second run:\n" + o.second.out);
      EXPECT_TRUE(o.second.exited && o.second.code == 0);
      const std::string step = row.step ? row.step : "";
      // The status tells what the first run did; after the second the files are those of the
      // same clean runs: one when the first was undone (or never began), two when it was kept.
      const bool mended = o.second.out.find("hold again what they held before it") != std::string::npos;
      const bool keptAfterAll = o.second.out.find("after both sides had kept it") != std::string::npos;
      if (o.first.exited && o.first.code == 0) {
        EXPECT_EQ("", differing(clean[row.mode], o.afterFirst))
            << "a run that says it was kept was kept whole";
        EXPECT_NE(std::string::npos, o.first.out.find("Result: 0"));
        EXPECT_EQ("", differing(cleanTwice[row.mode], o.afterSecond));
      } else if (o.first.exited && o.first.code == 5) {
        EXPECT_EQ("", differing(start.files(), o.afterFirst))
            << "a run that says nothing was synchronised changed nothing";
        EXPECT_EQ("", differing(clean[row.mode], o.afterSecond));
      } else {
        EXPECT_NE(0, o.first.signal) << "ended with code " << o.first.code;
        if (mended || keptAfterAll) {
          EXPECT_EQ("", differing(mended ? clean[row.mode] : cleanTwice[row.mode], o.afterSecond));
        } else {
          // Killed before the run's mark or after it was removed: nothing began, or all was kept.
          EXPECT_TRUE(differing(clean[row.mode], o.afterSecond).empty() ||
                      differing(cleanTwice[row.mode], o.afterSecond).empty());
        }
      }
      if (row.signal == SIGKILL && row.step) {
        EXPECT_EQ(SIGKILL, o.first.signal);
        EXPECT_TRUE(step == "handheld" ? keptAfterAll : mended) << "the next run finds the mark and mends";
      } else if (row.step) {
        // A termination signal: the run goes on to its end (or, before it started, none begins).
        EXPECT_TRUE(o.first.exited);
        EXPECT_EQ(step == "start" ? 5 : 0, o.first.code);
        EXPECT_NE(std::string::npos,
                  o.first.out.find(step == "start" ? "nothing was synchronised" : "it was finished first"));
      }
    }
  }
}

}  // namespace
