#pragma once
// The one document: all state of a run — the loaded file, its memory images,
// the open port, what the device reported, the message log and the flags the
// update code sets and reads — and the operations on the file and the port.
// Other layers read and write its members directly: the device operations of
// src/update are free functions that take the document.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_log.h"
#include "app/transfer_counters.h"
#include "app/update_result.h"
#include "core/main_form_link.h"
#include "core/viewer.h"

class DeviceInfoPrompt;
class OVArchive;
class OVHexFile;
class OVMemMap;
struct OVFileInfo;
struct OVLineSettings;
namespace platform {
class SerialPort;
struct PortSettings;
class WorkerThread;
enum class PortRefusal;
}  // namespace platform

class COVUpdateDoc {
 public:
  COVUpdateDoc();
  ~COVUpdateDoc();
  COVUpdateDoc(const COVUpdateDoc&) = delete;
  COVUpdateDoc& operator=(const COVUpdateDoc&) = delete;

  // ---- The firmware file: load, test, information block, memory maps ----
  // (update_doc.cpp, doc_load.cpp, doc_test.cpp, doc_mem_map.cpp)

  // The one way to open a file: refuses while a worker runs (returns false at
  // once), reports an unreadable or malformed file in a message box and leaves
  // the loaded file as it was. True when the file was loaded.
  bool OnOpenDocument(const std::string& path);
  // False while an upload worker runs: a load would free the maps it reads.
  bool CanLoadFile() const { return m_pWorker.load() == nullptr; }
  // The load proper, all or nothing; fileName is installed with the lists.
  // False (after the message box) when the archive ended before the file was complete.
  bool Serialize(OVArchive& ar, std::string fileName);
  void OnRecordLoaded(OVArchive& ar);
  void SetRecordCount(int32_t count) { m_nRecords = count; }

  bool HasHexFile() const { return m_pHexFile != nullptr; }
  bool HasHexFile2() const { return m_pHexFile2 != nullptr; }
  OVHexFile* GetHexFile() const { return m_pHexFile.get(); }
  OVHexFile* GetHexFile2() const { return m_pHexFile2.get(); }
  int32_t GetRecordCount() const { return m_nRecords; }
  std::string GetFileName() const { return m_strFileName; }

  // True when every record of the primary list has a valid checksum.
  bool TestHexFile(bool bShowProgress);
  // The same test over the second list, which Test Hex File never runs; true
  // for a file without one (HasHexFile2 tells).
  bool TestHexFile2(bool bShowProgress);
  // The checksum test of one list under a progress run of `records` steps.
  bool TestList(const OVHexFile* first, int32_t records, bool bShowProgress);
  // The first record with a bad checksum: of the primary list, else of the
  // second; none when every record of both is good (or no file is loaded).
  struct BadRecord {
    bool secondImage;
    int32_t number;  // as its list numbers it, from 1
    int32_t line;    // the file line it starts on, from 1
  };
  std::optional<BadRecord> FirstBadRecord() const;

  // The header is parsed into info, which the load installs when it completes.
  void ParseInfoHeader(OVArchive& ar, OVFileInfo& info);
  int ParseInfoEntry(std::string_view block, OVFileInfo& info);
  int CheckDeviceType() const;
  int CheckHardwareVersion() const;
  int CheckFirmwareVersion() const;

  // Build the map on first need; false (after a message box) when memory ran out.
  bool CreateMemMap(MainFormLink* form);
  bool CreateMemMap2(MainFormLink* form);
  // The same for the first or the second image under a progress run of the
  // form (none: no run); a map already built is kept without one.
  bool CreateMemMapUnderProgress(MainFormLink* form, bool second = false);
  OVMemMap* GetMemMap() const { return m_pMemMap.get(); }
  OVMemMap* GetMemMap2() const { return m_pMemMap2.get(); }

  // ---- The port (doc_port.cpp) ----
  // Opens and configures portName with the line settings, releasing any earlier
  // port first. 0, or the system's code: 2 no such port, 5 in use or no
  // permission (with a log line that says why), others as the system gave them.
  // On failure no port is kept; m_strPortPath and m_nPortRefusal say what was
  // tried and why it was refused.
  uint32_t OpenPort(const OVLineSettings& line, const std::string& portName);
  // Releases the port so that it can be opened again, here or by another program.
  void ClosePort();

  // The device operations (the dispatcher, the handshake, the serial number,
  // the display names) are free functions of the document in src/update.

  // Members in the order of the run-state table; widths as the device and file formats give them.
  OVViewer* m_pViewers = nullptr;
  std::unique_ptr<platform::SerialPort> m_hPort;
  std::unique_ptr<platform::PortSettings> m_pDCB;
  MainFormLink* m_pView = nullptr;
  char m_szFileDeviceType[4] = {'?', 0, 0, 0};
  std::unique_ptr<OVHexFile> m_pHexFile;
  std::string m_strFileName;
  int32_t m_nRecords = 0;
  int32_t m_b64kSystem = 0;
  int32_t m_bDeviceVOV = 0;
  int32_t m_bDeviceAccepted = 0;
  int32_t m_bAltUpload = 0;
  int32_t m_bDeviceVJV = 0;
  int32_t m_bDeviceZZZ = 0;
  std::unique_ptr<OVHexFile> m_pHexFile2;
  char m_szDevFirmware[4] = {'?', 0, 0, 0};
  char m_szFileFirmware[4] = {'?', 0, 0, 0};
  uint8_t m_bAdvancedOverride = 0;
  uint8_t m_bInfoBlock = 0;
  // The device's 16-byte block, then the slot of its sum byte, which is also the
  // zero that ends a 16-character serial number: one array, so that neither the
  // packet nor the text can run past it.
  uint8_t m_DeviceInfo[17] = {0xFF};
  uint8_t& m_nDeviceInfoSum = m_DeviceInfo[16];
  uint8_t m_nModeByte = 0;
  uint8_t m_bSerialOptional = 0;
  std::atomic<platform::WorkerThread*> m_pWorker{nullptr};
  OVLogView m_logView;
  uint8_t m_bToolTips = 1;
  std::vector<std::string> m_hwVersions;
  std::vector<std::string> m_auxLabels;
  char m_szDevType[4] = {'?', 0, 0, 0};
  char m_szDevHardware[3] = {'?', 0, 0};
  int32_t m_nDevAuxCount = 0;
  char m_szDevAux[20][4] = {};
  char m_szFileAux[20][4] = {};
  std::unique_ptr<OVMemMap> m_pMemMap;
  std::unique_ptr<OVMemMap> m_pMemMap2;

  // Shows the device information dialog; none: every dialog counts as declined.
  DeviceInfoPrompt* m_pDeviceInfoPrompt = nullptr;
  // What the device answered the request with: 0x1C (a 64k system), the packet's
  // lead byte, or 0 when nothing usable came.
  uint8_t m_nDeviceLead = 0;
  // The port reported the device gone during the running handshake.
  bool m_bLinkLost = false;
  // Set by the device information dialog when it refused the file for this
  // device (not for this product or not for this hardware).
  uint8_t m_bFileRefused = 0;
  // Why the last load could not open its file, as an errno value (the same on
  // every system); 0 when it opened it. The box's fixed text does not say; the command line does.
  int m_nOpenError = 0;
  // The device the last OpenPort tried ("" when the name maps to none) and,
  // when it was refused with 2 or 5, why.
  std::string m_strPortPath;
  platform::PortRefusal m_nPortRefusal{};
  // The devices whose driver refused low-latency mode, told in the log once each.
  std::set<std::string> m_lowLatencyRefusedBy;
  // How the last RunUpdate ended.
  UpdateResult m_nLastResult{};
  // The last upload worker's outcome and counts; read them once m_pWorker is none.
  OVTransferCounters m_transfer;
  // The worker the dispatcher started last, by its function's name.
  std::string m_strWorkerName;
  // The high end of the started worker's progress run, which the worker fills exactly once it completes.
  int m_nWorkerRange = 0;
};
