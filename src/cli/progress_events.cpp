/*
 * Mirrors a progress form onto a pipe. Each call goes to the wrapped form first, and only when
 * that form accepts it is the shared ProgressState updated under the mutex and written as one JSON
 * line. Begin and end are always written. Steps and position changes are written at most once per
 * kLeastInterval, so a state that is skipped is carried by the next line written.
 * ParseProgressStateLine reads those lines back on the other end of the pipe.
 */
#include "cli/progress_events.h"

#include <nlohmann/json.hpp>

namespace {
// A terminal redraws about this often; more would only cost the child CPU.
constexpr auto kLeastInterval = std::chrono::milliseconds(100);
}  // namespace

std::string ProgressStateLine(const ProgressState& state) {
  const nlohmann::json line = {{"active", state.active}, {"low", state.low}, {"high", state.high},
                               {"pos", state.pos},       {"text", state.text}};
  // The dump is compact and replaces invalid UTF-8 instead of throwing. With the appended newline,
  // one state is exactly one line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<ProgressState> ParseProgressStateLine(const std::string& line) {
  // Parsing without exceptions turns bad input into a discarded value, which is not an object, so
  // a garbled or partial line gives nullopt. Keys that are missing take the defaults below.
  const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  ProgressState state;
  state.active = parsed.value("active", false);
  state.low = parsed.value("low", 0LL);
  state.high = parsed.value("high", 0LL);
  state.pos = parsed.value("pos", 0LL);
  state.text = parsed.value("text", std::string());
  return state;
}

bool ProgressEventsForm::BeginProgress(int low, int high, std::string caption, int step) {
  // The caption is copied before it is moved into the form, because Update still needs it.
  const std::string text = caption;
  const bool begun = m_form.BeginProgress(low, high, std::move(caption), step);
  if (begun) {
    std::lock_guard lock(m_mutex);
    m_state.low = m_state.pos = low;
    m_state.high = high;
    m_nStep = step;
  }
  // Update is called after the lock is released: it takes m_mutex itself, and std::mutex is not
  // recursive.
  if (begun) Update(true, false, text, std::nullopt);
  return begun;
}

bool ProgressEventsForm::StepProgress(std::string text) {
  const std::string copy = text;
  const bool shown = m_form.StepProgress(std::move(text));
  if (shown) Update(false, false, copy, std::nullopt);
  return shown;
}

bool ProgressEventsForm::SetProgressPos(int pos, std::string text) {
  const std::string copy = text;
  const bool shown = m_form.SetProgressPos(pos, std::move(text));
  if (shown) Update(false, false, copy, pos);
  return shown;
}

bool ProgressEventsForm::EndProgress() {
  const bool ended = m_form.EndProgress();
  if (ended) Update(false, true, std::string(), std::nullopt);
  return ended;
}

void ProgressEventsForm::Update(bool begun, bool ended, const std::string& text, std::optional<long long> pos) {
  std::lock_guard lock(m_mutex);
  if (begun) m_state.active = true;
  if (ended) m_state.active = false;
  // Without pos, a step advances by the step given to BeginProgress: low 0 and step 5 give 5, 10,
  // 15 and so on.
  if (!begun && !ended) m_state.pos = pos ? *pos : m_state.pos + m_nStep;
  // An empty text keeps the previous one, so the line EndProgress writes still carries the last
  // text.
  if (!text.empty()) m_state.text = text;
  const auto now = std::chrono::steady_clock::now();
  // Only steps are throttled. A step 40 ms after the last line changes m_state but writes nothing;
  // the next step past 100 ms writes the accumulated position.
  if (!begun && !ended && now - m_lastWritten < kLeastInterval) return;
  m_lastWritten = now;
  WriteProgressLine(m_channel, ProgressStateLine(m_state));
}
