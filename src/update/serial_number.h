#pragma once
// Programming the serial number the operator entered into a device that has none.

class COVUpdateDoc;

// Sends the serial number packet (doc.m_DeviceInfo and its sum); true when the
// device programmed it. Each failure is told in its box and the log.
bool ProgramSerialNumber(COVUpdateDoc& doc);
