#include "platform/app/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// One value handed from the worker to the test. Not std::promise: with
// mingw-w64's threads under load, a promise set on a detached thread now and
// then never wakes the future's reader.
template <typename T>
class Handoff {
 public:
  void Set(T value) {
    std::lock_guard lock(m_mutex);
    m_value = value;
    m_set.notify_all();
  }
  T Get() {
    std::unique_lock lock(m_mutex);
    m_set.wait(lock, [this] { return m_value.has_value(); });
    return *m_value;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_set;
  std::optional<T> m_value;
};

using platform::ThreadPriority;
using platform::WorkerThread;

TEST(WorkerThread, TheSlotNamesTheThreadBeforeItsBodyRuns) {
  for (ThreadPriority priority : {ThreadPriority::Normal, ThreadPriority::Highest}) {
    std::atomic<WorkerThread*> slot{nullptr};
    Handoff<std::pair<WorkerThread*, WorkerThread*>> seen;
    WorkerThread* started = platform::StartWorkerThread(
        [&] { seen.Set({slot.load(), platform::CurrentWorkerThread()}); }, priority, &slot);
    ASSERT_NE(started, nullptr);
    const auto [inSlot, current] = seen.Get();
    EXPECT_EQ(inSlot, started);
    EXPECT_EQ(current, started);
  }
  EXPECT_EQ(platform::CurrentWorkerThread(), nullptr);
}

// Raising the priority may be refused (no CAP_SYS_NICE): the body runs all the same.
TEST(WorkerThread, AHighestPriorityThreadRunsWhetherOrNotTheSystemRaisedIt) {
  Handoff<ThreadPriority> requested;
  platform::StartWorkerThread([&] { requested.Set(platform::CurrentWorkerThread()->Requested()); },
                              ThreadPriority::Highest);
  EXPECT_EQ(requested.Get(), ThreadPriority::Highest);
}

}  // namespace
