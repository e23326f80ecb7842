// The per-user settings as each system keeps them: an INI file on POSIX, the
// registry on Windows; the recent-file list goes through both alike.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/app/recent_file_list.h"
#include "platform/system/settings_path.h"
#include "platform/system/settings_store.h"
#include "support/temp_files.h"

namespace {

using platform::SettingsStore;
using Entries = std::vector<std::pair<std::string, std::string>>;

// On Windows the location is a registry key under HKEY_CURRENT_USER, named from the directory part
// of this run's temporary path. Elsewhere it is an INI file in a settings folder of the temporary
// area. Every test here gets the same location, so the tests share one store.
std::filesystem::path TestSettingsLocation() {
#ifdef _WIN32
  return "HKEY_CURRENT_USER\\Software\\TalvexUpdate Tests\\" + std::filesystem::path(testsupport::TempPath("")).parent_path().filename().string();
#else
  return testsupport::TempPath("settings/TalvexUpdate.ini");
#endif
}

TEST(SettingsStore, ASectionReadsBackAsWrittenAndARewriteReplacesIt) {
  const SettingsStore store(TestSettingsLocation());
  // A section that has never been written reads as an empty list, not as a failure.
  EXPECT_TRUE(store.ReadSection("Recent File List").empty());
  ASSERT_TRUE(store.WriteSection("Recent File List", {{"File1", "C:\\fw\\a.hex"}, {"File2", "b.hex"}}));
  ASSERT_TRUE(store.WriteSection("Other", {{"Key", "value"}}));
  EXPECT_EQ(store.ReadSection("Recent File List"), (Entries{{"File1", "C:\\fw\\a.hex"}, {"File2", "b.hex"}}));
  // A rewrite replaces the whole section: File2 from the first write is gone, not merged with the
  // new entries.
  ASSERT_TRUE(store.WriteSection("Recent File List", {{"File1", "c.hex"}}));
  EXPECT_EQ(store.ReadSection("Recent File List"), (Entries{{"File1", "c.hex"}}));
  EXPECT_EQ(store.ReadSection("Other"), (Entries{{"Key", "value"}}));
}

TEST(SettingsStore, TheRecentFileListSurvivesARestart) {
  const SettingsStore store(TestSettingsLocation());
  // Both lists hold up to 4 entries, so the two additions fit. The comparison checks that their
  // order survives a save and a load.
  platform::RecentFileList before(4);
  before.Add("first.hex");
  before.Add("second.hex");
  ASSERT_TRUE(before.Save(store, "Recent"));
  platform::RecentFileList after(4);
  after.Load(store, "Recent");
  EXPECT_EQ(after.Paths(), before.Paths());
}

#ifndef _WIN32
// One reading for every section: the port mapping and the recent files agree on
// what a line says, and a rewrite of one section leaves the others' lines alone.
TEST(SettingsStore, EverySectionIsReadByTheSameRules) {
  const std::filesystem::path path = TestSettingsLocation();
  std::filesystem::create_directories(path.parent_path());
  const std::string ports =
      "[ports]\n"
      "; the bench adapters\n"
      "COM1 : /dev/ttyUSB0 ; the left one\n"
      "COM2=/dev/serial/by-id/usb-a;b\n"
      "# COM3=/dev/ttyS9\n"
      "not an entry\n";
  std::ofstream(path) << ports;
  const SettingsStore store(path);
  // The file's "[ports]" is found as "Ports", so section names match without regard to case.
  // Either ':' or '=' separates key from value, and spaces around it are trimmed. A " ; " comment
  // after a value is dropped, but a ';' with no space before it stays part of the value. Lines
  // starting with ';' or '#', and lines with no separator, are skipped.
  EXPECT_EQ(store.ReadSection("Ports"), (Entries{{"COM1", "/dev/ttyUSB0"}, {"COM2", "/dev/serial/by-id/usb-a;b"}}));
  ASSERT_TRUE(store.WriteSection("Recent File List", {{"File1", "a.hex"}}));
  std::ifstream in(path);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The new section is appended after the untouched original text, with a blank line before its
  // header. The skipped and commented lines are kept byte for byte.
  EXPECT_EQ(stored, ports + "\n[Recent File List]\nFile1=a.hex\n");
}
#endif

#ifdef _WIN32
TEST(SettingsStore, OnWindowsTheSettingsLiveUnderTheProductsPerUserKey) {
  EXPECT_EQ(platform::UserSettingsPath().string(),
            "HKEY_CURRENT_USER\\Software\\Quarrow Corporation - OVUpdate\\TalvexUpdate");
}
#endif

}  // namespace
