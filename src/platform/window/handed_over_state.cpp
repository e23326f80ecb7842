/*
 * Keeps a process-wide, mutex-guarded list of owners' show and pending callbacks, added and
 * removed by owner pointer. Showing copies the show callbacks under the lock and runs them after
 * releasing it, while the pending check asks each pending callback with the lock held. Posting
 * forwards to the installed host, or runs the function at once, ignoring the delay, when none is
 * installed.
 */
#include "platform/window/handed_over_state.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/window/host.h"

namespace platform {

namespace {
struct Entry {
  const void* owner;
  std::function<void()> show;
  std::function<bool()> pending;
};
struct Registry {
  std::mutex mutex;
  std::vector<Entry> shows;
};
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void AddHandedOverState(const void* owner, std::function<void()> show, std::function<bool()> pending) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.shows.push_back({owner, std::move(show), std::move(pending)});
}

void RemoveHandedOverState(const void* owner) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Drops every entry of that owner, so an owner registered twice is removed by one call.
  std::erase_if(r.shows, [owner](const Entry& entry) { return entry.owner == owner; });
}

void ShowHandedOverState() {
  // Running copies outside the lock lets a show callback add or remove entries without locking the
  // same mutex again.
  std::vector<std::function<void()>> shows;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const Entry& entry : r.shows) shows.push_back(entry.show);
  }
  // Owners are added and removed on the UI thread, so each is still there.
  for (const auto& show : shows) show();
}

bool HandedOverStatePending() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  for (const Entry& entry : r.shows)
    if (entry.pending()) return true;
  return false;
}

void PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) {
  Host* host = GetHost();
  if (host == nullptr) {
    fn();
    return;
  }
  host->PostToUiThread(std::move(fn), delay);
}

}  // namespace platform
