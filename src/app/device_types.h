#pragma once
// The device type codes and what each one means to the tool: one row per code,
// in the order they are matched. A device reports its code in the information
// packet (m_szDevType); a firmware file names the one it is meant for
// (m_szFileDeviceType).

#include <string_view>

// The document's flag a device reporting the code sets in the handshake.
enum class DeviceFlag { None, VOV, VJV, ZZZ };

struct DeviceType {
  std::string_view code;   // compared on its own length, so two-character rows match as prefixes
  const char* buttonName;  // the device update button's caption (DeviceDisplayName)
  const char* dialogName;  // the device information dialog's name; none: "<Unknown>"
  bool altUpload;          // a file for it goes the low-segment path (m_bAltUpload)
  bool secondImage;        // a file for it holds a second image after the first
  DeviceFlag deviceFlag;
};

// Order matters: "J1 " is looked at before the two-character "J1" row. The
// dialog's names follow the same order: no code matches two rows that name it differently.
inline constexpr DeviceType kDeviceTypes[] = {
    {"QRa", "Darvell QR(Type A)", nullptr, false, false, DeviceFlag::None},
    {"QRb", "Darvell QR(Type B)", nullptr, false, false, DeviceFlag::None},
    {"KQb", "Kessel QR(Type B)", nullptr, false, false, DeviceFlag::None},
    {"KQp", "Kessel QR(Type P)", nullptr, false, false, DeviceFlag::None},
    {"J1 ", "Send To Talvex", "Talvex", false, false, DeviceFlag::None},
    {"VOV", "Send To Talvex", "Talvex User Station", false, false, DeviceFlag::VOV},
    {"VWT", "Send To Talvex", "Talvex User Station", true, false, DeviceFlag::None},
    {"J2", "Send To Talvex", "Talvex", true, false, DeviceFlag::None},
    {"J1", "Send To Talvex", "Talvex", false, false, DeviceFlag::None},
    {"VJV", "VJT4870", "Talvex4870", false, true, DeviceFlag::VJV},
    {"ZZZ", "Send To Talvex", "Talvvex", true, true, DeviceFlag::ZZZ},
};

// The first row that matches the code as it stands (no case folding, no
// trimming); none for a code no row knows, "?" included.
const DeviceType* FindDeviceType(std::string_view code);

// A stored code field as text: its three characters, up to a zero byte.
std::string_view DeviceTypeCode(const char (&field)[4]);
