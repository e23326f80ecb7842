#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devsim {

// How the device answers the 0x1C request.
enum class DeviceKind {
  System64k,  // answers 0x1C, sends no packet
  Short,      // lead 0xC3, 16-byte block and sum
  Full,       // lead 0xC4/C5/C7/C8, block, 9-byte header, parameters and sum
};

// Where a cut information packet stops: inside the block, or before its last parameter.
enum class PacketCut { Block, Parameters };

// Where a hang-up falls inside an exchange rather than between frames.
enum class HangupPoint {
  Packet,        // after the lead and part of the first information packet
  SerialPacket,  // when the serial number packet has arrived, before any answer
};

// nullopt stands for "no answer at all".
using AnswerCode = std::optional<std::uint8_t>;

struct Faults {
  std::map<unsigned, AnswerCode> failBlocks;   // K-th end-of-block (1-based) -> code instead of 0xF4
  unsigned nakEvery = 0;                       // every N-th frame answered 0xF5
  std::optional<unsigned> silentAfter;         // no answer to anything after N frames
  std::optional<unsigned> endWith1cAt;         // the N-th frame answered 0x1C
  std::optional<unsigned> hangupAfter;         // close the line after N frames
  std::optional<unsigned> hangupAtRequest;     // close the line when the N-th 0x1C request arrives
  std::optional<HangupPoint> hangupIn;         // close the line inside this exchange
  unsigned badPacketSums = 0;                  // the first N information packets carry a wrong sum
  std::optional<PacketCut> cutPacket;          // the first information packet stops short
  std::optional<std::uint8_t> parameterCount;  // count byte sent instead of the number of parameters
  std::optional<AnswerCode> serialFirst;       // first answer to the serial number packet instead of FA
  bool noise = false;                          // stray bytes where the protocol ignores them
  unsigned strayBeforeAnswer = 0;              // the answers to the first N requests start with a stray byte
  std::optional<AnswerCode> failSerial;        // second answer to the serial number packet
};

struct DeviceConfig {
  DeviceKind kind = DeviceKind::Full;
  std::uint8_t lead = 0xC4;
  std::string type = "QRa";
  std::string hardware = "A1";
  std::string firmware = "4L1";
  std::vector<std::string> aux;
  std::array<std::uint8_t, 16> infoBlock{};  // the serial number block of the packet
  std::chrono::nanoseconds programDelay = std::chrono::milliseconds(10);
  // A partial frame left this long without a further byte is dropped, so the device
  // finds the start of the next frame again after a short write.
  std::chrono::nanoseconds frameGap = std::chrono::milliseconds(100);
  std::optional<unsigned> onlyBaud;
  unsigned restartChatter = 0;  // zero bytes sent after each restart frame, as a restarting device might
  // Answer bytes waiting to go out at most; more are dropped, as a full transmit buffer would.
  std::size_t outputLimit = 4096;
  Faults faults;

  DeviceConfig();
};

// The 16-byte block for a serial number text (zero-padded); "none" gives 16 bytes 0xFF.
std::optional<std::array<std::uint8_t, 16>> serialBlockFromText(const std::string& text);
// The serial number as text, or nullopt when the block starts with 0xFF.
std::optional<std::string> serialTextFromBlock(const std::array<std::uint8_t, 16>& block);

}  // namespace devsim
