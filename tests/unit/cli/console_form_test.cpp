// The command line's progress line: the run's fraction, elapsed and remaining
// time within the terminal's width, and a line of its own for every message.
#include "cli/console_form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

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

}  // namespace
