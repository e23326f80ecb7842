#pragma once
// A window's controls as an in-memory dialog template, which the system's
// dialog manager realises (CreateDialogIndirectParamW). That way the dialog
// manager does what it does for a compiled resource: dialog units from the
// dialog font at the monitor's DPI, the controls' fonts, their tab order, and
// rescaling when a per-monitor-aware window moves to a monitor of another DPI.
// Placing windows one by one with MapDialogRect would need all of that redone.

#include <cstdint>
#include <vector>

#include "platform/window/window.h"

namespace win32 {

// The child window id of a control: its own id, or one of its own for the
// decorations that have none (kIdStatic).
int ChildIdOf(const platform::Window& window, const platform::Control& control);

// child: a form inside a frame; otherwise a dialog of its own.
std::vector<uint16_t> BuildDialogTemplate(const platform::Window& window, bool child);

}  // namespace win32
