/*
 * Tests the POSIX serial port in two parts. The first part converts PortSettings to and from
 * termios flags and refuses settings that termios cannot express. The second part drives a port
 * opened on the slave end of a pseudo-terminal, with the master end standing in for the far
 * device. The PosixPortOnPty fixture opens the port, applies default settings and short timeouts
 * before each test. Tests then read or write on pty.master(), or close it to act as a hang-up.
 * Failures are checked as SystemError codes, which must never equal kErrorAccessDenied or
 * kErrorFileNotFound.
 */
#include "platform/serial/posix_serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "serial/open_port.h"
#include "serial_test_support.h"
#include "support/pty.h"

namespace {

using testsupport::Pty;

// The descriptor this process holds open on `path`, or -1.
int DescriptorOf(const std::string& path) {
  // Scans this process's descriptor links under /proc: each entry's link target is compared with
  // path, and the entry's file name is the descriptor number.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // With the error_code overload, a link that cannot be read yields an empty path instead of
    // throwing, and so never matches.
    if (std::filesystem::read_symlink(entry.path(), error) == path) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// One row holds a framing to request, plus the exact bits it must produce under CSIZE, PARENB,
// PARODD, CMSPAR and CSTOPB.
struct FramingCase {
  const char* name;
  uint8_t byteSize;
  platform::Parity parity;
  platform::StopBits stopBits;
  tcflag_t flags;
};
// Listed by name, not by the row's bytes.
void PrintTo(const FramingCase& row, std::ostream* os) { *os << row.name; }

class TermiosFraming : public ::testing::TestWithParam<FramingCase> {};

// A pseudo-terminal drops data bits and parity, so the framing is checked where it is built.
TEST_P(TermiosFraming, BuildsTheFlagsAndReadsThemBack) {
  const FramingCase& c = GetParam();
  platform::PortSettings settings;
  settings.byteSize = c.byteSize;
  settings.parity = c.parity;
  settings.stopBits = c.stopBits;
  // The termios starts with hardware and software flow control switched on, so the test can see
  // SettingsToTermios switch them off.
  termios tio{};
  tio.c_cflag = CRTSCTS;
  tio.c_iflag = IXON | IXOFF | IXANY;

  ASSERT_EQ(platform::SettingsToTermios(settings, tio), 0u);

  // In the rows, mark parity sets PARENB, PARODD and CMSPAR, while space parity sets PARENB and
  // CMSPAR without PARODD.
  EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.flags);
  // CLOCAL and CREAD must be set and CRTSCTS cleared, whatever the framing.
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD | CRTSCTS), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY), 0u);
  const platform::PortSettings back = platform::SettingsFromTermios(tio);
  EXPECT_EQ(back.byteSize, c.byteSize);
  EXPECT_EQ(back.parity, c.parity);
  EXPECT_EQ(back.stopBits, c.stopBits);
  // The baud rate was left at the PortSettings default and must read back as 9600.
  EXPECT_EQ(back.baudRate, 9600u);
}

// The lambda gives each instance the row's name, so a failure reports as, for example,
// Lines/TermiosFraming.BuildsTheFlagsAndReadsThemBack/Seven_Odd_One.
INSTANTIATE_TEST_SUITE_P(
    Lines, TermiosFraming,
    ::testing::Values(FramingCase{"Eight_None_One", 8, platform::Parity::None, platform::StopBits::One, CS8},
                      FramingCase{"Seven_Odd_One", 7, platform::Parity::Odd, platform::StopBits::One,
                                  CS7 | PARENB | PARODD},
                      FramingCase{"Seven_Even_Two", 7, platform::Parity::Even, platform::StopBits::Two,
                                  CS7 | PARENB | CSTOPB},
                      FramingCase{"Eight_Mark_One", 8, platform::Parity::Mark, platform::StopBits::One,
                                  CS8 | PARENB | PARODD | CMSPAR},
                      FramingCase{"Eight_Space_Two", 8, platform::Parity::Space, platform::StopBits::Two,
                                  CS8 | PARENB | CMSPAR | CSTOPB}),
    [](const auto& info) { return std::string(info.param.name); });

// Each setting is one that termios cannot express: one and a half stop bits, a rate of 10000, nine
// data bits, and a parity value outside the enum.
TEST(TermiosRefusals, WhatTermiosCannotDoIsRefusedUnchanged) {
  platform::PortSettings oneAndHalf;
  oneAndHalf.stopBits = platform::StopBits::OneAndHalf;
  platform::PortSettings oddRate;
  oddRate.baudRate = 10000;
  platform::PortSettings nineBits;
  nineBits.byteSize = 9;
  platform::PortSettings badParity;
  badParity.parity = static_cast<platform::Parity>(5);

  for (const platform::PortSettings& settings : {oneAndHalf, oddRate, nineBits, badParity}) {
    termios tio{};
    tio.c_cflag = CS8 | CRTSCTS;
    EXPECT_EQ(platform::SettingsToTermios(settings, tio), platform::SystemError(EINVAL));
    // A refused call must leave the flags it was given untouched, so an earlier configuration
    // survives the refusal.
    EXPECT_EQ(tio.c_cflag, static_cast<tcflag_t>(CS8 | CRTSCTS));
  }
}

class PosixPortOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // The open succeeds even when the low-latency request fails; that failure is reported apart in
    // lowLatencyError and kept for the first test.
    platform::PortOpenResult opened = platform::OpenPosixSerialPort(pty.slavePath());
    ASSERT_EQ(opened.error, 0u);
    lowLatencyError = opened.lowLatencyError;
    port = std::move(opened.port);
    // Default settings are applied so that every test starts from the same framing.
    ASSERT_EQ(port->SetState(platform::PortSettings{}), 0u);
    // Short enough that a read that times out costs the suite little.
    port->SetTimeouts({50, 500});
  }

  Pty pty;
  std::unique_ptr<platform::SerialPort> port;
  uint32_t lowLatencyError = 0;
};

// Every test here runs on a port whose driver refused low-latency mode.
TEST_F(PosixPortOnPty, APseudoTerminalRefusesLowLatencyModeAndOpensAllTheSame) {
  // A pseudo-terminal refuses low-latency mode with ENOTTY, yet the port is still handed back.
  EXPECT_EQ(lowLatencyError, platform::SystemError(ENOTTY));
  EXPECT_TRUE(port);
}

TEST_F(PosixPortOnPty, BytesPassBothWaysUnchanged) {
  // Every byte value here must come through both ways exactly, whatever special meaning a terminal
  // might give it.
  const uint8_t frame[] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0x0A, 0x0D, 0x11, 0x13, 0x03};
  const platform::IoResult written = port->Write(frame, sizeof frame);
  EXPECT_EQ(written.transferred, sizeof frame);
  EXPECT_EQ(written.error, 0u);
  uint8_t received[sizeof frame] = {};
  ASSERT_EQ(read(pty.master(), received, sizeof received), static_cast<ssize_t>(sizeof frame));
  EXPECT_EQ(std::memcmp(received, frame, sizeof frame), 0);

  ASSERT_EQ(write(pty.master(), frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
  uint8_t answer[sizeof frame] = {};
  const platform::IoResult got = port->Read(answer, sizeof answer);
  EXPECT_EQ(got.transferred, sizeof frame);
  EXPECT_FALSE(got.disconnected);
  EXPECT_EQ(std::memcmp(answer, frame, sizeof frame), 0);
}

TEST_F(PosixPortOnPty, AReadOfMoreThanArrivesReturnsWhatCame) {
  const uint8_t one = 0xFA;
  ASSERT_EQ(write(pty.master(), &one, 1), 1);
  uint8_t answer[2] = {};

  // With one byte waiting, a read of two returns the single byte as a success rather than an
  // error.
  const platform::IoResult got = port->Read(answer, 2);

  EXPECT_EQ(got.transferred, 1u);
  EXPECT_EQ(got.error, 0u);
  EXPECT_FALSE(got.disconnected);
  EXPECT_EQ(answer[0], 0xFA);
  // With nothing further sent, the next read times out and returns zero bytes.
  EXPECT_EQ(port->Read(answer, 1).transferred, 0u);
}

TEST_F(PosixPortOnPty, PurgeDiscardsWhatWasNotRead) {
  const uint8_t stray[] = {1, 2, 3};
  ASSERT_EQ(write(pty.master(), stray, sizeof stray), 3);
  uint8_t peek = 0;
  // Reading one byte first proves the data has reached the port's input queue, so the purge really
  // has the other two bytes to drop.
  ASSERT_EQ(port->Read(&peek, 1).transferred, 1u);

  port->Purge();

  EXPECT_EQ(port->Read(&peek, 1).transferred, 0u);
}

TEST_F(PosixPortOnPty, PurgeKeepsWhatWasWrittenForTheFarEnd) {
  // A restart frame written just before the purge at the end of an upload.
  const uint8_t restart[] = {0x00, 0x00, 0x00, 0x05, 0xFB};
  ASSERT_EQ(port->Write(restart, sizeof restart).transferred, sizeof restart);

  // Purge drops input that was not read, but output already queued for the far end must still
  // arrive.
  port->Purge();

  uint8_t received[8] = {};
  EXPECT_EQ(read(pty.master(), received, sizeof received), 5);
  EXPECT_EQ(received[3], 0x05);
}

TEST_F(PosixPortOnPty, AClosedFarEndIsReportedAsDisconnected) {
  // Closing the master end hangs up the line as the slave sees it.
  pty.CloseMaster();
  uint8_t answer = 0;
  const platform::IoResult got = port->Read(&answer, 1);
  EXPECT_TRUE(got.disconnected);
  EXPECT_EQ(got.transferred, 0u);

  const uint8_t frame[] = {0x00, 0x00, 0x00, 0x05, 0xFB};
  const platform::IoResult written = port->Write(frame, sizeof frame);
  EXPECT_TRUE(written.disconnected);
  EXPECT_EQ(written.transferred, 0u);
}

TEST_F(PosixPortOnPty, DiscardInputTakesWhatHasArrivedAndLeavesTheLineOpen) {
  // With nothing waiting, DiscardInput returns straight away with a count of zero.
  EXPECT_EQ(port->DiscardInput().transferred, 0u);  // nothing there: nothing waited for

  const uint8_t stale[] = {0xFA, 0xF4, 0xF4, 0xF5};
  ASSERT_EQ(write(pty.master(), stale, sizeof stale), 4);
  uint8_t first = 0;
  // Once one byte has been read, the remaining three are known to be queued, which makes the
  // discard count exact.
  ASSERT_EQ(port->Read(&first, 1).transferred, 1u);  // the bytes have arrived

  const platform::IoResult discarded = port->DiscardInput();
  // The count is the four bytes written less the one already read.
  EXPECT_EQ(discarded.transferred, 3u);
  EXPECT_EQ(discarded.error, 0u);
  EXPECT_FALSE(discarded.disconnected);

  const uint8_t next = 0xFA;
  // After a discard the line still carries new bytes, unlike after a hang-up.
  ASSERT_EQ(write(pty.master(), &next, 1), 1);
  uint8_t answer = 0;
  ASSERT_EQ(port->Read(&answer, 1).transferred, 1u);
  EXPECT_EQ(answer, 0xFA);
}

// The codes the port reports follow one rule: the system's not-found and
// access-denied as 2 and 5, every other failure as 1000 + its number, so that
// a line that hung up (EIO, which is 5) or a write that timed out never reads
// as a port in use.
TEST_F(PosixPortOnPty, EveryFailureIsReportedAsOneThousandPlusItsNumber) {
  // Each case pairs a way to make a call fail with the code and the disconnected flag that the
  // call must report.
  struct Case {
    const char* name;
    std::function<platform::IoResult(Pty&, platform::SerialPort&)> call;
    uint32_t error;
    bool disconnected;
  };
  // With nobody reading the master, writing this much blocks once the queue is full; the
  // write-timeout cases depend on that.
  static const std::vector<uint8_t> kFlood(1 << 20, 0x55);  // more than the line's queue holds
  const std::vector<Case> cases = {
      {"a read after the far end hung up",
       [](Pty& line, platform::SerialPort& p) {
         line.CloseMaster();
         uint8_t byte = 0;
         return p.Read(&byte, 1);
       },
       platform::SystemError(EIO), true},
      {"a write after the far end hung up",
       [](Pty& line, platform::SerialPort& p) {
         line.CloseMaster();
         const uint8_t byte = 0x1C;
         return p.Write(&byte, 1);
       },
       platform::SystemError(EIO), true},
      {"a read whose descriptor is no longer open (poll answers POLLNVAL)",
       [](Pty& line, platform::SerialPort& p) {
         // Closes the port's own descriptor behind its back. The dup keeps a copy so the same
         // number can be restored, and the port's later close then closes this line and not some
         // unrelated file.
         const int fd = DescriptorOf(line.slavePath());
         const int saved = dup(fd);
         close(fd);
         uint8_t byte = 0;
         const platform::IoResult result = p.Read(&byte, 1);
         dup2(saved, fd);  // the port closes it at its end
         close(saved);
         return result;
       },
       platform::SystemError(EIO), true},
      {"a discard after the far end hung up",
       [](Pty& line, platform::SerialPort& p) {
         line.CloseMaster();
         return p.DiscardInput();
       },
       platform::SystemError(EIO), true},
      {"a write the far end never takes",
       [](Pty&, platform::SerialPort& p) {
         // The short second timeout makes the blocked write give up with ETIMEDOUT, and a timeout
         // is not a disconnection.
         p.SetTimeouts({50, 100});
         return p.Write(kFlood.data(), kFlood.size());
       },
       platform::SystemError(ETIMEDOUT), false},
      {"a write whose far end hangs up while it waits",
       [](Pty& line, platform::SerialPort& p) {
         // The five-second timeout means the hang-up after 100 ms arrives while the write is still
         // waiting, so the result is EIO with disconnected set, not a timeout.
         p.SetTimeouts({50, 5000});
         std::thread unplug([&line] {
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
           line.CloseMaster();
         });
         const platform::IoResult result = p.Write(kFlood.data(), kFlood.size());
         // The thread holds line by reference, so it is joined before the case returns.
         unplug.join();
         return result;
       },
       platform::SystemError(EIO), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own pseudo-terminal and port, because most cases hang up or break the
    // line.
    Pty line;
    platform::PortOpenResult opened = platform::OpenPosixSerialPort(line.slavePath());
    ASSERT_EQ(opened.error, 0u);
    ASSERT_EQ(opened.port->SetState(platform::PortSettings{}), 0u);
    opened.port->SetTimeouts({50, 500});
    const platform::IoResult result = c.call(line, *opened.port);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.disconnected, c.disconnected);
    // Whatever the failure, its code must never collide with the two design codes.
    EXPECT_NE(result.error, platform::kErrorAccessDenied);
    EXPECT_NE(result.error, platform::kErrorFileNotFound);
  }
}

// A line that hangs up between open and set-up gives the system's EIO, which
// is 5 as a number: it must not read as the design's "in use" code.
TEST_F(PosixPortOnPty, AHangUpBeforeTheSettingsIsNeitherOfTheDesignsCodes) {
  pty.CloseMaster();
  platform::PortSettings settings;
  const uint32_t error = port->SetState(settings);
  EXPECT_NE(error, platform::kErrorAccessDenied);
  EXPECT_NE(error, platform::kErrorFileNotFound);
  EXPECT_EQ(error, platform::SystemError(EIO));
  // The text comes from the system's message for EIO, and the user message ends with 1005, which
  // is 1000 plus EIO's 5.
  EXPECT_EQ(platform::SystemErrorText(error), "Input/output error");
  EXPECT_EQ(serial::OpenFailureMessage(error, OVLineSettings{}),
            "The selected serial port could not be set up.  \n\nThe device went away while the port was being set "
            "up (was it unplugged?).\n\nError code: 1005");
}

TEST_F(PosixPortOnPty, GetStateReadsBackWhatWasSet) {
  platform::PortSettings settings;
  settings.baudRate = 38400;
  settings.stopBits = platform::StopBits::Two;
  // 38400 is a standard rate, so SetState accepts it, unlike the rate of 10000 refused earlier.
  ASSERT_EQ(port->SetState(settings), 0u);

  platform::PortSettings back;
  ASSERT_EQ(port->GetState(back), 0u);
  EXPECT_EQ(back.baudRate, 38400u);
  EXPECT_EQ(back.stopBits, platform::StopBits::Two);
}

TEST_F(PosixPortOnPty, AClosedPortFailsEveryCall) {
  // Once the port is closed, Read, Write and SetState each report EBADF.
  port->Close();
  uint8_t byte = 0;
  EXPECT_EQ(port->Read(&byte, 1).error, platform::SystemError(EBADF));
  EXPECT_EQ(port->Write(&byte, 1).error, platform::SystemError(EBADF));
  platform::PortSettings settings;
  EXPECT_EQ(port->SetState(settings), platform::SystemError(EBADF));
  // The device is free again.
  EXPECT_EQ(platform::OpenPosixSerialPort(pty.slavePath()).error, 0u);
}

}  // namespace
