// The per-user settings as each system keeps them: an INI file on POSIX, the
// registry on Windows; the recent-file list goes through both alike.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/recent_file_list.h"
#include "platform/app/settings_store.h"
#include "platform/settings_path.h"
#include "support/temp_files.h"

namespace {

using platform::SettingsStore;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::filesystem::path TestSettingsLocation() {
#ifdef _WIN32
  return "HKEY_CURRENT_USER\\Software\\TalvexUpdate Tests\\" + std::filesystem::path(testsupport::TempPath("")).parent_path().filename().string();
#else
  return testsupport::TempPath("settings/TalvexUpdate.ini");
#endif
}

TEST(SettingsStore, ASectionReadsBackAsWrittenAndARewriteReplacesIt) {
  const SettingsStore store(TestSettingsLocation());
  EXPECT_TRUE(store.ReadSection("Recent File List").empty());
  ASSERT_TRUE(store.WriteSection("Recent File List", {{"File1", "C:\\fw\\a.hex"}, {"File2", "b.hex"}}));
  ASSERT_TRUE(store.WriteSection("Other", {{"Key", "value"}}));
  EXPECT_EQ(store.ReadSection("Recent File List"), (Entries{{"File1", "C:\\fw\\a.hex"}, {"File2", "b.hex"}}));
  ASSERT_TRUE(store.WriteSection("Recent File List", {{"File1", "c.hex"}}));
  EXPECT_EQ(store.ReadSection("Recent File List"), (Entries{{"File1", "c.hex"}}));
  EXPECT_EQ(store.ReadSection("Other"), (Entries{{"Key", "value"}}));
}

TEST(SettingsStore, TheRecentFileListSurvivesARestart) {
  const SettingsStore store(TestSettingsLocation());
  platform::RecentFileList before(4);
  before.Add("first.hex");
  before.Add("second.hex");
  ASSERT_TRUE(before.Save(store, "Recent"));
  platform::RecentFileList after(4);
  after.Load(store, "Recent");
  EXPECT_EQ(after.Paths(), before.Paths());
}

#ifdef _WIN32
TEST(SettingsStore, OnWindowsTheSettingsLiveUnderTheProductsPerUserKey) {
  EXPECT_EQ(platform::UserSettingsPath().string(),
            "HKEY_CURRENT_USER\\Software\\Quarrow Corporation - OVUpdate\\TalvexUpdate");
}
#endif

}  // namespace
