/*
 * Starts the device simulator in a fresh temporary folder that receives its report and image, and
 * learns the pseudo-terminal it serves from its first output line. Stop sends SIGTERM, reaps the
 * child and keeps its status; the destructor stops it and deletes the folder. FindSimulatorProgram
 * looks for the program in an environment variable, then beside this program, then at a build-time
 * path.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/simulator_process.h"
#include "platform/system/program_folder.h"

extern char** environ;

namespace fs = std::filesystem;

SimulatorProcess::SimulatorProcess(const std::string& program, std::vector<std::string> args) {
  static int counter = 0;
  // The process id and a count make each folder unique, e.g. pid 4120 and the second object give
  // talvexupdate-sim-4120-2.
  m_folder = fs::temp_directory_path() /
             ("talvexupdate-sim-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
  std::error_code ec;
  fs::create_directories(m_folder / "image", ec);
  args.insert(args.begin(), {program, "--report", (m_folder / "report.json").string(), "--image-out",
                             (m_folder / "image").string()});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (m_pid > 0) {
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    // Without a "PTY " line the path stays empty.
    if (line.rfind("PTY ", 0) == 0) m_ptyPath = line.substr(4);
  }
  close(out[0]);
}

SimulatorProcess::~SimulatorProcess() {
  Stop();
  std::error_code ec;
  fs::remove_all(m_folder, ec);
}

int SimulatorProcess::Stop() {
  if (m_pid <= 0) return m_status;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  // A signal is encoded as 128 plus its number, e.g. SIGTERM (15) gives 143.
  m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m_status;
}

namespace {
bool IsProgram(const fs::path& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }
}  // namespace

std::string FindSimulatorProgram() {
  if (const char* env = std::getenv("TALVEXUPDATE_DEVSIM"); env != nullptr && IsProgram(env)) return env;
  if (const fs::path beside = platform::ProgramFolder() / "talvexupdate-devsim"; IsProgram(beside)) return beside;
#ifdef TALVEX_BUILD_DEVSIM
  if (IsProgram(TALVEX_BUILD_DEVSIM)) return TALVEX_BUILD_DEVSIM;
#endif
  return {};
}

std::string SimulatorMissingText() {
  return "the device simulator talvexupdate-devsim was not found (set TALVEXUPDATE_DEVSIM)";
}

