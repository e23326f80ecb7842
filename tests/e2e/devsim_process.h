#pragma once
// Runs the device simulator as a child process for a test or a benchmark: its
// pseudo-terminal path from the first line it prints, its JSON report after it stops.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli/simulator_process.h"

namespace e2e {

// The command line's own simulator process, under the names the tests use.
class DevsimProcess {
 public:
  DevsimProcess(const std::string& program, std::vector<std::string> args) : m_sim(program, std::move(args)) {}

  // Empty when the simulator did not start.
  const std::string& ptyPath() const { return m_sim.PtyPath(); }
  // Stops the simulator (SIGTERM) and returns its exit status.
  int Stop() { return m_sim.Stop(); }
  // Stops the simulator and reads the report it wrote at exit.
  nlohmann::json Report() {
    m_sim.Stop();
    return m_sim.Report();
  }

 private:
  SimulatorProcess m_sim;
};

}  // namespace e2e
