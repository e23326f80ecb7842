/*
 * Runs this same program again with the given arguments and collects its standard output through a
 * pipe. The constructor spawns the child with its input and errors sent to /dev/null. Finish reads
 * until the pipe ends, then reaps the child and returns its exit code.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cli/child_output.h"

extern char** environ;

struct ChildOutput::Native {
  pid_t pid = -1;
  int out = -1;
};

ChildOutput::ChildOutput(const std::vector<std::string>& args) : m_native(std::make_unique<Native>()) {
  std::error_code ec;
  // Reading this link works only on Linux; when it fails, pid stays -1 and Started reports false.
  std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return;
  std::vector<std::string> argv = args;
  argv.insert(argv.begin(), program);
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&m_native->pid, program.c_str(), &actions, nullptr, pointers.data(), environ) != 0)
    m_native->pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  m_native->out = pipeEnds[0];
}

ChildOutput::~ChildOutput() {
  if (m_native->out >= 0) ::close(m_native->out);
  // Reaps a child that Finish never waited for.
  if (m_native->pid > 0) ::waitpid(m_native->pid, nullptr, 0);
}

bool ChildOutput::Started() const { return m_native->pid > 0; }

int ChildOutput::Finish(std::string& output) {
  if (m_native->pid <= 0) return -1;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(m_native->out, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  int status = 0;
  while (::waitpid(m_native->pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_native->pid = -1;
  // A child ended by a signal gives -1, as does one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
