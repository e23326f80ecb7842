#pragma once
// The program's images: the toolbar buttons (16 x 15), drawn in code, and the
// program icon, the pictures of res/icons.

#include <QIcon>

namespace gui {

// The toolbar image of a command; a plain square for a command without one.
QIcon ToolbarIcon(int command);
// An icon resource by id (the program icon for any id).
QIcon ProgramIcon(int id);

}  // namespace gui
