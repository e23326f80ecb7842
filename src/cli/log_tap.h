#pragma once
// The message log's lines as the command line uses them: echoed on a stream
// while --verbose asks for them, and collected while a step wants to tell the
// operator what it logged (why a port was refused). Lines come from the UI
// thread and from the upload worker.

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class OVLogView;

class LogTap {
 public:
  // Listens to log for the tap's lifetime.
  explicit LogTap(OVLogView& log);
  ~LogTap();
  LogTap(const LogTap&) = delete;
  LogTap& operator=(const LogTap&) = delete;

  // Every line from now on also goes to stream, one a line; null stops it.
  void EchoTo(std::ostream* stream);
  void StartCollecting();
  // The lines logged since StartCollecting.
  std::vector<std::string> StopCollecting();

 private:
  void OnLine(const std::string& line);

  OVLogView& m_log;
  std::mutex m_mutex;
  std::ostream* m_echo = nullptr;
  bool m_bCollecting = false;
  std::vector<std::string> m_lines;
};
