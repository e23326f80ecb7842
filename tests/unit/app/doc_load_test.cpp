/*
 * Exercises how COVUpdateDoc loads hex files. It covers the document's starting state, what a good
 * load reads from the bundled samples, and what the main form is told and in which order. It also
 * covers what a refused or failed load leaves behind, and how the file's codes compare with the
 * device's. Load captures standard error around OnOpenDocument, so an empty capture means no
 * message was shown. Each test builds its own document and sets public fields directly before
 * loading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/update_doc.h"
#include "doc_fixtures.h"
#include "firmware/hex_file.h"
#include "firmware/mem_map.h"
#include "support/temp_files.h"

namespace {

using doctest::RecordingForm;
using doctest::RecordingViewer;
using doctest::Sample;
using doctest::WriteTemp;
using Strings = std::vector<std::string>;

// Reads a fixed-size char field up to its first NUL, and never past n bytes, so a field filled to
// the end is still read correctly.
std::string Code(const char* field, size_t n) { return std::string(field, ::strnlen(field, n)); }

// Loads path and returns what went to standard error (the message boxes without a host).
std::string Load(COVUpdateDoc& doc, const std::string& path, bool* result = nullptr) {
  testing::internal::CaptureStderr();
  const bool loaded = doc.OnOpenDocument(path);
  if (result != nullptr) *result = loaded;
  return testing::internal::GetCapturedStderr();
}

// Opening at the end makes tellg give the file's size in bytes.
size_t FileSize(const std::string& path) { return static_cast<size_t>(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()); }

TEST(Document, StartsWithTheInitialRunState) {
  COVUpdateDoc doc;
  EXPECT_FALSE(doc.HasHexFile());
  EXPECT_EQ(doc.GetRecordCount(), 0);
  EXPECT_EQ(doc.GetFileName(), "");
  EXPECT_EQ(doc.m_DeviceInfo[0], 0xFF);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(doc.m_DeviceInfo[i], 0);
  EXPECT_EQ(doc.m_nDevAuxCount, 0);
  EXPECT_EQ(doc.m_bToolTips, 1);
  // Each code field starts as "?" followed by NULs; EachFileStartsFromUnknownInformation checks
  // that a headerless load puts this marker back.
  for (const char* field : {doc.m_szFileDeviceType, doc.m_szFileFirmware, doc.m_szDevFirmware, doc.m_szDevType})
    EXPECT_EQ(std::string(field, 4), std::string("?\0\0\0", 4));
  EXPECT_EQ(std::string(doc.m_szDevHardware, 3), std::string("?\0\0", 3));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(std::string(doc.m_szDevAux[i], 4), std::string("?\0\0\0", 4));
    EXPECT_EQ(std::string(doc.m_szFileAux[i], 4), std::string("?\0\0\0", 4));
  }
  EXPECT_EQ(doc.m_pMemMap, nullptr);
  EXPECT_EQ(doc.m_pWorker.load(), nullptr);
}

TEST(DocumentLoad, ReadsTheDeviceSampleWithProgress) {
  COVUpdateDoc doc;
  RecordingForm form;
  doc.m_pView = &form;
  const std::string path = Sample("device.hex");
  bool loaded = false;
  EXPECT_EQ(Load(doc, path, &loaded), "");
  ASSERT_TRUE(loaded);

  EXPECT_EQ(doc.GetRecordCount(), 595);
  EXPECT_EQ(doc.GetHexFile()->FindRecord(595)->GetRecord()->GetType(), 1);
  EXPECT_EQ(doc.GetHexFile2(), nullptr);
  EXPECT_EQ(doc.GetFileName(), "device.hex");
  EXPECT_EQ(Code(doc.m_szFileDeviceType, 4), "VOV");
  EXPECT_EQ(Code(doc.m_szFileFirmware, 4), "214");
  EXPECT_EQ(doc.m_hwVersions, (Strings{"AA", "AB", "C1"}));
  EXPECT_EQ(Code(doc.m_szFileAux[0], 4), "1A0");
  EXPECT_EQ(Code(doc.m_szFileAux[1], 4), "3B2");
  EXPECT_EQ(doc.m_auxLabels, (Strings{"Boot Loader: ", "Video Engine: "}));
  EXPECT_EQ(doc.m_bInfoBlock, 1);

  // The progress range runs from 0 to the file size / 8, with step 1: a 40000-byte file gives
  // "Begin 0 5000 Loading Hex File... 1".
  const std::string begin = "Begin 0 " + std::to_string(FileSize(path) / 8) + " Loading Hex File... 1";
  // Refresh comes before the run, and the file name and file buttons come after End; with the port
  // inactive, the update buttons are never touched.
  EXPECT_EQ(form.calls, (Strings{"Refresh", begin, "End", "ShowFileName device.hex", "EnableFileButtons 1"}));
  // One position per record: the file position / 8, a buffer ahead of the
  // reader, which the header put back at the first ':'.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(form.positions.size(), 595u);
  // If the first ':' is at byte 100, the first position is (100 + 4096) / 8 = 524.
  EXPECT_EQ(form.positions.front(), static_cast<int>((text.find(':') + 4096) / 8));
  // The last position equals the high end of the range, so the bar ends full.
  EXPECT_EQ(form.positions.back(), static_cast<int>(FileSize(path) / 8));
}

TEST(DocumentLoad, RefreshesTheUpdateButtonsWhenThePortIsActive) {
  COVUpdateDoc doc;
  RecordingForm form;
  form.m_bPortActive = true;
  doc.m_pView = &form;
  Load(doc, Sample("console.hex"));
  // With the port active, the last thing the load does is enable the update buttons.
  EXPECT_EQ(form.calls.back(), "EnableUpdateButtons 1");
  EXPECT_EQ(Code(doc.m_szFileDeviceType, 4), "J1 ");
  EXPECT_EQ(doc.m_hwVersions, (Strings{"AA", "AB", "AC", "AD"}));
}

// With the port active a failed load gives the buttons back as the file that stays allows:
// none of the update buttons without one, Check Device Information always.
TEST(DocumentLoad, AFailedLoadWithNoFileLoadedLeavesTheUpdateButtonsOff) {
  COVUpdateDoc doc;
  RecordingForm form;
  form.m_bPortActive = true;
  doc.m_pView = &form;
  EXPECT_EQ(Load(doc, Sample("broken-no-eof.hex")), "Unexpected file format.\n");
  ASSERT_GE(form.calls.size(), 2u);
  EXPECT_EQ(form.calls[form.calls.size() - 2], "EnableUpdateButtons 0");
  EXPECT_EQ(form.calls.back(), "EnableCheckDevice 1");
}

TEST(DocumentLoad, ResetsFlagsClosesViewersAndFreesMaps) {
  COVUpdateDoc doc;
  Load(doc, Sample("device.hex"));
  // A map and two linked viewers give the load something to tear down.
  ASSERT_TRUE(doc.CreateMemMap(nullptr));
  int destroyed = 0;
  RecordingViewer first(&destroyed), second(&destroyed);
  first.LinkViewer(&second);
  doc.m_pViewers = &first;
  // The chained assignment sets all five flags to 1.
  doc.m_b64kSystem = doc.m_bDeviceVOV = doc.m_bAltUpload = doc.m_bDeviceVJV = doc.m_bDeviceZZZ = 1;
  doc.m_bDeviceAccepted = 1;
  std::memcpy(doc.m_szDevType, "VOV", 4);

  Load(doc, Sample("vwt.hex"));
  // Destroying first destroys second through the chain, so both are counted.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(doc.m_pViewers, nullptr);
  EXPECT_EQ(doc.GetMemMap(), nullptr);
  for (int32_t flag : {doc.m_b64kSystem, doc.m_bDeviceVOV, doc.m_bAltUpload, doc.m_bDeviceVJV, doc.m_bDeviceZZZ})
    EXPECT_EQ(flag, 0);
  // The device side of the run is not the file's business.
  EXPECT_EQ(doc.m_bDeviceAccepted, 1);
  EXPECT_EQ(Code(doc.m_szDevType, 4), "VOV");
}

TEST(DocumentLoad, EmptyFileIsRefusedAndLeavesTheDocumentUntouched) {
  COVUpdateDoc doc;
  Load(doc, Sample("device.hex"));
  RecordingForm form;
  doc.m_pView = &form;
  doc.m_bDeviceVOV = 1;
  bool loaded = true;
  EXPECT_EQ(Load(doc, Sample("broken-empty.hex"), &loaded), "Unexpected file format.\n");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(doc.GetFileName(), "device.hex");
  EXPECT_EQ(doc.GetRecordCount(), 595);
  EXPECT_EQ(doc.m_bDeviceVOV, 1);
  // The form saw no call at all, not even Refresh, so an empty file is refused before the load
  // starts tearing anything down.
  EXPECT_TRUE(form.calls.empty());
}

TEST(DocumentLoad, AFileThatCannotBeOpenedIsReported) {
  COVUpdateDoc doc;
  bool loaded = true;
  // A file that cannot be opened gives its own message, distinct from "Unexpected file format.".
  EXPECT_EQ(Load(doc, Sample("no-such-file.hex"), &loaded), "Failed to open document.\n");
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(doc.HasHexFile());
}

TEST(DocumentLoad, NoLoadWhileAWorkerRuns) {
  COVUpdateDoc doc;
  int token = 0;
  doc.m_pWorker = reinterpret_cast<platform::WorkerThread*>(&token);
  RecordingForm form;
  doc.m_pView = &form;
  bool loaded = true;
  // With a worker set, the load returns false with no message and touches neither the document nor
  // the form.
  EXPECT_EQ(Load(doc, Sample("device.hex"), &loaded), "");
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(doc.HasHexFile());
  EXPECT_TRUE(form.calls.empty());
  doc.m_pWorker = nullptr;
}

// Each broken file, loaded over a good one, must leave the good one in place.
TEST(DocumentLoad, AFailedLoadKeepsThePreviousFileWhole) {
  for (const char* broken : {"broken-no-eof.hex", "broken-no-records.hex", "broken-vjv-second.hex"}) {
    SCOPED_TRACE(broken);
    COVUpdateDoc doc;
    // vjv.hex has a second image, so the test can show that both images survive.
    Load(doc, Sample("vjv.hex"));
    const OVHexFile* primary = doc.GetHexFile();
    const OVHexFile* second = doc.GetHexFile2();
    ASSERT_NE(second, nullptr);
    // The map and the flag below are set so the test can see them cleared even though the read
    // then fails.
    ASSERT_TRUE(doc.CreateMemMap(nullptr));
    RecordingForm form;
    form.m_bPortActive = true;
    doc.m_pView = &form;
    doc.m_bAltUpload = 1;

    EXPECT_EQ(Load(doc, Sample(broken)), "Unexpected file format.\n");
    // The same objects, by pointer, so the kept file is the old one itself and not a reload.
    EXPECT_EQ(doc.GetHexFile(), primary);
    EXPECT_EQ(doc.GetHexFile2(), second);
    EXPECT_EQ(doc.GetRecordCount(), 129);
    EXPECT_EQ(doc.GetFileName(), "vjv.hex");
    EXPECT_EQ(Code(doc.m_szFileDeviceType, 4), "VJV");
    EXPECT_EQ(Code(doc.m_szFileFirmware, 4), "302");
    EXPECT_EQ(doc.m_hwVersions.front(), "AC");
    // What a load does before it reads still happened.
    EXPECT_EQ(doc.GetMemMap(), nullptr);
    EXPECT_EQ(doc.m_bAltUpload, 0);
    ASSERT_GE(form.calls.size(), 4u);
    // After End, the form gets the buttons the kept file allows: update buttons on, Check Device
    // on.
    EXPECT_EQ(form.calls[form.calls.size() - 3], "End");
    EXPECT_EQ(form.calls[form.calls.size() - 2], "EnableUpdateButtons 1");
    EXPECT_EQ(form.calls.back(), "EnableCheckDevice 1");
  }
}

TEST(DocumentLoad, SecondImageOfVjvFilesAndNoStaleSecondImage) {
  COVUpdateDoc doc;
  Load(doc, Sample("vjv.hex"));
  EXPECT_EQ(doc.GetRecordCount(), 129);
  ASSERT_NE(doc.GetHexFile2(), nullptr);
  EXPECT_EQ(doc.GetHexFile2()->FindRecord(34)->GetRecord()->GetType(), 1);
  EXPECT_EQ(doc.GetHexFile2()->GetRecord()->GetType(), 4);

  // Loading a file without a second image leaves none, so vjv.hex's second image does not outlive
  // its file.
  Load(doc, Sample("device.hex"));
  EXPECT_EQ(doc.GetHexFile2(), nullptr);
}

TEST(DocumentLoad, EachFileStartsFromUnknownInformation) {
  COVUpdateDoc doc;
  Load(doc, Sample("vjv.hex"));
  // No header: nothing of the previous file's header may survive, and without
  // a DeviceType of its own the file has no second image.
  Load(doc, WriteTemp("doc_two_images.hex", ":0100000011EE\n:00000001FF\n:0100000022DD\n:00000001FF\n"));
  EXPECT_EQ(doc.GetRecordCount(), 2);
  EXPECT_EQ(doc.GetHexFile2(), nullptr);
  // '?' is the same unknown marker a new document starts with.
  EXPECT_EQ(doc.m_szFileDeviceType[0], '?');
  EXPECT_EQ(doc.m_szFileFirmware[0], '?');
  EXPECT_TRUE(doc.m_hwVersions.empty());
  EXPECT_TRUE(doc.m_auxLabels.empty());
  EXPECT_EQ(doc.m_bInfoBlock, 0);
  EXPECT_EQ(doc.GetFileName(), "doc_two_images.hex");
}

TEST(DocumentLoad, WithoutAFormTheLoadRunsSilently) {
  COVUpdateDoc doc;
  bool loaded = false;
  // Without a form, the load shows no message and still succeeds.
  EXPECT_EQ(Load(doc, Sample("vwt.hex"), &loaded), "");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(doc.GetRecordCount(), 308);
}

TEST(DocumentChecks, CompareTheFileWithTheDevice) {
  COVUpdateDoc doc;
  // Before any load, all three checks give 2.
  EXPECT_EQ(doc.CheckDeviceType(), 2);
  EXPECT_EQ(doc.CheckHardwareVersion(), 2);
  EXPECT_EQ(doc.CheckFirmwareVersion(), 2);
  Load(doc, Sample("device.hex"));
  std::memcpy(doc.m_szDevType, "VOV", 4);
  std::memcpy(doc.m_szDevHardware, "AB", 3);
  std::memcpy(doc.m_szDevFirmware, "2.0", 4);
  // AB is among the file's hardware versions AA, AB and C1, and gives 1; device firmware 2.0
  // against the file's 214 also gives 1.
  EXPECT_EQ(doc.CheckDeviceType(), 1);
  EXPECT_EQ(doc.CheckHardwareVersion(), 1);
  EXPECT_EQ(doc.CheckFirmwareVersion(), 1);
  std::memcpy(doc.m_szDevHardware, "ZZ", 3);
  std::memcpy(doc.m_szDevFirmware, "214", 4);
  // ZZ is not among the file's hardware versions and gives 0; firmware 214, equal to the file's,
  // gives 0 as well.
  EXPECT_EQ(doc.CheckHardwareVersion(), 0);
  EXPECT_EQ(doc.CheckFirmwareVersion(), 0);
}

}  // namespace
