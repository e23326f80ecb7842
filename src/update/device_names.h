#pragma once
// The device update button's caption for a device type code.

#include <string>
#include <string_view>

class COVUpdateDoc;

// The caption for a type code (app/device_types.h), "Talvex" for a code no row
// knows; sets doc.m_bAltUpload for the codes whose files go the low-segment
// path, and never clears it (a load does).
std::string DeviceDisplayName(COVUpdateDoc& doc, std::string_view code);
