/*
 * Turns a port name into a Win32 device path, checks that such a device is defined, and lists the
 * registered serial ports ordered by port number.
 */
#include <windows.h>

#include <algorithm>

#include "platform/serial/port_names.h"
#include "platform/system/win32_registry.h"

namespace platform {

namespace {
const char kDevicePrefix[] = "\\\\.\\";
}

bool PortsAreDevicePaths() { return false; }

PortMapping ResolvePortName(const std::string& name) {
  // A name that already starts with the four-character device prefix, and has something after it,
  // passes through unchanged.
  if (name.rfind(kDevicePrefix, 0) == 0 && name.size() > 4) return {name, "path"};
  const int number = ComPortNumber(name);
  // A port number of 0 is taken to mean the name is no port.
  if (number == 0) return {{}, "no such port"};
  return {kDevicePrefix + std::string("COM") + std::to_string(number), "system"};
}

bool DeviceExists(const std::string& path) {
  if (path.rfind(kDevicePrefix, 0) != 0) return false;
  char target[1024];
  // The prefix is stripped because QueryDosDeviceA takes the bare device name. A nonzero result
  // means the name is defined.
  return QueryDosDeviceA(path.substr(4).c_str(), target, sizeof target) != 0;
}

// The system's list of serial ports: the values of HARDWARE\DEVICEMAP\SERIALCOMM,
// each a driver's device name with the port name as its data.
std::vector<SerialDevice> FindSerialDevices() {
  std::vector<std::pair<int, SerialDevice>> found;
  for (auto& [device, port] : RegistryStrings(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM")) {
    found.push_back({ComPortNumber(port), {port, device}});
  }
  // Sorts numerically, so a port numbered 2 precedes one numbered 10. Equal numbers fall back to
  // the path field.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
  });
  std::vector<SerialDevice> devices;
  for (auto& [number, device] : found) devices.push_back(std::move(device));
  return devices;
}

}  // namespace platform
