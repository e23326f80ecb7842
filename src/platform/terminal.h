#pragma once

namespace platform {

// Whether standard input and standard error are an interactive terminal (a console on Windows).
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace platform
