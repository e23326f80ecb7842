/*
 * Finds the per-user settings file under XDG_CONFIG_HOME, or else under the home folder's .config.
 * The result is empty when neither gives an absolute folder.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system/settings_path.h"

namespace platform {

namespace {
std::filesystem::path HomeFolder() {
  // HOME counts only when it is absolute. Otherwise this user's entry in the password database is
  // asked.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return {};
}
}  // namespace

std::filesystem::path UserSettingsPath() {
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is invalid by its own rules and is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else {
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    config = home / ".config";
  }
  return config / "TalvexUpdate" / "TalvexUpdate.ini";
}

}  // namespace platform
