/*
 * Checks how serial port names map to device paths on POSIX. The four standard names COM1 to COM4
 * map to /dev/ttyS0 to /dev/ttyS3 unless the settings file's ports section or a TALVEXUPDATE_COMn
 * environment variable names another device, and the variable takes precedence. The fixture points
 * XDG_CONFIG_HOME at a per-process temporary folder and clears the port variables before and after
 * each test, so the machine's own settings never affect a result. The tests also check that only a
 * regular settings file of bounded size is read, how the settings path is found, and that
 * discovered devices look like serial nodes.
 */
#include "platform/serial/port_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/system/settings_path.h"

namespace {

namespace fs = std::filesystem;

// A settings folder of the test's own, and no port variables from the environment.
class PortNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so test processes running side by side neither share
    // nor delete each other's settings.
    m_config = fs::temp_directory_path() / ("talvex-ports-" + std::to_string(getpid()));
    fs::create_directories(m_config);
    setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    // An inherited variable would override both the settings file and the defaults, so each one is
    // cleared before any test runs.
    for (const char* name : kVariables) unsetenv(name);
  }
  void TearDown() override {
    // Variables set inside a test are undone here so that they cannot leak into later tests in the
    // same process.
    for (const char* name : kVariables) unsetenv(name);
    unsetenv("XDG_CONFIG_HOME");
    // remove_all also takes away any link or FIFO a test left at the settings path.
    fs::remove_all(m_config);
  }
  // Writes to the path that UserSettingsPath is expected to return under this XDG_CONFIG_HOME,
  // creating the application folder first.
  void WriteSettings(const std::string& text) {
    fs::create_directories(m_config / "TalvexUpdate");
    std::ofstream(m_config / "TalvexUpdate" / "TalvexUpdate.ini") << text;
  }

  static constexpr const char* kVariables[] = {"TALVEXUPDATE_COM1", "TALVEXUPDATE_COM2", "TALVEXUPDATE_COM3",
                                               "TALVEXUPDATE_COM4"};
  fs::path m_config;
};

TEST_F(PortNamesTest, StandardNamesMapToTheFirstFourSerialDevices) {
  EXPECT_EQ(platform::StandardPortNames(), (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
  EXPECT_EQ(platform::ResolvePortName("COM1").path, "/dev/ttyS0");
  EXPECT_EQ(platform::ResolvePortName("COM4").path, "/dev/ttyS3");
  // The lowercase name resolves like the uppercase one, so the match on the name ignores case.
  EXPECT_EQ(platform::ResolvePortName("com2").path, "/dev/ttyS1");
  EXPECT_EQ(platform::ResolvePortName("COM3").source, "default");
}

TEST_F(PortNamesTest, PathsStandForThemselvesAndOtherNamesForNothing) {
  EXPECT_EQ(platform::ResolvePortName("/dev/pts/7").path, "/dev/pts/7");
  // Only COM1 to COM4 and absolute paths resolve; COM0, COM5, COM10, free text, the empty name and
  // a relative path all give an empty path.
  for (const char* name : {"User Defined", "Unavailable", "COM0", "COM5", "COM10", "", "dev/ttyS0"}) {
    EXPECT_EQ(platform::ResolvePortName(name).path, "") << name;
  }
}

TEST_F(PortNamesTest, SettingsFileMapsPortsAndTheEnvironmentWins) {
  // Another section comes before the ports section. COM1 is written with a colon, spaces and a
  // trailing ";" comment, and it must still resolve to the bare path. The section is spelled in
  // lowercase here, yet the reported source names it "[Ports]".
  WriteSettings("[Recent File List]\nFile1=/tmp/a.hex\n\n[ports]\nCOM1 : /dev/ttyUSB0 ; the left adapter\n"
                "com3=/dev/serial/by-id/usb-x\nCOM2=\n");
  // The environment entry for COM3 must win over the file's com3 line.
  setenv("TALVEXUPDATE_COM3", "/dev/ttyACM1", 1);

  EXPECT_EQ(platform::ResolvePortName("COM1").path, "/dev/ttyUSB0");
  // A file mapping reports as its source the settings path followed by the section name.
  EXPECT_EQ(platform::ResolvePortName("COM1").source, platform::UserSettingsPath().string() + " [Ports]");
  EXPECT_EQ(platform::ResolvePortName("COM2").path, "/dev/ttyS1");  // an empty value maps nothing
  EXPECT_EQ(platform::ResolvePortName("COM3").path, "/dev/ttyACM1");
  EXPECT_EQ(platform::ResolvePortName("COM3").source, "TALVEXUPDATE_COM3");
  EXPECT_EQ(platform::ResolvePortName("COM4").path, "/dev/ttyS3");
}

// A settings "file" that never ends or never answers maps nothing, and at once.
TEST_F(PortNamesTest, OnlyARegularSettingsFileOfBoundedSizeIsRead) {
  const fs::path file = m_config / "TalvexUpdate" / "TalvexUpdate.ini";
  fs::create_directories(file.parent_path());
  const auto expectDefaults = [](const char* what) {
    EXPECT_EQ(platform::ResolvePortName("COM1").path, "/dev/ttyS0") << what;
    EXPECT_EQ(platform::ResolvePortName("COM1").source, "default") << what;
  };
  // A link to /dev/zero would give bytes without end; the defaults coming back show that the
  // target is not read.
  fs::create_symlink("/dev/zero", file);
  expectDefaults("a link to /dev/zero");
  fs::remove(file);
  // A FIFO with no writer could block an open or a read; the test finishing at all shows that
  // nothing waits on it.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  expectDefaults("a FIFO nobody writes");
  fs::remove(file);
  // The valid mapping plus kMaxSettingsFileBytes filler puts the file over the bound by the length
  // of the mapping, and then even that mapping at the start is ignored.
  std::ofstream(file) << "[Ports]\nCOM1=/dev/ttyUSB0\n" << std::string(platform::kMaxSettingsFileBytes, ';');
  expectDefaults("a file over the size bound");
  fs::remove(file);
  // A small regular file at the same path is read, so the earlier refusals came from the file's
  // kind and size, not from its path.
  WriteSettings("[Ports]\nCOM1=/dev/ttyUSB0\n");
  EXPECT_EQ(platform::ResolvePortName("COM1").path, "/dev/ttyUSB0");
}

TEST_F(PortNamesTest, SettingsPathFollowsXdgConfigHomeAndFallsBackToHome) {
  EXPECT_EQ(platform::UserSettingsPath(), m_config / "TalvexUpdate" / "TalvexUpdate.ini");
  // A relative XDG_CONFIG_HOME must be ignored in favour of $HOME/.config; the check runs only
  // when HOME is set to an absolute path.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(platform::UserSettingsPath(), fs::path(home) / ".config" / "TalvexUpdate" / "TalvexUpdate.ini");
  }
}

TEST_F(PortNamesTest, FoundDevicesAreSerialDeviceNodes) {
  // Only the devices that are found get checked, so a machine with no serial devices passes.
  for (const platform::SerialDevice& device : platform::FindSerialDevices()) {
    const std::string name = fs::path(device.path).filename().string();
    const bool known = device.path.rfind("/dev/serial/by-id/", 0) == 0 || name.rfind("ttyUSB", 0) == 0 ||
                       name.rfind("ttyACM", 0) == 0 || name.rfind("ttyS", 0) == 0;
    EXPECT_TRUE(known) << device.path;
  }
}

}  // namespace
