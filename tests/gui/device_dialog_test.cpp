// The device information dialog rendered by the Qt backend (offscreen).
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstring>

#include "gui_fixture.h"
#include "ui/serial_number_dlg.h"

namespace guitest {
namespace {

// Fills the document fields the dialog reads, then runs it modally; the zero-delay timer fires
// inside DoModal's loop, where the dialog widget exists, and checked shows that its checks reached
// their end.
TEST_F(GuiTest, DeviceDialogRendersTakesTheFocusAndEnablesOkAtEightCharacters) {
  std::strcpy(doc->m_szDevType, "VWT");
  std::strcpy(doc->m_szDevFirmware, "123");
  doc->m_nDevAuxCount = 1;
  std::strcpy(doc->m_szDevAux[0], "1A0");
  doc->m_DeviceInfo[0] = 0xFF;
  doc->m_nModeByte = 0xFB;
  SerialNumberDlg dialog(*doc);
  // As during the handshake: a progress run's wait cursor is on.
  host->BeginWaitCursor();
  bool checked = false;
  QTimer::singleShot(0, [&] {
    gui::DialogWidget* widget = host->DialogOf(dialog);
    ASSERT_NE(widget, nullptr);
    gui::WindowView& v = widget->View();
    EXPECT_EQ(widget->windowTitle(), "Talvex Unit  Information");
    EXPECT_EQ(dynamic_cast<QLabel*>(v.WidgetFor(res::IDC_DEV_TYPE))->text(), "Talvex User Station");
    // The firmware string "123" shows as "1.23".
    EXPECT_EQ(dynamic_cast<QLabel*>(v.WidgetFor(res::IDC_DEV_FIRMWARE))->text(), "1.23");
    EXPECT_EQ(dynamic_cast<QLabel*>(v.WidgetFor(res::IDC_FILE_TYPE))->text(), "<none>");
    EXPECT_EQ(dynamic_cast<QCheckBox*>(v.WidgetFor(res::IDC_TYPE_OK))->checkState(), Qt::Unchecked);
    EXPECT_EQ(dynamic_cast<QPlainTextEdit*>(v.WidgetFor(res::IDC_SPECIAL_INFO))->toPlainText(),
              "Auxiliary Version Value: 1A0\n");
    EXPECT_TRUE(v.WidgetFor(platform::kIdCancel)->isVisible());
    // The wait cursor begun above is lifted while the dialog is up.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // no wait cursor over the dialog
    auto* serial = dynamic_cast<QLineEdit*>(v.WidgetFor(res::IDC_SERIAL_NUMBER));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(widget->focusWidget(), serial);
    QWidget* ok = v.WidgetFor(platform::kIdOk);
    // Seven characters leave OK disabled and the eighth enables it; the eight typed next are cut
    // at four, because the field holds at most twelve: "1234567" + "8" + "90AB" gives
    // "1234567890AB".
    QTest::keyClicks(serial, "1234567");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(serial, "8");
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(serial, "90ABCDEF");
    EXPECT_EQ(serial->text(), "1234567890AB");
    checked = true;
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), platform::kIdOk);
  EXPECT_TRUE(checked);
  // The wait cursor is back once the modal loop has returned.
  EXPECT_TRUE(host->WaitCursorShown());  // back once the dialog is gone
  host->EndWaitCursor();
  // OK writes the entered serial into m_DeviceInfo as a NUL-terminated string, over the 0xFF set
  // before the dialog ran.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc->m_DeviceInfo)), "1234567890AB");
}

TEST_F(GuiTest, NoWaitCursorOverAMessageBox) {
  host->BeginWaitCursor();
  // The initial value is non-null and only compared, so the check below passes only if the hook
  // ran and found no cursor.
  const QCursor* during = reinterpret_cast<const QCursor*>(1);
  // Replaces the fixture's hook, so this box is neither recorded in boxes nor answered from
  // answers.
  host->SetMessageBoxShownHook([&](QMessageBox& box) {
    during = QApplication::overrideCursor();
    QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
  });
  platform::MessageBox("Update has been cancelled", platform::Buttons::Ok, platform::Icon::Information);
  EXPECT_EQ(during, nullptr);
  // After the box closes, the wait cursor is restored with its shape, and EndWaitCursor then
  // removes it.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host->EndWaitCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace guitest
