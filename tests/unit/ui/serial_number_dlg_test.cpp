// The device information dialog on the scripting host: what it shows, where
// the focus lands, its OK rule, its chain of compatibility questions and its
// Cancel; and the texts it builds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/update_doc.h"
#include "res/resource_ids.h"
#include "support/samples.h"
#include "support/scripting_host.h"
#include "ui/device_info_texts.h"
#include "ui/serial_number_dlg.h"

using namespace res;

namespace {

// The expected box texts are matched whole by the host; the compatibility questions further down
// depend on this exact wording.
constexpr const char* kNotForProduct =
    "This hex file does not contain firmware for this product.\nPlease contact Quarrow Corporation Technical Support "
    "for the correct firmware for this product.";
constexpr const char* kFirmwareNotNewer =
    "This hex file contains firmware that is older than or equivalent to your current firmware.\nAre you sure you "
    "would like to reprogram this product?";
constexpr const char* kTypeUnknown =
    "OVUpdate is unable to determine if this firmware is designed for your device.\nThis firmware may not be "
    "compatible with it.\nAre you sure you would like to proceed?";
constexpr const char* kNotForHardware =
    "This hex file does not contain firmware designed to work with this type of hardware.\nPlease contact Quarrow "
    "Corporation Technical Support for the correct firmware for this product.";
constexpr const char* kHardwareUnknown =
    "OVUpdate is unable to determine the hardware version in this unit.\nThis firmware may not be compatible with "
    "it.\nAre you sure you would like to proceed?";
constexpr const char* kFirmwareUnknown =
    "OVUpdate is unable to determine if this firmware is a later version than your current firmware.\nAre you sure "
    "you would like to reprogram this product?";
constexpr const char* kNoSerialNumber =
    "If Talvex Unit has not had a serial number programmed.  It cannot be used until it has one.  \nPlease contact "
    "Quarrow Corporation Technical Support for assistance.";

using testsupport::Sample;

// Installs a scripting host as the platform host for every test, turns its failures into test
// failures, and at teardown reports every leftover the host lists before uninstalling it.
class SerialNumberDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHost(&host);
    host.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
  }
  void TearDown() override {
    for (const std::string& left : host.Leftovers()) ADD_FAILURE() << left;
    platform::SetHost(nullptr);
  }
  // An empty serial is stored as 0xFF in the first byte with the rest zeroed, which is the form
  // the later tests read as "no number"; any other serial is copied without its terminator into
  // the zeroed block.
  void SetDevice(const char* type, const char* hardware, const char* firmware, const std::string& serial) {
    std::strcpy(doc.m_szDevType, type);
    std::strcpy(doc.m_szDevHardware, hardware);
    std::strcpy(doc.m_szDevFirmware, firmware);
    std::memset(doc.m_DeviceInfo, 0, sizeof doc.m_DeviceInfo);
    if (serial.empty())
      doc.m_DeviceInfo[0] = 0xFF;
    else
      std::memcpy(doc.m_DeviceInfo, serial.data(), serial.size());
  }
  // The script is registered for IDD_SERIAL_NUMBER before DoModal, and the host runs it while the
  // dialog is modal; the dynamic_cast to a reference throws if the window is of another class.
  int Run(std::function<void(SerialNumberDlg&)> script) {
    host.ExpectModal(IDD_SERIAL_NUMBER, [script](platform::Window& window) {
      script(dynamic_cast<SerialNumberDlg&>(window));
    });
    SerialNumberDlg dialog(doc);
    return dialog.DoModal();
  }
  static std::string Text(const platform::Window& w, int id) { return w.GetDlgItem(id)->GetWindowText(); }
  static bool Enabled(const platform::Window& w, int id) { return w.GetDlgItem(id)->IsEnabled(); }
  static int Check(const platform::Window& w, int id) { return w.Item<platform::CheckBox>(id)->GetCheck(); }

  testsupport::ScriptingHost host;
  // host is declared first, so it is built before doc and destroyed after it.
  COVUpdateDoc doc;
};

TEST_F(SerialNumberDlgTest, ADeviceWithoutNumberHasTheFocusOnTheNumberAndOkAtEightCharacters) {
  SetDevice("VWT", "A1", "123", "");
  doc.m_nDevAuxCount = 1;
  std::strcpy(doc.m_szDevAux[0], "1A0");
  doc.m_nModeByte = 0xFB;
  const int result = Run([](SerialNumberDlg& dlg) {
    EXPECT_EQ(Text(dlg, IDC_DEV_TYPE), "Talvex User Station");
    EXPECT_EQ(Text(dlg, IDC_DEV_HARDWARE), "A1");
    EXPECT_EQ(Text(dlg, IDC_DEV_FIRMWARE), "1.23");
    for (int id : {IDC_FILE_TYPE, IDC_FILE_HARDWARE, IDC_FILE_FIRMWARE}) EXPECT_EQ(Text(dlg, id), "<none>");
    for (int id : {IDC_TYPE_OK, IDC_HARDWARE_OK, IDC_FIRMWARE_OK}) EXPECT_EQ(Check(dlg, id), 0);
    // With no label configured for index 0, the auxiliary line uses the default label.
    EXPECT_EQ(Text(dlg, IDC_SPECIAL_INFO),
              "Auxiliary Version Value: 1A0\r\n");
    EXPECT_EQ(dlg.GetFocus(), dlg.GetDlgItem(IDC_SERIAL_NUMBER));
    EXPECT_TRUE(dlg.GetDlgItem(platform::kIdCancel)->IsVisible());
    EXPECT_TRUE(Enabled(dlg, IDC_SERIAL_NUMBER));
    EXPECT_FALSE(Enabled(dlg, platform::kIdOk));
    auto* edit = dlg.m_editSerialNumber;
    // The typing runs up from 7 characters and back down, so that OK is seen to follow the 8-to-12
    // rule both ways.
    const std::vector<std::pair<std::string, bool>> typing = {
        {"1234567", false}, {"12345678", true}, {"123456789", true}, {"12345678", true}, {"1234567", false},
        {"ABCDEFGHIJKLMN", true}};
    for (const auto& [typed, ok] : typing) {
      edit->UserSetText(typed);
      EXPECT_EQ(Enabled(dlg, platform::kIdOk), ok) << typed;
    }
    // The 14 typed characters are cut to 12, so OK stays enabled.
    EXPECT_EQ(edit->GetWindowText(), "ABCDEFGHIJKL");  // typing stops at 12
    // A verdict box cannot be changed by a click.
    dlg.Item<platform::CheckBox>(IDC_TYPE_OK)->UserClick();
    EXPECT_EQ(Check(dlg, IDC_TYPE_OK), 0);
    dlg.m_btnOK->UserClick();
  });
  EXPECT_EQ(result, platform::kIdOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc.m_DeviceInfo)), "ABCDEFGHIJKL");
  // The 12 characters fill the block from its start, and every byte after them is zero.
  for (size_t i = 12; i < sizeof doc.m_DeviceInfo; ++i) EXPECT_EQ(doc.m_DeviceInfo[i], 0) << i;
}

TEST_F(SerialNumberDlgTest, ADevicesOwnNumberOfSixteenCharactersIsShownAndKeptWhole) {
  // A 16-character number is shown and kept whole, even though typing would stop at 12.
  SetDevice("J1x", "?", "12A", "ABCDEFGHIJKLMNOP");
  doc.m_bSerialOptional = 1;
  doc.m_nModeByte = 0xFB;
  const int result = Run([](SerialNumberDlg& dlg) {
    EXPECT_EQ(Text(dlg, IDC_DEV_TYPE), "Talvex");
    EXPECT_EQ(Text(dlg, IDC_DEV_HARDWARE), "<Unknown>");
    EXPECT_EQ(Text(dlg, IDC_DEV_FIRMWARE), "12A");
    EXPECT_EQ(Text(dlg, IDC_SERIAL_NUMBER), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dlg.GetFocus(), dlg.GetDlgItem(platform::kIdOk));
    // Device information mode: no editing of an existing number, override or not.
    EXPECT_FALSE(Enabled(dlg, IDC_SERIAL_NUMBER));
    EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
    dlg.m_btnOK->UserClick();
  });
  EXPECT_EQ(result, platform::kIdOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc.m_DeviceInfo)), "ABCDEFGHIJKLMNOP");
  // OK leaves m_nDeviceInfoSum at 0.
  EXPECT_EQ(doc.m_nDeviceInfoSum, 0);
}

// The 8-to-12 rule is the typing's: a device's own number, short or empty, is
// taken as it is, to be read or updated, and its block goes back unchanged.
TEST_F(SerialNumberDlgTest, ADevicesOwnShortOrEmptyNumberCanBeConfirmed) {
  // A loaded file supplies the file's side of the dialog for every case.
  ASSERT_TRUE(doc.OnOpenDocument(Sample("device.hex")));
  struct Case {
    const char* number;
    uint8_t mode;
    bool optional;
  };
  const Case cases[] = {{"1234", 0xFB, false}, {"", 0xFB, false}, {"1234567", 0xFA, false}, {"", 0xFA, false},
                        {"1234", 0xFA, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.number + "' mode " + std::to_string(c.mode) + (c.optional ? " override" : ""));
    SetDevice("VOV", "AA", "000", "");
    std::memset(doc.m_DeviceInfo, 0, sizeof doc.m_DeviceInfo);
    std::memcpy(doc.m_DeviceInfo, c.number, std::strlen(c.number));
    // Byte 12 lies past the 12-character typing limit; because the whole 16-byte block is compared
    // after OK, the byte shows that the block goes back untouched.
    doc.m_DeviceInfo[12] = 'k';  // after the number's end: the device's own byte
    uint8_t before[16];
    std::memcpy(before, doc.m_DeviceInfo, sizeof before);
    doc.m_nModeByte = c.mode;
    doc.m_bSerialOptional = c.optional ? 1 : 0;
    const int result = Run([&c](SerialNumberDlg& dlg) {
      EXPECT_EQ(Text(dlg, IDC_SERIAL_NUMBER), c.number);
      EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
      EXPECT_EQ(dlg.GetFocus(), dlg.GetDlgItem(platform::kIdOk));
      // In these cases the number can be edited only in mode 0xFA with the override.
      EXPECT_EQ(Enabled(dlg, IDC_SERIAL_NUMBER), c.optional);
      dlg.m_btnOK->UserClick();
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_EQ(0, std::memcmp(doc.m_DeviceInfo, before, sizeof before));
  }
}

// With Override 01 during an update the device's number may be edited; what
// is typed follows the rule and replaces the block.
TEST_F(SerialNumberDlgTest, AnEditedShortNumberFollowsTheTypingRule) {
  ASSERT_TRUE(doc.OnOpenDocument(Sample("device.hex")));
  SetDevice("VOV", "AA", "000", "1234");
  doc.m_DeviceInfo[12] = 'k';
  doc.m_nModeByte = 0xFA;
  doc.m_bSerialOptional = 1;
  const int result = Run([](SerialNumberDlg& dlg) {
    EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
    // Once the number is edited, the 8-to-12 rule applies to it: 5 characters disable OK and 8
    // enable it again.
    dlg.m_editSerialNumber->UserSetText("12345");
    EXPECT_FALSE(Enabled(dlg, platform::kIdOk));
    dlg.m_editSerialNumber->UserSetText("12345678");
    EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
    dlg.m_btnOK->UserClick();
  });
  EXPECT_EQ(result, platform::kIdOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc.m_DeviceInfo)), "12345678");
  // The typed number replaces the whole block, so the device's own byte 12 is cleared.
  EXPECT_EQ(doc.m_DeviceInfo[12], 0);
}

TEST_F(SerialNumberDlgTest, WithOverride01AnEmptyNumberIsAccepted) {
  SetDevice("VOV", "A1", "123", "");
  std::memcpy(doc.m_DeviceInfo + 1, "BCDEFGHIJKLMNOP", 15);
  doc.m_bSerialOptional = 1;
  doc.m_nModeByte = 0xFB;
  const int result = Run([](SerialNumberDlg& dlg) {
    EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
    // With the override, a non-empty number still follows the rule, but an empty one is accepted.
    dlg.m_editSerialNumber->UserSetText("1234");
    EXPECT_FALSE(Enabled(dlg, platform::kIdOk));
    dlg.m_editSerialNumber->UserSetText("");
    EXPECT_TRUE(Enabled(dlg, platform::kIdOk));
    dlg.m_btnOK->UserClick();
  });
  EXPECT_EQ(result, platform::kIdOk);
  // An empty number is written as the 0xFF marker in the first byte, while bytes 1 to 15 keep what
  // the device reported.
  EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
  EXPECT_EQ(doc.m_DeviceInfo[1], 'B');  // the rest as the device reported it
}

TEST_F(SerialNumberDlgTest, CancelAlwaysTellsAboutTheSerialNumber) {
  SetDevice("VOV", "A1", "123", "12345678");
  doc.m_nModeByte = 0xFA;
  host.ExpectMessageBox(kNoSerialNumber);
  // Closing the dialog shows the no-number box even when the device has a number, returns
  // kIdCancel, and leaves the block as it was.
  EXPECT_EQ(Run([](SerialNumberDlg& dlg) { dlg.UserClose(); }), platform::kIdCancel);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(doc.m_DeviceInfo)), "12345678");
}

TEST_F(SerialNumberDlgTest, DuringAnUpdateOkAsksTheCompatibilityQuestions) {
  ASSERT_TRUE(doc.OnOpenDocument(Sample("device.hex")));
  struct Case {
    const char* type;
    const char* hardware;
    const char* firmware;  // nullptr: the file's own, "older than or equivalent"
    std::vector<std::pair<std::string, platform::Answer>> boxes;
    int result;
    bool refused;
  };
  // same is the file's own firmware, so a device reported with it counts as "older than or
  // equivalent".
  const std::string same = doc.m_szFileFirmware;
  // The questions are asked in order: type, then hardware, then firmware. A mismatch stops the
  // chain with one box, sets m_bFileRefused and cancels; a "?" asks a question whose No cancels
  // and whose Yes goes on; firmware "000" asks nothing.
  const std::vector<Case> cases = {
      {"QRa", "AA", nullptr, {{kNotForProduct, platform::Answer::Ok}}, platform::kIdCancel, true},
      {"?", "AA", nullptr, {{kTypeUnknown, platform::Answer::No}}, platform::kIdCancel, false},
      {"?", "AA", nullptr, {{kTypeUnknown, platform::Answer::Yes}, {kFirmwareNotNewer, platform::Answer::No}},
       platform::kIdCancel, false},
      {"VOV", "ZZ", nullptr, {{kNotForHardware, platform::Answer::Ok}}, platform::kIdCancel, true},
      {"VOV", "?", nullptr, {{kHardwareUnknown, platform::Answer::No}}, platform::kIdCancel, false},
      {"VOV", "AA", "?", {{kFirmwareUnknown, platform::Answer::No}}, platform::kIdCancel, false},
      {"VOV", "AA", "?", {{kFirmwareUnknown, platform::Answer::Yes}}, platform::kIdOk, false},
      {"VOV", "AA", nullptr, {{kFirmwareNotNewer, platform::Answer::Yes}}, platform::kIdOk, false},
      {"VOV", "AA", "000", {}, platform::kIdOk, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.hardware + " " + (c.firmware != nullptr ? c.firmware : same));
    SetDevice(c.type, c.hardware, c.firmware != nullptr ? c.firmware : same.c_str(), "12345678");
    doc.m_nModeByte = 0xFA;
    // doc is shared by all cases, so the refused flag is reset before each one.
    doc.m_bFileRefused = 0;
    host.ClearBoxes();
    for (const auto& [text, answer] : c.boxes) host.ExpectMessageBox(text, answer);
    EXPECT_EQ(Run([](SerialNumberDlg& dlg) {
                // Clicking a box does not let anything through.
                dlg.Item<platform::CheckBox>(IDC_TYPE_OK)->UserClick();
                dlg.m_btnOK->UserClick();
              }),
              c.result);
    EXPECT_EQ(doc.m_bFileRefused, c.refused ? 1 : 0);
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    if (!boxes.empty()) {
      // The first box carries the Stop icon when the file is refused and the Warning icon when a
      // question is asked.
      EXPECT_EQ(boxes[0].request.icon, c.refused ? platform::Icon::Stop : platform::Icon::Warning);
    }
  }
}

TEST(DeviceInfoTexts, VersionsAndNames) {
  // Type names are looked up case-sensitively: "vwt" is unknown, whereas "VWT" is named in the
  // no-number test.
  EXPECT_EQ(TypeDisplayName("ZZZ"), "Talvvex");
  EXPECT_EQ(TypeDisplayName("J2?"), "Talvex");
  EXPECT_EQ(TypeDisplayName("VJV"), "Talvex4870");
  EXPECT_EQ(TypeDisplayName("vwt"), "<Unknown>");
  EXPECT_EQ(FirmwareText("?"), "<Unknown>");
  // Three digits get a dot after the first digit, a single digit is followed by a dot, text
  // containing a letter is kept as it is, and "?" becomes "<Unknown>".
  EXPECT_EQ(FirmwareText("123"), "1.23");
  EXPECT_EQ(FirmwareText("12A"), "12A");
  EXPECT_EQ(FirmwareText("4"), "4.");
  EXPECT_EQ(HardwareText("?1"), "<Unknown>");
}

TEST(DeviceInfoTexts, HardwareLists) {
  using List = std::vector<std::string>;
  // Entries are joined by ", " and end with a space, and "?" is shown as "<N/A>"; five entries end
  // with " ...", while six show the first five followed by ", ...".
  EXPECT_EQ(HardwareListText({}), "");
  EXPECT_EQ(HardwareListText({"?"}), "<N/A> ");
  EXPECT_EQ(HardwareListText({"?", "B1", "C2"}), "<N/A>, B1, C2 ");
  EXPECT_EQ(HardwareListText(List{"A", "B", "C", "D", "E"}), "A, B, C, D, E ...");
  EXPECT_EQ(HardwareListText(List{"A", "B", "C", "D", "E", "F"}), "A, B, C, D, E, ...");
  EXPECT_EQ(HardwareListText(List{"A", "B"}), "A, B ");
}

TEST(DeviceInfoTexts, AuxiliaryLines) {
  COVUpdateDoc doc;
  // Only index 0 has a label; index 1 falls back to "Auxiliary Version Value: ".
  doc.m_auxLabels = {"Keyboard: "};
  const struct {
    const char* device;
    const char* file;
    int index;
    const char* line;
  } cases[] = {
      {"1A0", "1A0", 0, "Keyboard: 1A0 Version OK\r\n"},
      {"1A0", "1B0", 0, "Keyboard: 1A0 - WARNING: Version not compatible\r\n"},
      {"1A0", "?", 1, "Auxiliary Version Value: 1A0\r\n"},
      {"?", "?", 1, "Auxiliary Version Value: <Unknown> - Version OK (Compatibility information not required)\r\n"},
      {"?", "2", 1, "Auxiliary Version Value: <Unknown> - Compatibility not guaranteed\r\n"},
      {"\xC0", "\x41", 1, "Auxiliary Version Value: \xC0 Version OK\r\n"},
  };
  for (const auto& c : cases) {
    // Each case writes only the index it tests.
    std::strcpy(doc.m_szDevAux[c.index], c.device);
    std::strcpy(doc.m_szFileAux[c.index], c.file);
    EXPECT_EQ(AuxiliaryLine(doc, c.index), c.line);
  }
}

}  // namespace
