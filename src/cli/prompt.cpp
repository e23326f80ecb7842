/*
 * Answers message boxes and the command line's own yes/no questions. Answer prints OK-only boxes
 * and remembers their text, and hands every question to Confirm. Confirm decides by interrupt,
 * then by policy, then by a line that ReadLine reads and IsYes judges.
 */
#include "cli/prompt.h"

#include <algorithm>
#include <cctype>

#include "cli/interrupts.h"

namespace {
bool IsYes(std::string answer) {
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // All-blank input ends up empty: npos clears it here, and npos + 1 wraps to 0 below. So Enter
  // alone means No.
  answer.erase(0, answer.find_first_not_of(" \t"));
  answer.erase(answer.find_last_not_of(" \t\r") + 1);
  return answer == "y" || answer == "yes" || answer == "ok";
}
}  // namespace

platform::Answer CliPrompter::Answer(const platform::MessageBoxRequest& request) {
  if (request.buttons == platform::Buttons::Ok) {
    m_err << request.text << "\n" << std::flush;
    m_lastMessage = request.text;
    return platform::Answer::Ok;
  }
  const bool yes = Confirm(request.text);
  if (request.buttons == platform::Buttons::YesNo) return yes ? platform::Answer::Yes : platform::Answer::No;
  // Any other button set is treated as OK/Cancel.
  return yes ? platform::Answer::Ok : platform::Answer::Cancel;
}

bool CliPrompter::Confirm(const std::string& question) {
  if (StopRequested()) {
    // The chosen answer is echoed after the prompt, so the error stream shows each question with
    // its answer.
    m_err << question << " [y/N] no\n" << std::flush;
    return false;
  }
  switch (m_policy) {
    case AnswerPolicy::AssumeYes: m_err << question << " [y/N] yes\n" << std::flush; return true;
    case AnswerPolicy::DeclineAll: m_err << question << " [y/N] no\n" << std::flush; return false;
    case AnswerPolicy::Terminal: break;
  }
  const std::optional<std::string> line = ReadLine(question + " [y/N] ");
  // At end of input the cursor is left after the prompt; this newline puts later output on its own
  // line.
  if (!line) m_err << "\n";
  return line && IsYes(*line);
}

std::optional<std::string> CliPrompter::ReadLine(const std::string& prompt) {
  if (m_policy != AnswerPolicy::Terminal || m_in == nullptr || StopRequested()) return std::nullopt;
  m_err << prompt << std::flush;
  // An interrupt answers at once; the line typed so far is not taken.
  if (m_awaitInput != nullptr && !m_awaitInput()) return std::nullopt;
  std::string line;
  // An interrupt that comes during getline also discards the line.
  if (!std::getline(*m_in, line) || StopRequested()) return std::nullopt;
  // Drops the CR left at the end of a CRLF line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}
