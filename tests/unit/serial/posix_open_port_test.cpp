/*
 * Checks serial::OpenPort against a pseudo-terminal slave. An OVLineSettings record of indexes
 * becomes an open port plus the settings applied, and the applied termios state is read back
 * through a second descriptor. On failure the result carries an error code, a refusal kind and
 * operator texts. The observer descriptor opens in SetUp before OpenPort claims the slave, because
 * a later open is refused once the port is held, as the second-open test shows. The failure tests
 * use fixed paths, MeaningOfOpenError's errno table and the message builders, with no pty.
 */
#include "serial/open_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <termios.h>

#include <cerrno>

#include "platform/serial/posix_serial_port.h"
#include "serial_test_support.h"
#include "support/pty.h"

namespace {

using testsupport::Pty;

// The test's own descriptor on the slave, opened before the port takes it exclusively.
class OpenPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.slavePath().empty());
    observer = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(observer, 0);
  }
  void TearDown() override { close(observer); }

  termios Applied() const {
    termios tio{};
    EXPECT_EQ(tcgetattr(observer, &tio), 0);
    return tio;
  }

  Pty pty;
  int observer = -1;
};

TEST_F(OpenPortTest, StartUpSettingsAreAppliedRawWithFlowControlOff) {
  // The default record is the start-up line: 9600 baud, 8 data bits, no parity, one stop bit and
  // no software flow control.
  serial::OpenedPort opened = serial::OpenPort(OVLineSettings{}, pty.slavePath());

  ASSERT_EQ(opened.error, 0u);
  ASSERT_TRUE(opened.port);
  ASSERT_TRUE(opened.settings);
  EXPECT_EQ(opened.devicePath, pty.slavePath());
  EXPECT_EQ(opened.settings->baudRate, 9600u);
  EXPECT_EQ(opened.settings->byteSize, 8);
  EXPECT_EQ(opened.settings->parity, platform::Parity::None);
  EXPECT_EQ(opened.settings->stopBits, platform::StopBits::One);
  EXPECT_FALSE(opened.settings->outX);
  EXPECT_FALSE(opened.settings->inX);

  const termios tio = Applied();
  EXPECT_EQ(cfgetospeed(&tio), B9600);
  EXPECT_EQ(cfgetispeed(&tio), B9600);
  // The line is left raw with the receiver on and modem lines ignored: no hardware flow control,
  // no input translation, echo or signals, and no output processing. VMIN 1 with VTIME 0 makes a
  // read wait for at least one byte.
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_cflag & (CRTSCTS | CSTOPB | PARENB), 0u);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

struct LineCase {
  const char* name;
  OVLineSettings line;
  speed_t speed;
  uint32_t baudRate;
  uint8_t byteSize;
  platform::Parity parity;
  tcflag_t visibleFlags;  // what a pseudo-terminal keeps of the framing
};
// Listed by name, not by the row's bytes.
void PrintTo(const LineCase& row, std::ostream* os) { *os << row.name; }

class OpenPortLines : public OpenPortTest, public ::testing::WithParamInterface<LineCase> {};

// Only CSTOPB and CMSPAR are compared in c_cflag. Byte size and parity are checked through the
// reported settings instead.
TEST_P(OpenPortLines, TheRecordsIndexesBecomeTheLine) {
  const LineCase& c = GetParam();
  serial::OpenedPort opened = serial::OpenPort(c.line, pty.slavePath());

  ASSERT_EQ(opened.error, 0u);
  EXPECT_EQ(opened.settings->baudRate, c.baudRate);
  EXPECT_EQ(opened.settings->byteSize, c.byteSize);
  EXPECT_EQ(opened.settings->parity, c.parity);
  const termios tio = Applied();
  EXPECT_EQ(cfgetospeed(&tio), c.speed);
  EXPECT_EQ(tio.c_cflag & (CSTOPB | CMSPAR), c.visibleFlags);
}

// By the rows, the four numbers are as follows. The first is 1 for 8 data bits or 0 for 7. The
// second is parity: 0 none, 2 even, 3 mark, 4 space. The third is stop bits: 0 one, 2 two. The
// fourth is rate index n, giving 300 × 2^n, so 6 gives 19200.
INSTANTIATE_TEST_SUITE_P(
    Indexes, OpenPortLines,
    ::testing::Values(LineCase{"Index7Is38400", {1, 0, 0, 7}, B38400, 38400, 8, platform::Parity::None, 0},
                      LineCase{"Index0Is300", {1, 0, 0, 0}, B300, 300, 8, platform::Parity::None, 0},
                      LineCase{"TwoStopBits", {1, 0, 2, 5}, B9600, 9600, 8, platform::Parity::None, CSTOPB},
                      LineCase{"SevenBitsEven", {0, 2, 0, 6}, B19200, 19200, 7, platform::Parity::Even, 0},
                      LineCase{"MarkParity", {1, 3, 0, 4}, B4800, 4800, 8, platform::Parity::Mark, CMSPAR},
                      LineCase{"SpaceParity", {1, 4, 2, 3}, B2400, 2400, 8, platform::Parity::Space,
                               CMSPAR | CSTOPB}),
    [](const auto& info) { return std::string(info.param.name); });

// The first port stays open in first for the whole test. The second open gets access denied with
// refusal InUse, and its reason text names the path.
TEST_F(OpenPortTest, SecondOpenOfTheSamePortIsDeniedWithAReason) {
  serial::OpenedPort first = serial::OpenPort(OVLineSettings{}, pty.slavePath());
  ASSERT_EQ(first.error, 0u);

  serial::OpenedPort second = serial::OpenPort(OVLineSettings{}, pty.slavePath());

  EXPECT_EQ(second.error, platform::kErrorAccessDenied);
  EXPECT_FALSE(second.port);
  EXPECT_FALSE(second.settings);
  EXPECT_EQ(second.accessDeniedReason,
            "Access to " + pty.slavePath() + " was denied: another program holds the port open for its exclusive use.");
  EXPECT_EQ(second.refusal, platform::PortRefusal::InUse);
  EXPECT_EQ(second.devicePath, pty.slavePath());
}

// Close releases the claim, so the same path opens again at once.
TEST_F(OpenPortTest, ClosingReleasesThePortForTheNextOpen) {
  serial::OpenedPort first = serial::OpenPort(OVLineSettings{}, pty.slavePath());
  ASSERT_EQ(first.error, 0u);
  first.port->Close();

  EXPECT_EQ(serial::OpenPort(OVLineSettings{}, pty.slavePath()).error, 0u);
}

TEST_F(OpenPortTest, OneAndAHalfStopBitsAreRefusedAndThePortIsReleased) {
  // {1, 0, 1, 5} asks for 1.5 stop bits at 9600 and fails with SystemError(EINVAL). The observer
  // shows no settings reached the line, and the next open succeeds.
  const OVLineSettings line{1, 0, 1, 5};
  serial::OpenedPort opened = serial::OpenPort(line, pty.slavePath());

  EXPECT_EQ(opened.error, platform::SystemError(EINVAL));
  EXPECT_FALSE(opened.port);
  EXPECT_FALSE(opened.settings);
  EXPECT_EQ(serial::OpenFailureMessage(opened.error, line),
            "The selected serial port could not be set up.  \n\nThe serial ports of this system do not support 1.5 "
            "stop bits.  \nPlease choose 1 or 2 stop bits.\n\nError code: 1022");
  // Nothing of the refused settings reached the line.
  EXPECT_EQ(Applied().c_cflag & CSTOPB, 0u);
  EXPECT_EQ(serial::OpenPort(OVLineSettings{}, pty.slavePath()).error, 0u);
}

// Names that are not device paths, such as "User Defined" or "COM9", are refused the same way as a
// path that does not exist.
TEST(OpenPortFailures, MissingDevicesAndUnknownNamesAreNotFound) {
  for (const char* name : {"/dev/talvex-no-such-port", "User Defined", "Unavailable", "COM9"}) {
    serial::OpenedPort opened = serial::OpenPort(OVLineSettings{}, name);
    EXPECT_EQ(opened.error, platform::kErrorFileNotFound) << name;
    EXPECT_EQ(opened.refusal, platform::PortRefusal::NoSuchDevice) << name;
    EXPECT_FALSE(opened.port) << name;
    EXPECT_FALSE(opened.settings) << name;
  }
}

// /dev/null opens but is not a terminal, so the failure is SystemError(ENOTTY).
TEST(OpenPortFailures, ADeviceThatIsNoTerminalIsRefusedWithAnOkBoxText) {
  serial::OpenedPort opened = serial::OpenPort(OVLineSettings{}, "/dev/null");

  EXPECT_EQ(opened.error, platform::SystemError(ENOTTY));
  EXPECT_FALSE(opened.port);
  EXPECT_EQ(serial::OpenFailureMessage(opened.error, OVLineSettings{}),
            "The selected serial port could not be set up.  \n\nThe selected device is not a serial port.\n\n"
            "Error code: 1025");
}

// What the system said, as the operator can act on it: no device, in use, or
// not allowed; any other error keeps its own code and is told as a setup failure.
TEST(OpenPortFailures, EachOpenErrorHasItsCodeAndRefusal) {
  using platform::PortRefusal;
  const struct {
    int error;
    uint32_t code;
    PortRefusal refusal;
  } cases[] = {
      {ENOENT, platform::kErrorFileNotFound, PortRefusal::NoSuchDevice},
      {ENXIO, platform::kErrorFileNotFound, PortRefusal::NoSuchDevice},
      {ENODEV, platform::kErrorFileNotFound, PortRefusal::NoSuchDevice},
      {EIO, platform::kErrorFileNotFound, PortRefusal::NoSuchDevice},
      {ENOTDIR, platform::kErrorFileNotFound, PortRefusal::NoSuchDevice},
      {EBUSY, platform::kErrorAccessDenied, PortRefusal::InUse},
      {EACCES, platform::kErrorAccessDenied, PortRefusal::PermissionDenied},
      {EPERM, platform::kErrorAccessDenied, PortRefusal::PermissionDenied},
      {EROFS, platform::kErrorAccessDenied, PortRefusal::PermissionDenied},
      {EMFILE, platform::SystemError(EMFILE), PortRefusal::None},
  };
  // EBUSY and EACCES share kErrorAccessDenied, so only the refusal kind tells a busy port from one
  // the user may not use.
  for (const auto& c : cases) {
    const platform::OpenErrorMeaning meaning = platform::MeaningOfOpenError(c.error);
    EXPECT_EQ(meaning.error, c.code) << c.error;
    EXPECT_EQ(meaning.refusal, c.refusal) << c.error;
  }
}

TEST(OpenPortFailures, TheRefusalBoxNamesThePortItsPathAndTheCause) {
  using platform::PortRefusal;
  const struct {
    const char* name;
    const char* path;
    PortRefusal refusal;
    const char* text;
  } cases[] = {
      {"COM1", "/dev/ttyS0", PortRefusal::InUse,
       "Unable to open the serial port COM1 (/dev/ttyS0).\n\nThe port is in use by another program.  Close that "
       "program and try again."},
      {"COM2", "/dev/ttyUSB0", PortRefusal::PermissionDenied,
       "Unable to open the serial port COM2 (/dev/ttyUSB0).\n\nPermission to use the port was denied.  Add your user "
       "to the dialout group (sudo adduser $USER dialout), then log out and in again."},
      {"/dev/ttyUSB0", "/dev/ttyUSB0", PortRefusal::NoSuchDevice,
       "Unable to open the serial port /dev/ttyUSB0.\n\nThere is no such device.  Check that the adapter is plugged "
       "in and that the port exists."},
      {"User Defined", "", PortRefusal::NoSuchDevice,
       "Unable to open the serial port User Defined.\n\nThere is no such device.  Check that the adapter is plugged "
       "in and that the port exists."},
  };
  // The path is shown in brackets only when it differs from the name and is not empty. COM1 gets
  // (/dev/ttyS0), while /dev/ttyUSB0 and "User Defined" stand alone.
  for (const auto& c : cases) EXPECT_EQ(serial::PortRefusalMessage(c.name, c.path, c.refusal), c.text) << c.name;
}

// Index i gives 300 shifted left by i, so index 5 gives 9600. Only indexes 0 to 7 are checked.
TEST(BaudRateForIndex, IsThreeHundredTimesAPowerOfTwo) {
  const uint32_t expected[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(serial::BaudRateForIndex(i), expected[i]) << i;
}

}  // namespace
