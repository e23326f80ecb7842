// Writes the seed inputs of the device targets: the control byte, then what a
// sound device sends (the simulator's information packets, acknowledgements
// and verdicts), and a few of the faults the simulator can play.
//   fuzz-make-seeds DIR    writes DIR/<target>/<name>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_config.h"
#include "info_packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Control bytes (see fuzz/device_port.h): 0 plain; 0x08 flagA; 0x18 flagA and flagB; 0x01 every other read silent.
constexpr uint8_t kPlain = 0x00;
constexpr uint8_t kFlagA = 0x08;
constexpr uint8_t kFlagsAB = 0x18;
constexpr uint8_t kSilent = 0x01;

// The lead byte comes first, and a System64k device sends nothing else. Other devices add the body
// and a sum computed from lead and body; badSum adds 1, and the cast wraps it modulo 256.
Bytes Packet(const devsim::DeviceConfig& config, bool badSum = false) {
  Bytes out{devsim::handshakeLead(config)};
  if (config.kind == devsim::DeviceKind::System64k) return out;
  const Bytes body = devsim::infoPacketBody(config);
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(static_cast<uint8_t>(devsim::infoPacketSum(out[0], body) + (badSum ? 1 : 0)));
  return out;
}

// Every seed device carries the same serial block, made from "12345678".
devsim::DeviceConfig Device(devsim::DeviceKind kind, uint8_t lead, std::vector<std::string> aux = {}) {
  devsim::DeviceConfig config;
  config.kind = kind;
  config.lead = lead;
  config.aux = std::move(aux);
  config.infoBlock = *devsim::serialBlockFromText("12345678");
  return config;
}

// Concatenates the parts in order; used to put the control byte in front of the device's bytes.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void Write(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 64 on a wrong argument count.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 64;
  }
  const std::filesystem::path root = argv[1];
  using devsim::DeviceKind;
  const Bytes full = Packet(Device(DeviceKind::Full, 0xC4, {"1A0", "2B"}));
  const Bytes c7 = Packet(Device(DeviceKind::Full, 0xC7, {"3C1"}));
  const Bytes c5 = Packet(Device(DeviceKind::Full, 0xC5));
  const Bytes c8 = Packet(Device(DeviceKind::Full, 0xC8, {"1A0", "2B", "3C", "4D", "5E"}));
  const Bytes shortPacket = Packet(Device(DeviceKind::Short, 0xC3));
  const Bytes system64k = Packet(Device(DeviceKind::System64k, 0xC4));
  const Bytes badSum = Packet(Device(DeviceKind::Full, 0xC4, {"1A0"}), true);
  devsim::DeviceConfig negative = Device(DeviceKind::Full, 0xC4);
  // 0x80 is negative when read as a signed byte.
  negative.faults.parameterCount = 0x80;
  const Bytes negativeCount = Packet(negative);

  const std::filesystem::path handshake = root / "handshake";
  // For the handshake target, flagA confirms the device dialog and flagB sets the mode byte to
  // 0xFA.
  Write(handshake, "full-confirmed", Join({{kFlagsAB}, full}));
  Write(handshake, "c7-confirmed", Join({{kFlagsAB}, c7}));
  // Control byte 0 leaves the dialog unconfirmed, so the handshake is declined.
  Write(handshake, "c5-declined", Join({{kPlain}, c5}));
  Write(handshake, "c8-serial", Join({{kFlagA}, c8}));
  Write(handshake, "short", Join({{kFlagsAB}, shortPacket}));
  Write(handshake, "64k", Join({{kPlain}, system64k}));
  // A packet with a wrong sum, followed by a sound one.
  Write(handshake, "bad-sum-then-good", Join({{kFlagsAB}, badSum, full}));
  Write(handshake, "negative-count", Join({{kFlagA}, negativeCount}));
  // 0x09: every second read silent and flagA set; a 0x00 byte comes before the packet.
  Write(handshake, "silent-then-packet", Join({{kSilent | kFlagA}, {0x00}, full}));

  const std::filesystem::path serial = root / "serial-number";
  // Each serial-number seed is an acknowledgement followed by a verdict byte.
  Write(serial, "programmed", {kPlain, 0xFA, 0xF4});
  Write(serial, "blank-programmed", {kFlagA, 0xFA, 0xF4});
  Write(serial, "erase-error", {kPlain, 0xFA, 0xF6});
  Write(serial, "programming-error", {kPlain, 0xFA, 0xF7});
  Write(serial, "check-error", {kPlain, 0xFA, 0xF8});
  Write(serial, "bad-sum", {kPlain, 0xFE});
  // With every second read silent and a single device byte, the stream runs out and reads report
  // the device gone.
  Write(serial, "no-second", {kSilent, 0xFA});

  const std::filesystem::path verification = root / "verification";
  Write(verification, "full", Join({{kPlain}, full}));
  Write(verification, "c8", Join({{kPlain}, c8}));
  Write(verification, "short", Join({{kPlain}, shortPacket}));
  Write(verification, "negative-count", Join({{kPlain}, negativeCount}));

  // Block ID acknowledged, end of block acknowledged, the wait's verdict; the records answer themselves.
  const std::filesystem::path programming = root / "programming";
  Write(programming, "programmed", {kPlain, 0xFA, 0xFA, 0xF4});
  Write(programming, "processed-answers", {kPlain, 0xF4, 0xF4, 0xF4});
  Write(programming, "resend-hints", {kPlain, 0xF5, 0xFA, 0xF5, 0xFA, 0xF4});
  Write(programming, "erase-error-then-ok", {kPlain, 0xFA, 0xFA, 0xF6, 0xFA, 0xFA, 0xF4});
  Write(programming, "programming-error-then-ok", {kPlain, 0xFA, 0xFA, 0xF7, 0xFA, 0xFA, 0xF4});
  Write(programming, "check-error-then-ok", {kPlain, 0xFA, 0xFA, 0xF8, 0xFA, 0xFA, 0xF4});
  Write(programming, "silent-wait", {kSilent, 0xFA, 0xFA, 0xFA, 0xFA});
  Write(programming, "device-ends", {kPlain, 0x1C});
  // 0x24 decodes to yes set and cancelAt 4, so Cancel is pressed at the fourth progress position.
  Write(programming, "operator-cancels", {0x24, 0x00, 0x00, 0x00, 0x00, 0xFA});
  // flagA, an acknowledged block ID, 1024 acknowledgements, then the end-of-block acknowledgement
  // and the verdict.
  Bytes records{kFlagA, 0xFA};
  records.insert(records.end(), 1024, 0xFA);
  records.insert(records.end(), {0xFA, 0xF4});
  Write(programming, "records-answered", records);

  // Verdicts only, one wait after another.
  const std::filesystem::path waits = root / "programming-wait";
  Write(waits, "programmed", {kPlain, 0xF4});
  Write(waits, "silent-then-programmed", {kSilent, 0x00, 0xF4});
  // Each error verdict is followed by another wait, until 0xF4 arrives.
  Write(waits, "every-error-then-programmed", {kPlain, 0xF6, 0xF7, 0xF8, 0xF4});
  Write(waits, "stray-bytes-then-programmed", {kPlain, 0xFA, 0x55, 0x1C, 0xF4});
  Write(waits, "operator-cancels", {0x24, 0x00, 0x00, 0x00, 0x00, 0xF4});

  const std::filesystem::path unformatted = root / "unformatted";
  Write(unformatted, "all-acknowledged", {kPlain, 0xFA, 0xFA, 0xFA, 0xFA});
  Write(unformatted, "bad-sum-resent", {kPlain, 0xFE, 0xFA, 0xFA, 0xFA, 0xFA});
  Write(unformatted, "stray-bytes", {kPlain, 0x55, 0xF4, 0xFA, 0xFA, 0xFA, 0xFA});
  Write(unformatted, "refused", {kPlain, 0xFE, 0xFE, 0xFE, 0xFE});
  Write(unformatted, "device-ends", {kPlain, 0xFA, 0xFA, 0xFA, 0x1C});
  Write(unformatted, "silent-operator-waits", {kSilent, 0xFA, 0xFA, 0xFA, 0xFA});
  // 0x05: every second read silent, and Yes/No boxes answered Yes.
  Write(unformatted, "silent-operator-cancels", {kSilent | 0x04, 0x00, 0x00, 0x00, 0x00});
  return 0;
}
