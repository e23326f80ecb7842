#pragma once
// The texts of the device information dialog: display names of type codes,
// versions, the file's hardware list and the lines of special information.

#include <string>
#include <string_view>
#include <vector>

class COVUpdateDoc;

// The dialog's name of a device type code ("<Unknown>" for codes it does not know).
std::string TypeDisplayName(std::string_view code);
// "<Unknown>" when the version is unknown ('?'), else the version.
std::string HardwareText(std::string_view version);
// "<Unknown>" when unknown; "1.23" for the characters 1, 2, 3 (a third character
// not above '9'); otherwise, as for 1, 2, A, the version as it stands.
std::string FirmwareText(std::string_view version);
// The file's accepted hardware versions: at most five, "..." after the fifth,
// "<N/A>" for an unknown first entry; empty for an empty list.
std::string HardwareListText(const std::vector<std::string>& versions);
// Auxiliary version i of the device against the file's, ending in "\r\n".
std::string AuxiliaryLine(const COVUpdateDoc& doc, int i);
