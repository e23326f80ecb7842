#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/device_process.h"
#include "cli/progress_events.h"

extern char** environ;

namespace {
// The progress channel's descriptor in the child: the first after the standard three.
constexpr int kChildProgressFd = 3;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }
}  // namespace

DeviceProcess::DeviceProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment) {
  std::vector<std::string> argStrings = args;
  argStrings.insert(argStrings.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environment;
  envStrings.push_back(std::string(kProgressFdVariable) + "=" + std::to_string(kChildProgressFd));
  // The entries given replace this program's own of the same name.
  const auto given = [&](const char* entry) {
    for (const std::string& ours : envStrings)
      if (std::strncmp(entry, ours.c_str(), ours.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!given(*entry)) envStrings.emplace_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int progress[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(progress, O_CLOEXEC) != 0) {
    m_startError = std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1], progress[0], progress[1]})
      if (fd >= 0) close(fd);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, progress[1], kChildProgressFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own: the terminal's Ctrl+C goes to the runner alone, which
  // passes on one request to stop (a second one would make the child leave at
  // once, without its terminated path). The runner ignores SIGPIPE; the child
  // starts with every signal at its default.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  for (int fd : {out[1], err[1], progress[1]}) close(fd);
  m_outStream.fd = out[0];
  m_err.fd = err[0];
  m_progress.fd = progress[0];
  for (int fd : {out[0], err[0], progress[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (spawned != 0) {
    m_startError = std::string("cannot start ") + program + ": " + std::strerror(spawned);
    for (Stream* stream : {&m_outStream, &m_err, &m_progress}) {
      close(stream->fd);
      stream->fd = -1;
    }
    m_bEnded = true;
    return;
  }
  m_pid = pid;
}

DeviceProcess::~DeviceProcess() {
  if (m_pid > 0 && !m_bEnded) {
    kill(static_cast<pid_t>(m_pid), SIGKILL);
    waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
  }
  for (Stream* stream : {&m_outStream, &m_err, &m_progress})
    if (stream->fd >= 0) close(stream->fd);
}

std::string DeviceProcess::AbnormalEnd() const {
  return m_nExitStatus > 128 ? "ended by signal " + std::to_string(m_nExitStatus - 128) : std::string();
}

void DeviceProcess::Terminate() {
  if (m_pid <= 0 || m_bEnded || m_bTerminated) return;
  m_bTerminated = true;
  kill(static_cast<pid_t>(m_pid), SIGTERM);
}

void DeviceProcess::Read(Stream& stream, std::string* whole) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(stream.fd, buffer, sizeof buffer);
    if (got > 0) {
      (whole != nullptr ? *whole : stream.pending).append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The end: a last line without its newline still counts.
    if (!stream.pending.empty() && stream.pending.back() != '\n') stream.pending += '\n';
    close(stream.fd);
    stream.fd = -1;
    return;
  }
}

// Waited for once all its output has ended; a child that closed its output
// early is waited for without blocking until it ends.
void DeviceProcess::Reap() {
  if (m_bEnded || m_pid <= 0) return;
  if (m_outStream.fd >= 0 || m_err.fd >= 0 || m_progress.fd >= 0) return;
  int status = 0;
  rusage usage{};
  const pid_t done = wait4(static_cast<pid_t>(m_pid), &status, WNOHANG, &usage);
  if (done != static_cast<pid_t>(m_pid)) return;
  m_bEnded = true;
  m_nExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m_cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void DeviceProcess::Pump(const std::vector<DeviceProcess*>& processes, int timeoutMs) {
  std::vector<pollfd> waits;
  std::vector<std::pair<DeviceProcess*, Stream*>> owners;
  for (DeviceProcess* process : processes) {
    for (Stream* stream : {&process->m_outStream, &process->m_err, &process->m_progress}) {
      if (stream->fd < 0) continue;
      waits.push_back({stream->fd, POLLIN, 0});
      owners.emplace_back(process, stream);
    }
    // A child that has closed its output but not yet ended: look again shortly.
    if (!process->m_bEnded && process->m_outStream.fd < 0 && process->m_err.fd < 0 && process->m_progress.fd < 0)
      timeoutMs = std::min(timeoutMs, 10);
  }
  if (poll(waits.data(), waits.size(), timeoutMs) < 0 && errno != EINTR) return;
  for (size_t i = 0; i < waits.size(); ++i) {
    if (waits[i].revents == 0) continue;
    auto [process, stream] = owners[i];
    process->Read(*stream, stream == &process->m_outStream ? &process->m_out : nullptr);
  }
  for (DeviceProcess* process : processes) process->Reap();
}
