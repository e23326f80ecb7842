/*
 * Runs this same executable as a child with the given arguments and collects its standard output.
 * The constructor starts it, Finish reads the pipe to its end, waits and returns the exit code,
 * and the destructor only waits for and closes what Finish left. Standard input and standard error
 * go to NUL, and the child gets no window.
 */
#include <windows.h>

#include "cli/child_output.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// One argument as the C runtime's parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
  // A non-empty argument with no blank, tab or quote passes unchanged; an empty one becomes a pair
  // of quotes.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Each backslash before a quote is doubled and one more escapes the quote: a\"b becomes
    // "a\\\"b".
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled so that the closing quote still closes.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

struct ChildOutput::Native {
  PROCESS_INFORMATION process{};
  HANDLE out = nullptr;
  bool started = false;
};

ChildOutput::ChildOutput(const std::vector<std::string>& args) : m_native(std::make_unique<Native>()) {
  wchar_t program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
  // On failure or a truncated path, started stays false and Finish returns -1.
  if (length == 0 || length >= std::size(program)) return;
  std::wstring line = Quoted(program);
  for (const std::string& arg : args) line += L" " + Quoted(Wide(arg));

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16)) return;
  // Only the write end is inherited, so the child holds no read end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = writeEnd;
  startup.hStdError = nul;
  m_native->started = CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                     &startup, &m_native->process) != 0;
  // With our write end closed, the pipe reports its end once the child's copy closes, which ends
  // the loop in Finish.
  CloseHandle(writeEnd);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  m_native->out = readEnd;
}

ChildOutput::~ChildOutput() {
  // Closing the read end first makes a child that is still writing fail its write instead of
  // waiting for a reader.
  if (m_native->out != nullptr) CloseHandle(m_native->out);
  if (m_native->started) {
    WaitForSingleObject(m_native->process.hProcess, INFINITE);
    CloseHandle(m_native->process.hProcess);
    CloseHandle(m_native->process.hThread);
  }
}

bool ChildOutput::Started() const { return m_native->started; }

int ChildOutput::Finish(std::string& output) {
  if (!m_native->started) return -1;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(m_native->out, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  WaitForSingleObject(m_native->process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(m_native->process.hProcess, &code);
  CloseHandle(m_native->process.hProcess);
  CloseHandle(m_native->process.hThread);
  // Cleared so that the destructor neither waits again nor closes these handles a second time.
  m_native->started = false;
  return static_cast<int>(code);
}
