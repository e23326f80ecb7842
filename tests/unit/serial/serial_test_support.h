#pragma once
// Test doubles for the serial layer: a scripted port, a host that answers
// message boxes from a script and a main form that records.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/main_form_link.h"
#include "platform/serial/serial_port.h"
#include "platform/window/host.h"
#include "support/fake_port.h"
#include "support/recording_form.h"
#include "support/scripting_host.h"

namespace serialtest {

// A port whose every read answers from a script; writes are recorded.
class ScriptedPort : public testsupport::FakePort {
 public:
  struct Reply {
    std::optional<uint8_t> byte;  // nothing: the read times out
    bool disconnect = false;
  };

  std::deque<Reply> replies;  // used up in order; afterwards every read times out
  std::deque<platform::IoResult> writeResults;  // per write; afterwards every write is whole
  std::vector<std::vector<uint8_t>> writes;
  int reads = 0;
  std::function<void(int reads)> onRead;  // called at every read, before it answers

  platform::IoResult Read(uint8_t* buffer, size_t n) override {
    ++reads;
    if (onRead) onRead(reads);
    platform::IoResult result;
    if (replies.empty() || n == 0) return result;
    const Reply reply = replies.front();
    replies.pop_front();
    if (reply.disconnect) {
      result.disconnected = true;
      result.error = 5;
    } else if (reply.byte) {
      buffer[0] = *reply.byte;
      result.transferred = 1;
    }
    return result;
  }
  platform::IoResult Write(const uint8_t* data, size_t n) override {
    writes.emplace_back(data, data + n);
    if (writeResults.empty()) return {n, 0, false};
    const platform::IoResult result = writeResults.front();
    writeResults.pop_front();
    return result;
  }
  // The script stands for bytes as they arrive over time, so nothing of it is
  // waiting to be discarded; the calls are counted, with the write count at each.
  platform::IoResult DiscardInput() override {
    discardsBeforeWrite.push_back(writes.size());
    return {};
  }

  std::vector<size_t> discardsBeforeWrite;
};

// The scripting host, its message boxes answered from a script (Ok, or No for
// Yes/No, once the script is used up) and recorded with the port's write count.
class ScriptedHost : public testsupport::ScriptingHost {
 public:
  struct Shown {
    platform::MessageBoxRequest request;
    size_t writesBefore = 0;  // the port's write count when the box came up
  };

  explicit ScriptedHost(const ScriptedPort* port = nullptr) : m_port(port) { platform::SetHost(this); }

  std::deque<platform::Answer> answers;
  std::vector<Shown> shown;

  platform::Answer ShowMessageBox(const platform::MessageBoxRequest& request) override {
    shown.push_back({request, m_port != nullptr ? m_port->writes.size() : 0});
    if (!answers.empty()) {
      const platform::Answer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
  }

 private:
  const ScriptedPort* m_port;
};

// The recording progress form with a run already active, as SendFrame finds it.
class RecordingForm : public testsupport::RecordingProgressForm {
 public:
  RecordingForm() { active = true; }
};

}  // namespace serialtest
