// The cable pulled in every phase of an operation, at the product's read
// time-outs: the operation ends with the connection-lost box, without waiting
// on a port that is gone and without spinning on it, and the same port name
// can be activated again.
//
// Why CPU time and call counts rather than a stopwatch: on a loaded 2-core
// machine the process can be descheduled for a good part of a second, so wall
// time says little; CPU time does not grow while the process waits or is
// descheduled, and grows about one second per second while it spins. After the
// device's last byte the tool has only a few boxes and a purge left to do
// (milliseconds), so 0.5 s of CPU is far above that and far below what a loop
// on a dead port would burn before anyone noticed. The end "within two
// seconds" follows from the second check: once the port has reported the device
// gone, no read or write may wait out a time-out (each returns at once), and
// only a handful of calls may follow.
#include <time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "operation_fixture.h"
#include "support/forwarding_port.h"
#include "update/upload_session.h"

namespace e2e {
namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The port as the operation uses it, watched: the CPU time at its last call
// that moved a byte, and the calls after the first that reported the device gone.
class WatchedPort final : public testsupport::ForwardingPort {
 public:
  using ForwardingPort::ForwardingPort;
  platform::IoResult Read(uint8_t* buffer, size_t n) override { return Watch(ForwardingPort::Read(buffer, n)); }
  platform::IoResult Write(const uint8_t* data, size_t n) override { return Watch(ForwardingPort::Write(data, n)); }
  platform::IoResult DiscardInput() override { return Watch(ForwardingPort::DiscardInput()); }

  struct Record {
    double lastTrafficCpu = 0;
    bool gone = false;
    int callsAfterGone = 0;
    int waitsAfterGone = 0;  // calls after it that did not report the device gone at once
  };
  std::shared_ptr<Record> record = std::make_shared<Record>();

 private:
  platform::IoResult Watch(platform::IoResult result) {
    if (record->gone) {
      ++record->callsAfterGone;
      if (!result.disconnected) ++record->waitsAfterGone;
    } else if (result.disconnected) {
      record->gone = true;
    }
    if (result.transferred > 0) record->lastTrafficCpu = ProcessCpuSeconds();
    return result;
  }
};

struct UnplugRow {
  const char* phase;
  Worker worker;
  std::vector<std::string> sim;
  Outcome outcome;
  std::string message;
};

// clang-format off
const std::vector<UnplugRow> kPhases = {
  // phase                          | worker                   | simulator                    | outcome          | final message
  {"the handshake",                   Worker::LowSegments,          {"--hangup-at-request", "1"},  Outcome::NoDevice,     serial::kMsgConnectionLost},
  {"the information packet",          Worker::LowSegments,          {"--hangup-in", "packet"},     Outcome::NoDevice,     serial::kMsgConnectionLost},
  {"the frames",                      Worker::LowSegments,          {"--hangup-after", "100"},     Outcome::Terminated,   upload::kTalvexUnitTexts.terminated},
  {"the programming wait",            Worker::LowSegments,          {"--hangup-after", "1026"},    Outcome::Terminated,   upload::kTalvexUnitTexts.terminated},
  {"the restart wait",                Worker::LowSegmentsAndDevice, {"--hangup-after", "1027"},    Outcome::Terminated,   upload::kTalvexUnitTexts.terminated},
  {"the verification prelude",        Worker::DeviceVerifying,      {"--hangup-at-request", "2"},  Outcome::Terminated,   upload::kTalvexUnitTexts.terminated},
  {"the serial number exchange",      Worker::SerialNumber,         {"--hangup-in", "serial"},     Outcome::SerialFailed, serial::kMsgConnectionLost},
  {"the unformatted lines",           Worker::Unformatted,          {"--hangup-after", "10"},      Outcome::Terminated,
   "File transfer not completed successfully.  Upload will have to be restarted."},
};
// clang-format on

class Unplugging : public OperationFixture {};

TEST_F(Unplugging, EveryPhaseEndsWithTheConnectionLostBoxWithoutWaitingOrSpinning) {
  for (const UnplugRow& row : kPhases) {
    SCOPED_TRACE(row.phase);
    const WorkerSetup setup = SetupOf(row.worker);
    Load(setup.file);
    std::shared_ptr<WatchedPort::Record> watch;
    wrapPort = [&watch](std::unique_ptr<platform::SerialPort> port) {
      auto watched = std::make_unique<WatchedPort>(std::move(port));
      watch = watched->record;
      return std::unique_ptr<platform::SerialPort>(std::move(watched));
    };
    std::vector<std::string> args = setup.device;
    args.insert(args.end(), row.sim.begin(), row.sim.end());
    const OperationRun run = RunOperation(setup.mode, args);
    const double cpuAfterLastByte = ProcessCpuSeconds() - watch->lastTrafficCpu;

    EXPECT_EQ(OutcomeName(run.outcome()), std::string(OutcomeName(row.outcome)));
    EXPECT_EQ(run.finalMessage(), row.message);
    // The cable is named once, and is the first thing said after the device went.
    EXPECT_EQ(std::count(run.boxes.begin(), run.boxes.end(), serial::kMsgConnectionLost), 1);
    EXPECT_TRUE(watch->gone);
    EXPECT_EQ(watch->waitsAfterGone, 0);
    EXPECT_LE(watch->callsAfterGone, 2);
    EXPECT_LT(cpuAfterLastByte, 0.5);
    EXPECT_EQ(run.calls.back(), "Refresh");
    EXPECT_FALSE(run.progressLeftOpen);
    EXPECT_EQ(ActivateAgain(), "");
  }
}

}  // namespace
}  // namespace e2e
