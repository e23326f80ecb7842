#pragma once
// The system's own control for each control kind: bringing it into step with
// its model (text the program sets never notifies the model), and turning its
// notifications into the model's User... operations.

#include "win32/system.h"

#include <string>

#include "platform/window/control.h"

namespace win32 {

// What a multi-line edit showed last, so that the log's appends add only their new part.
struct ShownText {
  std::string text;
};

void SyncControl(platform::Control& control, HWND hwnd, platform::ControlChange change, ShownText& shown);
void SyncControlFully(platform::Control& control, HWND hwnd, ShownText& shown);
// The one-time set-up a template cannot say (the up-down's own range, the icon's picture).
void PrepareControl(platform::Control& control, HWND hwnd);

// WM_COMMAND notification code from the control.
void ForwardCommand(platform::Control& control, HWND hwnd, int code, ShownText& shown);
// WM_HSCROLL / WM_VSCROLL from a slider or scroll bar.
void ForwardScroll(platform::Control& control, HWND hwnd, int code, ShownText& shown);
// UDN_DELTAPOS: the model moves (or refuses); the control itself never does.
void ForwardDeltaPos(platform::UpDown& upDown, int delta);

// True while the program itself sets a control's state: the notifications that causes are not the user's.
bool IsSyncing();

}  // namespace win32
