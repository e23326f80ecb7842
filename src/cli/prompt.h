#pragma once
// The questions of talvexupdate-cli: the document's message boxes shown on the
// error stream, and their questions answered on the terminal, by --yes, or,
// when nobody can answer, with No (Cancel). Once the operator has interrupted
// the operation every question is answered No, whatever the policy.

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/window/host.h"

enum class AnswerPolicy {
  Terminal,    // read the answer from the terminal
  AssumeYes,   // --yes
  DeclineAll,  // no terminal: No and Cancel
};

class CliPrompter {
 public:
  // in may be null (no input at all). awaitInput, when given, waits until in has a
  // line and answers false when an interrupt came first.
  CliPrompter(std::istream* in, std::ostream& err, AnswerPolicy policy, bool (*awaitInput)() = nullptr)
      : m_in(in), m_err(err), m_policy(policy), m_awaitInput(awaitInput) {}

  void SetPolicy(AnswerPolicy policy) { m_policy = policy; }
  AnswerPolicy Policy() const { return m_policy; }

  // A message box: its text, then for a question the answer of the policy.
  platform::Answer Answer(const platform::MessageBoxRequest& request);
  // A question of the command line's own; true for yes.
  bool Confirm(const std::string& question);
  // One line typed on the terminal; none at the end of input or without a terminal.
  std::optional<std::string> ReadLine(const std::string& prompt);

  // The text of the last box with only OK (a message, not a question), for the
  // reports' reason; ForgetLastMessage starts a new operation's.
  const std::string& LastMessage() const { return m_lastMessage; }
  void ForgetLastMessage() { m_lastMessage.clear(); }

 private:
  std::istream* m_in;
  std::ostream& m_err;
  AnswerPolicy m_policy;
  bool (*m_awaitInput)();
  std::string m_lastMessage;
};
