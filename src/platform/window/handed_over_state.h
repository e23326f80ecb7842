#pragma once
// State that a worker handed to the UI thread without waiting (its progress),
// shown by the UI thread at its own pace. The hosts show all of it ahead of
// every call a worker makes onto the UI thread (a question for the operator,
// the controls given back at its end), so nothing the worker reported before
// the call is shown after it.

#include <chrono>
#include <functional>
#include <utility>

namespace platform {

// The owner's show runs on the UI thread; pending says, from any thread,
// whether it has anything to show. Remove it before the owner goes.
void AddHandedOverState(const void* owner, std::function<void()> show, std::function<bool()> pending);
void RemoveHandedOverState(const void* owner);
// UI thread: shows every owner's pending state.
void ShowHandedOverState();
// Any thread: whether some owner has state not shown yet (a host that shows a
// worker's question on the worker's own thread has the UI thread show it first).
bool HandedOverStatePending();

// Adds show for its lifetime (an owner's member).
class HandedOverStateShow {
 public:
  HandedOverStateShow(const void* owner, std::function<void()> show, std::function<bool()> pending)
      : m_owner(owner) {
    AddHandedOverState(owner, std::move(show), std::move(pending));
  }
  ~HandedOverStateShow() { RemoveHandedOverState(m_owner); }
  HandedOverStateShow(const HandedOverStateShow&) = delete;
  HandedOverStateShow& operator=(const HandedOverStateShow&) = delete;

 private:
  const void* m_owner;
};

// Posts fn to the installed host's UI thread after about delay; runs it at once
// without a host (nothing else is drawing then).
void PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay);

}  // namespace platform
