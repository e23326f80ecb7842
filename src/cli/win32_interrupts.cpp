#include <windows.h>

#include <cstdlib>

#include "cli/command.h"
#include "cli/interrupts.h"

namespace {

std::atomic<int> g_requests{0};
std::atomic<std::atomic<bool>*> g_cancel{nullptr};
// Set when the command has ended: closing the console ends the process as
// soon as the handler returns, so the handler waits for the clean end first.
HANDLE g_ended = nullptr;
// The system allows a close handler about five seconds.
constexpr DWORD kCloseGraceMs = 4500;
// The wait on the runner's stop event, when this run is one device of several.
HANDLE g_stopWait = nullptr;

void RequestStop() {
  if (std::atomic<bool>* cancel = g_cancel.load(); cancel != nullptr) cancel->store(true);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool ctrlC = event == CTRL_C_EVENT;
  if (g_requests.fetch_add(1) > 0 && ctrlC) std::_Exit(128 + 2);
  RequestStop();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (g_ended != nullptr) WaitForSingleObject(g_ended, kCloseGraceMs);
  }
  return TRUE;
}

// The runner's request: as a Ctrl+Break, never a second Ctrl+C's leaving at once.
void CALLBACK OnStopEvent(void*, BOOLEAN) {
  g_requests.fetch_add(1);
  RequestStop();
}

// The event the runner named, if this run inherited one.
HANDLE StopEvent() {
  const char* value = std::getenv(kStopEventVariable);
  long long number = 0;
  if (value == nullptr || !ParseCount(value, number) || number <= 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(number));
}

}  // namespace

InterruptCatcher::InterruptCatcher(std::atomic<bool>& cancel) {
  g_requests.store(0);
  g_cancel.store(&cancel);
  g_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  // The event stays set once set, so a request that came before this point is seen at once.
  if (const HANDLE stop = StopEvent(); stop != nullptr) {
    if (!RegisterWaitForSingleObject(&g_stopWait, stop, OnStopEvent, nullptr, INFINITE, WT_EXECUTEONLYONCE))
      g_stopWait = nullptr;
  }
}

InterruptCatcher::~InterruptCatcher() {
  // Waits for a callback under way, so that none sets a flag that is gone.
  if (g_stopWait != nullptr) UnregisterWaitEx(g_stopWait, INVALID_HANDLE_VALUE);
  g_stopWait = nullptr;
  g_cancel.store(nullptr);
  g_requests.store(0);
  if (g_ended != nullptr) SetEvent(g_ended);
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool StopRequested() { return g_requests.load() > 0; }

// A console read ends by itself when Ctrl+C is pressed.
bool AwaitTerminalInput() { return !StopRequested(); }
