#pragma once
// --log DIR: the device's message log in a file of its own, named by port,
// serial number and time, e.g. "dev-ttyUSB0_TVX-000101_20261213T094500Z.log".
// Each line reaches the system as it is logged, so a run that crashes leaves
// everything it logged up to then.

#include <fstream>
#include <memory>
#include <mutex>
#include <string>

class DeviceLogFile {
 public:
  // Makes DIR when absent and opens the file, named "unknown" in place of the
  // serial number until NameSerialNumber; null, with the reason, when it cannot.
  static std::unique_ptr<DeviceLogFile> Open(const std::string& dir, const std::string& port, std::string& problem);

  // Appends one line; from any thread.
  void Write(const std::string& line);
  // Renames the file after the device's serial number ("no-serial" for a
  // device without one) once the device information dialog told it.
  void NameSerialNumber(const std::string& serial);
  std::string Path();

 private:
  DeviceLogFile(std::string dir, std::string port, std::string time) :
      m_dir(std::move(dir)), m_port(std::move(port)), m_time(std::move(time)) {}
  // The first name of this form that no file has yet.
  std::string FreeName(const std::string& serial) const;

  std::mutex m_mutex;
  std::string m_dir;
  std::string m_port;
  std::string m_time;
  std::string m_path;
  std::ofstream m_file;
};

// The file name for port, serial number and time: each part keeps letters,
// digits, '.', '-' and '+' and has '-' for any run of other characters, so
// that a port path ("/dev/ttyUSB0", "\\.\COM10") or a number with blanks
// makes no folder and no name the system refuses.
std::string DeviceLogFileName(const std::string& port, const std::string& serial, const std::string& time);
