#pragma once

namespace platform {

// Whether standard input and standard error are an interactive terminal (a console on Windows).
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();
// The width of the terminal on standard error in columns; 80 when it cannot be told.
int StandardErrorColumns();

}  // namespace platform
