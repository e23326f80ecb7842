#pragma once
// talvexupdate-cli as a real process, for what only a process shows: signals,
// a terminal on standard input, a reader that went away. Standard error is
// read as it comes, so a test can act at a given point of the run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

class CliProcess {
 public:
  enum class Input { None, Terminal };
  enum class Output { Read, Closed };

  CliProcess(std::vector<std::string> args, Input input = Input::None, Output output = Output::Read) {
    args.insert(args.begin(), Program());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int err[2];
    int out[2];
    if (pipe2(err, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (input == Input::Terminal) {
      m_terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      grantpt(m_terminal);
      unlockpt(m_terminal);
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, ptsname(m_terminal), O_RDWR | O_NOCTTY, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    close(out[1]);
    m_err = err[0];
    m_out = out[0];
    // Nobody reads standard output: the program's first write finds no reader.
    if (output == Output::Closed) {
      close(m_out);
      m_out = -1;
    }
  }
  ~CliProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_err, m_out, m_terminal})
      if (fd >= 0) close(fd);
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  // Reads standard error until it holds text after what earlier waits found;
  // false when the program ended first.
  bool WaitForError(const std::string& text) {
    const size_t from = m_searchFrom;
    char c = 0;
    for (;;) {
      const size_t at = m_errText.find(text, from);
      if (at != std::string::npos) {
        m_searchFrom = at + text.size();
        return true;
      }
      if (read(m_err, &c, 1) != 1) return false;
      m_errText += c;
    }
  }
  void Type(const std::string& line) { [[maybe_unused]] ssize_t n = write(m_terminal, line.data(), line.size()); }
  void Signal(int signal) { kill(m_pid, signal); }

  // Reads both streams to their end and waits for the program: its exit
  // status, or 128 + the signal that killed it. A program that has not ended
  // within a minute is killed (-1): it hung.
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::vector<pollfd> open;
    for (int fd : {m_err, m_out})
      if (fd >= 0) open.push_back({fd, POLLIN, 0});
    char buffer[4096];
    while (!open.empty() && std::chrono::steady_clock::now() < deadline) {
      if (poll(open.data(), open.size(), 1000) <= 0) continue;
      for (size_t i = 0; i < open.size();) {
        if (open[i].revents == 0) {
          ++i;
          continue;
        }
        const ssize_t got = read(open[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          (open[i].fd == m_err ? m_errText : m_outText).append(buffer, static_cast<size_t>(got));
          ++i;
        } else {
          open.erase(open.begin() + static_cast<long>(i));
        }
      }
    }
    if (!open.empty()) kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (!open.empty()) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& Err() const { return m_errText; }
  const std::string& Out() const { return m_outText; }

  static std::string Program() { return std::string(TALVEX_BINARY_DIR) + "/src/cli/talvexupdate-cli"; }

 private:
  pid_t m_pid = -1;
  int m_err = -1;
  int m_out = -1;
  int m_terminal = -1;
  std::string m_errText;
  std::string m_outText;
  size_t m_searchFrom = 0;
};

}  // namespace e2e
