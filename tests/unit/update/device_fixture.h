#pragma once
// The document on a scripted device: a port whose far end answers each write
// from a script, a form that keeps the states of its controls, the headless
// host answering boxes, and the device information dialog scripted.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/update_doc.h"
#include "core/device_info_prompt.h"
#include "core/main_form_link.h"
#include "platform/serial/serial_port.h"
#include "support/fake_port.h"
#include "support/scripting_host.h"

namespace devicetest {

using Bytes = std::vector<uint8_t>;

// The far end answers every write with the next scripted reply (possibly none).
class FakeDevicePort : public testsupport::FakePort {
 public:
  std::deque<Bytes> replies;              // one per write, in order
  std::function<Bytes(const Bytes&)> onWrite;  // used instead of replies when set
  std::deque<bool> writeFails;            // true: that write moves nothing
  std::vector<Bytes> writes;
  std::vector<uint32_t> baudAtWrite;
  // Answers only while the line is at this rate (0: any).
  uint32_t onlyBaud = 0;
  // The cable is pulled once what is in input has been read: reads and writes report the device gone.
  bool hangsUpWhenDrained = false;
  Bytes input;
  int discards = 0;
  int readsAfterHangUp = 0;
  int reads = 0;

  platform::IoResult Read(uint8_t* buffer, size_t n) override {
    ++reads;
    const size_t count = std::min(n, input.size());
    std::copy_n(input.begin(), count, buffer);
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count));
    // As a real port: what arrived before the hang-up, and the hang-up with it.
    const bool gone = hangsUpWhenDrained && count < n;
    if (gone) ++readsAfterHangUp;
    return {count, gone ? 5u : 0u, gone};
  }
  platform::IoResult Write(const uint8_t* data, size_t n) override {
    const Bytes written(data, data + n);
    if (hangsUpWhenDrained && input.empty() && !writes.empty()) return {0, 5, true};
    writes.push_back(written);
    baudAtWrite.push_back(state.baudRate);
    if (!writeFails.empty()) {
      const bool fails = writeFails.front();
      writeFails.pop_front();
      if (fails) return {0, 5, false};
    }
    Bytes reply;
    if (onWrite) {
      reply = onWrite(written);
    } else if (!replies.empty()) {
      reply = replies.front();
      replies.pop_front();
    }
    if (onlyBaud == 0 || state.baudRate == onlyBaud) input.insert(input.end(), reply.begin(), reply.end());
    return {n, 0, false};
  }
  platform::IoResult DiscardInput() override {
    ++discards;
    const size_t count = input.size();
    input.clear();
    return {count, 0, false};
  }
  void Purge() override {
    FakePort::Purge();
    input.clear();
  }

  // Every byte written, in order.
  Bytes Written() const {
    Bytes all;
    for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
};

// A form that keeps the enabled state of each control the document switches.
class ControlsForm : public ProgressOnlyForm {
 public:
  bool BeginProgress(int, int, std::string caption, int) override {
    if (active) return false;
    active = true;
    captions.push_back(caption);
    return true;
  }
  bool StepProgress(std::string text) override {
    if (!text.empty()) captions.push_back(text);
    return active;
  }
  bool SetProgressPos(int, std::string) override { return active; }
  bool EndProgress() override {
    const bool was = active;
    active = false;
    return was;
  }
  void EnableFileButtons(bool enable) override { on["file"] = enable; }
  void EnableUpdateButtons(bool enable) override {
    on["update"] = enable;
    on["check"] = enable;
  }
  void EnableCheckDevice(bool enable) override { on["check"] = enable; }
  void EnableActivatePort(bool enable) override { on["activate"] = enable; }
  void EnableLoadHex(bool enable) override { on["load"] = enable; }
  void ShowStatus(std::string text) override { status = text; }

  bool active = false;
  std::string status;
  std::vector<std::string> captions;
  std::map<std::string, bool> on;
};

// The dialog as a script: confirms or declines, and may enter a serial number.
class ScriptedPrompt : public DeviceInfoPrompt {
 public:
  std::deque<bool> confirms;
  std::string serialNumber;  // stored when the device has none and the dialog is confirmed
  int shown = 0;
  bool ShowDeviceInformation(COVUpdateDoc& doc) override {
    ++shown;
    const bool confirm = confirms.empty() ? true : confirms.front();
    if (!confirms.empty()) confirms.pop_front();
    if (confirm && doc.m_DeviceInfo[0] == 0xFF && !serialNumber.empty()) {
      std::fill(std::begin(doc.m_DeviceInfo), std::end(doc.m_DeviceInfo), 0);
      std::copy(serialNumber.begin(), serialNumber.end(), doc.m_DeviceInfo);
    }
    return confirm;
  }
};

// Information packets as a device sends them.
inline Bytes SerialBlock(const std::string& number) {
  if (number.empty()) return Bytes(16, 0xFF);
  Bytes block(number.begin(), number.end());
  block.resize(16, 0);
  return block;
}

inline uint8_t Sum(uint8_t lead, const Bytes& body) {
  unsigned sum = lead;
  for (uint8_t b : body) sum += b;
  return static_cast<uint8_t>(sum);
}

struct DevicePacket {
  uint8_t lead = 0xC4;
  std::string serial = "12345678";
  std::string type = "QRa";
  std::string hardware = "A1";
  std::string firmware = "4L1";
  std::vector<std::string> aux;
  int count = -1;  // the count byte sent; -1: the number of aux values
};

// The body after the lead byte, without the sum.
inline Bytes PacketBody(const DevicePacket& packet) {
  Bytes body = SerialBlock(packet.serial);
  if (packet.lead == 0xC3) return body;
  body.push_back(static_cast<uint8_t>(packet.count >= 0 ? packet.count : static_cast<int>(packet.aux.size())));
  auto field = [&body](const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) body.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  };
  field(packet.type, 3);
  field(packet.hardware, 2);
  field(packet.firmware, 3);
  for (const std::string& value : packet.aux) field(value, 3);
  return body;
}

// The packet with its lead byte and a correct sum (or a wrong one).
inline Bytes Packet(const DevicePacket& packet, bool withLead = true, bool badSum = false) {
  Bytes body = PacketBody(packet);
  Bytes out;
  if (withLead) out.push_back(packet.lead);
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(static_cast<uint8_t>(Sum(packet.lead, body) + (badSum ? 1 : 0)));
  return out;
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    host.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    auto owned = std::make_unique<FakeDevicePort>();
    port = owned.get();
    doc.m_hPort = std::move(owned);
    doc.m_pDCB = std::make_unique<platform::PortSettings>();
    doc.m_pView = &form;
    doc.m_pDeviceInfoPrompt = &prompt;
    form.m_bPortActive = true;
  }
  void TearDown() override {
    for (const std::string& left : host.Leftovers()) ADD_FAILURE() << left;
    doc.m_pView = nullptr;
    platform::SetHost(nullptr);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : host.Boxes()) texts.push_back(box.request.text);
    return texts;
  }
  // Both questions of the dispatcher answered Yes and OK.
  void AgreeToQuestions() {
    host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
      if (request.buttons == platform::Buttons::YesNo) return platform::Answer::Yes;
      return platform::Answer::Ok;
    });
  }

  testsupport::ScriptingHost host;
  COVUpdateDoc doc;
  FakeDevicePort* port = nullptr;
  ControlsForm form;
  ScriptedPrompt prompt;
};

}  // namespace devicetest
