/*
 * Matches device codes to kDeviceTypes rows, first match winning, and reads stored code fields as
 * text.
 */
#include "app/device_types.h"

#include <cstring>

const DeviceType* FindDeviceType(std::string_view code) {
  for (const DeviceType& row : kDeviceTypes)
    if (code.substr(0, row.code.size()) == row.code) return &row;
  return nullptr;
}

std::string_view DeviceTypeCode(const char (&field)[4]) { return {field, ::strnlen(field, sizeof field - 1)}; }
