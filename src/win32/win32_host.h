#pragma once
// The desktop's host on Windows: realises windows and frames with the
// system's own windows and controls, runs modal loops and message boxes,
// carries calls from other threads onto the UI thread and keeps the window
// alive during long operations on the UI thread. Construct it on the UI thread
// and install it with SetHost.

#include "win32/system.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/window/host.h"

namespace win32 {

class FrameView;
class WindowSurface;

class Win32Host : public platform::Host {
 public:
  Win32Host();
  ~Win32Host() override;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  platform::Answer ShowMessageBox(const platform::MessageBoxRequest& request) override;
  void CallOnUiThread(const std::function<void()>& fn) override;
  void PostToUiThread(std::function<void()> fn, std::chrono::milliseconds delay) override;
  bool IsUiThread() const override;
  void PumpEvents() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void RealiseWindow(platform::Window& window) override;
  void DestroyWindow(platform::Window& window) override;
  void RunModal(platform::Window& window) override;
  void EndModal(platform::Window& window) override;
  void RealiseFrame(platform::FrameWindow& frame) override;
  void DestroyFrame(platform::FrameWindow& frame) override;
  int TrackPopupMenu(const platform::MenuResource& menu, platform::Point screen, platform::FrameWindow& owner) override;
  std::optional<std::string> ChooseFileToOpen(const platform::FileFilter& filter) override;
  platform::LockKeys QueryLockKeys() const override;
  int RunMessageLoop() override;
  void Quit(int exitCode) override;
  bool ShowPrintDialog() override;
  bool OpenHelp(const std::string& path) override;

  // The realised windows, for the program's own checks and the tests.
  FrameView* Frame() const { return m_frame.get(); }
  WindowSurface* SurfaceOf(const platform::Window& window) const;
  int WaitCursorCount() const { return m_nWaitCursor; }
  bool WaitCursorShown() const { return m_bWaitCursorShown; }
  bool IsHoldingInput() const { return m_nHolds > 0; }
  // How long a pump spares the next one (0: every request pumps, which the tests use).
  void SetPumpInterval(std::chrono::milliseconds interval) { m_pumpInterval = interval; }
  // Called on the UI thread with every message box once it shows, and every
  // modal dialog once it shows (the tests answer them there).
  void SetMessageBoxShownHook(std::function<void(HWND box)> hook) { m_onBoxShown = std::move(hook); }
  void SetModalShownHook(std::function<void(platform::Window&, HWND)> hook) { m_onModalShown = std::move(hook); }

  // One message of any of the program's loops: the input gate, the frame's
  // accelerators and the windows' keyboard handling; true when it was taken.
  bool PreTranslate(MSG& msg);

 private:
  class ModalScope;
  class GateSuspension;
  static LRESULT CALLBACK CallWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  platform::Answer ShowMessageBoxNow(const platform::MessageBoxRequest& request);
  // The wait cursor shows while a long operation runs, but never over a modal
  // dialog, box, menu or the file dialog: there the operator is asked to act.
  void ApplyCursor();
  HWND DialogOwner() const;
  bool Blocks(const MSG& msg) const;
  void AnswerBoxWhenShown(const std::wstring& caption);

  DWORD m_uiThread;
  HWND m_callWindow = nullptr;
  std::unique_ptr<FrameView> m_frame;
  std::unordered_map<const platform::Window*, std::unique_ptr<WindowSurface>> m_surfaces;
  std::vector<HWND> m_modalStack;
  std::function<void(HWND)> m_onBoxShown;
  std::function<void(platform::Window&, HWND)> m_onModalShown;
  std::chrono::steady_clock::time_point m_lastPump{};
  std::chrono::milliseconds m_pumpInterval;
  std::wstring m_lastFolder;
  int m_nWaitCursor = 0;
  int m_nModalDepth = 0;
  bool m_bWaitCursorShown = false;
  int m_nPumpDepth = 0;
  int m_nHolds = 0;
  // Calls from another thread being run: the loop is turning, so a pump inside one has nothing to do.
  int m_nForeignCallDepth = 0;
  // Posted calls waiting for their timer, by timer id (UI thread only).
  std::unordered_map<UINT_PTR, std::function<void()>> m_timedPosts;
  UINT_PTR m_nNextTimer = 1;
};

}  // namespace win32
