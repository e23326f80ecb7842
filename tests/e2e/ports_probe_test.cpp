// `ports --probe`: each port named (or listed by the system) gets the
// handshake request and, where the device awaits a decision, the decline
// 0xFC, and nothing else; the report says which answered and what each
// device is. A port nobody answers is "no device".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli_process.h"
#include "devsim_process.h"

namespace {

using e2e::CliProcess;
using e2e::DevsimProcess;
using nlohmann::json;

// A pseudo-terminal with nothing at its far end; keeps what the tool wrote.
class EmptyPort {
 public:
  // The slave end stays open for the object's life, so the tool finds a live terminal whose
  // written bytes wait on the master side; openpty writes the slave's path into m_name.
  EmptyPort() { openpty(&m_master, &m_slave, m_name, nullptr, nullptr); }
  ~EmptyPort() {
    close(m_master);
    close(m_slave);
  }
  std::string Path() const { return m_name; }
  // Drains the master without blocking: poll with a zero timeout stops the loop once nothing more
  // is ready, or when read returns zero or an error. The bytes read are consumed, so a second call
  // returns only what arrived since the first.
  std::string Received() const {
    std::string bytes;
    char buffer[256];
    pollfd ready{m_master, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0) {
      const ssize_t got = read(m_master, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
  }

 private:
  int m_master = -1;
  int m_slave = -1;
  char m_name[128] = {};
};

// One simulated device per row: args start its simulator, device and baud are the entry the report
// must give for it, and exchanges is what its simulator must have logged. The row owns the
// simulator, so the process lives as long as the row.
struct Device {
  const char* name;
  std::vector<std::string> args;
  json device;  // as the report gives it
  uint32_t baud;
  json exchanges;  // what the simulator received, in its words
  std::unique_ptr<DevsimProcess> sim;
};

// The report entry for a device that answered with a full packet (lead C4); the auxiliary versions
// are an empty array in every row here.
json Full(const char* type, const char* name, const char* hardware, const char* firmware, json serial) {
  return {{"kind", "full"},           {"lead", "C4"},          {"device_type", type},
          {"device_type_name", name}, {"hardware_version", hardware}, {"firmware_version", firmware},
          {"serial_number", serial},  {"auxiliary_versions", json::array()}};
}

TEST(PortsProbe, SaysWhichPortsAnsweredAndWhatEachDeviceIsWritingOnlyTheHandshake) {
  // The entry for a device that answers the request with 1C itself: every identity field is null.
  const json noDetails = {{"kind", "64k"}, {"lead", "1C"}, {"serial_number", nullptr}, {"device_type", nullptr},
                          {"device_type_name", nullptr}, {"hardware_version", nullptr}, {"firmware_version", nullptr},
                          {"auxiliary_versions", json::array()}};
  // A short packet (lead C3) carries a serial number but no type, so the type name reads
  // "<Unknown>".
  json shortPacket = noDetails;
  shortPacket["kind"] = "short";
  shortPacket["lead"] = "C3";
  shortPacket["serial_number"] = "12345678";
  shortPacket["device_type_name"] = "<Unknown>";
  std::vector<Device> devices;
  devices.push_back({"with a number",
                     {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"},
                     Full("VOV", "Talvex User Station", "AA", "1.0", "12345678"),
                     38400,
                     {"handshake 1C -> C4 packet 27 bytes", "decision FC"},
                     nullptr});
  devices.push_back({"without a number",
                     {"--serial", "none", "--type", "VOV"},
                     Full("VOV", "Talvex User Station", "A1", "4L1", nullptr),
                     38400,
                     {"handshake 1C -> C4 packet 27 bytes", "decision FC"},
                     nullptr});
  devices.push_back({"64k", {"--kind", "64k"}, noDetails, 38400, {"handshake 1C -> 1C", "decision FC (no packet sent)"}, nullptr});
  // This device answers only at 9600 baud: it ignores the tool's first try at 38400, and the
  // report gives 9600 as the rate that worked.
  devices.push_back({"short packet at 9600",
                     {"--kind", "short", "--only-baud", "9600"},
                     shortPacket,
                     9600,
                     {"bytes ignored at 38400 baud", "handshake 1C -> C3 packet 18 bytes", "decision FC"},
                     nullptr});
  std::vector<std::string> args = {"ports", "--probe"};
  // Each simulator is started before the tool runs, and its path is passed in the devices' order,
  // which is the order the report entries are checked in below.
  for (Device& device : devices) {
    device.sim = std::make_unique<DevsimProcess>(TALVEX_DEVSIM, device.args);
    ASSERT_FALSE(device.sim->ptyPath().empty());
    args.push_back(device.sim->ptyPath());
  }
  // The silent terminal and the missing path come after the devices, so they are the report's last
  // two entries.
  EmptyPort empty;
  args.push_back(empty.Path());
  args.push_back("/nonexistent/tty");
  args.push_back("--json");

  CliProcess cli(args);
  EXPECT_EQ(cli.Finish(), kExitOk) << cli.Err();
  const json report = json::parse(cli.Out());
  // One report entry per port named on the command line.
  ASSERT_EQ(report.size(), devices.size() + 2);
  for (size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(devices[i].name);
    EXPECT_EQ(report[i], json({{"port", devices[i].sim->ptyPath()}, {"answered", true}, {"outcome", "device"},
                               {"reason", nullptr}, {"baud", devices[i].baud}, {"device", devices[i].device}}));
    const json received = devices[i].sim->Report();
    EXPECT_EQ(received["exchanges"], devices[i].exchanges);
    // The probe may write only the handshake and the decline: no frames, text lines or
    // serial-number packets reach any device.
    EXPECT_EQ(received["frames"]["received"], 0);
    EXPECT_EQ(received["text_lines"]["valid"], 0);
    EXPECT_EQ(received["text_lines"]["invalid"], 0);
    EXPECT_EQ(received["serial_packets"], 0);
  }
  EXPECT_EQ(report[devices.size()], json({{"port", empty.Path()}, {"answered", false}, {"outcome", "no device"},
                                          {"reason", nullptr}, {"baud", nullptr}, {"device", nullptr}}));
  // The request, once at each rate the tool tries.
  EXPECT_EQ(empty.Received(), "\x1C\x1C");
  // A path that cannot be opened is "no port", with the system's reason.
  EXPECT_EQ(report[devices.size() + 1]["outcome"], "no port");
  EXPECT_EQ(report[devices.size() + 1]["reason"], "The system cannot find the device specified");
}

// The plain-text form prints one line per port; the exit status is kExitNoDevice when no port
// answered, and naming ports without --probe is a usage error.
TEST(PortsProbe, TellsEachPortOnALineAndFailsWhenNoneAnswered) {
  DevsimProcess sim(TALVEX_DEVSIM, {"--type", "VOV", "--hardware", "AA", "--firmware", "1.0"});
  CliProcess found({"ports", "--probe", sim.ptyPath(), "/nonexistent/tty"});
  EXPECT_EQ(found.Finish(), kExitOk);
  EXPECT_EQ(found.Out(), sim.ptyPath() +
                             ": Talvex User Station (VOV), hardware AA, firmware 1.0, serial number 12345678, 38400 "
                             "baud\n/nonexistent/tty: cannot open: The system cannot find the device specified\n");
  CliProcess none({"ports", "--probe", "/nonexistent/tty"});
  EXPECT_EQ(none.Finish(), kExitNoDevice);
  CliProcess misuse({"ports", sim.ptyPath()});
  EXPECT_EQ(misuse.Finish(), kExitUsage);
  // rfind from position 0 matches only at the start, so the usage message must open the error
  // output, with anything allowed after it.
  EXPECT_EQ(misuse.Err().rfind("talvexupdate-cli: no arguments expected without --probe\n", 0), 0u) << misuse.Err();
}

}  // namespace
