// talvexupdate-cli ports: where COM1 to COM4 lead, then the machine's serial devices.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/pty.h"

namespace {

// COM1 is a pseudo-terminal (by variable), COM2 a missing device (by
// variable), COM3 /dev/null (by the settings file), COM4 keeps its default.
class PortsCommandTest : public ::testing::Test {
 protected:
  // The COM3 and COM4 variables are unset so the running environment cannot override the settings
  // file and the default; the pseudo-terminal must exist before its slave path becomes COM1.
  void SetUp() override {
    ASSERT_GE(pty.master(), 0);
    slavePath = pty.slavePath();
    config = std::filesystem::path(::testing::TempDir()) / "ports-command-config";
    std::filesystem::create_directories(config / "TalvexUpdate");
    settingsFile = config / "TalvexUpdate" / "TalvexUpdate.ini";
    std::ofstream(settingsFile) << "[Ports]\nCOM3=/dev/null\n";
    missingPath = (config / "no-such-tty").string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TALVEXUPDATE_COM1", slavePath.c_str(), 1);
    setenv("TALVEXUPDATE_COM2", missingPath.c_str(), 1);
    unsetenv("TALVEXUPDATE_COM3");
    unsetenv("TALVEXUPDATE_COM4");
  }
  // Clears the variables SetUp set so that later tests in this process do not see these ports.
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "TALVEXUPDATE_COM1", "TALVEXUPDATE_COM2"}) unsetenv(name);
  }

  // Runs the program in-process without the bar and keeps each stream's text for the checks.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream outStream;
    std::ostringstream errStream;
    const int status = RunCli(args, outStream, errStream, false);
    out = outStream.str();
    err = errStream.str();
    return status;
  }

  std::string slavePath;
  std::string missingPath;
  std::filesystem::path config;
  std::filesystem::path settingsFile;
  std::string out;
  std::string err;

 private:
  // Lives as long as the test, keeping the slave path in place while the listing checks it.
  testsupport::Pty pty;
};

// A final newline adds no empty line, since getline stops at the end of the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PortsCommandTest, ListsEachStandardPortWithItsDeviceThenTheDevicesFound) {
  ASSERT_EQ(Run({"ports"}), 0);
  EXPECT_EQ(err, "");

  // COM4's default may or may not exist on the machine, so the expected word follows the file
  // system.
  const bool ttyS3 = std::filesystem::exists("/dev/ttyS3");
  const std::vector<std::string> expectedHead = {
      "COM1 -> " + slavePath + " (TALVEXUPDATE_COM1): exists",
      "COM2 -> " + missingPath + " (TALVEXUPDATE_COM2): missing",
      "COM3 -> /dev/null (" + settingsFile.string() + " [Ports]): exists",
      std::string("COM4 -> /dev/ttyS3 (default): ") + (ttyS3 ? "exists" : "missing"),
      "",
      "Serial devices found:",
  };
  const std::vector<std::string> lines = Lines(out);
  // The found-devices list prints at least one line, either a path or none.
  ASSERT_GT(lines.size(), expectedHead.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedHead.size()), expectedHead);
  // What follows depends on the machine: device paths, or that there are none.
  for (size_t i = expectedHead.size(); i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].rfind("  /dev/", 0) == 0 || lines[i] == "  none") << lines[i];
  }
}

// Naming a port without --probe is a usage error, reported with the ports usage line.
TEST_F(PortsCommandTest, ArgumentsAreAUsageError) {
  EXPECT_EQ(Run({"ports", "COM1"}), 64);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "talvexupdate-cli: ports are named with --probe only\n"
            "Usage: talvexupdate-cli ports [--probe [PORT...] [--json]]\n");
}

}  // namespace
