// The command line's progress line: the run's fraction, elapsed and remaining
// time within the terminal's width, and a line of its own for every message.
#include "cli/console_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/handed_over_state.h"
#include "support/scripting_host.h"

namespace {

using std::chrono::seconds;

class ConsoleFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetColumns([this] { return columns; });
    form.SetClock([this] { return std::chrono::steady_clock::time_point(now); });
  }
  // The line as the terminal shows it last: after the last carriage return, without the clearing code.
  std::string ShownLine() const {
    std::string text = err.str();
    text = text.substr(text.rfind('\r') + 1);
    const size_t clear = text.find("\033[K");
    return clear == std::string::npos ? text : text.substr(0, clear);
  }

  std::ostringstream err;
  ConsoleForm form{err, true};
  int columns = 80;
  std::chrono::steady_clock::duration now{};
};

TEST_F(ConsoleFormTest, TheLineShowsTheFractionElapsedAndRemainingTime) {
  // 80 columns: a bar of 19, a quarter of what the line may take.
  form.BeginProgress(1, 101, "Sending OVHex File...", 1);
  EXPECT_EQ(ShownLine(), "Sending OVHex File... [" + std::string(19, '.') + "]   0%  0:00 elapsed, -:-- left");
  now = seconds(30);
  form.SetProgressPos(26, "Block 2/8");
  EXPECT_EQ(ShownLine(), "Block 2/8 [####" + std::string(15, '.') + "]  25%  0:30 elapsed, 1:30 left");
  now = seconds(3700);
  form.SetProgressPos(101, std::string());
  EXPECT_EQ(ShownLine(), "Block 2/8 [" + std::string(19, '#') + "] 100%  1:01:40 elapsed, 0:00 left");
}

TEST_F(ConsoleFormTest, TheLineFitsTheTerminal) {
  form.BeginProgress(0, 100, "Sending OVHex File : Block 3/8,  Page 12/64,  Record 7/16,  Try:1", 1);
  now = seconds(10);
  form.SetProgressPos(50, std::string());
  for (const int width : {120, 80, 60, 40, 24, 10}) {
    SCOPED_TRACE(width);
    columns = width;
    form.SetProgressPos(51, std::string());
    form.SetProgressPos(50, std::string());
    const std::string line = ShownLine();
    EXPECT_LT(static_cast<int>(line.size()), width);
    EXPECT_NE(line.find("50%"), std::string::npos) << line;
  }
}

// A message while the line is open starts on a line of its own; the bar goes on below it.
TEST_F(ConsoleFormTest, AMessageEndsTheBarsLineFirst) {
  form.BeginProgress(0, 100, "Sending OVHex File...", 1);
  form.SetProgressPos(99, "Waiting");
  err << "Transmission completed!\n";
  const std::string text = err.str();
  EXPECT_NE(text.find("left\033[K\nTransmission completed!\n"), std::string::npos) << text;
  // Nothing more to end once the message has its line.
  err << "Second line\n";
  EXPECT_NE(err.str().find("completed!\nSecond line\n"), std::string::npos);
  form.SetProgressPos(100, std::string());
  EXPECT_TRUE(form.EndProgress());
  EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\033[K");
}

TEST_F(ConsoleFormTest, WithoutATerminalNothingIsDrawnAndTheStreamIsUntouched) {
  std::ostringstream plain;
  {
    ConsoleForm quiet(plain, false);
    quiet.BeginProgress(0, 10, "Loading Hex File...", 1);
    quiet.SetProgressPos(5, "half");
    plain << "message\n";
    quiet.EndProgress();
  }
  EXPECT_EQ(plain.str(), "message\n");
}

// A worker's reports do not wait for the UI thread, which draws the bar at its
// own pace: never over a line the worker has begun (a question), and with the
// run's end shown once the worker's end has been seen.
TEST(ConsoleFormHandOffTest, AWorkerReportsWithoutWaitingAndTheBarKeepsOffItsOpenLine) {
  testsupport::ScriptingHost host;
  platform::SetHost(&host);
  std::ostringstream err;
  {
    ConsoleForm form(err, true);
    form.SetColumns([] { return 80; });
    std::vector<std::string> lines;
    form.SetLog([&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(form.BeginProgress(0, 100, "Sending OVHex File...", 1));
    std::promise<void> asked;
    std::promise<void> answered;
    std::thread worker([&] {
      for (int i = 1; i <= 50; ++i) EXPECT_TRUE(form.SetProgressPos(i, "frame " + std::to_string(i)));
      err << "Go on? [y/N] " << std::flush;
      asked.set_value();
      answered.get_future().wait();
      EXPECT_TRUE(form.SetProgressPos(100, "after"));
      err << "Transmission completed!\n";
      EXPECT_TRUE(form.EndProgress());
      EXPECT_FALSE(form.SetProgressPos(100, "late"));
    });
    asked.get_future().wait();
    // The UI thread shows what it was handed: not over the open question.
    platform::ShowHandedOverState();
    const std::string atQuestion = err.str();
    EXPECT_EQ(atQuestion.substr(atQuestion.size() - 13), "Go on? [y/N] ");
    answered.set_value();
    worker.join();
    platform::ShowHandedOverState();
    std::vector<std::string> expected = {"Sending OVHex File..."};
    for (int i = 1; i <= 50; ++i) expected.push_back("frame " + std::to_string(i));
    expected.push_back("after");
    expected.push_back("INACTIVE MESSAGE: late");
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(form.IsActive());
  }
  // The run ended with its line cleared or already ended: the last output is the message's.
  const std::string text = err.str();
  EXPECT_EQ(text.substr(text.size() - 24), "Transmission completed!\n");
  platform::SetHost(nullptr);
}

}  // namespace
