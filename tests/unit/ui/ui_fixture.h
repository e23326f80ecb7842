#pragma once
// The desktop program started on the scripting host: the application object,
// its document, frame and form, with a private settings file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/update_app.h"
#include "app/update_doc.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "support/samples.h"
#include "support/scripting_host.h"
#include "ui/main_form.h"
#include "ui/main_frame.h"
#include "ui/main_windows.h"

namespace uitest {

using testsupport::Sample;

// Lets a test act while the program pumps events during a long operation (a Cancel press).
class PumpingHost : public testsupport::ScriptingHost {
 public:
  void PumpEvents() override {
    ScriptingHost::PumpEvents();
    if (onPump) onPump(PumpCount());
  }
  std::function<void(int)> onPump;
};

// The application object on the scripting host with a settings file of the
// test's own, not started yet.
class UnstartedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    host.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    settingsPath = std::filesystem::path(::testing::TempDir()) /
                   (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    std::filesystem::remove(settingsPath);
    app.SetSettingsPath(settingsPath);
  }
  void TearDown() override {
    for (const std::string& left : host.Leftovers()) ADD_FAILURE() << left;
    platform::SetHost(nullptr);
  }

  PumpingHost host;
  MainWindows windows;
  COVUpdateApp app{windows};
  std::filesystem::path settingsPath;
};

class ProgramTest : public UnstartedProgramTest {
 protected:
  void SetUp() override {
    UnstartedProgramTest::SetUp();
    ASSERT_TRUE(app.InitInstance());
    doc = app.GetDocument();
    frame = dynamic_cast<CMainFrame*>(app.GetFrame());
    view = dynamic_cast<COVUpdateView*>(app.GetView());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(view, nullptr);
  }

  platform::Control& Item(int id) const { return *view->GetDlgItem(id); }
  bool Enabled(int id) const { return Item(id).IsEnabled(); }
  void Click(int id) const { view->Item<platform::PushButton>(id)->UserClick(); }

  bool Load(const std::string& sample) {
    host.ExpectFileDialog(Sample(sample));
    Click(res::IDC_LOAD_HEX);
    return doc->HasHexFile();
  }
  std::string Log() const { return doc->m_logView.Text(); }

  COVUpdateDoc* doc = nullptr;
  CMainFrame* frame = nullptr;
  COVUpdateView* view = nullptr;
};

}  // namespace uitest
