// What every SerialPort implementation must do, run on each system against
// the simulator at the far end of a real port: TALVEX_TEST_PORT names it
// (run-with-devsim sets it), TALVEX_TEST_MISSING_PORT names one that is not there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/serial/serial_port.h"

namespace {

using platform::OpenSerialPort;
using platform::PortOpenResult;
using platform::PortSettings;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class PortContract : public ::testing::Test {
 protected:
  void SetUp() override {
    name = Env("TALVEX_TEST_PORT");
    ASSERT_FALSE(name.empty()) << "run through run-with-devsim";
  }
  std::string name;
};

TEST_F(PortContract, OpensAndReadsBackEverySettingsBlockItApplies) {
  PortOpenResult opened = OpenSerialPort(name);
  ASSERT_EQ(opened.error, 0u);
  ASSERT_TRUE(opened.port);
  // A pseudo-terminal keeps 8 data bits and no parity whatever it is told; rates and stop bits it keeps.
  for (const PortSettings& wanted : {PortSettings{9600, 8, platform::Parity::None, platform::StopBits::One, false, false},
                                     PortSettings{38400, 8, platform::Parity::None, platform::StopBits::Two, false, false},
                                     PortSettings{115200, 8, platform::Parity::None, platform::StopBits::One, false, false}}) {
    SCOPED_TRACE(wanted.baudRate);
    ASSERT_EQ(opened.port->SetState(wanted), 0u);
    PortSettings read{0, 0, platform::Parity::Odd, platform::StopBits::OneAndHalf, true, true};
    ASSERT_EQ(opened.port->GetState(read), 0u);
    EXPECT_EQ(read.baudRate, wanted.baudRate);
    EXPECT_EQ(read.byteSize, wanted.byteSize);
    EXPECT_EQ(read.parity, wanted.parity);
    EXPECT_EQ(read.stopBits, wanted.stopBits);
    EXPECT_FALSE(read.outX);
    EXPECT_FALSE(read.inX);
  }
}

TEST_F(PortContract, AReadWithNothingToComeEndsEmptyAtItsTimeOutWithoutAnError) {
  PortOpenResult opened = OpenSerialPort(name);
  ASSERT_EQ(opened.error, 0u);
  ASSERT_EQ(opened.port->SetTimeouts({100, 5000}), 0u);
  uint8_t byte = 0;
  const platform::IoResult read = opened.port->Read(&byte, 1);
  EXPECT_EQ(read.transferred, 0u);
  EXPECT_EQ(read.error, 0u);
  EXPECT_FALSE(read.disconnected);
}

// 0x1C asks the device who it is; it answers with a packet that begins with its lead byte.
TEST_F(PortContract, BytesPassBothWaysAndPurgeDiscardsWhatWasNotRead) {
  PortOpenResult opened = OpenSerialPort(name);
  ASSERT_EQ(opened.error, 0u);
  const uint8_t question = 0x1C;
  const platform::IoResult written = opened.port->Write(&question, 1);
  EXPECT_EQ(written.transferred, 1u);
  EXPECT_EQ(written.error, 0u);
  uint8_t lead = 0;
  ASSERT_EQ(opened.port->Read(&lead, 1).transferred, 1u);
  EXPECT_EQ(lead, 0xC4);
  // The rest of the packet is on its way; once it is in, Purge drops it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  opened.port->Purge();
  ASSERT_EQ(opened.port->SetTimeouts({100, 5000}), 0u);
  uint8_t rest = 0;
  EXPECT_EQ(opened.port->Read(&rest, 1).transferred, 0u);
}

// What has arrived goes, counted, and the line goes on working: the next
// request is answered from its first byte.
TEST_F(PortContract, DiscardInputDropsWhatHasArrivedAndCountsIt) {
  PortOpenResult opened = OpenSerialPort(name);
  ASSERT_EQ(opened.error, 0u);
  ASSERT_EQ(opened.port->SetTimeouts({100, 5000}), 0u);
  EXPECT_EQ(opened.port->DiscardInput().transferred, 0u);
  const uint8_t question = 0x1C;
  ASSERT_EQ(opened.port->Write(&question, 1).transferred, 1u);
  uint8_t lead = 0;
  ASSERT_EQ(opened.port->Read(&lead, 1).transferred, 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const platform::IoResult discarded = opened.port->DiscardInput();

  EXPECT_EQ(discarded.transferred, 26u);  // the packet's 27 bytes but its lead
  EXPECT_EQ(discarded.error, 0u);
  EXPECT_FALSE(discarded.disconnected);
  uint8_t rest = 0;
  EXPECT_EQ(opened.port->Read(&rest, 1).transferred, 0u);
  ASSERT_EQ(opened.port->Write(&question, 1).transferred, 1u);
  ASSERT_EQ(opened.port->Read(&lead, 1).transferred, 1u);
  EXPECT_EQ(lead, 0xC4);
}

TEST_F(PortContract, APortIsThisProcessesAloneUntilItIsClosed) {
  PortOpenResult first = OpenSerialPort(name);
  ASSERT_EQ(first.error, 0u);
  const PortOpenResult second = OpenSerialPort(name);
  EXPECT_EQ(second.error, platform::kErrorAccessDenied);
  EXPECT_FALSE(second.port);
  EXPECT_FALSE(second.reason.empty());
  first.port->Close();
  EXPECT_EQ(OpenSerialPort(name).error, 0u);
}

TEST(PortContractMissing, APortThatIsNotThereIsNotFound) {
  const std::string missing = Env("TALVEX_TEST_MISSING_PORT");
  ASSERT_FALSE(missing.empty());
  const PortOpenResult opened = OpenSerialPort(missing);
  EXPECT_EQ(opened.error, platform::kErrorFileNotFound);
  EXPECT_FALSE(opened.port);
  EXPECT_EQ(platform::SystemErrorText(opened.error), "The system cannot find the device specified");
}

}  // namespace
