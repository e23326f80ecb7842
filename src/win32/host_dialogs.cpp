// The host's part that shows the system's own dialogs: message boxes (from
// any thread), the file-open dialog and the print dialog; and the user guide,
// which the shell opens in the browser.
#include "win32/host_scopes.h"

#include <commdlg.h>
#include <shellapi.h>

#include "win32/surface.h"
#include "win32/text.h"

namespace win32 {

namespace {

UINT BoxFlags(const platform::MessageBoxRequest& request) {
  UINT flags = 0;
  switch (request.buttons) {
    case platform::Buttons::Ok: flags |= MB_OK; break;
    case platform::Buttons::OkCancel: flags |= MB_OKCANCEL; break;
    case platform::Buttons::YesNo: flags |= MB_YESNO; break;
  }
  switch (request.icon) {
    case platform::Icon::Information: flags |= MB_ICONINFORMATION; break;
    case platform::Icon::Question: flags |= MB_ICONQUESTION; break;
    case platform::Icon::Stop: flags |= MB_ICONHAND; break;
    case platform::Icon::Default:
    case platform::Icon::Warning: flags |= MB_ICONEXCLAMATION; break;
  }
  if (request.defaultButton == platform::DefaultButton::Second && request.buttons != platform::Buttons::Ok)
    flags |= MB_DEFBUTTON2;
  return flags;
}

platform::Answer AnswerOf(int result, platform::Buttons buttons) {
  switch (result) {
    case IDOK: return platform::Answer::Ok;
    case IDCANCEL: return platform::Answer::Cancel;
    case IDYES: return platform::Answer::Yes;
    case IDNO: return platform::Answer::No;
    default: break;
  }
  // The box could not show, or closed without a button.
  return platform::DismissedAnswer(buttons);
}

// The box being waited for by the tests' hook: one at a time, on the UI thread.
struct PendingBox {
  std::function<void(HWND)>* hook = nullptr;
  std::wstring caption;
  UINT_PTR timer = 0;
};
PendingBox g_pendingBox;

BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
  wchar_t className[16] = {};
  GetClassNameW(hwnd, className, 16);
  if (std::wstring(className) != L"#32770" || !IsWindowVisible(hwnd) || WindowSurface::FromHwnd(hwnd) != nullptr)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

void CALLBACK BoxTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr || g_pendingBox.hook == nullptr) return;
  KillTimer(nullptr, timer);
  auto* hook = g_pendingBox.hook;
  g_pendingBox = {};
  (*hook)(box);
}

}  // namespace

platform::Answer Win32Host::ShowMessageBox(const platform::MessageBoxRequest& request) {
  if (IsUiThread()) return ShowMessageBoxNow(request);
  // The UI thread shows the box while the asking thread waits for the answer.
  platform::Answer answer = platform::Answer::Cancel;
  CallOnUiThread([&] { answer = ShowMessageBoxNow(request); });
  return answer;
}

void Win32Host::AnswerBoxWhenShown(const std::wstring& caption) {
  // The box runs its own loop: a thread timer reaches into it once it shows.
  g_pendingBox.hook = &m_onBoxShown;
  g_pendingBox.caption = caption;
  g_pendingBox.timer = SetTimer(nullptr, 0, 20, &BoxTimer);
}

platform::Answer Win32Host::ShowMessageBoxNow(const platform::MessageBoxRequest& request) {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  const std::wstring caption = Wide(request.caption);
  if (m_onBoxShown) AnswerBoxWhenShown(caption);
  HWND owner = DialogOwner();
  UINT flags = BoxFlags(request) | MB_SETFOREGROUND;
  if (owner == nullptr) flags |= MB_TASKMODAL;
  const int result = MessageBoxW(owner, Wide(request.text).c_str(), caption.c_str(), flags);
  if (g_pendingBox.timer != 0) KillTimer(nullptr, g_pendingBox.timer);
  g_pendingBox = {};
  return AnswerOf(result, request.buttons);
}

std::optional<std::string> Win32Host::ChooseFileToOpen(const platform::FileFilter& filter) {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  // "Description (*.hex)", then every file.
  std::wstring filters = Wide(filter.description);
  filters.push_back(L'\0');
  filters += L"*" + Wide(filter.extension);
  filters.push_back(L'\0');
  filters += L"All Files (*.*)";
  filters.push_back(L'\0');
  filters += L"*.*";
  filters.push_back(L'\0');
  std::wstring path(32768, L'\0');
  const std::wstring extension = Wide(filter.extension.starts_with(".") ? filter.extension.substr(1) : filter.extension);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = L"Open";
  dialog.lpstrDefExt = extension.c_str();
  // The folder last used this run; the first time, the one the system remembers for the program.
  dialog.lpstrInitialDir = m_lastFolder.empty() ? nullptr : m_lastFolder.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (m_onBoxShown) AnswerBoxWhenShown(L"Open");
  const BOOL chosen = GetOpenFileNameW(&dialog);
  if (g_pendingBox.timer != 0) KillTimer(nullptr, g_pendingBox.timer);
  g_pendingBox = {};
  if (!chosen) return std::nullopt;
  path.resize(wcslen(path.c_str()));
  const size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) m_lastFolder = path.substr(0, slash);
  return Utf8(path);
}

// The form draws nothing on a page: the job ends with the dialog, whatever the operator chose.
bool Win32Host::ShowPrintDialog() {
  const GateSuspension suspension(*this);
  const ModalScope modal(*this);
  PRINTDLGW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  const bool chosen = PrintDlgW(&dialog) != FALSE;
  if (dialog.hDC != nullptr) DeleteDC(dialog.hDC);
  if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
  return chosen;
}

// The shell opens the guide with whatever the user has for HTML files; it
// answers above 32 when it did.
bool Win32Host::OpenHelp(const std::string& path) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(DialogOwner(), L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace win32
