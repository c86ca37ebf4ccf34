#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Thread.h"
#include "platform/ipc/ThreadInbox.h"

using skarn::ipc::ThreadInbox;

namespace {

struct Outcome {
  bool openAfterClose = true;
  bool postedToItself = true;
  bool servedSomething = true;
};

// Made before the thread opens its inbox, so it goes after the inbox's own objects at the thread's
// end, as a program's statics go after the main thread's objects at exit.
struct UsesTheInboxLast {
  Outcome* outcome = nullptr;
  ~UsesTheInboxLast() {
    ThreadInbox::close();
    ThreadInbox::open();
    outcome->openAfterClose = ThreadInbox::isOpen();
    outcome->postedToItself = ThreadInbox::post(GetCurrentThreadId(), [](bool) {});
    outcome->servedSomething = ThreadInbox::serve() || ThreadInbox::hasWork();
    ThreadInbox::close();
  }
};
thread_local UsesTheInboxLast t_last;

}  // namespace

// A thread's inbox used after the thread's own objects went (at its end; at exit for the main
// thread, from the destructors of statics) is closed and refuses work, and touches nothing freed
// (run under valgrind by the test PlatformIPC.InboxUsedAtThreadEndReadsNothingFreed).
TEST(ThreadInboxEnd, AnInboxUsedAfterItsThreadsObjectsWentIsClosed) {
  Outcome outcome;
  std::thread([&] {
    t_last.outcome = &outcome;
    ThreadInbox::open();
    EXPECT_TRUE(ThreadInbox::isOpen());
  }).join();
  EXPECT_FALSE(outcome.openAfterClose);
  EXPECT_FALSE(outcome.postedToItself);
  EXPECT_FALSE(outcome.servedSomething);
}
