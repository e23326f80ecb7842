#pragma once
// The one worker thread of an update: a body run on a thread of its own, at
// normal or raised priority. Nobody joins it: the worker waits for the UI
// thread for its questions and when it gives the controls back, so a UI thread
// that waited for the worker would deadlock.
// The thread object releases itself when the body has returned.

#include <atomic>
#include <functional>

namespace platform {

enum class ThreadPriority { Normal, Highest };

class WorkerThread {
 public:
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // The priority the thread asked for and the one the system granted.
  ThreadPriority Requested() const { return m_requested; }
  bool PriorityRaised() const { return m_bRaised.load(); }

 private:
  friend WorkerThread* StartWorkerThread(std::function<void()>, ThreadPriority, std::atomic<WorkerThread*>*);
  friend void RunWorkerThread(WorkerThread*);
  WorkerThread(std::function<void()> body, ThreadPriority priority) : m_body(std::move(body)), m_requested(priority) {}
  ~WorkerThread() = default;

  std::function<void()> m_body;
  ThreadPriority m_requested;
  std::atomic<bool> m_bRaised{false};
};

// Starts body on a new thread. `publish`, when given, names the thread object
// before body runs, so that body can tell whether the slot still names it
// (CurrentWorkerThread). Returns the thread object, which stays valid until
// body has returned, or nullptr when no thread could be started (nothing is
// published then).
WorkerThread* StartWorkerThread(std::function<void()> body, ThreadPriority priority,
                                std::atomic<WorkerThread*>* publish = nullptr);

// The thread object of the calling worker, or nullptr on any other thread.
WorkerThread* CurrentWorkerThread();

}  // namespace platform
