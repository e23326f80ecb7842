// A line that delays or repeats one answer byte, between the upload worker and
// the simulator, with the device refusing frames (0xF5) all along: the answers
// must never be read one frame off, or a refused record passes for
// acknowledged and is never sent again. A transfer either completes with the
// device holding exactly the image sent, or does not complete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "final_messages.h"
#include "line_fault_port.h"
#include "upload_fixture.h"

namespace e2e {
namespace {

using Fault = LineFaultPort::Fault;
using Target = LineFaultPort::Target;

constexpr uint8_t kAck = 0xFA;
constexpr uint8_t kProgrammed = 0xF4;
constexpr uint8_t kRefused = 0xF5;

// The answer to a frame of this length (7 block ID, 21 record, 5 end of block).
Target AnswerTo(size_t frameLength, uint8_t answer, int occurrence) {
  return {[frameLength, answer](const std::vector<uint8_t>& lastWrite, uint8_t byte) {
            return lastWrite.size() == frameLength && byte == answer;
          },
          occurrence};
}

// Any refusal, whatever it answered.
Target Refusal(int occurrence) {
  return {[](const std::vector<uint8_t>&, uint8_t byte) { return byte == kRefused; }, occurrence};
}

struct LineCase {
  const char* name;
  Fault fault;
  Target target;
  std::vector<std::string> sim;
  unsigned blocksRepeated = 0;
  std::vector<std::string> boxes = {kCompleted};
};

class LineFaults : public UploadFixture {};

TEST_F(LineFaults, AnAnswerLateOrTwiceNeverCostsARecord) {
  const std::vector<std::string> naks = {"--nak-every", "7"};
  auto with = [&naks](std::vector<std::string> more) {
    more.insert(more.begin(), naks.begin(), naks.end());
    return more;
  };
  const std::vector<LineCase> cases = {
      {"a record's acknowledgement comes late", Fault::Late, AnswerTo(21, kAck, 50), naks},
      {"a refusal comes late", Fault::Late, Refusal(3), naks},
      {"a block ID's acknowledgement comes late", Fault::Late, AnswerTo(7, kAck, 2), naks},
      {"a record's acknowledgement comes twice", Fault::Duplicated, AnswerTo(21, kAck, 50), naks},
      {"a refusal comes twice", Fault::Duplicated, Refusal(3), naks},
      {"an end of block's acknowledgement comes twice", Fault::Duplicated, AnswerTo(5, kAck, 1), naks},
      {"a block's verdict F4 comes twice", Fault::Duplicated, AnswerTo(5, kProgrammed, 1), naks},
      // The verdict that follows cannot be told from the resend's: the block goes again.
      {"an end of block's acknowledgement comes late", Fault::Late, AnswerTo(5, kAck, 1), naks, 1},
      {"an end of block's acknowledgement comes late and the block failed", Fault::Late, AnswerTo(5, kAck, 1),
       with({"--fail-block", "1:F7"}), 1},
  };
  // A line read one frame off could keep a frame unanswered for ever: the
  // not-responding prompt gives up.
  host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
  });
  Load(HexImage("QRa").Data(0xFE, 0x0000, 0x0400).Data(0xFF, 0, 0x10000, 128).End().Text());
  SetVersions("4L0", "4L1");
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<bool> injected;
    wrapLine = [&](std::unique_ptr<platform::SerialPort> inner) {
      auto line = std::make_unique<LineFaultPort>(std::move(inner), c.fault, c.target);
      injected = line->injected;
      return line;
    };
    const UploadRun run = Run(&SendDeviceFirmware, c.sim);

    ASSERT_TRUE(injected && *injected) << "the line never failed";
    EXPECT_TRUE(run.Completed());
    EXPECT_EQ(run.boxes, c.boxes);
    ASSERT_EQ(run.image.count(0xFE), 1u);
    ASSERT_EQ(run.image.count(0xFF), 1u);
    EXPECT_EQ(run.image.at(0xFE), MapSegment(doc.m_pMemMap.get(), 0xFE)) << "segment FE differs";
    EXPECT_EQ(run.image.at(0xFF), MapSegment(doc.m_pMemMap.get(), 0xFF)) << "segment FF differs";
    EXPECT_GT(run.counters.framesResent, 1000u);  // every 7th frame was refused
    EXPECT_EQ(run.counters.blocksRepeated, c.blocksRepeated);
    if (c.blocksRepeated > 0) {
      EXPECT_NE(run.log.find("Block Error -- End of Block answered late"), std::string::npos) << run.log;
    }
  }
  wrapLine = nullptr;
}

}  // namespace
}  // namespace e2e
