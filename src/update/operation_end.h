#pragma once
// How a device operation ended, told where the operator and the log look: the
// final message as one line of the message log and as the caption of the
// form's status frame, then its box; and the outcome as the operation's last
// log line, so that the log alone tells what happened.

#include <string>

#include "app/update_result.h"
#include "platform/window/host.h"

class COVUpdateDoc;

inline constexpr const char* kLogOutcomePrefix = "Outcome: ";

// The message as one line of the log: each line break, with the blanks around it, one blank.
std::string OneLine(const std::string& text);

platform::Answer TellOperationEnd(COVUpdateDoc& doc, const std::string& message,
                                  platform::Icon icon = platform::Icon::Default);
// A device operation the tool refused: its box, the result Refused and the controls given back.
void Refuse(COVUpdateDoc& doc, const char* message);
// "Outcome: <outcome>" in the message log.
void LogOutcome(COVUpdateDoc& doc, const std::string& outcome);
// The outcome of a dispatcher run that started no worker (a worker logs its own).
const char* OutcomeText(UpdateResult result, bool linkLost);
