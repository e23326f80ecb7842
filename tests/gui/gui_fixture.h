/*
 * Builds, for each test, a Qt host installed as the platform host, an application initialised
 * against its own settings file, and pointers to the document, frame, form view and frame widget
 * that the application made. Every message box that shows passes through a hook that records it in
 * boxes and clicks the button taken from the front of answers, or the escape button when answers
 * is empty. A test fills answers before the action that raises boxes and reads boxes afterwards.
 * TearDown releases the application before the host it draws on, then deletes the settings file.
 */
#pragma once
// The desktop program on the Qt host, offscreen: the application object with
// its document, frame and form realised as widgets, a private settings file,
// and message boxes answered by the test as they show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update_app.h"
#include "app/update_doc.h"
#include "gui/frame_view.h"
#include "gui/qt_host.h"
#include "gui/window_view.h"
#include "platform/window/host.h"
#include "res/resources.h"
#include "support/samples.h"
#include "ui/log_window.h"
#include "ui/main_form.h"
#include "ui/main_frame.h"
#include "ui/main_windows.h"

namespace guitest {

using testsupport::Sample;

// One record per box the hook saw; onUiThread is true when the box showed on the application's
// main thread.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  bool onUiThread;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<gui::QtHost>();
    host->SetPumpInterval(0);
    platform::SetHost(host.get());
    // Boxes nobody answers are answered with their escape button, so a test fails instead of hanging.
    host->SetMessageBoxShownHook([this](QMessageBox& box) {
      boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                       QThread::currentThread() == qApp->thread()});
      // Answers are used front first, one per box, in the order the boxes show: {Yes, Ok, Ok}
      // answers the first box with Yes and the next two with Ok.
      const QMessageBox::StandardButton answer = answers.empty() ? QMessageBox::NoButton : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      QAbstractButton* button = answer != QMessageBox::NoButton ? box.button(answer) : box.escapeButton();
      // A queued answer the box has no button for fails here rather than leaving the box open.
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton);
    });
    // The file is named after the running test and deleted first, so a recent-file list left by an
    // earlier run cannot show in this one.
    settingsPath = std::filesystem::path(::testing::TempDir()) /
                   ("gui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini");
    std::filesystem::remove(settingsPath);
    // windows is declared before app, so it is built before the application that takes it and
    // destroyed after it.
    app = std::make_unique<COVUpdateApp>(windows);
    app->SetSettingsPath(settingsPath);
    ASSERT_TRUE(app->InitInstance());
    doc = app->GetDocument();
    frame = dynamic_cast<CMainFrame*>(app->GetFrame());
    view = dynamic_cast<COVUpdateView*>(app->GetView());
    frameView = host->Frame();
    ASSERT_NE(frameView, nullptr);
    ASSERT_NE(frameView->Form(), nullptr);
  }

  void TearDown() override {
    app.reset();
    // Widgets queued for deferred deletion by the application's teardown are deleted now, while
    // the host is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The platform stops pointing at the host before the host is destroyed.
    platform::SetHost(nullptr);
    host.reset();
    std::filesystem::remove(settingsPath);
  }

  // Looks up a form widget by resource id; WidgetAs gives null when the widget is of another type.
  QWidget* Widget(int id) const { return frameView->Form()->View().WidgetFor(id); }
  template <class T>
  T* WidgetAs(int id) const { return dynamic_cast<T*>(Widget(id)); }
  void Click(int id) const { QTest::mouseClick(Widget(id), Qt::LeftButton); }
  // Opens a sample by name through the application and returns whether it opened.
  bool Load(const std::string& sample) const { return app->OpenDocumentFile(Sample(sample)); }

  std::unique_ptr<gui::QtHost> host;
  MainWindows windows;
  std::unique_ptr<COVUpdateApp> app;
  std::filesystem::path settingsPath;
  COVUpdateDoc* doc = nullptr;
  CMainFrame* frame = nullptr;
  COVUpdateView* view = nullptr;
  gui::FrameView* frameView = nullptr;
  std::vector<QMessageBox::StandardButton> answers;
  std::vector<ShownBox> boxes;
};

}  // namespace guitest
