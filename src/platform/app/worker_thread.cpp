/*
 * Runs a body on a detached thread that owns its WorkerThread object and deletes it once the body
 * returns, after first raising the thread's priority when Highest was asked for.
 */
#include "platform/app/worker_thread.h"

#include "platform/system/detached_thread.h"
#include "platform/system/thread_priority.h"

namespace platform {

namespace {
thread_local WorkerThread* t_current = nullptr;
}  // namespace

void RunWorkerThread(WorkerThread* self) {
  t_current = self;
  if (self->m_requested == ThreadPriority::Highest) self->m_bRaised = RaiseCurrentThreadPriority();
  self->m_body();
  t_current = nullptr;
  delete self;
}

WorkerThread* StartWorkerThread(std::function<void()> body, ThreadPriority priority,
                                std::atomic<WorkerThread*>* publish) {
  auto* thread = new WorkerThread(std::move(body), priority);
  // Published first: a body that ends at once must still find itself in the slot.
  if (publish != nullptr) publish->store(thread);
  // If no thread starts, the slot is cleared only while it still names this object, so another
  // thread object published there meanwhile stays in place.
  if (!StartDetachedThread([thread] { RunWorkerThread(thread); })) {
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
