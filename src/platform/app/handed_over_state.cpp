/*
 * Keeps a process-wide list of show callbacks keyed by owner pointer and guarded by a mutex.
 * ShowHandedOverState copies the callbacks under the lock and runs them after releasing it, so a
 * callback may add or remove entries without deadlocking. PostToUiThread hands work to the current
 * host, or runs it at once when there is none.
 */
#include "platform/app/handed_over_state.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace platform {

namespace {
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<const void*, std::function<void()>>> shows;
};
Registry& TheRegistry() {
  // Built on first use, whichever function is called first.
  static Registry registry;
  return registry;
}
}  // namespace

void AddHandedOverState(const void* owner, std::function<void()> show) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // One owner may add several callbacks; Remove drops all of them.
  r.shows.emplace_back(owner, std::move(show));
}

void RemoveHandedOverState(const void* owner) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.shows, [owner](const auto& entry) { return entry.first == owner; });
}

void ShowHandedOverState() {
  std::vector<std::function<void()>> shows;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const auto& entry : r.shows) shows.push_back(entry.second);
  }
  // Owners are added and removed on the UI thread, so each is still there.
  for (const auto& show : shows) show();
}

void PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) {
  Host* host = GetHost();
  if (host == nullptr) {
    // With no host the delay is ignored and fn runs on the calling thread.
    fn();
    return;
  }
  host->PostToUiThread(std::move(fn), delay);
}

}  // namespace platform
