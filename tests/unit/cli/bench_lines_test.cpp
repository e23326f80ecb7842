// The lines of a several-port run, built from what each device's run hands
// over: its progress lines, its device information on standard error and its
// closing report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/bench_board.h"
#include "cli/exit_status.h"
#include "cli/progress_events.h"

namespace {

// The range runs from 1 to 8209, so the percentage is (pos - 1) / 8208. For example, pos 2053
// gives 2052/8208 = 25%, pos 2100 gives about 25.6% and shows as 25%, and 8209 gives 100%.
ProgressState Progress(bool active, long long pos, const std::string& text) {
  ProgressState state;
  state.active = active;
  state.low = 1;
  state.high = 8209;
  state.pos = pos;
  state.text = text;
  return state;
}

TEST(ProgressStateLine, IsOneLineThatReadsBackTheSame) {
  const ProgressState sent = Progress(true, 4105, "Sending OVHex File : Block 5/8,  Page 1/64,  Record 1/16,  Try: 1");
  const std::string line = ProgressStateLine(sent);
  // The encoded state is exactly one line: its only newline is its last character.
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  const auto read = ParseProgressStateLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->active, sent.active);
  EXPECT_EQ(read->low, sent.low);
  EXPECT_EQ(read->high, sent.high);
  EXPECT_EQ(read->pos, sent.pos);
  EXPECT_EQ(read->text, sent.text);
  // Ordinary output such as a cancellation message does not parse as progress. This lets a reader
  // tell progress lines from messages in the same stream.
  EXPECT_FALSE(ParseProgressStateLine("Update has been cancelled").has_value());
}

TEST(DeviceLine, FollowsTheRunFromConnectingToItsOutcome) {
  DeviceLine line;
  line.port = "/dev/ttyUSB1";
  // The first width is the port column and the second is the device-type column, each followed by
  // two spaces. For example, "/dev/ttyUSB1" takes 12 characters plus 2 of padding, then 2 spaces.
  const DeviceLineWidths widths{14, 19};
  struct Step {
    ProgressState progress;
    const char* expected;
  };
  // The state word comes from the progress text: "Attempting to communicate" shows connecting,
  // "Sending" shows sending, and "Waiting ... program" shows programming. "Block 1 ID" is shown as
  // just "Block 1".
  const std::vector<Step> steps = {
      {Progress(true, 2, "Attempting to communicate with Talvex Unit..."),
       "/dev/ttyUSB1    -                    -                                         connecting"},
      {Progress(true, 1, "Sending OVHex File : Block 1 ID,  Try: 1"),
       "/dev/ttyUSB1    -                    -             Block 1                 0%  sending"},
      {Progress(true, 2053, "Sending OVHex File : Block 2/8,  Page 1/64,  Record 1/16,  Try: 1"),
       "/dev/ttyUSB1    -                    -             Block 2/8 Page 1/64    25%  sending"},
      {Progress(true, 2100, "Waiting for Talvex Unit to program block.  Timeout: 60 seconds"),
       "/dev/ttyUSB1    -                    -             Block 2/8 Page 1/64    25%  programming"},
      // The end of a run carries its last place, though not a state of its own.
      {Progress(false, 8209, "Sending OVHex File : Block 8/8,  Page 64/64,  Record 16/16,  Try: 1"),
       "/dev/ttyUSB1    -                    -             Block 8/8 Page 64/64  100%  programming"},
  };
  for (const Step& step : steps) {
    // Every step is applied to the same line, so earlier values carry over. The waiting message
    // names no block, so the place from the step before stays on the line.
    ApplyProgress(line, step.progress);
    EXPECT_EQ(DeviceLineText(line, widths), step.expected) << step.progress.text;
  }
  // Only the first column after the label becomes the device type; the columns after it are
  // ignored.
  ApplyErrorLine(line, "Device Type:       Talvex User Station   Talvex User Station     yes");
  ApplyErrorLine(line, "Serial Number:     12345678");
  EXPECT_EQ(line.deviceType, "Talvex User Station");
  EXPECT_EQ(line.serialNumber, "12345678");
  ApplyErrorLine(line, "Serial Number:     <none>");
  EXPECT_EQ(line.serialNumber, "12345678");
}

TEST(DeviceLine, EndsWithTheReportsOutcomeAndReason) {
  struct Row {
    nlohmann::json report;
    const char* expected;
  };
  // The report's outcome sets the state, and a completed outcome gives 100%. A newline in the
  // reason becomes a space, so the text stays on one line. A null or absent device leaves "-" in
  // its columns. A cancelled outcome with the refused exit status is shown as "refused".
  const std::vector<Row> rows = {
      {{{"outcome", "completed"}, {"exit_status", kExitOk}, {"reason", nullptr},
        {"device", {{"device_type_name", "Talvex User Station"}, {"serial_number", "12345678"}}}},
       "COM3  Talvex User Station  12345678                            100%  completed"},
      {{{"outcome", "terminated"}, {"exit_status", kExitFailed}, {"reason", "Transmission Terminated.\nPower off"},
        {"device", nullptr}},
       "COM3  -                    -                                         terminated: Transmission Terminated. Power off"},
      // A file the device information refused: the one-port report's "cancelled" with status 5.
      {{{"outcome", "cancelled"}, {"exit_status", kExitRefused}, {"reason", "Update has been cancelled"}},
       "COM3  -                    -                                         refused: Update has been cancelled"},
  };
  for (const Row& row : rows) {
    DeviceLine line;
    line.port = "COM3";
    ApplyReport(line, row.report);
    // A port width of 4 exactly fits "COM3", so the port column has no padding before its two
    // spaces.
    EXPECT_EQ(DeviceLineText(line, DeviceLineWidths{4, 19}), row.expected) << row.report.dump();
  }
}

}  // namespace
