#pragma once
// The program's pictures: its icon (the executable's icon resource) and the
// toolbar's button images, drawn in code at 16 x 15 like the Qt program's.

#include "win32/system.h"

#include <span>

namespace win32 {

// The icon resource of the program at size pixels; the system's application icon in a program without one.
HICON ProgramIcon(int size);
// One image per command, in order (separators take none).
HIMAGELIST ToolbarImages(std::span<const int> commands, int width, int height);

}  // namespace win32
