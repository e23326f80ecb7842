#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "cli/interrupts.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

std::atomic<int> g_requests{0};
std::atomic<std::atomic<bool>*> g_cancel{nullptr};
// Written by the handler, polled beside standard input: the signal may reach
// any thread, not the one that waits for the answer.
int g_wake[2] = {-1, -1};
struct sigaction g_previous[kStopSignalCount];
struct sigaction g_previousPipe;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::atomic<bool>*>::is_always_lock_free,
              "touched by the signal handler");

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (g_requests.fetch_add(1) > 0 && signal == SIGINT) _exit(128 + SIGINT);
  if (std::atomic<bool>* cancel = g_cancel.load(); cancel != nullptr) cancel->store(true);
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_wake[1], &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

InterruptCatcher::InterruptCatcher(std::atomic<bool>& cancel) {
  g_requests.store(0);
  g_cancel.store(&cancel);
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Writes to the terminal go on after the signal; poll returns early all the same.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &action, &g_previous[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &g_previousPipe);
}

InterruptCatcher::~InterruptCatcher() {
  for (size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
  sigaction(SIGPIPE, &g_previousPipe, nullptr);
  g_cancel.store(nullptr);
  g_requests.store(0);
  for (int& fd : g_wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

bool StopRequested() { return g_requests.load() > 0; }

bool AwaitTerminalInput() {
  while (!StopRequested()) {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int ready = poll(waits, g_wake[0] >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    // Input, its end or an error: the read that follows tells which.
    return !StopRequested();
  }
  return false;
}
