#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/thread_priority.h"

namespace platform {

// On Linux a thread's priority is its own nice value; lowering it needs
// CAP_SYS_NICE or a RLIMIT_NICE that allows it.
bool RaiseCurrentThreadPriority() {
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (current == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), current - 2) == 0;
}

}  // namespace platform
