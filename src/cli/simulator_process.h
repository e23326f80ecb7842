#pragma once
// The device simulator as a child process: started with its arguments plus a
// report and an image folder of its own, its pseudo-terminal from the first
// line it prints, its JSON report and programmed image after it stops.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class SimulatorProcess {
 public:
  SimulatorProcess(const std::string& program, std::vector<std::string> args);
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // Empty when the simulator did not start.
  const std::string& PtyPath() const { return m_ptyPath; }
  // Stops it (SIGTERM) and returns its exit status.
  int Stop();
  // After Stop: the report, or an empty object when none was written.
  nlohmann::json Report() const;
  // After Stop: the 65536 bytes of a programmed segment, none when it was never programmed.
  std::optional<std::vector<uint8_t>> Segment(int segment) const;

 private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
  int m_status = -1;
  std::string m_ptyPath;
};

// The simulator program: $TALVEXUPDATE_DEVSIM, beside this program (an
// installation), or the build tree's; empty when none exists.
std::string FindSimulatorProgram();
// Why no simulator was found, for the operator.
std::string SimulatorMissingText();
// A bundled sample firmware file: installed beside the program's share folder
// or in the source tree the program was built from; empty when none exists.
std::string FindSampleFile(const std::string& name);
