// The simulator plays the device on a pseudo-terminal, which Windows does not
// have: there it never starts, and the demonstration says so.
#include "cli/simulator_process.h"

SimulatorProcess::SimulatorProcess(const std::string&, std::vector<std::string>) {}

SimulatorProcess::~SimulatorProcess() = default;

int SimulatorProcess::Stop() { return m_status; }

std::string FindSimulatorProgram() { return {}; }

std::string SimulatorMissingText() {
  return "demo is not available on Windows: the device simulator needs a pseudo-terminal, which only Linux and "
         "other POSIX systems have";
}
