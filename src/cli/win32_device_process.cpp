// Several ports at once start one child run per port; on Windows that is not
// built yet, so every device says so in its line and the run ends with 7.
#include "cli/device_process.h"

DeviceProcess::DeviceProcess(const std::string&, const std::vector<std::string>&, const std::vector<std::string>&) {
  m_startError = "several ports at once are not available on Windows yet";
  m_bEnded = true;
}

DeviceProcess::~DeviceProcess() = default;

void DeviceProcess::Terminate() {}

void DeviceProcess::Read(Stream&, std::string*) {}

void DeviceProcess::Reap() {}

std::vector<std::string> DeviceProcess::TakeLines(Stream& stream) {
  std::vector<std::string> lines;
  stream.pending.clear();
  return lines;
}

void DeviceProcess::Pump(const std::vector<DeviceProcess*>&, int) {}
