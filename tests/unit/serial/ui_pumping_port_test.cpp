// Reads on the UI thread wait in slices with the host pumping between them;
// reads elsewhere wait as the port was told. No read waits past its time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "platform/serial/ui_pumping_port.h"
#include "support/fake_port.h"
#include "support/scripting_host.h"

namespace {

using platform::IoResult;
using platform::PortTimeouts;

// Waits out each read's time-out as a silent line does, unless a byte is due
// at that read; records the time-out every read was given.
class SlowLine : public testsupport::FakePort {
 public:
  std::deque<std::vector<uint8_t>> arrivals;  // what each read finds (empty: silence)
  std::vector<uint32_t> readTimeouts;

  IoResult Read(uint8_t* buffer, size_t n) override {
    readTimeouts.push_back(timeouts.readTotalMs);
    std::vector<uint8_t> bytes;
    if (!arrivals.empty()) {
      bytes = arrivals.front();
      arrivals.pop_front();
    }
    if (bytes.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(timeouts.readTotalMs));
    const size_t count = std::min(n, bytes.size());
    std::copy_n(bytes.begin(), count, buffer);
    return {count, 0, false};
  }
  IoResult Write(const uint8_t*, size_t n) override { return {n, 0, false}; }
  IoResult DiscardInput() override { return {}; }
};

class UiPumpingPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    auto owned = std::make_unique<SlowLine>();
    line = owned.get();
    port = std::make_unique<platform::UiPumpingPort>(std::move(owned));
    port->SetTimeouts({300, 5000});
  }
  void TearDown() override { platform::SetHost(nullptr); }

  testsupport::ScriptingHost host;
  SlowLine* line = nullptr;
  std::unique_ptr<platform::UiPumpingPort> port;
};

TEST_F(UiPumpingPortTest, SilenceOnTheUiThreadIsWaitedOutInSlicesWithPumpsBetween) {
  uint8_t byte = 0;
  const IoResult read = port->Read(&byte, 1);
  EXPECT_EQ(read.transferred, 0u);
  EXPECT_FALSE(read.disconnected);
  ASSERT_GE(line->readTimeouts.size(), 2u);
  uint32_t waited = 0;
  for (const uint32_t slice : line->readTimeouts) {
    EXPECT_LE(slice, platform::UiPumpingPort::kSliceMs);
    waited += slice;
  }
  // Never longer in total than the time-out the port was given.
  EXPECT_LE(waited, 300u);
  EXPECT_EQ(host.PumpCount(), static_cast<int>(line->readTimeouts.size()) - 1);
  // The next caller finds the port as it was set.
  EXPECT_EQ(line->timeouts.readTotalMs, 300u);
  EXPECT_EQ(line->timeouts.writeTotalMs, 5000u);
}

TEST_F(UiPumpingPortTest, BytesArrivingInLaterSlicesAreGatheredUntilTheReadIsWhole) {
  line->arrivals = {{}, {0xC4}, {}, {0x31, 0x32}};
  uint8_t bytes[3] = {};
  const IoResult read = port->Read(bytes, 3);
  EXPECT_EQ(read.transferred, 3u);
  EXPECT_EQ(bytes[0], 0xC4);
  EXPECT_EQ(bytes[2], 0x32);
  // It ends with the last byte, not at the time-out.
  EXPECT_EQ(line->readTimeouts.size(), 4u);
  EXPECT_EQ(host.PumpCount(), 3);
}

TEST_F(UiPumpingPortTest, ReadsOnAnotherThreadWaitAsTheyWereToldWithoutPumping) {
  std::thread worker([this] {
    uint8_t byte = 0;
    EXPECT_EQ(port->Read(&byte, 1).transferred, 0u);
  });
  worker.join();
  EXPECT_EQ(line->readTimeouts, std::vector<uint32_t>{300});
  EXPECT_EQ(host.PumpCount(), 0);
}

}  // namespace
