#include "ui/device_info_texts.h"

#include <cstring>

#include "app/device_types.h"
#include "app/update_doc.h"

namespace {

constexpr const char* kUnknown = "<Unknown>";

bool IsUnknown(std::string_view text) { return text.empty() || text[0] == '?'; }

// A stored 3-character field as text, up to its zero byte.
std::string_view Field(const char (&field)[4]) { return {field, ::strnlen(field, sizeof field)}; }

}  // namespace

std::string TypeDisplayName(std::string_view code) {
  const DeviceType* type = FindDeviceType(code);
  return type != nullptr && type->dialogName != nullptr ? type->dialogName : kUnknown;
}

std::string HardwareText(std::string_view version) {
  if (IsUnknown(version)) return kUnknown;
  return std::string(version);
}

std::string FirmwareText(std::string_view version) {
  if (IsUnknown(version)) return kUnknown;
  // Past its end a version reads as zero bytes, which the text stops at.
  const auto at = [&version](size_t i) { return i < version.size() ? version[i] : '\0'; };
  // The character after the first digit pair decides: a letter there is no dotted version.
  if (static_cast<signed char>(at(2)) > '9') return std::string(version);
  std::string text(1, version[0]);
  text += '.';
  for (size_t i = 1; i < 3 && at(i) != '\0'; ++i) text += at(i);
  return text;
}

std::string HardwareListText(const std::vector<std::string>& versions) {
  if (versions.empty()) return {};
  std::string text;
  size_t i = 0;
  size_t limit = 5;
  if (IsUnknown(versions[0])) {
    text = versions.size() == 1 ? "<N/A> " : "<N/A>, ";
    i = 1;
    limit = 4;
  }
  const size_t last = versions.size() - 1;
  for (; i < limit; ++i) {
    if (i < last)
      text += versions[i] + ", ";
    else if (i == last)
      text += versions[i] + " ";
    else
      break;
  }
  if (i == limit) text += "...";
  return text;
}

std::string AuxiliaryLine(const COVUpdateDoc& doc, int i) {
  const size_t index = static_cast<size_t>(i);
  std::string line = index < doc.m_auxLabels.size() && !doc.m_auxLabels[index].empty() ? doc.m_auxLabels[index]
                                                                                       : "Auxiliary Version Value: ";
  const std::string_view device = Field(doc.m_szDevAux[index]);
  const std::string_view file = Field(doc.m_szFileAux[index]);
  if (!IsUnknown(device)) {
    line += device;
    // Character by character as unsigned bytes: a later version compares greater.
    if (!IsUnknown(file))
      line += std::strncmp(doc.m_szFileAux[index], doc.m_szDevAux[index], 4) > 0 ? " - WARNING: Version not compatible"
                                                                                 : " Version OK";
  } else {
    line += "<Unknown> ";
    line += IsUnknown(file) ? "- Version OK (Compatibility information not required)" : "- Compatibility not guaranteed";
  }
  return line + "\r\n";
}
