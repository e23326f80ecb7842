#pragma once
// Which device a port name stands for, and which serial devices this machine has.

#include <string>
#include <vector>

namespace platform {

struct PortMapping {
  std::string path;    // the device to open; empty when the name stands for none
  std::string source;  // where the mapping came from, in words
};

// POSIX: "COM1" to "COM4" (any case) map to, in this order of precedence: the
// environment variable TALVEXUPDATE_COMn, the key COMn of the [Ports] section
// of the per-user settings file, /dev/ttyS0 to /dev/ttyS3. An absolute path
// stands for itself. Any other name stands for no device.
// Windows: "COMn" (any case, any n) stands for \\.\COMn, and a name that
// begins with \\.\ for itself; the system knows its ports.
PortMapping ResolvePortName(const std::string& name);

// Whether a port name stands for a device path the operator may need to see
// (POSIX: COM1 is /dev/ttyS0 or wherever it is mapped), or is the system's own
// name for it (Windows).
bool PortsAreDevicePaths();

inline constexpr int kStandardPortCount = 4;
// n for "COMn" in any case (n from 1 to 999, no leading zero), else 0.
int ComPortNumber(const std::string& name);

// Whether the device a mapping names is there now (a link whose adapter was
// unplugged, or a COM name the system does not know, is not).
bool DeviceExists(const std::string& path);

// The names the port selector offers.
std::vector<std::string> StandardPortNames();

struct SerialDevice {
  std::string path;
  std::string note;  // e.g. the target of a by-id link, or that no UART answers
};

// POSIX: /dev/serial/by-id links, then ttyUSB*, ttyACM* and ttyS* devices, each group in natural order.
// Windows: the serial ports the system lists, in natural order, each with its driver's device name.
std::vector<SerialDevice> FindSerialDevices();

}  // namespace platform
