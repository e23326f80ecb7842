/*
 * Maps a device type code to its update button caption, flagging the document for the alternate
 * upload path.
 */
#include "update/device_names.h"

#include "app/device_types.h"
#include "app/update_doc.h"

std::string DeviceDisplayName(COVUpdateDoc& doc, std::string_view code) {
  const DeviceType* type = FindDeviceType(code);
  if (type == nullptr) return "Talvex";
  if (type->altUpload) doc.m_bAltUpload = 1;
  return type->buttonName;
}
