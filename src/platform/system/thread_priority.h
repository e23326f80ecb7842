#pragma once

namespace platform {

// Raises the calling thread's priority two steps above normal; false where the
// system refuses, and the thread then simply runs at normal priority: an update
// never fails for its priority.
bool RaiseCurrentThreadPriority();

}  // namespace platform
