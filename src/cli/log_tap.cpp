#include "cli/log_tap.h"

#include "app/message_log.h"

LogTap::LogTap(OVLogView& log) : m_log(log) {
  m_log.SetLineListener([this](const std::string& line) { OnLine(line); });
}

LogTap::~LogTap() { m_log.SetLineListener(nullptr); }

void LogTap::EchoTo(std::ostream* stream) {
  std::lock_guard lock(m_mutex);
  m_echo = stream;
}

void LogTap::CopyTo(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(m_mutex);
  m_copy = std::move(sink);
}

void LogTap::StartCollecting() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
  m_bCollecting = true;
}

std::vector<std::string> LogTap::StopCollecting() {
  std::lock_guard lock(m_mutex);
  m_bCollecting = false;
  return std::move(m_lines);
}

// Runs under the log's own lock, which orders the lines of both threads.
void LogTap::OnLine(const std::string& line) {
  std::lock_guard lock(m_mutex);
  // The file first: whatever the operator saw is in it, even if the run dies next.
  if (m_copy) m_copy(line);
  if (m_echo != nullptr) *m_echo << line << "\n" << std::flush;
  if (m_bCollecting) m_lines.push_back(line);
}
