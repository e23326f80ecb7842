#include "platform/app/worker_thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace platform {

namespace {
thread_local WorkerThread* t_current = nullptr;

// Highest is two steps above normal. On Linux a thread's priority is its own nice
// value; lowering it needs CAP_SYS_NICE or a RLIMIT_NICE that allows it. Where the
// system refuses, the thread simply runs at normal priority: an update never fails
// for its priority.
bool RaisePriority() {
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (current == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), current - 2) == 0;
}
}  // namespace

void RunWorkerThread(WorkerThread* self) {
  t_current = self;
  if (self->m_requested == ThreadPriority::Highest) self->m_bRaised = RaisePriority();
  self->m_body();
  t_current = nullptr;
  delete self;
}

WorkerThread* StartWorkerThread(std::function<void()> body, ThreadPriority priority,
                                std::atomic<WorkerThread*>* publish) {
  auto* thread = new WorkerThread(std::move(body), priority);
  // Published first: a body that ends at once must still find itself in the slot.
  if (publish != nullptr) publish->store(thread);
  try {
    std::thread(RunWorkerThread, thread).detach();
  } catch (const std::system_error&) {
    if (publish != nullptr) {
      WorkerThread* expected = thread;
      publish->compare_exchange_strong(expected, nullptr);
    }
    delete thread;
    return nullptr;
  }
  return thread;
}

WorkerThread* CurrentWorkerThread() { return t_current; }

}  // namespace platform
