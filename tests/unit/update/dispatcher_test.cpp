// RunUpdate: the start common to every mode, the unsupported modes and Check
// Device Information (mode 4).
#include "app/disclaimer.h"
#include "device_fixture.h"
#include "support/temp_files.h"
#include "update/dispatcher.h"

namespace devicetest {
namespace {

// The disclaimer question as the box shows it: the disclaimer text followed by the agreement
// question.
const std::string kDisclaimerQuestion = std::string(kUpdateDisclaimer) + "\n\n\nDo you agree to the license agreement?";
constexpr const char* kWarning =
    "Make sure that you write down your configuration information(PC names, user names, settings, etc) because the "
    "update process will destroy that information.  You will need to reenter it manually after the update process.  "
    "Press OK to continue with the update process, or Cancel to terminate without updating.";
constexpr const char* kCancelled = "Update has been cancelled";
// This is the box text. The log and status line for the same ending carry no line breaks, as the
// ending cases below show.
constexpr const char* kConnectionError = "Connection error!\n Please reset power and try again!\n ";

TEST_F(DeviceTest, EitherQuestionRefusedCancelsAndChangesNothing) {
  // Refuses once at the disclaimer and once at the warning. Boxes and control states are cleared
  // on each pass, so the checks see only that pass.
  for (const bool atDisclaimer : {true, false}) {
    host.ClearBoxes();
    form.on.clear();
    host.ExpectMessageBox(kDisclaimerQuestion, atDisclaimer ? platform::Answer::No : platform::Answer::Yes);
    if (!atDisclaimer) host.ExpectMessageBox(kWarning, platform::Answer::Cancel);
    host.ExpectMessageBox(kCancelled);
    RunUpdate(doc, kModeDeviceInformation);
    // No control was switched and nothing was written, so a refusal leaves both the form and the
    // port untouched.
    EXPECT_TRUE(form.on.empty());
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(doc.m_nLastResult, UpdateResult::Cancelled);
  }
  // These are the boxes of the last pass, which got past the disclaimer: the question, the
  // warning, then the cancel notice.
  const auto boxes = host.Boxes();
  EXPECT_EQ(boxes[0].request.icon, platform::Icon::Question);
  EXPECT_EQ(boxes[0].request.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(boxes[1].request.icon, platform::Icon::Warning);
  EXPECT_EQ(boxes[1].request.buttons, platform::Buttons::OkCancel);
  EXPECT_EQ(boxes[2].request.icon, platform::Icon::Information);
}

TEST_F(DeviceTest, UnsupportedModesGiveTheControlsBack) {
  AgreeToQuestions();
  // Modes 1, 5 and 0x101 all take the unsupported path after both questions are agreed.
  for (const int mode : {1, 5, 0x101}) {
    host.ClearBoxes();
    form.on.clear();
    RunUpdate(doc, mode);
    EXPECT_EQ(BoxTexts().back(), "This mode is not currently supported");
    EXPECT_TRUE(form.on["load"]);
    EXPECT_TRUE(form.on["activate"]);
    EXPECT_TRUE(form.on["check"]);
    // operator[] on form.on inserts false for a key never set, so this holds whether update was
    // switched off or never touched.
    EXPECT_FALSE(form.on["update"]);
    EXPECT_EQ(doc.m_nLastResult, UpdateResult::NotSupported);
  }
}

TEST_F(DeviceTest, CheckDeviceInformationWithoutAnyDeviceIsAConnectionError) {
  AgreeToQuestions();
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(BoxTexts().back(), kConnectionError);
  // With no replies, the handshake is tried once at 38400 and once at 9600 before the connection
  // error.
  EXPECT_EQ(port->baudAtWrite, (std::vector<uint32_t>{38400, 9600}));
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::ConnectionError);
  EXPECT_TRUE(form.on["check"]);
  EXPECT_TRUE(form.on["load"]);
}

TEST_F(DeviceTest, ADeclinedDialogCancelsWithoutASecondAttempt) {
  AgreeToQuestions();
  port->replies = {Packet(DevicePacket{})};
  prompt.confirms = {false};
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(BoxTexts().back(), kCancelled);
  // Only the handshake byte and the closing 0xFC are written; the declined dialog ends the run
  // without a second attempt.
  EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFC}));
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::Cancelled);
  EXPECT_TRUE(form.on["load"]);
}

// The next progress run (the memory map's, the worker's) must not clear a Cancel
// pressed during the handshake: the update ends before any of them.
TEST_F(DeviceTest, CancelDuringTheHandshakeEndsTheUpdateAsCancelled) {
  for (const int mode : {kModeDevice, kModeDeviceInformation}) {
    SCOPED_TRACE(mode);
    host.ClearBoxes();
    port->writes.clear();
    AgreeToQuestions();
    // Cancel is set as the handshake byte goes out while the device still answers with a full
    // packet, so the update must notice Cancel before showing the dialog.
    port->onWrite = [this](const Bytes& written) {
      if (written == Bytes{0x1C}) form.m_bCancel = true;
      return written == Bytes{0x1C} ? Packet(DevicePacket{}) : Bytes{};
    };
    RunUpdate(doc, mode);
    EXPECT_EQ(BoxTexts().back(), kCancelled);
    EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFC}));
    EXPECT_EQ(doc.m_nLastResult, UpdateResult::Cancelled);
    EXPECT_EQ(prompt.shown, 0);
    EXPECT_FALSE(form.active);
    EXPECT_TRUE(form.on["load"]);
    EXPECT_TRUE(form.on["activate"]);
    // Cleared so the next mode starts without a pending cancel.
    form.m_bCancel = false;
  }
}

// However an operation ends, its final message and its outcome are the log's
// last lines, and the status frame shows the message.
TEST_F(DeviceTest, EveryEndingIsLoggedWithItsOutcome) {
  struct Case {
    const char* name;
    int mode;
    Bytes reply;
    bool agree;
    const char* line;
    const char* outcome;
  };
  // Each case ends differently: the questions refused, no reply, an unsupported mode, and a lone
  // 0x1C reply, which marks a 64k system.
  for (const Case& c : {Case{"questions declined", kModeDeviceInformation, {}, false, "Update has been cancelled", "cancelled"},
                        Case{"no device", kModeDeviceInformation, {}, true,
                             "Connection error! Please reset power and try again!", "no device"},
                        Case{"unsupported", kModeMatrix, {}, true, "This mode is not currently supported", "not supported"},
                        Case{"64k system", kModeDeviceInformation, {0x1C}, true, "Your device is  64k system !",
                             "device read"}}) {
    SCOPED_TRACE(c.name);
    host.ClearBoxes();
    if (c.agree)
      AgreeToQuestions();
    else
      host.SetDefaultAnswer([](const platform::MessageBoxRequest&) { return platform::Answer::No; });
    // c is captured by reference; the handler is replaced on each pass, so it is only used during
    // its own case.
    port->onWrite = [&c](const Bytes& written) { return written == Bytes{0x1C} ? c.reply : Bytes{}; };
    RunUpdate(doc, c.mode);
    // The log ends with the message line and then the outcome line, each closed by CR LF. For no
    // device that is the connection error line, then Outcome: no device.
    const std::string ending = std::string(c.line) + "\r\nOutcome: " + c.outcome + "\r\n";
    const std::string log = doc.m_logView.Text();
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
    EXPECT_EQ(form.status, c.line);
  }
}

// Another first answer and then 0x1C: the tool may go on, but nothing was shown or accepted.
TEST_F(DeviceTest, AHandshakeWithoutADeviceToAcceptGivesTheControlsBackSilently) {
  AgreeToQuestions();
  // The first byte is not a packet lead and the second is 0x1C. Nothing is shown, yet the run
  // counts as cancelled.
  port->replies = {Bytes{0x55, 0x1C}};
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(host.Boxes().size(), 2u) << "the two questions only";
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::Cancelled);
  EXPECT_TRUE(form.on["load"]);
  EXPECT_TRUE(form.on["activate"]);
  EXPECT_TRUE(form.on["check"]);
}

TEST_F(DeviceTest, ADeviceWithoutSerialNumberGetsTheOneEntered) {
  AgreeToQuestions();
  DevicePacket packet;
  // An empty serial makes SerialBlock send sixteen 0xFF bytes, and that first 0xFF is what makes
  // the scripted prompt store the entered number.
  packet.serial = "";
  prompt.serialNumber = "12345678";
  port->onWrite = [&packet](const Bytes& written) {
    if (written == Bytes{0x1C}) return Packet(packet);
    // A 17-byte write is the serial block plus its trailing byte; the scripted device answers it
    // with 0xFA 0xF4.
    if (written.size() == 17) return Bytes{0xFA, 0xF4};
    return Bytes{};
  };
  RunUpdate(doc, kModeDeviceInformation);
  // Three writes: the handshake 0x1C, then 0xFB, then the entered serial in a 16-byte block
  // followed by 0xA4.
  ASSERT_EQ(port->writes.size(), 3u);
  EXPECT_EQ(port->writes[1], Bytes{0xFB});
  Bytes serialPacket = SerialBlock("12345678");
  serialPacket.push_back(0xA4);
  EXPECT_EQ(port->writes[2], serialPacket);
  EXPECT_EQ(BoxTexts().back(), "Serial Number Sucessfully Programmed.");
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::SerialProgrammed);
  EXPECT_TRUE(form.on["load"]);
  EXPECT_TRUE(form.on["check"]);
}

TEST_F(DeviceTest, ADeviceWithSerialNumberIsOnlyRead) {
  AgreeToQuestions();
  port->replies = {Packet(DevicePacket{})};
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFC}));
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::DeviceChecked);
  // A device that already has a serial is only read: no box beyond the two questions, and nothing
  // written after 0xFC.
  EXPECT_EQ(BoxTexts().size(), 2u);  // the two questions only
}

TEST_F(DeviceTest, A64kSystemIsToldAndEndedWithFC) {
  AgreeToQuestions();
  // A lone 0x1C reply in place of a packet marks a 64k system.
  port->replies = {{0x1C}};
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(BoxTexts().back(), "Your device is  64k system !\n ");
  EXPECT_EQ(port->Written(), (Bytes{0x1C, 0xFC}));
}

// Runs on the same document must not carry one device's state into the next: a 64k device, then a
// VJV device with the default lead 0xC4, then none.
TEST_F(DeviceTest, TwoDevicesInARowShareNothing) {
  AgreeToQuestions();
  port->replies = {{0x1C}};
  RunUpdate(doc, kModeDeviceInformation);
  ASSERT_EQ(doc.m_b64kSystem, 1);

  DevicePacket packet;
  packet.type = "VJV";
  port->replies = {Packet(packet)};
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(doc.m_b64kSystem, 0);
  EXPECT_EQ(doc.m_bDeviceVJV, 1);
  EXPECT_EQ(doc.m_nDeviceLead, 0xC4);

  // A third that does not answer leaves nothing of the second behind.
  RunUpdate(doc, kModeDeviceInformation);
  // The silent third run resets the VJV flag, the acceptance, the device type and the lead.
  EXPECT_EQ(doc.m_bDeviceVJV, 0);
  EXPECT_EQ(doc.m_bDeviceAccepted, 0);
  EXPECT_STREQ(doc.m_szDevType, "?");
  EXPECT_EQ(doc.m_nDeviceLead, 0);
}

// The frames carry the tool's own checksums, so the device cannot notice a bad
// record: every mode that sends the file refuses it before the disclaimer,
// naming the first bad record as its list numbers it and the line it is on.
TEST_F(DeviceTest, AFileWithABadRecordIsRefusedBeforeTheDisclaimer) {
  struct File {
    const char* name;
    std::string text;
    const char* where;
  };
  const File files[] = {
      {"primary", "{DeviceType = VOV}\n:020000040000FA\n:0100000011EE\n:0100010022DD\n:00000001FF\n", "3, line 4"},
      // The second list numbers from 1; a bad record in the primary comes first.
      {"second image",
       "{DeviceType = VJV}\r\n:0100000011EE\r\n:00000001FF\r\n\r\n:0100000033CC\r\n:0100010022DD\r\n:00000001FF\r\n",
       "2, line 6"},
      {"both", "{DeviceType = VJV}\n:0100000011EF\n:00000001FF\n:0100000033CD\n:00000001FF\n", "1, line 2"},
  };
  for (const File& file : files) {
    // Loading succeeds despite the bad record; the refusal comes only when a mode would send the
    // file.
    ASSERT_TRUE(doc.OnOpenDocument(testsupport::WriteTemp("bad-record.hex", file.text))) << file.name;
    // Only the three modes that send the file check it.
    for (const int mode : {kModeUnformatted, kModeConsole, kModeDevice}) {
      SCOPED_TRACE(std::string(file.name) + " mode " + std::to_string(mode));
      host.ClearBoxes();
      form.on.clear();
      host.ExpectMessageBox(std::string("The file failed its checksum test and cannot be sent to a device.\n\n"
                                        "First bad record: ") + file.where + " of the file.");
      RunUpdate(doc, mode);
      // The run is refused with a single OK warning box and no write, and every control is given
      // back.
      EXPECT_EQ(doc.m_nLastResult, UpdateResult::Refused);
      EXPECT_TRUE(port->writes.empty());
      ASSERT_EQ(host.Boxes().size(), 1u);
      EXPECT_EQ(host.Boxes()[0].request.buttons, platform::Buttons::Ok);
      EXPECT_EQ(host.Boxes()[0].request.icon, platform::Icon::Warning);
      for (const char* control : {"update", "file", "load", "activate", "check"}) EXPECT_TRUE(form.on[control]) << control;
    }
  }
  // Check Device Information sends no file: it asks its questions as ever.
  host.ClearBoxes();
  // The same file does not stop mode 4: it reaches the disclaimer, which is declined here.
  host.ExpectMessageBox(kDisclaimerQuestion, platform::Answer::No);
  host.ExpectMessageBox(kCancelled);
  RunUpdate(doc, kModeDeviceInformation);
  EXPECT_EQ(doc.m_nLastResult, UpdateResult::Cancelled);
}

}  // namespace
}  // namespace devicetest
