#pragma once
// One device of a several-port run, or one port's probe: a child run of this program for one port,
// its standard output kept whole, its standard error and its progress lines
// (progress_events.h) handed over line by line as they come. Its standard
// input is empty, so it never waits for an answer; it runs in a process group
// of its own, so a Ctrl+C on the terminal reaches the runner only, which
// passes it on once (Terminate). posix_/win32_device_process.cpp.

#include <memory>
#include <string>
#include <vector>

// The command-line program beside this one (itself, when it is talvexupdate-cli).
std::string CliProgramPath();

class DeviceProcess {
 public:
  // environment: NAME=VALUE entries added to this program's own.
  DeviceProcess(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& environment);
  ~DeviceProcess();  // a child still running is killed and waited for
  DeviceProcess(const DeviceProcess&) = delete;
  DeviceProcess& operator=(const DeviceProcess&) = delete;

  // Empty when it started; otherwise why not.
  const std::string& StartError() const { return m_startError; }
  // Asks the child to stop as a SIGTERM (on Windows a Ctrl+Break) does: its own terminated path; once.
  void Terminate();
  bool Ended() const { return m_bEnded; }
  // After Ended: the exit status, or 128 + the signal that ended it (on
  // Windows the exit code, an exception's code when one ended it).
  int ExitStatus() const { return m_nExitStatus; }
  // After Ended: how it ended without an exit status of its own ("ended by
  // signal 11", "ended by exception 0xC0000005"), or empty when it exited.
  std::string AbnormalEnd() const;
  // After Ended: the CPU seconds (user and system) it used.
  double CpuSeconds() const { return m_cpuSeconds; }
  // Everything it wrote on standard output so far.
  const std::string& Out() const { return m_out; }
  // The complete lines of standard error and of the progress channel since the last call.
  std::vector<std::string> TakeErrorLines() { return TakeLines(m_err); }
  std::vector<std::string> TakeProgressLines() { return TakeLines(m_progress); }

  // Waits up to timeoutMs for output or an end of any of processes, and takes what came.
  static void Pump(const std::vector<DeviceProcess*>& processes, int timeoutMs);

 private:
  struct Stream {
#ifdef _WIN32
    void* pipe = nullptr;  // the read end's HANDLE; null once the child's end closed
#else
    int fd = -1;
#endif
    std::string pending;
  };
  static std::vector<std::string> TakeLines(Stream& stream);
  void Read(Stream& stream, std::string* whole);
  void Reap();

  std::string m_startError;
  long long m_pid = -1;
#ifdef _WIN32
  void* m_process = nullptr;    // HANDLE
  void* m_stopEvent = nullptr;  // HANDLE the child watches (Terminate)
#endif
  bool m_bTerminated = false;
  bool m_bEnded = false;
  int m_nExitStatus = -1;
  double m_cpuSeconds = 0;
  std::string m_out;
  Stream m_outStream;
  Stream m_err;
  Stream m_progress;
};
