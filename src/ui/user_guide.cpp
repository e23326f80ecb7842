/*
 * Lists where the user guide may be, from the program's folder and an optional build-time path,
 * then picks the first that is a regular file.
 */
#include "ui/user_guide.h"

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> UserGuideLocations(const fs::path& programFolder) {
  std::vector<fs::path> locations;
  if (!programFolder.empty()) {
    const fs::path beside = programFolder / kUserGuideName;
    const fs::path installed = programFolder.parent_path() / "share" / "doc" / "talvexupdate" / kUserGuideName;
#ifdef _WIN32
    locations = {beside, installed};
#else
    locations = {installed, beside};
#endif
  }
#ifdef TALVEX_BUILD_USER_GUIDE
  locations.emplace_back(TALVEX_BUILD_USER_GUIDE);
#endif
  return locations;
}

fs::path FindUserGuide(const std::vector<fs::path>& locations) {
  for (const fs::path& location : locations) {
    std::error_code ec;
    if (!fs::is_regular_file(location, ec)) continue;
    const fs::path absolute = fs::absolute(location, ec);
    // A path that cannot be made absolute is still returned as found, not skipped.
    return ec ? location : absolute;
  }
  return {};
}
