/*
 * Names the per-user registry key; the store strips its root name.
 */
#include "platform/system/settings_path.h"

namespace platform {

std::filesystem::path UserSettingsPath() {
  return "HKEY_CURRENT_USER\\Software\\Quarrow Corporation - OVUpdate\\TalvexUpdate";
}

}  // namespace platform
