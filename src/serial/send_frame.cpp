#include "serial/send_frame.h"

#include <atomic>

#include "platform/window/host.h"
#include "serial/device_codes.h"
#include "serial/link_messages.h"

namespace serial {

namespace {
std::string ShortWriteWarning(size_t written, uint32_t error) {
  return "Warning: Serial port is not accepting transmission.  Bytes written: " + std::to_string(written) +
         ", Error code: " + std::to_string(error);
}

// A port that reported the device gone: said once, and the caller sends nothing more.
bool LineGone(const platform::IoResult& result, LinkContext& link) {
  if (!result.disconnected) return false;
  link.disconnected = true;
  platform::MessageBox(kMsgConnectionLost);
  return true;
}
}  // namespace

bool ReadUntilSilent(LinkContext& link, unsigned mostBytes) {
  for (unsigned taken = 0; taken < mostBytes; ++taken) {
    uint8_t late = 0;
    const platform::IoResult read = link.port.Read(&late, 1);
    if (LineGone(read, link)) return false;
    if (read.transferred != 1) return true;
    if (late == devcode::kNoPacket) return false;
  }
  // Still talking: what follows is discarded before the next write.
  return true;
}

bool SendFrame(int length, const uint8_t* frame, const std::string& text, int pos, LinkContext& link, bool wait) {
  std::atomic<bool> localCancel{false};
  std::atomic<bool>& cancel = link.form != nullptr ? link.form->m_bCancel : localCancel;
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;

  uint8_t answer = 0;
  unsigned& tries = link.tries;
  tries = 0;
  link.unansweredSend = false;
  platform::IoResult read;
  while (!devcode::IsFrameAccepted(answer) && !cancel.load()) {
    ++tries;
    if (tries % kPromptEvery == 0 &&
        platform::MessageBox(kNotRespondingPrompt, platform::Buttons::YesNo) == platform::Answer::Yes) {
      // EndProgress clears the flag, so it comes first; this pass still sends once more.
      if (link.form != nullptr) link.form->EndProgress();
      cancel.store(true);
    }
    answer = 0;
    // Whatever is waiting now was meant for an earlier write: a duplicated byte,
    // or an answer that came after its read had timed out. Read as this frame's
    // answer it would put every later answer one frame off, and a frame the
    // device refused would pass for acknowledged.
    if (LineGone(link.port.DiscardInput(), link)) return false;
    const platform::IoResult written = link.port.Write(frame, size);
    if (LineGone(written, link)) return false;
    if (written.transferred < size) platform::MessageBox(ShortWriteWarning(written.transferred, written.error));
    if (link.form != nullptr) link.form->SetProgressPos(pos, text + std::to_string(tries));
    read = link.port.Read(&answer, 1);
    if (LineGone(read, link)) return false;
    if (read.transferred != 1) {
      answer = 0;
      link.unansweredSend = true;
    }
    if (answer == devcode::kNoPacket) break;
  }
  const bool accepted = read.transferred == 1 && devcode::IsFrameAccepted(answer) && !cancel.load();
  // After a send that timed out, the answer just read may be that send's, come
  // late, with the resend's still on its way (or the other way round). Both are
  // about this frame, and one accepted it, so it stands; the rest is read off
  // the line here so that none of it is taken for the next frame's answer.
  if (accepted && link.unansweredSend && wait) return ReadUntilSilent(link, 2 * tries + 1);
  return accepted;
}

}  // namespace serial
