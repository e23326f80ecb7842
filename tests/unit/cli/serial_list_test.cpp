// --serial-from's list: what a bad list says before anything is sent, the
// lines a number goes through, and runs at the same time (processes of their
// own, as a bench runs one process a device) never taking one number twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/serial_list.h"
#include "cli_fixture.h"

namespace {

using clitest::ReadText;
using clitest::WriteTemp;

// A fixed time makes the comments the list writes comparable as exact text.
constexpr const char* kTime = "2026-12-13T09:30:00Z";

SerialList FixedClock(const std::string& path) {
  SerialList list(path);
  list.SetClock([] { return std::string(kTime); });
  return list;
}

// The comment that replaces a reserved number's line, telling a reader what to check if it stays.
std::string ReservedLine(const std::string& number, const std::string& port) {
  return "# " + number + " reserved for " + port + " at " + kTime +
         ": the device has not confirmed it yet; if this line stays after that run ended, check the device before "
         "giving the number again";
}

TEST(SerialList, ABadLineIsReportedWithItsNumber) {
  struct Row {
    const char* name;
    std::string text;
    std::string problem;  // after "PATH line "
  };
  // A number inside a comment still counts as used, and leading blanks or CR line ends do not hide
  // a repeat.
  const std::vector<Row> rows = {
      {"too short", "# bench A\n\nTVX-0001\nTVX-01\n", "4: the serial number takes 8 to 12 characters, not 6"},
      {"too long", "TVX-000000001\n", "1: the serial number takes 8 to 12 characters, not 13"},
      {"not printable", "TVX-00\xC3\xA9""01\n",
       "1: the serial number takes printable ASCII characters only (letters, digits, punctuation and blanks)"},
      {"twice", "TVX-000101\r\nTVX-000102\r\n TVX-000101\r\n", "3: TVX-000101 is already on line 1"},
      {"already used", "# TVX-000101 programmed on COM3 at 2026-01-01T00:00:00Z\nTVX-000101\n",
       "2: TVX-000101 is already on line 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = WriteTemp("bad-list.txt", row.text);
    EXPECT_EQ(SerialList(path).Check(), path + " line " + row.problem);
  }
  // A UTF-8 byte-order mark, blank-only lines, surrounding blanks and an inner blank are all
  // accepted.
  const std::string good = WriteTemp("good-list.txt", "\xEF\xBB\xBF# ours\n\n   \n  TVX-000101  \nTVX 000102\n");
  EXPECT_EQ(SerialList(good).Check(), "");
  EXPECT_EQ(SerialList(good + ".missing").Check(), "cannot read " + good + ".missing: No such file or directory");
  // Checking an unreadable list leaves no lock file beside it.
  EXPECT_FALSE(std::filesystem::exists(good + ".missing.lock"));
}

// Reserve rewrites the first free number's line as a reserved comment at once, keeping its CR and
// ending the last line with a newline; MarkProgrammed, Release or MarkUnconfirmed then settle it.
TEST(SerialList, ANumberIsReservedThenProgrammedReleasedOrKeptOut) {
  const std::string path = WriteTemp("list.txt", "# bench A\nTVX-000101\r\n\nTVX-000102\nTVX-000103");
  SerialList first = FixedClock(path);
  std::string refusal;
  EXPECT_EQ(first.Reserve("/dev/ttyUSB0", refusal), "TVX-000101");
  EXPECT_EQ(ReadText(path), "# bench A\n" + ReservedLine("TVX-000101", "/dev/ttyUSB0") +
                                "\r\n\nTVX-000102\nTVX-000103\n");
  // A second run while the first one runs takes the next number.
  SerialList second = FixedClock(path);
  // The first reservation is already in the file, so a second object on the same path skips it.
  EXPECT_EQ(second.Reserve("COM4", refusal), "TVX-000102");
  EXPECT_EQ(first.MarkProgrammed(), "");
  // Release restores the number's line, while MarkProgrammed turns the reservation into a
  // programmed comment.
  EXPECT_EQ(second.Release(), "");
  EXPECT_EQ(ReadText(path), "# bench A\n# TVX-000101 programmed on /dev/ttyUSB0 at 2026-12-13T09:30:00Z\r\n\n"
                            "TVX-000102\nTVX-000103\n");
  // The released number is the next one given.
  SerialList third = FixedClock(path);
  EXPECT_EQ(third.Reserve("COM5", refusal), "TVX-000102");
  EXPECT_EQ(third.MarkUnconfirmed(), "");
  EXPECT_NE(ReadText(path).find("\n# TVX-000102 sent to COM5 at 2026-12-13T09:30:00Z, not confirmed: the device may "
                                "hold it; check the device before giving the number again\n"),
            std::string::npos);
  // The unconfirmed comment still passes Check.
  EXPECT_EQ(SerialList(path).Check(), "");
}

// The inner list is destroyed without Release, so its reserved line stays and a later Reserve gets
// nullopt with a refusal.
TEST(SerialList, AnExhaustedListOrAReservationLeftBehindGivesNoNumber) {
  const std::string path = WriteTemp("short-list.txt", "TVX-000101\n");
  {
    // A run that died holding its reservation: its number is never given again.
    SerialList died = FixedClock(path);
    std::string refusal;
    ASSERT_EQ(died.Reserve("COM3", refusal), "TVX-000101");
  }
  SerialList later(path);
  std::string refusal;
  EXPECT_EQ(later.Reserve("COM4", refusal), std::nullopt);
  EXPECT_EQ(refusal, "No serial number left in " + path + ": every number in it is used or reserved.");
  EXPECT_EQ(ReadText(path), ReservedLine("TVX-000101", "COM3") + "\n");
  EXPECT_EQ(later.Release(), "");  // nothing reserved, nothing changed
  EXPECT_EQ(ReadText(path), ReservedLine("TVX-000101", "COM3") + "\n");
}

// Each child opens a fresh SerialList every round, so only the file is shared between the
// processes.
TEST(SerialList, RunsAtTheSameTimeNeverTakeANumberTwiceNorLoseOne) {
  std::ostringstream text;
  constexpr int kNumbers = 60;
  for (int i = 0; i < kNumbers; ++i) text << "TVX-" << 100000 + i << "\n";
  const std::string path = WriteTemp("shared-list.txt", text.str());
  const std::string taken = path + ".taken";
  // Four processes take numbers until none is left; every other number is
  // given back once, as a failed programming gives it back.
  std::vector<pid_t> children;
  for (int p = 0; p < 4; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::ofstream out(taken + std::to_string(p));
      for (int round = 0;; ++round) {
        SerialList list(path);
        std::string refusal;
        const auto number = list.Reserve("PORT" + std::to_string(p), refusal);
        if (!number) break;
        // Odd rounds give the number back and go on; if Release fails, the number is programmed
        // instead.
        if (round % 2 == 1 && list.Release().empty()) continue;
        // Flushed before MarkProgrammed so the parent reads every number the child recorded.
        out << *number << "\n" << std::flush;
        // _exit leaves the child without running exit handlers; status 2 marks a failed
        // MarkProgrammed.
        if (!list.MarkProgrammed().empty()) _exit(2);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::multiset<std::string> numbers;
  for (int p = 0; p < 4; ++p) {
    std::istringstream lines(ReadText(taken + std::to_string(p)));
    for (std::string line; std::getline(lines, line);) numbers.insert(line);
  }
  // Sixty numbers, all different: each was programmed exactly once across the four processes.
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kNumbers));
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  const std::string after = ReadText(path);
  // Sixty lines and sixty '#' mean every number ended as a comment and no line was lost.
  EXPECT_EQ(static_cast<size_t>(std::count(after.begin(), after.end(), '\n')), static_cast<size_t>(kNumbers));
  EXPECT_EQ(static_cast<size_t>(std::count(after.begin(), after.end(), '#')), static_cast<size_t>(kNumbers)) << after;
}

}  // namespace
