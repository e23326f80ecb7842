#include <windows.h>

#include <cstdlib>

#include "cli/interrupts.h"

namespace {

std::atomic<int> g_requests{0};
std::atomic<std::atomic<bool>*> g_cancel{nullptr};
// Set when the command has ended: closing the console ends the process as
// soon as the handler returns, so the handler waits for the clean end first.
HANDLE g_ended = nullptr;
// The system allows a close handler about five seconds.
constexpr DWORD kCloseGraceMs = 4500;

BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool ctrlC = event == CTRL_C_EVENT;
  if (g_requests.fetch_add(1) > 0 && ctrlC) std::_Exit(128 + 2);
  if (std::atomic<bool>* cancel = g_cancel.load(); cancel != nullptr) cancel->store(true);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (g_ended != nullptr) WaitForSingleObject(g_ended, kCloseGraceMs);
  }
  return TRUE;
}

}  // namespace

InterruptCatcher::InterruptCatcher(std::atomic<bool>& cancel) {
  g_requests.store(0);
  g_cancel.store(&cancel);
  g_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
  g_cancel.store(nullptr);
  g_requests.store(0);
  if (g_ended != nullptr) SetEvent(g_ended);
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool StopRequested() { return g_requests.load() > 0; }

// A console read ends by itself when Ctrl+C is pressed.
bool AwaitTerminalInput() { return !StopRequested(); }
