#pragma once
// The message log's lines as the command line uses them: echoed on a stream
// while --verbose asks for them, and collected while a step wants to tell the
// operator what it logged (why a port was refused). Lines come from the UI
// thread and from the upload worker.

#include <functional>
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
  // Every line from now on also goes to sink (--log); null stops it.
  void CopyTo(std::function<void(const std::string&)> sink);
  void StartCollecting();
  // The lines logged since StartCollecting.
  std::vector<std::string> StopCollecting();

 private:
  void OnLine(const std::string& line);

  OVLogView& m_log;
  std::mutex m_mutex;
  std::ostream* m_echo = nullptr;
  std::function<void(const std::string&)> m_copy;
  bool m_bCollecting = false;
  std::vector<std::string> m_lines;
};
