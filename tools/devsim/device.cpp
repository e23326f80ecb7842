/*
 * Simulates the device end of a serial line. Bytes passed to receive() go one at a time through a
 * state machine held in collect_, which either reads a one-byte command or collects a binary
 * frame, a text line or a 17-byte serial packet; each handler queues timed answers through send().
 * The caller takes answers with takeOutput() and asks nextDeadline() when to call again; a
 * collection idle for frameGap is ended with kBadSum when receive or takeOutput next runs. Binary
 * records go into a staged segment opened by a block-id frame and reach image_ only when an end of
 * block succeeds. Configured faults replace answers at given frame, packet or handshake counts.
 */
#include "device.h"

#include <algorithm>

#include "info_packet.h"

namespace devsim {
namespace {

// kRequest opens a handshake when received, and the end-with-1C fault sends it back as an answer.
constexpr std::uint8_t kRequest = 0x1C;
constexpr std::uint8_t kAck = 0xFA;
constexpr std::uint8_t kProgrammed = 0xF4;
constexpr std::uint8_t kNak = 0xF5;
constexpr std::uint8_t kBadSum = 0xFE;
constexpr std::uint8_t kNoise = 0x55;
// Longest text line the device accepts: 255 data bytes and the fields around them.
constexpr std::size_t kMaxTextLine = 1 + 2 * (255 + 5) + 16;

// An empty AnswerCode means no byte is sent; it is logged as "(no answer)".
std::string answerText(const AnswerCode& code) { return code ? hexByte(*code) : std::string("(no answer)"); }

}  // namespace

// Both stage buffers span one segment. silentAfter of 0 makes the device silent before its first
// byte.
Device::Device(DeviceConfig config) : config_(std::move(config)) {
  stage_.data.assign(DeviceImage::kSegmentSize, 0);
  stage_.written.assign(DeviceImage::kSegmentSize, 0);
  silent_ = config_.faults.silentAfter && *config_.faults.silentAfter == 0;
}

void Device::send(std::uint8_t value, Time due) {
  // At outputLimit the byte is dropped; the post-increment makes only the first drop write the log
  // line.
  if (output_.size() >= config_.outputLimit) {
    // A tool that never reads must not make the device's memory grow without end.
    if (stats_.bytesDropped++ == 0) log_.add("output queue full: answers dropped");
    return;
  }
  // Due times never go backwards, so the queue stays sorted: a byte queued for t=10 after one due
  // at t=50 goes out at 50.
  due = std::max(due, lastDue_);
  lastDue_ = due;
  output_.push_back({due, value});
}

void Device::send(std::span<const std::uint8_t> bytes, Time due) {
  for (std::uint8_t b : bytes) send(b, due);
}

// Because the queue is sorted by due time, stopping at the first future byte leaves no due byte
// behind.
std::vector<TimedByte> Device::takeOutput(Time now, bool includeFuture, std::size_t most) {
  // Runs first so that the kBadSum for a stale collection is already in the queue.
  dropPartialIfStale(now);
  std::vector<TimedByte> due;
  while (!output_.empty() && due.size() < most && (includeFuture || output_.front().due <= now)) {
    due.push_back(output_.front());
    output_.pop_front();
  }
  return due;
}

// Earliest of the next queued byte and the time the current collection goes stale; a serial packet
// not yet begun has no such time.
std::optional<Time> Device::nextDeadline(bool output) const {
  std::optional<Time> deadline;
  if (output && !output_.empty()) deadline = output_.front().due;
  if (collect_ != Collect::None && !waitsForFirstByte()) {
    const Time drop = lastByte_ + config_.frameGap;
    if (!deadline || drop < *deadline) deadline = drop;
  }
  return deadline;
}

void Device::receive(std::span<const std::uint8_t> bytes, Time now, const LineSettings& line) {
  if (bytes.empty()) return;
  // Records each change of line settings; repeats of the last one are not added again.
  if (linesSeen_.empty() || !(linesSeen_.back() == line)) linesSeen_.push_back(line);
  if (config_.faults.hangupAfter && *config_.faults.hangupAfter == 0) hangup_ = true;
  if (hangup_) return;
  dropPartialIfStale(now);
  // At the wrong rate the collection is abandoned with no answer at all.
  if (config_.onlyBaud && line.baud != *config_.onlyBaud) {
    // At another rate the device sees nothing it could decode.
    collect_ = Collect::None;
    stats_.bytesIgnoredWrongBaud += static_cast<unsigned>(bytes.size());
    log_.add("bytes ignored at " + std::to_string(line.baud) + " baud", static_cast<unsigned>(bytes.size()));
    return;
  }
  // lastByte_ moves only for handled bytes, so ignored silent bytes do not keep a partial
  // collection alive.
  for (std::uint8_t b : bytes) {
    if (hangup_) break;
    if (silent_) {
      ++stats_.bytesIgnoredSilent;
      log_.add("byte ignored (silent)");
      continue;
    }
    handleByte(b, now);
    lastByte_ = now;
  }
}

// After 0xFB the device waits for the packet's first byte without a time-out.
bool Device::waitsForFirstByte() const { return collect_ == Collect::SerialPacket && buffer_.empty(); }

void Device::dropPartialIfStale(Time now) {
  // Stale once now reaches lastByte_ + frameGap.
  if (collect_ == Collect::None || waitsForFirstByte() || now < lastByte_ + config_.frameGap) return;
  const std::size_t have = buffer_.size();
  const Collect what = collect_;
  collect_ = Collect::None;
  buffer_.clear();
  if (what == Collect::Text) {
    ++stats_.textLinesInvalid;
    log_.add("incomplete line (" + std::to_string(have) + " characters) -> FE");
  } else {
    ++stats_.framesInvalid;
    log_.add(std::string(what == Collect::SerialPacket ? "incomplete serial packet (" : "incomplete frame (") +
             std::to_string(have) + " of " + std::to_string(expected_) + " bytes) -> FE");
  }
  // The kBadSum is due when the gap ran out, not at now.
  send(kBadSum, lastByte_ + config_.frameGap);
}

void Device::handleByte(std::uint8_t b, Time now) {
  switch (collect_) {
    case Collect::None: handleCommand(b, now); return;
    case Collect::Frame:
      buffer_.push_back(b);
      if (buffer_.size() == expected_) handleFrame(now);
      return;
    case Collect::SerialPacket:
      buffer_.push_back(b);
      if (buffer_.size() == expected_) handleSerialPacket(now);
      return;
    case Collect::Text:
      // A carriage return is dropped and a newline ends the line; a line with no newline is handed
      // on once it passes kMaxTextLine, so the buffer cannot grow without end.
      if (b == '\n') {
        handleTextLine(now);
      } else if (b != '\r') {
        buffer_.push_back(b);
        if (buffer_.size() > kMaxTextLine) handleTextLine(now);
      }
      return;
  }
}

void Device::handleCommand(std::uint8_t b, Time now) {
  switch (b) {
    case kRequest:
      // requests_ is only counted while this fault is configured, because && skips the increment
      // otherwise.
      if (config_.faults.hangupAtRequest && *config_.faults.hangupAtRequest == ++requests_) {
        hangup_ = true;
        log_.add("request 1C -> hang-up");
        return;
      }
      handleHandshake(now);
      return;
    case kBadSum:
      // kBadSum during a pending decision asks for the info packet again, sent without the lead
      // byte.
      if (!awaitingDecision_) {
        ++stats_.strayBytes;
        log_.add("stray FE");
        return;
      }
      {
        ++stats_.packetResends;
        std::string note;
        const auto packet = nextPacket(false, note);
        send(packet, now);
        log_.add("FE -> packet again " + std::to_string(packet.size()) + " bytes" + note);
      }
      return;
    case 0xFA:
    case 0xFB:
    case 0xFC: handleDecision(b, now); return;
    case ':':
      collect_ = Collect::Text;
      buffer_.assign(1, b);
      return;
    default:
      // Any other byte starts a binary frame whose length frameSize derives from that first byte.
      collect_ = Collect::Frame;
      buffer_.assign(1, b);
      expected_ = frameSize(b);
      return;
  }
}

void Device::handleHandshake(Time now) {
  ++stats_.handshakes;
  // Remembers whether this handshake follows a restart; the 0xFA that answers it then starts a
  // verification pass.
  handshakeAfterRestart_ = afterRestart_;
  const std::uint8_t lead = handshakeLead(config_);
  if (stats_.handshakes <= config_.faults.strayBeforeAnswer) {
    send(kNoise, now);
    log_.add("stray 55 before the answer");
  }
  // This kind answers with the lead byte alone: no packet, and no decision pending.
  if (config_.kind == DeviceKind::System64k) {
    awaitingDecision_ = false;
    send(lead, now);
    log_.add("handshake 1C -> 1C");
    return;
  }
  awaitingDecision_ = true;
  std::string note;
  auto packet = nextPacket(true, note);
  // nextPacket has just counted the packet, so 1 means the first one; it is cut to at most 11
  // bytes and the device hangs up.
  if (config_.faults.hangupIn == HangupPoint::Packet && packetsSent_ == 1) {
    packet.resize(std::min<std::size_t>(packet.size(), 11));
    send(packet, now);
    hangup_ = true;
    log_.add("handshake 1C -> " + hexByte(lead) + " packet " + std::to_string(packet.size()) + " bytes -> hang-up");
    return;
  }
  send(packet, now);
  log_.add("handshake 1C -> " + hexByte(lead) + " packet " + std::to_string(packet.size()) + " bytes" + note);
}

// A packet is the optional lead, the body and a sum; every call counts as a packet sent, resends
// included.
std::vector<std::uint8_t> Device::nextPacket(bool withLead, std::string& note) {
  const std::uint8_t lead = handshakeLead(config_);
  auto body = infoPacketBody(config_);
  std::uint8_t sum = infoPacketSum(lead, body);
  const Faults& faults = config_.faults;
  ++packetsSent_;
  std::vector<std::uint8_t> packet;
  if (withLead) packet.push_back(lead);
  if (faults.cutPacket && packetsSent_ == 1) {
    // Stops short and sends no sum: the tool waits in vain for the rest.
    const std::size_t keep =
        *faults.cutPacket == PacketCut::Block ? 10 : body.size() - std::min<std::size_t>(3, body.size());
    packet.insert(packet.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(keep));
    note = " (cut short)";
    return packet;
  }
  // The first badPacketSums packets carry sum + 1, wrapping in 8 bits.
  if (packetsSent_ <= faults.badPacketSums) {
    sum = static_cast<std::uint8_t>(sum + 1);
    note = " (bad sum)";
  }
  packet.insert(packet.end(), body.begin(), body.end());
  packet.push_back(sum);
  return packet;
}

void Device::handleDecision(std::uint8_t b, Time) {
  const bool pending = awaitingDecision_;
  awaitingDecision_ = false;
  std::string text = "decision " + hexByte(b);
  if (!pending) text += " (no packet sent)";
  // 0xFA ends the restart state; 0xFB starts the 17-byte serial packet; 0xFC only clears the
  // pending decision.
  if (b == 0xFA) {
    if (handshakeAfterRestart_) {
      verifying_ = true;
      ++stats_.verificationPasses;
      text += " (verification)";
    }
    handshakeAfterRestart_ = false;
    afterRestart_ = false;
  } else if (b == 0xFB) {
    // The gap is measured from the packet's first byte, not from the 0xFB before it.
    collect_ = Collect::SerialPacket;
    buffer_.clear();
    expected_ = 17;
  }
  log_.add(text);
}

void Device::handleSerialPacket(Time now) {
  collect_ = Collect::None;
  ++stats_.serialPackets;
  if (config_.faults.hangupIn == HangupPoint::SerialPacket) {
    hangup_ = true;
    log_.add("serial packet -> hang-up");
    return;
  }
  unsigned sum = 0;
  // The check byte is the low byte of the sum of 16 bytes: sixteen 0x10 bytes sum to 0x100 and
  // need 0x00.
  for (std::size_t i = 0; i < 16; ++i) sum += buffer_[i];
  std::array<std::uint8_t, 16> block{};
  std::copy_n(buffer_.begin(), 16, block.begin());
  const std::string shown = hexBytes(block);
  if ((sum & 0xFF) != buffer_[16]) {
    send(kBadSum, now);
    log_.add("serial packet " + shown + " bad sum -> FE");
    return;
  }
  // This fault replaces the whole answer; an empty code sends nothing.
  if (config_.faults.serialFirst) {
    // Another first answer than FA, whatever the packet: nothing is programmed.
    const AnswerCode first = *config_.faults.serialFirst;
    if (first) send(*first, now);
    log_.add("serial packet " + shown + " -> " + answerText(first));
    return;
  }
  // By default the answer is FA now, then kProgrammed after programDelay; infoBlock is replaced
  // only when that second answer is kProgrammed.
  const AnswerCode second = config_.faults.failSerial ? *config_.faults.failSerial : AnswerCode(kProgrammed);
  send(kAck, now);
  if (second) send(*second, now + config_.programDelay);
  if (second == kProgrammed) config_.infoBlock = block;
  log_.add("serial packet " + shown + " -> FA " + answerText(second));
}

void Device::handleTextLine(Time now) {
  collect_ = Collect::None;
  // frameNumber_ is shared with binary frames, so the numbers used by faults count both kinds.
  const unsigned number = ++frameNumber_;
  const std::string line(buffer_.begin(), buffer_.end());
  buffer_.clear();
  if (config_.faults.endWith1cAt && *config_.faults.endWith1cAt == number) {
    send(kRequest, now);
    log_.add("line -> 1C");
    afterFrame(number);
    return;
  }
  const TextLineResult parsed = parseTextLine(line);
  if (!parsed.record) {
    ++stats_.textLinesInvalid;
    send(kBadSum, now);
    log_.add("invalid line (" + parsed.problem + ") " + line + " -> FE");
    afterFrame(number);
    return;
  }
  ++stats_.textLinesValid;
  const TextRecord& record = *parsed.record;
  // Only type 0 lines write, and they go straight into image_ with no staging; the address is
  // taken before apply() updates the loader's state from this record.
  if (record.type == 0x00) image_.writeLinear(textLoader_.dataAddress(record), record.data);
  textLoader_.apply(record);
  // A line with the right sum is acknowledged with 0xFA, a wrong one answered 0xFE,
  // as for every other exchange of the device.
  send(kAck, now);
  log_.add("line -> FA");
  afterFrame(number);
}

void Device::handleFrame(Time now) {
  collect_ = Collect::None;
  const unsigned number = ++frameNumber_;
  const Frame frame = decodeFrame(buffer_);
  if (frame.kind == FrameKind::Invalid) {
    // Even an invalid frame can get a fault's answer (1C or F5) and is still counted as invalid;
    // otherwise it gets FE.
    if (applyFrameFaults(number, "invalid frame", now))
      ++stats_.framesInvalid;
    else
      invalidFrame("invalid frame (" + frame.problem + ") " + hexBytes(buffer_), now);
  } else {
    processFrame(frame, now);
  }
  // Cleared only here because invalidFrame logs the bytes of buffer_.
  buffer_.clear();
  afterFrame(number);
}

// The faults that replace the answer to a frame; true when one did.
bool Device::applyFrameFaults(unsigned number, const std::string& what, Time now) {
  // Checked in order: end-with-1C also closes the stage; the frame right after an F5 is taken;
  // every nakEvery-th frame gets F5. With nakEvery 3, frame 3 gets F5, frame 4 is taken and frame
  // 6 gets F5.
  const Faults& faults = config_.faults;
  if (faults.endWith1cAt && *faults.endWith1cAt == number) {
    send(kRequest, now);
    log_.add(what + " -> 1C");
    stage_.open = false;
    return true;
  }
  // The frame after a 0xF5 is the tool's resend of it and is taken.
  if (nakSent_) {
    nakSent_ = false;
    ++stats_.nakResendsTaken;
    return false;
  }
  if (faults.nakEvery != 0 && number % faults.nakEvery == 0) {
    nakSent_ = true;
    send(kNak, now);
    log_.add(what + " -> F5");
    return true;
  }
  return false;
}

// Runs after the frame's answer is queued, so the numbered frame is still answered.
void Device::afterFrame(unsigned number) {
  if (config_.faults.silentAfter && *config_.faults.silentAfter == number) silent_ = true;
  if (config_.faults.hangupAfter && *config_.faults.hangupAfter == number) hangup_ = true;
}

void Device::invalidFrame(const std::string& text, Time now) {
  ++stats_.framesInvalid;
  send(kBadSum, now);
  log_.add(text + " -> FE");
}

void Device::processFrame(const Frame& frame, Time now) {
  // Restart frames bypass the frame faults.
  if (frame.kind == FrameKind::Restart) {
    ++stats_.framesValid;
    processRestart(now);
    return;
  }
  std::string what;
  switch (frame.kind) {
    case FrameKind::BlockIdSegment: what = "block id segment " + hexByte(frame.segment); break;
    case FrameKind::BlockIdRange: what = "block id range " + std::to_string(frame.block); break;
    case FrameKind::Record: what = verifying_ ? "verify record" : "record"; break;
    case FrameKind::EndOfBlock: what = "end of block"; break;
    default: break;
  }
  if (applyFrameFaults(frameNumber_, what, now)) {
    ++stats_.framesValid;
    return;
  }
  switch (frame.kind) {
    case FrameKind::BlockIdSegment:
      ++stats_.framesValid;
      ++stats_.blockIds;
      // Segment form: the record addresses are offsets within the segment.
      openStage(frame.segment, false, 0);
      send(kAck, now);
      log_.add(what + " -> FA");
      return;
    case FrameKind::BlockIdRange:
      // The range form names a block of the console's one segment, 0xFF.
      ++stats_.framesValid;
      ++stats_.blockIds;
      openStage(0xFF, true, frame.block);
      send(kAck, now);
      log_.add(what + " -> FA");
      return;
    case FrameKind::Record: processRecord(frame, now); return;
    case FrameKind::EndOfBlock: processEndOfBlock(now); return;
    default: return;
  }
}

void Device::processRecord(const Frame& frame, Time now) {
  if (!stage_.open) {
    invalidFrame("record without block id " + hexByte(frame.addressHigh) + hexByte(frame.addressLow), now);
    return;
  }
  // In the range form the high byte must stay below 0x40 and the block adds 0x4000 per step: block
  // 2 at 0x0100 gives 0x8100.
  unsigned offset = (unsigned{frame.addressHigh} << 8) | frame.addressLow;
  if (stage_.relative) {
    if (frame.addressHigh >= 0x40) {
      invalidFrame("record outside block " + hexByte(frame.addressHigh) + hexByte(frame.addressLow), now);
      return;
    }
    offset += unsigned{stage_.block} * 0x4000;
  }
  // A record that would run past the segment end is rejected before any byte is staged.
  if (offset + frame.data.size() > DeviceImage::kSegmentSize) {
    invalidFrame("record past segment end " + hexByte(frame.addressHigh) + hexByte(frame.addressLow), now);
    return;
  }
  ++stats_.framesValid;
  ++stats_.records;
  ++stage_.records;
  // One bit for each 16 KiB quarter touched; the segment form's block report uses it.
  stage_.blocksTouched |= 1u << (offset / 0x4000);
  bool differs = false;
  for (std::size_t i = 0; i < frame.data.size(); ++i) {
    stage_.data[offset + i] = frame.data[i];
    stage_.written[offset + i] = 1;
    // In verification, the staged bytes are compared with image_, and a record counts once however
    // many bytes differ.
    if (verifying_)
      differs =
          differs || !image_.hasSegment(stage_.segment) || image_.segment(stage_.segment)[offset + i] != frame.data[i];
  }
  if (differs) ++stats_.verificationMismatches;
  send(kAck, now);
  log_.add(differs ? "verify record differs -> FA" : verifying_ ? "verify record -> FA" : "record -> FA");
}

void Device::processEndOfBlock(Time now) {
  ++stats_.framesValid;
  const unsigned number = ++stats_.endOfBlocks;
  AnswerCode result = kProgrammed;
  // failBlocks maps the count of end-of-block frames, starting at 1, to the answer that replaces
  // kProgrammed.
  if (auto fail = config_.faults.failBlocks.find(number); fail != config_.faults.failBlocks.end())
    result = fail->second;

  BlockReport report;
  report.verification = verifying_;
  // Passes are numbered from 1 and rise with each restart.
  report.pass = stats_.restarts + 1;
  report.result = result;
  if (stage_.open) {
    report.segment = stage_.segment;
    report.rangeForm = stage_.relative;
    report.records = stage_.records;
    if (stage_.relative) {
      report.block = stage_.block;
    } else {
      // The segment form reports the lowest quarter that received a record.
      for (std::uint8_t b = 0; b < 4; ++b) {
        if (stage_.blocksTouched & (1u << b)) {
          report.block = b;
          break;
        }
      }
    }
  }
  blocks_.push_back(report);

  // FA now, optional noise half-way, the result after programDelay.
  send(kAck, now);
  if (config_.faults.noise) send(kNoise, now + config_.programDelay / 2);
  if (result) send(*result, now + config_.programDelay);
  // A block that reports no result is taken as programmed by the tool, and so here.
  const bool failed = result && *result != kProgrammed;
  // The stage is committed unless the result is a failure code; an empty result also commits.
  if (stage_.open && !failed) commitStage();
  stage_.open = false;
  log_.add("end of block -> FA " + answerText(result));
}

void Device::processRestart(Time now) {
  ++stats_.restarts;
  stage_.open = false;
  awaitingDecision_ = false;
  verifying_ = false;
  afterRestart_ = true;
  handshakeAfterRestart_ = false;
  log_.add("restart");
  if (config_.faults.noise) {
    const std::uint8_t boot[] = {kNoise, 0xAA, kNoise};
    send(boot, now + config_.programDelay);
  }
  // Sends restartChatter zero bytes, all due at now.
  for (unsigned i = 0; i < config_.restartChatter; ++i) send(0x00, now);
}

void Device::openStage(std::uint8_t segment, bool relative, std::uint8_t block) {
  // Only the written marks are reset: stale data left in the stage is never committed, because
  // commitStage copies only marked bytes.
  std::fill(stage_.written.begin(), stage_.written.end(), 0);
  stage_.open = true;
  stage_.relative = relative;
  stage_.segment = segment;
  stage_.block = block;
  stage_.records = 0;
  stage_.blocksTouched = 0;
}

void Device::commitStage() {
  // Taken before the write loop; it is true only when all of the first 16 bytes were written in
  // this stage.
  const bool infoBlockWritten =
      std::all_of(stage_.written.begin(), stage_.written.begin() + 16, [](std::uint8_t w) { return w != 0; });
  std::size_t offset = 0;
  // Each contiguous run of written bytes becomes one image_.write.
  while (offset < DeviceImage::kSegmentSize) {
    if (!stage_.written[offset]) {
      ++offset;
      continue;
    }
    std::size_t end = offset;
    while (end < DeviceImage::kSegmentSize && stage_.written[end]) ++end;
    image_.write(stage_.segment, static_cast<std::uint16_t>(offset),
                 std::span<const std::uint8_t>(stage_.data.data() + offset, end - offset));
    offset = end;
  }
  // The device keeps its serial number at the start of segment 0xFE.
  if (stage_.segment == 0xFE && infoBlockWritten)
    std::copy_n(image_.segment(0xFE).begin(), 16, config_.infoBlock.begin());
}

}  // namespace devsim
