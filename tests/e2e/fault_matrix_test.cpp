// Every worker, the unformatted send and the serial number programming, each
// against the faults the simulator can inject where they apply, as one table:
// how the operation ends, the last thing the operator is told, the command
// line's exit status for it, and the boxes before it. Every row also checks that
// the controls are given back and the port can be activated again, that a
// completed transfer left the device with the image sent, and that nothing else
// ever claims to have completed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "final_messages.h"
#include "operation_fixture.h"

namespace e2e {
namespace {

// The final message of a completed unformatted send, the record count included.
const std::string kSent64 = "File transfer completed successfully.\n  Number of records written to device:  66";
// The final message of every unformatted row that ends Terminated, whatever the fault.
const std::string kNotSent = "File transfer not completed successfully.  Upload will have to be restarted.";
// Short names for the shared messages, so each row of the table fits on one line.
const std::string kSilent = serial::kNotRespondingPrompt;
const std::string kNoDevice = kMsgConnectionError;
const std::string kCancelled = kMsgUpdateCancelled;
const std::string kBadSum = kMsgChecksumIncorrect;
const std::string kShort = kMsgNotEnoughBytes;
const std::string kNoParameters = kMsgMissingParameters;
const std::string kProgrammed = kMsgSerialProgrammed;
// The box shown before the device information dialog in the rows where the operator cancels it,
// for both the LowSegments worker and the serial number worker.
const std::string kNoSerialNumber =
    "If Talvex Unit has not had a serial number programmed.  It cannot be used until it has one.  \nPlease contact "
    "Quarrow Corporation Technical Support for assistance.";
// Shown before the compatibility question. Refusing it ends the row as Declined with exit status
// 4.
const std::string kNotNewer =
    "This hex file contains firmware that is older than or equivalent to your current firmware.\nAre you sure you "
    "would like to reprogram this product?";
// Shown for a device of another type. That row ends as Refused with exit status 5, without any
// question being asked.
const std::string kNotForProduct =
    "This hex file does not contain firmware for this product.\nPlease contact Quarrow Corporation Technical Support "
    "for the correct firmware for this product.";
// The block error boxes. Each fail-block row expects its code's box exactly once and still ends
// Completed, so one failed block is reported and the transfer then goes on to finish.
const std::string kF6 = "Error updating block:\n\nError Code: F6(Erase Error)";
const std::string kF7 = "Error updating block:\n\nError Code: F7(Programming Error)";
const std::string kF8 = "Error updating block:\n\nError Code: F8(Block Checking Error)";
const std::string kSerialF7 = "Error Setting Serial Number:\n\nError Code: F7(Programming Error)";

using Boxes = std::vector<std::string>;
// n copies of one box. For example, Times(3, kBadSum) expects the checksum box three times in a
// row, and Times(6, kNoParameters) expects six identical boxes before the run gives up.
Boxes Times(int n, const std::string& box) { return Boxes(static_cast<size_t>(n), box); }

// One row of the table: the worker, the fault flags for its simulator, and everything the operator
// must see and the command line must return.
struct MatrixRow {
  const char* name;
  Worker worker;
  std::vector<std::string> sim;  // the fault, added to the worker's device
  Outcome outcome;
  std::string message;  // the last box
  int exitStatus;
  Boxes before;  // every box before the last, in order
  // Only the rows about the device information dialog or the compatibility question answer any
  // other way.
  Operator answers = Operator::AgreesToAll;
  // 0 passes no shorter timeout, so the run keeps its usual wait. The silent rows give 20 ms, so
  // the wait for an answer that never comes ends quickly.
  uint32_t readTimeoutMs = 0;  // shortened only where the device falls silent
  // A second device run on the same loaded file right after, with the same expectations.
  std::vector<std::string> secondDevice = {};
};

using W = Worker;
using O = Outcome;
using A = Operator;

// clang-format off
const std::vector<MatrixRow> kMatrix = {
  // name                                  | worker                | simulator                         | outcome       | final message     | exit | boxes before
  {"F6 at the first block",                 W::Device,               {"--fail-block", "1:F6"},           O::Completed,   kCompleted,          0, {kF6}},
  {"F7 at a middle block",                  W::Device,               {"--fail-block", "4:F7"},           O::Completed,   kCompleted,          0, {kF7}},
  {"F8 at the last block",                  W::Device,               {"--fail-block", "8:F8"},           O::Completed,   kCompleted,          0, {kF8}},
  {"0xF5 to every 7th frame",               W::Device,               {"--nak-every", "7"},               O::Completed,   kCompleted,          0, {}},
  {"noise between answers",                 W::Device,               {"--noise"},                        O::Completed,   kCompleted,          0, {}},
  {"silent after frame 600",                W::Device,               {"--silent-after", "600"},          O::Terminated,  kTerminated,         1, {kSilent}, A::AgreesToAll, 20},
  {"0x1C at frame 600",                     W::Device,               {"--end-with-1c-at", "600"},        O::Terminated,  kTerminated,         1, {}},
  {"hang-up during the frames",             W::Device,               {"--hangup-after", "600"},          O::Terminated,  kTerminated,         1, {kLost}},
  {"hang-up in the programming wait",       W::Device,               {"--hangup-after", "1026"},         O::Terminated,  kTerminated,         1, {kLost}},
  {"a second device, the file not reloaded", W::Device,              {"--serial", "FIRST-0001"},         O::Completed,   kCompleted,          0, {}, A::AgreesToAll, 0, {"--serial", "SECOND-0002"}},
  {"hang-up in the restart wait",           W::DeviceVerifying,      {"--hangup-after", "8209"},         O::Terminated,  kTerminated,         1, {kLost}},
  {"hang-up in the verification prelude",   W::DeviceVerifying,      {"--hangup-at-request", "2"},       O::Terminated,  kTerminated,         1, {kLost}},

  {"F7 at the first block",                 W::Console,              {"--fail-block", "1:F7"},           O::Completed,   kConsoleCompleted,   0, {kF7}},
  {"F8 at a middle block",                  W::Console,              {"--fail-block", "2:F8"},           O::Completed,   kConsoleCompleted,   0, {kF8}},
  {"F6 at the last block",                  W::Console,              {"--fail-block", "4:F6"},           O::Completed,   kConsoleCompleted,   0, {kF6}},
  {"0xF5 to every 5th frame",               W::Console,              {"--nak-every", "5"},               O::Completed,   kConsoleCompleted,   0, {}},
  {"noise between answers",                 W::Console,              {"--noise"},                        O::Completed,   kConsoleCompleted,   0, {}},
  {"silent after frame 300",                W::Console,              {"--silent-after", "300"},          O::Terminated,  kConsoleTerminated,  1, {kSilent}, A::AgreesToAll, 20},
  {"0x1C at frame 300",                     W::Console,              {"--end-with-1c-at", "300"},        O::Terminated,  kConsoleTerminated,  1, {}},
  {"hang-up during the frames",             W::Console,              {"--hangup-after", "300"},          O::Terminated,  kConsoleTerminated,  1, {kLost}},
  {"hang-up in the last programming wait",  W::Console,              {"--hangup-after", "4104"},         O::Terminated,  kConsoleTerminated,  1, {kLost}},
  // The console button makes one attempt at the line's rate.
  {"a bad packet sum once",                 W::Console,              {"--bad-packet-sum-once"},          O::Completed,   kConsoleCompleted,   0, {kBadSum}},
  {"bad packet sums three times",           W::Console,              {"--bad-packet-sum", "3"},          O::NoDevice,    kNoDevice,           3, Times(3, kBadSum)},
  {"a parameter count of 0x80",             W::Console,              {"--param-count", "80"},            O::NoDevice,    kNoDevice,           3, Times(3, kNoParameters)},
  {"a packet cut short",                    W::Console,              {"--cut-packet", "block"},          O::Completed,   kConsoleCompleted,   0, {kShort}},
  {"hang-up at the request",                W::Console,              {"--hangup-at-request", "1"},       O::NoDevice,    kLost,               3, {}},
  {"hang-up in the information packet",     W::Console,              {"--hangup-in", "packet"},          O::NoDevice,    kLost,               3, {}},

  {"F8 at the first block",                 W::LowSegments,          {"--fail-block", "1:F8"},           O::Completed,   kCompleted,          0, {kF8}},
  {"F6 at a middle block",                  W::LowSegments,          {"--fail-block", "2:F6"},           O::Completed,   kCompleted,          0, {kF6}},
  {"F7 at the last block",                  W::LowSegments,          {"--fail-block", "3:F7"},           O::Completed,   kCompleted,          0, {kF7}},
  {"0xF5 to every 11th frame",              W::LowSegments,          {"--nak-every", "11"},              O::Completed,   kCompleted,          0, {}},
  {"noise between answers",                 W::LowSegments,          {"--noise"},                        O::Completed,   kCompleted,          0, {}},
  {"silent after frame 100",                W::LowSegments,          {"--silent-after", "100"},          O::Terminated,  kTerminated,         1, {kSilent}, A::AgreesToAll, 20},
  {"0x1C at frame 100",                     W::LowSegments,          {"--end-with-1c-at", "100"},        O::Terminated,  kTerminated,         1, {}},
  {"hang-up during the frames",             W::LowSegments,          {"--hangup-after", "100"},          O::Terminated,  kTerminated,         1, {kLost}},
  {"hang-up in the programming wait",       W::LowSegments,          {"--hangup-after", "1026"},         O::Terminated,  kTerminated,         1, {kLost}},
  // The device button tries 38400, then 9600 baud.
  {"a bad packet sum once",                 W::LowSegments,          {"--bad-packet-sum-once"},          O::Completed,   kCompleted,          0, {kBadSum}},
  {"bad packet sums three times",           W::LowSegments,          {"--bad-packet-sum", "3"},          O::Completed,   kCompleted,          0, Times(3, kBadSum)},
  {"a parameter count of 0x80",             W::LowSegments,          {"--param-count", "80"},            O::NoDevice,    kNoDevice,           3, Times(6, kNoParameters)},
  {"a packet cut short",                    W::LowSegments,          {"--cut-packet", "params"},         O::Completed,   kCompleted,          0, {kNoParameters}},
  {"hang-up at the request",                W::LowSegments,          {"--hangup-at-request", "1"},       O::NoDevice,    kLost,               3, {}},
  {"hang-up in the information packet",     W::LowSegments,          {"--hangup-in", "packet"},          O::NoDevice,    kLost,               3, {}},
  {"the device information dialog cancelled", W::LowSegments,        {},                                 O::Declined,    kCancelled,          4, {kNoSerialNumber}, A::CancelsTheDialog},
  {"the compatibility question refused",    W::LowSegments,          {"--firmware", "4L0"},              O::Declined,    kCancelled,          4, {kNotNewer}, A::RefusesCompatibility},
  {"a file not for this product",           W::LowSegments,          {"--type", "VWX"},                  O::Refused,     kCancelled,          5, {kNotForProduct}},

  {"F6 at the first block",                 W::LowSegmentsAndDevice, {"--fail-block", "1:F6"},           O::Completed,   kCompleted,          0, {kF6}},
  {"F7 at a middle block",                  W::LowSegmentsAndDevice, {"--fail-block", "3:F7"},           O::Completed,   kCompleted,          0, {kF7}},
  {"F8 at the last block",                  W::LowSegmentsAndDevice, {"--fail-block", "5:F8"},           O::Completed,   kCompleted,          0, {kF8}},
  {"0xF5 to every 13th frame",              W::LowSegmentsAndDevice, {"--nak-every", "13"},              O::Completed,   kCompleted,          0, {}},
  {"noise between answers",                 W::LowSegmentsAndDevice, {"--noise"},                        O::Completed,   kCompleted,          0, {}},
  {"hang-up between the phases",            W::LowSegmentsAndDevice, {"--hangup-after", "1027"},         O::Terminated,  kTerminated,         1, {kLost}},

  {"F7 at the first block",                 W::ConsoleAndDevice,     {"--fail-block", "1:F7"},           O::Completed,   kCompleted,          0, {kF7}},
  {"F8 at a middle block",                  W::ConsoleAndDevice,     {"--fail-block", "5:F8"},           O::Completed,   kCompleted,          0, {kF8}},
  {"F6 at the last block",                  W::ConsoleAndDevice,     {"--fail-block", "8:F6"},           O::Completed,   kCompleted,          0, {kF6}},
  {"0xF5 to every 17th frame",              W::ConsoleAndDevice,     {"--nak-every", "17"},              O::Completed,   kCompleted,          0, {}},
  {"noise between answers",                 W::ConsoleAndDevice,     {"--noise"},                        O::Completed,   kCompleted,          0, {}},
  {"hang-up between the phases",            W::ConsoleAndDevice,     {"--hangup-after", "4105"},         O::Terminated,  kTerminated,         1, {kLost}},

  {"every line taken",                      W::Unformatted,          {},                                 O::Completed,   kSent64,             0, {}},
  {"silent after line 10",                  W::Unformatted,          {"--silent-after", "10"},           O::Terminated,  kNotSent,            1, {kSilent}, A::AgreesToAll, 20},
  {"0x1C at line 10",                       W::Unformatted,          {"--end-with-1c-at", "10"},         O::Terminated,  kNotSent,            1, {}},
  {"hang-up during the lines",              W::Unformatted,          {"--hangup-after", "10"},           O::Terminated,  kNotSent,            1, {kLost}},

  {"the number taken",                      W::SerialNumber,         {},                                 O::SerialProgrammed, kProgrammed,    0, {}},
  {"F7 to the number",                      W::SerialNumber,         {"--fail-serial", "F7"},            O::SerialFailed, kSerialF7,          6, {}},
  {"hang-up at the request",                W::SerialNumber,         {"--hangup-at-request", "1"},       O::NoDevice,    kLost,               3, {}},
  {"hang-up in the serial number exchange", W::SerialNumber,         {"--hangup-in", "serial"},          O::SerialFailed, kLost,              6, {}},
  {"the device information dialog cancelled", W::SerialNumber,       {},                                 O::Declined,    kCancelled,          4, {kNoSerialNumber}, A::CancelsTheDialog},
};
// clang-format on

class FaultMatrix : public OperationFixture {
 protected:
  // device is the row's fault flags, or its second device, appended to the worker's own simulator
  // flags. Check is the same for both, so the second run must meet the row's expectations too.
  void Check(const MatrixRow& row, const std::vector<std::string>& device) {
    const WorkerSetup setup = SetupOf(row.worker);
    std::vector<std::string> args = setup.device;
    args.insert(args.end(), device.begin(), device.end());
    const OperationRun run = RunOperation(setup.mode, args, row.answers, row.readTimeoutMs);

    // Comparing names makes a failure print readable outcomes rather than enum values.
    EXPECT_EQ(OutcomeName(run.outcome()), std::string(OutcomeName(row.outcome)));
    EXPECT_EQ(run.finalMessage(), row.message);
    // Across the table the exit status follows the outcome: 0 completed or serial programmed, 1
    // terminated, 3 no device, 4 declined, 5 refused, 6 serial failed.
    EXPECT_EQ(run.exitStatus(), row.exitStatus);
    EXPECT_EQ(run.earlierBoxes(), row.before);

    // The controls are given back, and nothing is left running or shown as running.
    std::map<std::string, std::string> last;
    // Each recorded call is "Name argument". Keeping the last argument per name gives the final
    // state of each control. Calls without an argument, such as Refresh, are skipped.
    for (const std::string& call : run.calls) {
      if (const auto space = call.find(' '); space != std::string::npos) last[call.substr(0, space)] = call.substr(space + 1);
    }
    // The map must equal exactly these four entries. A control left at "0", or any other call with
    // an argument made during the run, fails the row.
    EXPECT_EQ(last, (std::map<std::string, std::string>{{"EnableActivatePort", "1"},
                                                        {"EnableFileButtons", "1"},
                                                        {"EnableLoadHex", "1"},
                                                        {"EnableUpdateButtons", "1"}}));
    EXPECT_TRUE(run.checkDeviceEnabled);
    ASSERT_FALSE(run.calls.empty());
    // The last call is Refresh, after every control has been set.
    EXPECT_EQ(run.calls.back(), "Refresh");
    EXPECT_FALSE(run.progressLeftOpen);
    // A worker pointer left behind would mean the document still counts an operation as running.
    EXPECT_EQ(doc.m_pWorker.load(), nullptr);
    // ActivateAgain must return an empty string, which is the row's check that the port can be
    // activated again.
    EXPECT_EQ(ActivateAgain(), "");

    // Completed rows compare the image the simulator holds with the one sent. The serial number
    // rows check the number the simulator reports it was given.
    if (row.outcome == Outcome::Completed) {
      EXPECT_EQ(run.image, SentImage()) << "the device does not hold the image sent";
    } else if (row.outcome == Outcome::SerialProgrammed) {
      EXPECT_EQ(run.report["serial_number"], "TV-0000042");
    } else {
      // Every other outcome must not claim completion anywhere: not in a box, a progress text or
      // the log.
      for (const std::string& box : run.boxes) EXPECT_FALSE(SaysCompleted(box)) << box;
      for (const std::string& text : run.progressTexts) EXPECT_FALSE(SaysCompleted(text)) << text;
      EXPECT_FALSE(SaysCompleted(run.log)) << run.log;
      // The transfer counters are checked only when a worker was started for this run.
      if (run.result == UpdateResult::WorkerStarted) {
        EXPECT_NE(run.transfer.outcome, OVTransferCounters::Outcome::Completed);
      }
    }
  }
};

TEST_F(FaultMatrix, EveryRowEndsAsTheTableSays) {
  for (const MatrixRow& row : kMatrix) {
    SCOPED_TRACE(std::string(WorkerName(row.worker)) + " | " + row.name);
    // The worker's file is loaded once per row. A second device then runs Check on that same load,
    // without loading the file again.
    Load(SetupOf(row.worker).file);
    Check(row, row.sim);
    if (!row.secondDevice.empty()) {
      SCOPED_TRACE("the second device");
      Check(row, row.secondDevice);
    }
  }
}

}  // namespace
}  // namespace e2e
