#pragma once
// The handshake with the device: the request byte, the device information
// packet, the device information dialog and the decision byte. The operations
// are the document's (RunHandshake, EstablishCommunication,
// EstablishAtEitherRate, ReadDeviceInformation in app/update_doc.h).

#include <cstdint>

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

// The packet's parts as they arrive after the lead byte.
inline constexpr int kInfoBlockSize = 16;
inline constexpr int kInfoHeaderSize = 9;
inline constexpr int kMaxParameters = 127;  // the count is a signed byte
inline constexpr int kStoredParameters = 20;
