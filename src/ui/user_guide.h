#pragma once
// Where the help commands find the user guide, user-guide.html: beside the
// program (a Windows installation), in <prefix>/share/doc/talvexupdate when
// installed under a prefix, or in the build tree the program was built in.

#include <filesystem>
#include <vector>

inline constexpr const char* kUserGuideName = "user-guide.html";

// The places to look, the platform's installed place first.
std::vector<std::filesystem::path> UserGuideLocations(const std::filesystem::path& programFolder);
// The first of locations that is a regular file, or an empty path.
std::filesystem::path FindUserGuide(const std::vector<std::filesystem::path>& locations);
