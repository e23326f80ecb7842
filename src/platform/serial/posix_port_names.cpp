/*
 * Maps COM1 to COM4 onto POSIX device paths and lists the serial devices present. ResolvePortName
 * tries the environment, then the [Ports] section of the user settings file, then a fixed ttyS
 * node. FindSerialDevices gathers by-id links, then the numbered tty nodes in /dev, ordering the
 * numbers by value.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/serial/port_names.h"
#include "platform/system/settings_path.h"
#include "platform/system/settings_store.h"

namespace platform {

namespace {
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// The [Ports] section is read like every other section of the file.
std::string PortFromSettingsFile(const std::filesystem::path& file, const std::string& key) {
  for (const auto& [name, value] : SettingsStore(file).ReadSection("Ports")) {
    // Key names match in any case, since key is already upper case, such as "COM2".
    if (Upper(name) == key) return value;
  }
  return {};
}

// "ttyS10" after "ttyS9".
bool NaturalLess(const std::string& a, const std::string& b) {
  const auto split = [](const std::string& s) {
    size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
    // A name with no trailing digits splits into itself and 0, so "ttyS10" becomes ("ttyS", 10)
    // and sorts after ("ttyS", 9).
    return std::make_pair(s.substr(0, digits), digits < s.size() ? std::stoul(s.substr(digits)) : 0UL);
  };
  return split(a) < split(b);
}

std::string ReadFirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // A file that cannot be read leaves the line empty.
  std::getline(in, line);
  return line;
}

std::vector<std::string> DevicesNamed(const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  // An unreadable /dev sets ec and yields no names rather than throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    // Only the prefix followed by digits alone counts, so "ttyS" takes "ttyS3" but not "ttyS" or
    // "ttyS1a".
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}
}  // namespace

bool PortsAreDevicePaths() { return true; }

PortMapping ResolvePortName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return {name, "path"};
  const int number = ComPortNumber(name);
  // Numbers above kStandardPortCount are refused here, even though ComPortNumber accepts up to
  // 999.
  if (number == 0 || number > kStandardPortCount) return {{}, "no such port"};
  const std::string key = "COM" + std::to_string(number);
  const std::string variable = "TALVEXUPDATE_" + key;
  // An empty variable counts as unset and falls through to the settings file.
  if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && mapped[0] != '\0') {
    return {mapped, variable};
  }
  if (const std::filesystem::path settings = UserSettingsPath(); !settings.empty()) {
    if (std::string mapped = PortFromSettingsFile(settings, key); !mapped.empty()) {
      return {mapped, settings.string() + " [Ports]"};
    }
  }
  // COM1 falls back to /dev/ttyS0, and COM4 to /dev/ttyS3.
  return {"/dev/ttyS" + std::to_string(number - 1), "default"};
}

bool DeviceExists(const std::string& path) {
  std::error_code ec;
  // The error_code form turns a failed check into false instead of an exception.
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::vector<SerialDevice> FindSerialDevices() {
  std::vector<SerialDevice> devices;
  std::error_code ec;
  std::vector<std::string> links;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", ec)) {
    links.push_back(entry.path().string());
  }
  // By-id links sort in plain string order, unlike the tty nodes.
  std::sort(links.begin(), links.end());
  for (const std::string& link : links) {
    // canonical follows the link chain. A failure sets ec, reported as a broken link, and the next
    // call resets it.
    const std::filesystem::path target = std::filesystem::canonical(link, ec);
    devices.push_back({link, ec ? std::string("broken link") : "-> " + target.string()});
  }
  for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
    for (const std::string& name : DevicesNamed(prefix)) {
      std::string note;
      // The kernel makes ttyS nodes for UARTs that are not there; their type is 0 (unknown).
      if (std::string(prefix) == "ttyS" && ReadFirstLine("/sys/class/tty/" + name + "/type") == "0") {
        note = "no UART detected";
      }
      devices.push_back({"/dev/" + name, note});
    }
  }
  return devices;
}

}  // namespace platform
