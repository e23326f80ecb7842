/*
 * THREAD_PRIORITY_HIGHEST is two levels above normal on Windows.
 */
#include <windows.h>

#include "platform/system/thread_priority.h"

namespace platform {

bool RaiseCurrentThreadPriority() { return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0; }

}  // namespace platform
