#pragma once
// The requests to stop that reach a device operation from outside: Ctrl+C,
// SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and closing the console).
// Each presses the form's Cancel: a transfer ends through its own terminated
// path, a question waiting on the terminal is answered at once as declined,
// and the command releases the port and reports as it always does. A second
// Ctrl+C leaves at once; a repeated SIGTERM or SIGHUP (a closing terminal
// sends more than one) changes nothing. SIGPIPE is ignored meanwhile: output
// nobody reads must not stop a transfer half way.

#include <atomic>

// Windows: a device's run of several ports at once finds here the value of an
// event it inherited from the runner; the runner setting it is one request to
// stop, as a Ctrl+Break (win32_device_process.cpp says why not a console event).
inline constexpr const char* kStopEventVariable = "TALVEXUPDATE_STOP_EVENT";

class InterruptCatcher {
 public:
  // cancel: the flag an interrupt sets at once (the form's m_bCancel).
  explicit InterruptCatcher(std::atomic<bool>& cancel);
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

// Whether a request to stop came while the catcher lives.
bool StopRequested();

// For a question on the terminal: waits until standard input has something
// to read (or has ended); false when a request to stop came first.
bool AwaitTerminalInput();
