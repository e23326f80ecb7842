#include "platform/app/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using platform::ThreadPriority;
using platform::WorkerThread;

TEST(WorkerThread, TheSlotNamesTheThreadBeforeItsBodyRuns) {
  for (ThreadPriority priority : {ThreadPriority::Normal, ThreadPriority::Highest}) {
    std::atomic<WorkerThread*> slot{nullptr};
    std::promise<std::pair<WorkerThread*, WorkerThread*>> seen;
    WorkerThread* started = platform::StartWorkerThread(
        [&] { seen.set_value({slot.load(), platform::CurrentWorkerThread()}); }, priority, &slot);
    ASSERT_NE(started, nullptr);
    const auto [inSlot, current] = seen.get_future().get();
    EXPECT_EQ(inSlot, started);
    EXPECT_EQ(current, started);
  }
  EXPECT_EQ(platform::CurrentWorkerThread(), nullptr);
}

// Raising the priority may be refused (no CAP_SYS_NICE): the body runs all the same.
TEST(WorkerThread, AHighestPriorityThreadRunsWhetherOrNotTheSystemRaisedIt) {
  std::promise<ThreadPriority> requested;
  platform::StartWorkerThread([&] { requested.set_value(platform::CurrentWorkerThread()->Requested()); },
                              ThreadPriority::Highest);
  EXPECT_EQ(requested.get_future().get(), ThreadPriority::Highest);
}

// The desktop program runs update after update in one process: each worker
// must start although the one before it has only just ended.
TEST(WorkerThread, EachOfManyWorkersInARowRuns) {
  for (int i = 0; i < 1000; ++i) {
    std::promise<int> ran;
    ASSERT_NE(platform::StartWorkerThread([&] { ran.set_value(i); }, ThreadPriority::Normal), nullptr);
    ASSERT_EQ(ran.get_future().get(), i);
  }
}

}  // namespace
