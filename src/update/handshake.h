#pragma once
// The handshake with the device: the request byte, the device information
// packet (info_packet.h), the device information dialog and the decision byte.

#include <cstdint>

#include "update/info_packet.h"

class COVUpdateDoc;

enum class HandshakeOutcome {
  Established,  // a 64k system, or a packet read and the dialog confirmed
  Failed,       // no device, packets that could not be read, a decision byte that could not be sent
  Declined,     // the operator cancelled the dialog or the handshake, or the dialog refused the file
  Disconnected, // the port reported the device gone: said once, and not tried again
};

// The rates of the two attempts, in order.
inline constexpr uint32_t kFirstAttemptBaud = 38400;
inline constexpr uint32_t kSecondAttemptBaud = 9600;

// Read errors in a row after which the attempt gives up (the device is told 0xFC).
inline constexpr int kMaxPacketReadErrors = 3;

// One attempt at the line settings as they are.
HandshakeOutcome RunHandshake(COVUpdateDoc& doc);
// True when the handshake established communication.
bool EstablishCommunication(COVUpdateDoc& doc);
// Up to two handshakes, at 38400 and then at 9600 baud; the rate stays at
// the last one tried. A declined dialog is not tried again.
HandshakeOutcome EstablishAtEitherRate(COVUpdateDoc& doc);
// One packet after its lead byte; true when it arrived whole with a correct sum.
bool ReadDeviceInformation(COVUpdateDoc& doc, uint8_t lead);
