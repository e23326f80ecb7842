#pragma once
// The send-with-acknowledge of every upload frame: the frame is written until
// the device accepts it, the operator gives up or the device ends the exchange.

#include <cstdint>
#include <string>

#include "core/main_form_link.h"
#include "platform/serial/serial_port.h"
#include "serial/link_messages.h"

namespace serial {

// What an exchange needs of the document: its port and its main form.
struct LinkContext {
  platform::SerialPort& port;
  MainFormLink* form = nullptr;  // may be null: no progress texts and no cancel flag to share
  // Left by the last SendFrame: how often it wrote its frame, and whether the port
  // reported the device gone (after which the caller sends nothing more).
  unsigned tries = 0;
  bool disconnected = false;
  // Left by the last SendFrame: one of its sends got no answer within the read
  // time-out, so an answer to it may have come later, to a resend.
  bool unansweredSend = false;
};

// True when the device acknowledged the frame (0xFA or 0xF4) and nobody cancelled;
// false when cancelled, ended by the device (0x1C), the last read got nothing,
// or the device disconnected. `text` is shown with the try number appended.
// Every send is preceded by discarding what is waiting on the line. 0xF5 is
// resent like any other answer. `wait` is set when the acknowledgement is the
// frame's last answer (block ID and record frames): then, when a send timed out,
// the answers still to come are read off the line before returning. It is clear
// for the end-of-block frame, whose verdict follows and is the caller's to read
// (`unansweredSend` tells it that answers may be in doubt).
bool SendFrame(int length, const uint8_t* frame, const std::string& text, int pos, LinkContext& link, bool wait);

// Reads and drops single bytes until one read time-out passes with nothing
// (at most mostBytes). False when the device ended the exchange (0x1C) or went away.
bool ReadUntilSilent(LinkContext& link, unsigned mostBytes);

}  // namespace serial
