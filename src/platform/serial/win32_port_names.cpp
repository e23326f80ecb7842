#include <windows.h>

#include <algorithm>

#include "platform/serial/port_names.h"

namespace platform {

namespace {
const char kDevicePrefix[] = "\\\\.\\";
}

PortMapping ResolvePortName(const std::string& name) {
  if (name.rfind(kDevicePrefix, 0) == 0 && name.size() > 4) return {name, "path"};
  const int number = ComPortNumber(name);
  if (number == 0) return {{}, "no such port"};
  return {kDevicePrefix + std::string("COM") + std::to_string(number), "system"};
}

bool DeviceExists(const std::string& path) {
  if (path.rfind(kDevicePrefix, 0) != 0) return false;
  char target[1024];
  return QueryDosDeviceA(path.substr(4).c_str(), target, sizeof target) != 0;
}

// The system's list of serial ports: the values of HARDWARE\DEVICEMAP\SERIALCOMM,
// each a driver's device name with the port name as its data.
std::vector<SerialDevice> FindSerialDevices() {
  std::vector<std::pair<int, SerialDevice>> found;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      char device[256];
      DWORD deviceSize = sizeof device;
      char port[64];
      DWORD portSize = sizeof port - 1;
      DWORD type = 0;
      const LONG status =
          RegEnumValueA(key, index, device, &deviceSize, nullptr, &type, reinterpret_cast<BYTE*>(port), &portSize);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS || type != REG_SZ) continue;
      port[portSize] = '\0';
      const std::string name(port);
      found.push_back({ComPortNumber(name), {name, std::string(device, deviceSize)}});
    }
    RegCloseKey(key);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
  });
  std::vector<SerialDevice> devices;
  for (auto& [number, device] : found) devices.push_back(std::move(device));
  return devices;
}

}  // namespace platform
