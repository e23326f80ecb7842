/*
 * Writes one device's log to a file in DIR. Open stamps the UTC time once and names the file with
 * "unknown" for the serial number. Write appends and flushes each line under a mutex, and
 * NameSerialNumber later renames the file under that same mutex. FreeName adds a counter when a
 * name is already taken.
 */
#include "cli/device_log_file.h"

#include <filesystem>
#include <system_error>

#include "cli/utc_time.h"
#include "platform/system/utf8_path.h"

namespace {

// Runs of other characters become one '-'. "/dev/ttyUSB0" gives "dev-ttyUSB0", since a leading '/'
// adds nothing; "\\.\COM10" gives "COM10" once the leading ".-" is stripped.
std::string SafePart(const std::string& text) {
  std::string part;
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '+';
    if (kept)
      part += c;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && (part.back() == '-' || part.back() == '.')) part.pop_back();
  // A leading '.' would hide the file; a leading '-' reads as an option to other tools.
  while (!part.empty() && (part.front() == '-' || part.front() == '.')) part.erase(0, 1);
  return part.empty() ? "port" : part;
}

std::string UtcStamp() { return UtcNow("%Y%m%dT%H%M%SZ"); }

}  // namespace

std::string DeviceLogFileName(const std::string& port, const std::string& serial, const std::string& time) {
  return SafePart(port) + "_" + SafePart(serial) + "_" + time + ".log";
}

std::string DeviceLogFile::FreeName(const std::string& serial) const {
  const std::string name = DeviceLogFileName(m_port, serial, m_time);
  const std::filesystem::path dir = platform::PathFromUtf8(m_dir);
  std::filesystem::path path = dir / platform::PathFromUtf8(name);
  // Runs on one port within one second, or a number told twice.
  std::error_code ignored;
  // Counts up from 2 before ".log": "a_b_T.log" becomes "a_b_T-2.log", then "a_b_T-3.log". An
  // error from exists counts as no file.
  for (int n = 2; std::filesystem::exists(path, ignored); ++n)
    path = dir / platform::PathFromUtf8(name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".log");
  return platform::Utf8FromPath(path);
}

std::unique_ptr<DeviceLogFile> DeviceLogFile::Open(const std::string& dir, const std::string& port,
                                                   std::string& problem) {
  std::error_code error;
  std::filesystem::create_directories(platform::PathFromUtf8(dir), error);
  if (error) {
    problem = "cannot make the folder " + dir + ": " + error.message();
    return nullptr;
  }
  std::unique_ptr<DeviceLogFile> log(new DeviceLogFile(dir, port, UtcStamp()));
  log->m_path = log->FreeName("unknown");
  // Appends, so nothing already in the file is lost.
  log->m_file.open(platform::PathFromUtf8(log->m_path), std::ios::binary | std::ios::app);
  if (!log->m_file) {
    problem = "cannot write " + log->m_path + ": " + std::generic_category().message(errno);
    return nullptr;
  }
  return log;
}

void DeviceLogFile::Write(const std::string& line) {
  std::lock_guard lock(m_mutex);
  m_file << line << '\n' << std::flush;
}

void DeviceLogFile::NameSerialNumber(const std::string& serial) {
  std::lock_guard lock(m_mutex);
  // The serial number is sanitised again by SafePart inside FreeName.
  const std::string renamed = FreeName(serial.empty() ? "no-serial" : serial);
  // Closed for the rename: Windows renames no file that is open without sharing its deletion.
  m_file.close();
  std::error_code error;
  std::filesystem::rename(platform::PathFromUtf8(m_path), platform::PathFromUtf8(renamed), error);
  // When the rename fails, the log goes on under its old name.
  if (!error) m_path = renamed;
  m_file.open(platform::PathFromUtf8(m_path), std::ios::binary | std::ios::app);
}

std::string DeviceLogFile::Path() {
  std::lock_guard lock(m_mutex);
  return m_path;
}
