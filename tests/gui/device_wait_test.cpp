// A handshake waits on the UI thread for a device that does not answer: the
// window shows the run at once, keeps turning while the read waits, and its
// Cancel ends the operation as the operator's answer.
#include <poll.h>
#include <unistd.h>

#include <QGroupBox>
#include <atomic>
#include <chrono>
#include <thread>
#include <QProgressBar>
#include <QTimer>

#include "gui/classic_widgets.h"
#include "gui_fixture.h"
#include "platform/serial/serial_port.h"
#include "serial/line_settings.h"
#include "support/pty.h"
#include "update/dispatcher.h"

namespace guitest {
namespace {

using namespace res;

// What the device end of the line received, without waiting.
std::string Received(int master) {
  std::string bytes;
  char buffer[64];
  pollfd entry{master, POLLIN, 0};
  while (poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

// As the window system delivers a click: to the window, at the widget's place.
// (A click sent to the widget itself would pass by what the window does with it.)
void ClickThroughTheWindow(QWidget* widget) {
  QWidget* top = widget->window();
  ASSERT_NE(top->windowHandle(), nullptr);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, widget->rect().center()));
}

TEST_F(GuiTest, CancelDuringTheHandshakeWithASilentDeviceCancelsTheOperation) {
  testsupport::Pty pty;
  ASSERT_FALSE(pty.slavePath().empty());
  ASSERT_EQ(doc->OpenPort(OVLineSettings{}, pty.slavePath()), 0u);
  view->m_bPortActive = true;
  view->m_pDoc = doc;
  view->EnableCheckDevice(true);
  // An earlier operation's text, which must not stay on show.
  view->m_grpStatus->SetWindowText("Transmission completed!");

  // Ticks only while the event loop turns: the read's slices let them through.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  QString captionSeen;
  bool cancelEnabled = false;
  bool barEnabled = false;
  int ticksBeforeCancel = 0;
  QTimer::singleShot(300, frameView, [&] {
    captionSeen = WidgetAs<gui::ClassicGroupBox>(IDC_STATUS)->Title();
    cancelEnabled = Widget(IDC_CANCEL)->isEnabled();
    barEnabled = Widget(IDC_PROGRESS)->isEnabled();
    ticksBeforeCancel = ticks;
    ClickThroughTheWindow(Widget(IDC_CANCEL));
  });
  answers = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok};
  Click(IDC_CHECK_DEVICE);
  ticker.stop();

  EXPECT_EQ(captionSeen, "Attempting to communicate with Talvex Unit...");
  EXPECT_TRUE(cancelEnabled);
  EXPECT_TRUE(barEnabled);
  EXPECT_GE(ticksBeforeCancel, 5) << "the window stood still while the read waited";
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "Update has been cancelled");
  EXPECT_EQ(Received(pty.master()), "\x1C") << "one request: no attempt at the second rate";
  EXPECT_EQ(doc->m_nLastResult, UpdateResult::Cancelled);
  EXPECT_FALSE(Widget(IDC_CANCEL)->isEnabled());
  EXPECT_TRUE(Widget(IDC_LOAD_HEX)->isEnabled());
  EXPECT_TRUE(Widget(IDC_ACTIVATE_PORT)->isEnabled());
  EXPECT_TRUE(Widget(IDC_CHECK_DEVICE)->isEnabled());
}

// The device answers every line after a little while; Cancel during the send
// ends it once the line on the wire has its answer, which is read, not left
// for the next exchange.
TEST_F(GuiTest, CancelDuringTheUnformattedSendEndsItAfterTheLinesAnswer) {
  ASSERT_TRUE(Load("console.hex"));
  testsupport::Pty pty;
  ASSERT_EQ(doc->OpenPort(OVLineSettings{}, pty.slavePath()), 0u);
  view->m_bPortActive = true;
  view->m_pDoc = doc;
  view->EnableUpdateButtons(true);
  view->m_btnSendUnformatted->ShowWindow(true);

  std::atomic<bool> stop{false};
  std::atomic<int> lines{0};
  std::thread device([&] {
    char c = 0;
    while (!stop.load()) {
      pollfd entry{pty.master(), POLLIN, 0};
      if (poll(&entry, 1, 10) <= 0 || read(pty.master(), &c, 1) != 1 || c != '\n') continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const char ack = static_cast<char>(0xFA);
      ASSERT_EQ(write(pty.master(), &ack, 1), 1);
      ++lines;
    }
  });
  QTimer::singleShot(200, frameView, [&] { ClickThroughTheWindow(Widget(IDC_CANCEL)); });
  answers = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok};
  view->m_btnSendUnformatted->UserClick();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop = true;
  device.join();

  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, "File transfer not completed successfully.  Upload will have to be restarted.");
  EXPECT_GT(lines.load(), 0);
  EXPECT_LT(lines.load(), 257);
  EXPECT_EQ(doc->m_nLastResult, UpdateResult::Terminated);
  // Every answer was taken: the line is quiet for the next exchange.
  uint8_t stale = 0;
  doc->m_hPort->SetTimeouts({50, 5000});
  EXPECT_EQ(doc->m_hPort->Read(&stale, 1).transferred, 0u);
  EXPECT_TRUE(Widget(IDC_LOAD_HEX)->isEnabled());
}

}  // namespace
}  // namespace guitest
