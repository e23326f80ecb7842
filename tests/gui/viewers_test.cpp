// The record view, the memory view and the advanced settings dialog as Qt
// widgets: rendered, driven by keys, the wheel and Enter.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include "gui_fixture.h"
#include "ui/adv_tools_dlg.h"
#include "ui/mem_view.h"
#include "ui/rec_view.h"

using namespace res;
using guitest::GuiTest;

namespace {

// Runs ID_OVERRIDE_02 before every test, answering its first box with Yes, then clears boxes so
// that each test counts only the boxes it raises.
class ViewerGuiTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    answers = {QMessageBox::Yes};
    ASSERT_TRUE(frame->ExecuteCommand(ID_OVERRIDE_02));
    boxes.clear();
  }
  template <class T>
  T* LastViewer() const {
    // Walks the document's viewer list to its tail and casts it; the result is null when the list
    // is empty or the tail is of another type.
    OVViewer* viewer = doc->m_pViewers;
    while (viewer != nullptr && viewer->m_pNextViewer != nullptr) viewer = viewer->m_pNextViewer;
    return dynamic_cast<T*>(viewer);
  }
  gui::DialogWidget* DialogOf(const platform::Window& window) const { return host->DialogOf(window); }
  template <class T>
  T* WidgetIn(const platform::Window& window, int id) const {
    return dynamic_cast<T*>(DialogOf(window)->View().WidgetFor(id));
  }
  // Sends one vertical wheel event straight to the widget; notches counts steps of
  // DefaultDeltasPerStep (120), so -3 gives an angle delta of -360, which scrolls down.
  static void Wheel(QWidget* widget, int notches) {
    const QPoint at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
  }
};

TEST_F(ViewerGuiTest, RecordViewRendersAboveTheMainWindowWithItsRecord) {
  ASSERT_TRUE(Load("device.hex"));
  Click(IDC_VIEW_RECORDS);
  auto* rec = LastViewer<OVRecView>();
  ASSERT_NE(rec, nullptr);
  gui::DialogWidget* dialog = DialogOf(*rec);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Record View - device.hex");
  EXPECT_EQ(dialog->parentWidget(), frameView);
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  auto* slider = WidgetIn<QSlider>(*rec, IDC_REC_SLIDER);
  ASSERT_NE(slider, nullptr);
  // The slider runs up to the record count, so its value is the 1-based number of the record
  // shown.
  EXPECT_EQ(slider->maximum(), doc->GetRecordCount());
  EXPECT_EQ(slider->tickInterval(), 50);
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
  EXPECT_EQ(WidgetIn<QComboBox>(*rec, IDC_REC_SELECTOR)->currentText(), "1");
  EXPECT_FALSE(WidgetIn<QWidget>(*rec, IDC_REC_REFRESH)->isVisible());
  EXPECT_FALSE(dialog->grab().isNull());
}

// Each step starts where the previous one ended, with the expected record after it.
TEST_F(ViewerGuiTest, KeysAndTheWheelOnTheSliderEndInTheRecordShown) {
  ASSERT_TRUE(Load("device.hex"));
  Click(IDC_VIEW_RECORDS);
  auto* rec = LastViewer<OVRecView>();
  ASSERT_NE(rec, nullptr);
  auto* slider = WidgetIn<QSlider>(*rec, IDC_REC_SLIDER);
  const int n = doc->GetRecordCount();
  // A page is a fifth of the span between the first and the last record, at least one: with 101
  // records the page is 20, and PageDown from record 1 shows 21.
  const int page = std::max(1, (n - 1) / 5);
  struct Step {
    Qt::Key key;
    int shown;
  };
  const Step steps[] = {
      {Qt::Key_Right, 2}, {Qt::Key_Down, 3},         {Qt::Key_Left, 2},  {Qt::Key_Up, 1},
      {Qt::Key_End, n},   {Qt::Key_Home, 1},         {Qt::Key_PageDown, 1 + page},
      {Qt::Key_PageUp, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    QTest::keyClick(slider, s.key);
    EXPECT_EQ(rec->ShownRecord(), s.shown);
    EXPECT_EQ(slider->value(), s.shown);
    EXPECT_EQ(rec->m_cboRecord->GetWindowText(), std::to_string(s.shown));
  }
  // The number of the record a move showed is selected, ready to be typed over.
  EXPECT_EQ(WidgetIn<QComboBox>(*rec, IDC_REC_SELECTOR)->lineEdit()->selectedText(), "1");
  // After PageUp the view is at record 1; three notches down move three records forward to 4, and
  // one notch up returns to 3.
  Wheel(slider, -3);
  EXPECT_EQ(rec->ShownRecord(), 4);
  Wheel(slider, 1);
  EXPECT_EQ(rec->ShownRecord(), 3);
}

TEST_F(ViewerGuiTest, EnterInTheRecordSelectorShowsTheTypedRecordAndArrowsSpinIt) {
  ASSERT_TRUE(Load("device.hex"));
  Click(IDC_VIEW_RECORDS);
  auto* rec = LastViewer<OVRecView>();
  ASSERT_NE(rec, nullptr);
  auto* combo = WidgetIn<QComboBox>(*rec, IDC_REC_SELECTOR);
  QLineEdit* field = combo->lineEdit();
  ASSERT_NE(field, nullptr);
  DialogOf(*rec)->activateWindow();
  field->setFocus();
  // Visiting 12 and then 5 puts "12" in the selector's history, so typing "1" would complete to
  // "12" if completion were on.
  rec->GoToRecord(12);
  rec->GoToRecord(5);
  // No completion from the history: "1" stays "1" with "12" in the list.
  field->selectAll();
  QTest::keyClicks(field, "1");
  EXPECT_EQ(field->text(), "1");
  QTest::keyClicks(field, "7");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(rec->ShownRecord(), 17);
  EXPECT_EQ(field->text(), "17");
  EXPECT_EQ(field->selectedText(), "17");
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(rec->ShownRecord(), 18);
  QTest::keyClick(field, Qt::Key_Down);
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_EQ(rec->ShownRecord(), 16);
  EXPECT_TRUE(boxes.empty());

  field->selectAll();
  // Record 0 is out of range: one box shows, it is answered Ok, and the view shows record 1.
  QTest::keyClicks(field, "0");
  answers = {QMessageBox::Ok};
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(rec->ShownRecord(), 1);
}

TEST_F(ViewerGuiTest, MemoryViewRendersItsGridWithAMinimiseBox) {
  ASSERT_TRUE(Load("device.hex"));
  Click(IDC_VIEW_MEMORY);
  auto* mem = LastViewer<OVMemView>();
  ASSERT_NE(mem, nullptr);
  gui::DialogWidget* dialog = DialogOf(*mem);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Memory View - device.hex");
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  auto* grid = WidgetIn<QLabel>(*mem, IDC_MEM_GRID);
  ASSERT_NE(grid, nullptr);
  // The grid text holds 16 line breaks.
  EXPECT_EQ(grid->text().count(QLatin1Char('\n')), 16);
  auto* bar = WidgetIn<QScrollBar>(*mem, IDC_MEM_SCROLL);
  // The bar spans pages 0 to 255 and a page step is 16, so PageDown from page 0 goes to 0x10.
  EXPECT_EQ(bar->maximum(), 255);
  EXPECT_EQ(bar->pageStep(), 16);
  EXPECT_FALSE(dialog->grab().isNull());

  // Each key and wheel notch moves the page once.
  QTest::keyClick(bar, Qt::Key_PageDown);
  EXPECT_EQ(mem->m_nPage, 0x10);
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(mem->m_nPage, 0x11);
  // One notch up moves back one page, from 0x11 to 0x10; the page field shows the number in
  // hexadecimal without a prefix.
  Wheel(bar, 1);
  EXPECT_EQ(mem->m_nPage, 0x10);
  EXPECT_EQ(bar->value(), 0x10);
  EXPECT_EQ(mem->GetDlgItem(IDC_MEM_PAGE)->GetWindowText(), "10");
  // Dragging the thumb writes the page field; the page shows on release.
  bar->setSliderDown(true);
  bar->setSliderPosition(0x40);
  EXPECT_EQ(mem->GetDlgItem(IDC_MEM_PAGE)->GetWindowText(), "40");
  // While the thumb is held only the field follows it; m_nPage stays at 0x10 until the release.
  EXPECT_EQ(mem->m_nPage, 0x10);
  EXPECT_EQ(bar->sliderPosition(), 0x40);
  bar->setSliderDown(false);
  EXPECT_EQ(mem->m_nPage, 0x40);
  EXPECT_EQ(bar->value(), 0x40);
  // Enter in a field is Go To.
  auto* page = WidgetIn<QLineEdit>(*mem, IDC_MEM_PAGE);
  page->selectAll();
  // The typed "2a" is read as hexadecimal, giving page 0x2A.
  QTest::keyClicks(page, "2a");
  QTest::keyClick(page, Qt::Key_Return);
  EXPECT_EQ(mem->m_nPage, 0x2A);
  EXPECT_EQ(bar->value(), 0x2A);
}

// Runs ID_ALLOW_ADVANCED, then clicks IDC_ADVANCED; the timer callback inspects the modal dialog
// from inside its loop, toggles the override and closes the dialog with Cancel.
TEST_F(ViewerGuiTest, AdvancedDialogRendersAndItsOverrideTogglesTheFields) {
  ASSERT_TRUE(frame->ExecuteCommand(ID_ALLOW_ADVANCED));
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<gui::DialogWidget*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Advanced Communication Settings");
    auto& model = dialog->View().Model();
    QWidget* address = dialog->View().WidgetFor(IDC_ADV_ADDRESS);
    EXPECT_FALSE(address->isEnabled());
    QTest::mouseClick(dialog->View().WidgetFor(IDC_ADV_OVERRIDE), Qt::LeftButton);
    EXPECT_TRUE(address->isEnabled());
    EXPECT_EQ(dynamic_cast<QComboBox*>(dialog->View().WidgetFor(IDC_ADV_PORT))->currentText(), "User Defined");
    EXPECT_EQ(model.GetDlgItem(IDC_ADV_OVERRIDE)->GetWindowText(), "Cancel Manual Override");
    EXPECT_FALSE(dialog->grab().isNull());
    inspected = true;
    QTest::mouseClick(dialog->View().WidgetFor(platform::kIdCancel), Qt::LeftButton);
  });
  Click(IDC_ADVANCED);
  EXPECT_TRUE(inspected);
  // After Cancel the main form's port list holds four entries.
  EXPECT_EQ(view->m_cboPort->Items().size(), 4u);
}

// The port combo's index and m_nPortIndex move together: two notches down from the start end on
// COM3 at index 2, and Up returns to COM2 at index 1.
TEST_F(ViewerGuiTest, WheelingThePortSelectorChoosesThePortActivatePortOpens) {
  auto* port = WidgetAs<QComboBox>(IDC_PORT);
  // One entry per wheel event, and no list opens: the selection changes without a close-up.
  Wheel(port, -1);
  Wheel(port, -1);
  EXPECT_EQ(port->currentText(), "COM3");
  EXPECT_EQ(view->m_nPortIndex, 2);
  QTest::keyClick(port, Qt::Key_Up);
  EXPECT_EQ(port->currentText(), "COM2");
  EXPECT_EQ(view->m_nPortIndex, 1);
}

TEST_F(ViewerGuiTest, TheIdleProgressBarNeverShowsTheBusyAnimation) {
  // BeginProgress is given equal bounds, which on a Qt progress bar would show the busy animation,
  // so the bar must come out with a minimum below its maximum.
  ASSERT_TRUE(view->BeginProgress(0, 0, "Nothing to do", 1));
  auto* bar = WidgetAs<QProgressBar>(IDC_PROGRESS);
  EXPECT_LT(bar->minimum(), bar->maximum());
  ASSERT_TRUE(view->EndProgress());
}

TEST_F(ViewerGuiTest, ViewStatusLogBringsTheLogWindowBackUnderTheMainWindow) {
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_STATUS_LOG));
  gui::DialogWidget* log = DialogOf(*frame->GetLogWindow());
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isVisible());
  EXPECT_EQ(log->parentWidget(), frameView);
  EXPECT_FALSE(log->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(log->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // A second ID_VIEW_STATUS_LOG leaves the log window shown rather than hiding it.
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_STATUS_LOG));
  EXPECT_TRUE(log->isVisible());
}

TEST_F(ViewerGuiTest, AContextMenuAskedForFromTheKeyboardOpensAtTheFormsCentre) {
  QWidget* form = frameView->Form();
  const QPoint centre = form->mapToGlobal(form->rect().center());
  QPoint shownAt;
  QTimer::singleShot(0, frameView, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    shownAt = menu->pos();
    menu->close();
  });
  // Qt gives a keyboard request the focus widget's corner; the form's centre is where the menu belongs.
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), form->mapToGlobal(QPoint(0, 0)));
  QCoreApplication::sendEvent(form, &request);
  // The menu opens at the form's centre, not at the point the keyboard request carried.
  EXPECT_EQ(shownAt, centre);
}

TEST_F(ViewerGuiTest, QtsOwnSettingsFileIsNeverWritten) {
  const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
  // The check passes only while Qt's user-scope settings path lies under /dev/null/, where no file
  // can be created.
  EXPECT_TRUE(qtSettings.fileName().startsWith(QStringLiteral("/dev/null/"))) << qtSettings.fileName().toStdString();
}

}  // namespace
