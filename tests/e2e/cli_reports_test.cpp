// What `device` and `update` report when they get no further than the file,
// the port or the handshake: one JSON object whatever happened, with the
// outcome and the reason the operator was given, and the port's refusal in
// words (the open's log lines with --verbose).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli_run.h"
#include "devsim_process.h"
#include "platform/serial/serial_port.h"
#include "serial/open_port.h"
#include "support/samples.h"

namespace {

using e2e::Cli;
using e2e::CliRun;

using testsupport::Sample;

std::string HeldReason(const std::string& pty) {
  return "Access to " + pty + " was denied: another program holds the port open for its exclusive use.";
}

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    // A device that answers at no rate the tool tries.
    sim = std::make_unique<e2e::DevsimProcess>(TALVEX_DEVSIM, std::vector<std::string>{"--only-baud", "1200"});
    ASSERT_FALSE(sim->ptyPath().empty());
    serial::SetReadTimeoutOverride(30);
  }
  void TearDown() override { serial::SetReadTimeoutOverride(0); }

  // The same run as `device` and as `update`.
  std::vector<std::vector<std::string>> Both(const std::string& port, const std::string& file) const {
    return {{"device", "--port", port, "--file", file, "--yes", "--json"},
            {"update", "--port", port, file, "--yes", "--json"}};
  }

  std::unique_ptr<e2e::DevsimProcess> sim;
};

TEST_F(Reports, OneObjectWithTheOutcomeAndTheReasonWhereverTheRunStopped) {
  const std::string pty = sim->ptyPath();
  // Held by another opener for the whole test: the flock excludes us, root or not.
  platform::PortOpenResult other = platform::OpenSerialPort(pty);
  ASSERT_EQ(other.error, 0u);
  struct Row {
    const char* name;
    std::string port;
    std::string file;
    int status;
    const char* outcome;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"no such file", pty, "/nonexistent/firmware.hex", kExitNoFile, "no file", "No such file or directory"},
      {"not a hex file", pty, Sample("broken-no-eof.hex"), kExitNoFile, "no file", "Unexpected file format."},
      {"no such port", "/nonexistent/tty", Sample("device.hex"), kExitNoDevice, "no port",
       "The system cannot find the device specified"},
      {"port held by another program", pty, Sample("device.hex"), kExitNoDevice, "no port", HeldReason(pty)},
  };
  for (const Row& row : rows) {
    for (const auto& args : Both(row.port, row.file)) {
      SCOPED_TRACE(std::string(row.name) + ", " + args[0]);
      const CliRun run = Cli(args);
      EXPECT_EQ(run.status, row.status) << run.err;
      const auto report = nlohmann::json::parse(run.out);
      EXPECT_EQ(report["outcome"], row.outcome);
      EXPECT_EQ(report["reason"], row.reason);
      EXPECT_EQ(report["exit_status"], row.status);
      EXPECT_EQ(report["port"], row.port);
      EXPECT_TRUE(report["device"].is_null());
      EXPECT_TRUE(report["baud"].is_null());
    }
  }
  // The refusal's reason, not just "denied", on the error stream too.
  const CliRun held = Cli({"update", "--port", pty, Sample("device.hex")});
  EXPECT_EQ(held.err, "talvexupdate-cli: cannot open the port " + pty + ": " + HeldReason(pty) + "\n");
  EXPECT_EQ(held.out, "");
}

TEST_F(Reports, NoDeviceNamesTheConnectionError) {
  for (const auto& args : Both(sim->ptyPath(), Sample("device.hex"))) {
    SCOPED_TRACE(args[0]);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, kExitNoDevice) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["outcome"], "no device");
    EXPECT_EQ(report["reason"], "Connection error!\n Please reset power and try again!\n ");
  }
}

TEST_F(Reports, VerboseShowsWhatTheOpenLogged) {
  {
    platform::PortOpenResult other = platform::OpenSerialPort(sim->ptyPath());
    ASSERT_EQ(other.error, 0u);
    const CliRun refused = Cli({"update", "--port", sim->ptyPath(), Sample("device.hex"), "--verbose"});
    EXPECT_EQ(refused.err, HeldReason(sim->ptyPath()) + "\ntalvexupdate-cli: cannot open the port " + sim->ptyPath() +
                               ": " + HeldReason(sim->ptyPath()) + "\n");
  }
  // A pseudo-terminal has no low-latency mode: the open says so in the log.
  const CliRun opened = Cli({"update", "--port", sim->ptyPath(), Sample("device.hex"), "--verbose", "--yes", "--mode",
                             "matrix"});
  EXPECT_EQ(opened.status, kExitRefused);
  EXPECT_EQ(opened.err.rfind(sim->ptyPath() + " does not take low-latency mode (", 0), 0u) << opened.err;
}

}  // namespace
