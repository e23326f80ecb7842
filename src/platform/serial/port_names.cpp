/*
 * Parses COMn port names and lists the names offered by the port selector.
 */
#include "platform/serial/port_names.h"

#include <algorithm>
#include <cctype>

namespace platform {

int ComPortNumber(const std::string& name) {
  // Four to six characters leave one to three digits after "COM": "com12" gives 12, while "COM0"
  // and "COM012" give 0.
  if (name.size() < 4 || name.size() > 6) return 0;
  for (size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  if (name[3] == '0' || !std::all_of(name.begin() + 3, name.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
  return std::stoi(name.substr(3));
}

std::vector<std::string> StandardPortNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= kStandardPortCount; ++i) names.push_back("COM" + std::to_string(i));
  return names;
}

}  // namespace platform
