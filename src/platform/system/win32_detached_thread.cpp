#include <windows.h>

#include <process.h>

#include <memory>

#include "platform/system/detached_thread.h"

namespace platform {

namespace {
unsigned __stdcall RunBody(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return 0;
}
}  // namespace

// Not a detached std::thread: mingw-w64's pthreads now and then never start a
// thread created just after a detached one has ended. A thread of the system's
// own, whose handle is closed at once, is the native form of detaching.
bool StartDetachedThread(std::function<void()> body) {
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  const uintptr_t handle = _beginthreadex(nullptr, 0, RunBody, owned.get(), 0, nullptr);
  if (handle == 0) return false;
  owned.release();
  CloseHandle(reinterpret_cast<HANDLE>(handle));
  return true;
}

}  // namespace platform
