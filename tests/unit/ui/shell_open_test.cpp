// The program's start with a command line: a bare file opens nothing, the
// desktop's open request (--shell-open FILE) opens its file through the gated
// path of File > Open.
#include <filesystem>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using uitest::ProgramTest;
using uitest::Sample;

// Start hands the parsed argument list to the application before InitInstance, so each test
// chooses its own command line on a program the fixture left unstarted.
class StartUp : public uitest::UnstartedProgramTest {
 protected:
  bool Start(const std::vector<std::string>& args) {
    app.SetCommandLine(ParseProgramCommandLine(args));
    return app.InitInstance();
  }
};

TEST_F(StartUp, ABareFileOnTheCommandLineOpensNothing) {
  // A path given without --shell-open is ignored: InitInstance still succeeds, but the document
  // stays empty, the title stays untitled and no recent entry is added.
  ASSERT_TRUE(Start({Sample("device.hex")}));
  EXPECT_FALSE(app.GetDocument()->HasHexFile());
  EXPECT_EQ(app.GetFrame()->GetWindowText(), "Untitled - TalvexUpdate V.2.2a");
  EXPECT_TRUE(app.RecentFiles().Empty());
}

TEST_F(StartUp, TheShellsOpenRequestLoadsItsFileAsFileOpenDoes) {
  ASSERT_TRUE(Start({"--shell-open", Sample("device.hex")}));
  EXPECT_TRUE(app.GetDocument()->HasHexFile());
  EXPECT_EQ(app.GetDocument()->GetFileName(), "device.hex");
  EXPECT_EQ(app.GetFrame()->GetWindowText(), "device.hex - TalvexUpdate V.2.2a");
  // The recent list keeps the full path, while the document name, the title and the form's
  // file-name field show only the base name.
  EXPECT_EQ(app.RecentFiles().Paths(), std::vector<std::string>{Sample("device.hex")});
  EXPECT_EQ(dynamic_cast<COVUpdateView*>(app.GetView())->GetDlgItem(res::IDC_FILE_NAME)->GetWindowText(),
            "device.hex");
}

TEST_F(StartUp, ARelativePathIsOpenedAndRememberedWhole) {
  const std::string relative = std::filesystem::relative(Sample("device.hex")).string();
  // Checks that the path really is relative; if the working directory made it absolute, the
  // relative case would not be tested.
  ASSERT_NE(relative.front(), '/');
  ASSERT_TRUE(Start({"--shell-open", relative}));
  EXPECT_EQ(app.GetDocument()->GetFileName(), "device.hex");
  // The recent entry is the normalized absolute path, not the relative text that was passed.
  EXPECT_EQ(app.RecentFiles().Paths(),
            std::vector<std::string>{std::filesystem::path(Sample("device.hex")).lexically_normal().string()});
}

TEST_F(StartUp, AShellRequestThatDoesNotLoadLeavesTheProgramRunningEmpty) {
  // The failed load raises this box during InitInstance; Start still returns true, so a bad
  // request does not stop the program.
  host.ExpectMessageBox("Failed to open document.");
  ASSERT_TRUE(Start({"--shell-open", Sample("no-such-file.hex")}));
  EXPECT_FALSE(app.GetDocument()->HasHexFile());
  EXPECT_TRUE(app.RecentFiles().Empty());
}

TEST_F(ProgramTest, TheShellsOpenRequestIsRefusedWhileAWorkerRuns) {
  int worker = 0;
  doc->m_pWorker = reinterpret_cast<platform::WorkerThread*>(&worker);
  // Only whether m_pWorker is set is tested. While it is set, OnShellOpen returns false and loads
  // nothing; once it is cleared, the same request loads.
  EXPECT_FALSE(app.OnShellOpen(Sample("device.hex")));
  EXPECT_FALSE(doc->HasHexFile());
  doc->m_pWorker = nullptr;
  EXPECT_TRUE(app.OnShellOpen(Sample("device.hex")));
  EXPECT_TRUE(doc->HasHexFile());
}

}  // namespace
