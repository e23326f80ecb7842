#pragma once
// Menus from the menu resources: the frame's bar and the pop-up menus, their
// items' states asked of the frame as each pop-up is about to show, with the
// recent-file list in place of its placeholder.

#include "win32/system.h"

#include <span>

#include "platform/window/frame_window.h"

namespace win32 {

HMENU BuildMenuBar(const platform::MenuResource& menu);
HMENU BuildPopupMenu(std::span<const platform::MenuItem> items);
// WM_INITMENUPOPUP: enabled and checked states, and the recent files.
void UpdateMenuStates(HMENU popup, platform::FrameWindow& frame);

}  // namespace win32
