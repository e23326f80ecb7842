#pragma once
// The frame's window: the menu bar, the toolbar, the status bar and the form
// as its client. It runs the frame's idle update about 30 times a second,
// translates the frame's accelerators before the focused control sees a key,
// and passes dropped files and the close box to the frame.

#include "win32/system.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/frame_window.h"
#include "win32/surface.h"

namespace win32 {

class FrameView : public platform::FrameObserver {
 public:
  explicit FrameView(platform::FrameWindow& frame, std::function<bool()> waitShown);
  ~FrameView() override;
  FrameView(const FrameView&) = delete;
  FrameView& operator=(const FrameView&) = delete;

  platform::FrameWindow& Model() const { return m_frame; }
  HWND Hwnd() const { return m_hwnd; }
  HWND ToolBar() const { return m_toolBar; }
  HWND StatusBar() const { return m_statusBar; }
  WindowSurface* Form() const { return m_form.get(); }
  // The status pane's text as shown, by indicator id (0: the message pane).
  std::string PaneText(int id) const;
  void Show();
  // Drops the form's windows (its window is being destroyed).
  void ReleaseForm();
  // Stops observing the frame and its form, whose models are about to go.
  void Detach();

  // An accelerator of the frame for a key going to one of its windows; true when it was one.
  bool TranslateKey(const MSG& msg);

  void OnFrameChanged(platform::FrameWindow& frame, platform::FrameChange change) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildToolBar();
  void BuildStatusBar();
  void SyncToolBar();
  void SyncStatusBar();
  void LayOut();
  void FitToForm();
  bool HandleNotify(NMHDR& header, LRESULT& result);
  void DropFiles(HDROP drop);

  platform::FrameWindow& m_frame;
  std::function<bool()> m_waitShown;
  HWND m_hwnd = nullptr;
  HWND m_toolBar = nullptr;
  HWND m_statusBar = nullptr;
  HMENU m_menu = nullptr;
  HIMAGELIST m_images = nullptr;
  HFONT m_statusFont = nullptr;
  std::unique_ptr<WindowSurface> m_form;
  // Released forms stay until the frame goes: one may still be inside its own handler.
  std::vector<std::unique_ptr<WindowSurface>> m_releasedForms;
  HWND m_lastFocus = nullptr;
  std::wstring m_tipText;
  std::vector<std::string> m_paneTexts;  // as shown
  std::vector<int> m_paneWidths;         // the indicators' widths in pixels
  bool m_bDetached = false;
};

}  // namespace win32
