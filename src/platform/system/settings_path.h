#pragma once
// Where the per-user settings live. The serial layer reads the [Ports] section
// (POSIX only: Windows names its ports itself); the application keeps its
// recent-file list there too.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// $XDG_CONFIG_HOME/TalvexUpdate/TalvexUpdate.ini, or ~/.config/TalvexUpdate/TalvexUpdate.ini
// when XDG_CONFIG_HOME is unset or not absolute. Empty when no home folder is known.
// The file is INI text: [Section] lines and key=value lines.
// On Windows: the registry key HKEY_CURRENT_USER\Software\Quarrow Corporation - OVUpdate\TalvexUpdate,
// each section a subkey of string values.
std::filesystem::path UserSettingsPath();

// Settings files are small; anything larger is not one of ours.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

// The text of a settings file, or empty when it is missing, unreadable, not a
// regular file (a FIFO would block, a link to /dev/zero never end) or larger
// than kMaxSettingsFileBytes.
std::string ReadSettingsFile(const std::filesystem::path& path);

}  // namespace platform
