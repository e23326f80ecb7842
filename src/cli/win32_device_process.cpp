// One device of several ports at once on Windows: a child run of this program,
// as on POSIX. Its standard output, standard error and progress channel are
// anonymous pipes read by polling (PeekNamedPipe, then a read of what is
// there): one thread serves every device without reader threads to stop. A
// look every 20 ms is far quicker than the lines are drawn (10 a second) and
// costs the runner about 1 % of a core for 2 devices (measured under wine).
//
// Stopping: the child's win32 interrupts watch an event it inherits
// (kStopEventVariable), and setting it is one Ctrl+Break there. A console
// event (GenerateConsoleCtrlEvent) would reach the child only while both share
// a console, which a runner started without one (a service, a build job,
// another program's pipe) does not have; the event reaches it in every case.
// The child is in a process group of its own, so the terminal's Ctrl+C
// reaches the runner only, which passes it on once, as on POSIX.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>

#include "cli/device_process.h"
#include "cli/interrupts.h"
#include "cli/progress_events.h"
#include "cli/windows_command_line.h"

namespace {

constexpr DWORD kPipeBufferBytes = 64 * 1024;
constexpr int kPollMilliseconds = 20;

// The program's own text is UTF-8; its command line's arguments come in the
// system's code page (main's argv), so text that is no UTF-8 is read in that
// code page, and the child gets back the very argument the runner got.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  UINT codePage = CP_UTF8;
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length == 0) {
    codePage = CP_ACP;
    length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return Utf8(message);
}

double Seconds(const FILETIME& time) {
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<double>(ticks) / 1e7;  // 100 ns ticks
}

// "NAME" of "NAME=VALUE"; the drive entries ("=C:=C:\dir") start with their '='.
std::wstring NameOf(const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); }

bool NameLess(const std::wstring& a, const std::wstring& b) {
  const std::wstring nameA = NameOf(a), nameB = NameOf(b);
  return std::lexicographical_compare(nameA.begin(), nameA.end(), nameB.begin(), nameB.end(),
                                      [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
}

bool SameName(const std::wstring& a, const std::wstring& b) { return !NameLess(a, b) && !NameLess(b, a); }

// This program's environment with the given entries in place of its own of
// the same name (names ignore case here), sorted by name as the system keeps
// it, each entry ended by a null and the whole by one more.
std::wstring EnvironmentBlock(const std::vector<std::string>& given) {
  std::vector<std::wstring> entries;
  for (const std::string& entry : given) entries.push_back(Wide(entry));
  const size_t givenCount = entries.size();
  if (wchar_t* own = GetEnvironmentStringsW(); own != nullptr) {
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring text(entry);
      const bool replaced = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(givenCount),
                                        [&](const std::wstring& ours) { return SameName(ours, text); });
      if (!replaced) entries.push_back(text);
    }
    FreeEnvironmentStringsW(own);
  }
  std::stable_sort(entries.begin(), entries.end(), NameLess);
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
  block += L'\0';
  return block;
}

std::string HandleValue(HANDLE handle) { return std::to_string(reinterpret_cast<INT_PTR>(handle)); }

void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

DeviceProcess::DeviceProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment) {
  // The child's ends are made inheritable, ours not. The runner starts its
  // children one after another from one thread and closes a child's ends as
  // soon as it has started, so no child inherits another's pipe (which would
  // keep that pipe open past its child's end).
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reads[3] = {nullptr, nullptr, nullptr};
  HANDLE writes[3] = {nullptr, nullptr, nullptr};
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  m_stopEvent = CreateEventW(&inherited, TRUE, FALSE, nullptr);
  bool made = input != INVALID_HANDLE_VALUE && m_stopEvent != nullptr;
  for (int i = 0; made && i < 3; ++i) {
    made = CreatePipe(&reads[i], &writes[i], &inherited, kPipeBufferBytes) &&
           SetHandleInformation(reads[i], HANDLE_FLAG_INHERIT, 0);
  }
  if (!made) {
    m_startError = "cannot start " + program + ": " + SystemMessage(GetLastError());
    for (HANDLE* handle : {&input, &reads[0], &reads[1], &reads[2], &writes[0], &writes[1], &writes[2]}) CloseIfOpen(*handle);
    m_bEnded = true;
    return;
  }

  std::vector<std::string> given = environment;
  given.push_back(std::string(kProgressFdVariable) + "=" + HandleValue(writes[2]));
  given.push_back(std::string(kStopEventVariable) + "=" + HandleValue(m_stopEvent));
  std::wstring block = EnvironmentBlock(given);
  const std::wstring applicationName = Wide(program);
  // Each part converted on its own: the program's path is UTF-8, the arguments may not be.
  std::wstring commandLine = Wide(WindowsCommandLine(program, {}));
  for (const std::string& arg : args) commandLine += L" " + Wide(QuoteWindowsArgument(arg));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writes[0];
  startup.hStdError = writes[1];
  // It shares the runner's console; a runner without one gives it none
  // rather than a window of its own.
  DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP;
  if (GetConsoleWindow() == nullptr) flags |= CREATE_NO_WINDOW;
  PROCESS_INFORMATION started{};
  const BOOL created = CreateProcessW(applicationName.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                      block.data(), nullptr, &startup, &started);
  const DWORD error = GetLastError();
  for (HANDLE* handle : {&input, &writes[0], &writes[1], &writes[2]}) CloseIfOpen(*handle);
  // Later children have no use for this one's event.
  SetHandleInformation(m_stopEvent, HANDLE_FLAG_INHERIT, 0);
  m_outStream.pipe = reads[0];
  m_err.pipe = reads[1];
  m_progress.pipe = reads[2];
  if (!created) {
    m_startError = "cannot start " + program + ": " + SystemMessage(error);
    for (Stream* stream : {&m_outStream, &m_err, &m_progress}) CloseIfOpen(stream->pipe);
    m_bEnded = true;
    return;
  }
  CloseHandle(started.hThread);
  m_process = started.hProcess;
  m_pid = started.dwProcessId;
}

DeviceProcess::~DeviceProcess() {
  if (m_process != nullptr && !m_bEnded) {
    TerminateProcess(m_process, 1);
    WaitForSingleObject(m_process, INFINITE);
  }
  CloseIfOpen(m_process);
  CloseIfOpen(m_stopEvent);
  for (Stream* stream : {&m_outStream, &m_err, &m_progress}) CloseIfOpen(stream->pipe);
}

std::string DeviceProcess::AbnormalEnd() const {
  // An exception that ended a process leaves its code, an NTSTATUS of the error kind, as the exit code.
  const auto code = static_cast<DWORD>(m_nExitStatus);
  if (!m_bEnded || m_process == nullptr || code < 0xC0000000u) return {};
  char text[32];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return std::string("ended by exception ") + text;
}

void DeviceProcess::Terminate() {
  if (m_process == nullptr || m_bEnded || m_bTerminated) return;
  m_bTerminated = true;
  SetEvent(m_stopEvent);
}

// What the pipe holds now, without waiting; the pipe is closed once the
// child's end has closed and everything in it was read.
void DeviceProcess::Read(Stream& stream, std::string* whole) {
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(stream.pipe, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available == 0) return;
    DWORD got = 0;
    if (!ReadFile(stream.pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) break;
    (whole != nullptr ? *whole : stream.pending).append(buffer, got);
  }
  // The end: a last line without its newline still counts.
  if (!stream.pending.empty() && stream.pending.back() != '\n') stream.pending += '\n';
  CloseIfOpen(stream.pipe);
}

// Ended once all its output has been read and the process has ended.
void DeviceProcess::Reap() {
  if (m_bEnded || m_process == nullptr) return;
  if (m_outStream.pipe != nullptr || m_err.pipe != nullptr || m_progress.pipe != nullptr) return;
  if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) return;
  DWORD code = 0;
  GetExitCodeProcess(m_process, &code);
  m_nExitStatus = static_cast<int>(code);
  FILETIME creation, exit, kernel, user;
  if (GetProcessTimes(m_process, &creation, &exit, &kernel, &user)) m_cpuSeconds = Seconds(kernel) + Seconds(user);
  m_bEnded = true;
}

void DeviceProcess::Pump(const std::vector<DeviceProcess*>& processes, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    bool came = false;
    for (DeviceProcess* process : processes) {
      for (Stream* stream : {&process->m_outStream, &process->m_err, &process->m_progress}) {
        if (stream->pipe == nullptr) continue;
        std::string* whole = stream == &process->m_outStream ? &process->m_out : nullptr;
        const size_t before = (whole != nullptr ? *whole : stream->pending).size();
        process->Read(*stream, whole);
        came = came || stream->pipe == nullptr || (whole != nullptr ? *whole : stream->pending).size() != before;
      }
      const bool ended = process->m_bEnded;
      process->Reap();
      came = came || process->m_bEnded != ended;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (came || left.count() <= 0) return;
    Sleep(static_cast<DWORD>(std::min<long long>(left.count(), kPollMilliseconds)));
  }
}
