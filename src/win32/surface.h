#pragma once
// The realised window: a dialog made by the system from the window's template
// (the form inside the frame, or a dialog of its own), the system's control for
// each control model, kept in step with the models as the window reports
// changes, and the user's input passed back to them.

#include "win32/system.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/window/window.h"
#include "win32/controls.h"

namespace win32 {

class WindowSurface : public platform::WindowObserver {
 public:
  // child: the form inside parent; otherwise a dialog owned by parent (which may be null).
  WindowSurface(platform::Window& window, HWND parent, bool child);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  platform::Window& Model() const { return m_window; }
  HWND Hwnd() const { return m_hwnd; }
  HWND ControlHwnd(int controlId) const;
  HWND ControlHwnd(const platform::Control& control) const;
  platform::Control* ControlOf(HWND hwnd) const;
  // The template's client size in pixels.
  SIZE ClientSize() const { return m_clientSize; }
  // Stops observing the window and drops the system's windows; the models are about to go.
  void Detach();
  bool IsDetached() const { return m_bDetached; }
  // Gives the control the window's focus is on the keyboard focus.
  void ApplyFocus();

  // Enter, Escape, Tab and the mnemonics of a message meant for this surface; true when taken.
  bool PreTranslate(MSG& msg);

  // The wait cursor, asked by WM_SETCURSOR.
  void SetCursorQuery(std::function<bool()> waitShown) { m_waitShown = std::move(waitShown); }

  void OnControlChanged(platform::Control& control, platform::ControlChange change) override;
  void OnWindowChanged(platform::Window& window, platform::WindowChange change) override;

  // The surface a window handle belongs to (itself or one of its controls), or null.
  static WindowSurface* FromHwnd(HWND hwnd);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);
  void Place(platform::Control& control);
  void AddToolTips();
  bool HandleNotify(NMHDR& header, LRESULT& result);
  bool PressEnter();

  platform::Window& m_window;
  HWND m_hwnd = nullptr;
  HWND m_tips = nullptr;
  bool m_bChild;
  bool m_bDetached = false;
  SIZE m_clientSize{};
  SIZE m_lastReported{};
  std::unordered_map<const platform::Control*, HWND> m_hwnds;
  std::unordered_map<HWND, platform::Control*> m_controls;
  std::unordered_map<const platform::Control*, ShownText> m_shown;
  std::wstring m_tipText;
  std::function<bool()> m_waitShown;
};

}  // namespace win32
