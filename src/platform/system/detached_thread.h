#pragma once

#include <functional>

namespace platform {

// Runs body on a new thread that nobody joins; false when no thread could be
// started (body is then not run).
bool StartDetachedThread(std::function<void()> body);

}  // namespace platform
