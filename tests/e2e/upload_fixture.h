#pragma once
// Runs an upload worker to its end against the device simulator: the document
// holds a generated image (or a file), the port is the simulator's
// pseudo-terminal with a short read time-out, and the run hands back what
// the device ended up with and everything the tool said and wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/update_doc.h"
#include "core/main_form_link.h"
#include "devsim_process.h"
#include "firmware/mem_map.h"
#include "platform/serial/serial_port.h"
#include "serial/open_port.h"
#include "support/forwarding_port.h"
#include "support/recording_form.h"
#include "support/scripting_host.h"
#include "update/upload_workers.h"

namespace e2e {

using Bytes = std::vector<uint8_t>;

// The port as the worker uses it, every write kept for the test.
class TapPort final : public testsupport::ForwardingPort {
 public:
  using ForwardingPort::ForwardingPort;
  platform::IoResult Write(const uint8_t* data, size_t n) override {
    writes.emplace_back(data, data + n);
    static constexpr uint8_t kRestart[] = {0x00, 0x00, 0x00, 0x05, 0xFB};
    if (n == sizeof kRestart && std::equal(data, data + n, kRestart) && ++restarts == cutRestart) {
      // The line takes two bytes of it and no more, as a stalled adapter would.
      const platform::IoResult partial = ForwardingPort::Write(data, 2);
      return {partial.transferred, partial.error, partial.disconnected};
    }
    return ForwardingPort::Write(data, n);
  }
  void Purge() override {
    ++purges;
    ForwardingPort::Purge();
  }

  std::vector<Bytes> writes;
  int purges = 0;
  int restarts = 0;
  int cutRestart = 0;  // the restart frame (1-based) that only goes out in part; 0: none
};

// The main form reduced to what a worker uses, recorded. Called on the worker
// thread only while it runs; onProgress runs there too and may press Cancel.
class UploadForm final : public testsupport::RecordingProgressForm {
 public:
  bool SetProgressPos(int pos, std::string text) override {
    RecordingProgressForm::SetProgressPos(pos, text);
    if (onProgress) onProgress(*this, pos, text);
    return active;
  }
  bool EndProgress() override {
    calls.push_back("EndProgress");
    return RecordingProgressForm::EndProgress();
  }
  void ShowFileName(std::string) override {}
  void EnableFileButtons(bool enable) override { calls.push_back(std::string("EnableFileButtons ") + (enable ? "1" : "0")); }
  void EnableUpdateButtons(bool enable) override {
    calls.push_back(std::string("EnableUpdateButtons ") + (enable ? "1" : "0"));
  }
  void EnableActivatePort(bool enable) override { calls.push_back(std::string("EnableActivatePort ") + (enable ? "1" : "0")); }
  void EnableLoadHex(bool enable) override { calls.push_back(std::string("EnableLoadHex ") + (enable ? "1" : "0")); }
  // Only its state is kept: the update buttons switch it too.
  void EnableCheckDevice(bool enable) override { checkDeviceEnabled = enable; }
  void Refresh() override { calls.push_back("Refresh"); }

  bool checkDeviceEnabled = false;
  std::vector<std::string> calls;
  std::function<void(UploadForm&, int pos, const std::string& text)> onProgress;
};

// An Intel-HEX text of generated data: 16-byte records of a pattern that differs per
// segment and offset. Low segments (0 to 15) are addressed with extended segment
// address records, as the low-segment files are (they raise the map's top segment);
// others with extended linear address records.
class HexImage {
 public:
  explicit HexImage(std::string deviceType = "") {
    if (!deviceType.empty()) m_text = "{DeviceType = " + deviceType + "}\n";
  }
  static uint8_t Pattern(int segment, unsigned offset) {
    return static_cast<uint8_t>(offset * 13 + (offset >> 8) * 7 + static_cast<unsigned>(segment) * 31 + 1);
  }
  // Records of `length` bytes from `from` up to (not including) `to`.
  HexImage& Data(int segment, unsigned from, unsigned to, unsigned length = 16) {
    Address(segment);
    for (unsigned offset = from; offset < to; offset += length) {
      Bytes data;
      for (unsigned i = 0; i < length; ++i) data.push_back(Pattern(segment, offset + i));
      Record(0x00, static_cast<uint16_t>(offset), data);
    }
    return *this;
  }
  // Ends this image; a second may follow.
  HexImage& End() {
    m_text += ":00000001FF\n";
    return *this;
  }
  const std::string& Text() const { return m_text; }

 private:
  void Address(int segment) {
    if (segment < 16)
      Record(0x02, 0, {static_cast<uint8_t>(segment << 4), 0x00});
    else
      Record(0x04, 0, {0x00, static_cast<uint8_t>(segment)});
  }
  void Record(uint8_t type, uint16_t offset, const Bytes& data) {
    static const char* digits = "0123456789ABCDEF";
    Bytes bytes = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    bytes.push_back(static_cast<uint8_t>(-sum));
    m_text += ':';
    for (uint8_t b : bytes) {
      m_text += digits[b >> 4];
      m_text += digits[b & 15];
    }
    m_text += '\n';
  }
  std::string m_text;
};

// The segments a simulator wrote with --image-out DIR, by number.
inline std::map<int, Bytes> ReadImageDir(const std::filesystem::path& dir) {
  std::map<int, Bytes> image;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();  // seg_XX.bin
    std::ifstream in(entry.path(), std::ios::binary);
    image[std::stoi(name.substr(4, 2), nullptr, 16)] =
        Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return image;
}

// What a run left behind.
struct UploadRun {
  nlohmann::json report;                   // the simulator's report
  std::map<int, Bytes> image;              // the device's programmed segments
  std::vector<Bytes> writes;               // every write of the tool, in order
  int purges = 0;
  std::vector<UploadForm::Progress> progress;
  std::vector<std::string> calls;          // the form's other calls, in order
  std::vector<std::string> boxes;          // message box texts, in order
  OVTransferCounters counters;
  std::string log;                         // what the run added to the message log
  bool workerCleared = false;              // m_pWorker was none at the end
  int range = 0;                           // the progress run's high end (its low end is 1)

  // The bar tells the truth: it never goes back, it is full exactly when the
  // transfer completed and only then, and no block number exceeds its total.
  void ExpectHonestProgress() const {
    int last = 0;
    for (size_t i = 0; i < progress.size(); ++i) {
      const UploadForm::Progress& p = progress[i];
      ASSERT_GE(p.pos, last) << "backwards at " << i << ": " << p.text;
      last = p.pos;
      const bool lastCall = i + 1 == progress.size();
      if (!(lastCall && Completed())) {
        ASSERT_LT(p.pos, range) << "full before the end at " << i << ": " << p.text;
      }
      const size_t at = p.text.find("Block ");
      int number = 0;
      int total = 0;
      if (at != std::string::npos && std::sscanf(p.text.c_str() + at, "Block %d/%d", &number, &total) == 2) {
        ASSERT_LE(number, total) << p.text;
      }
    }
    if (Completed()) {
      ASSERT_FALSE(progress.empty());
      EXPECT_EQ(progress.back().pos, range);
    }
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& p : progress) texts.push_back(p.text);
    return texts;
  }
  bool Completed() const { return counters.outcome == OVTransferCounters::Outcome::Completed; }
};

// The first progress report with this text.
inline UploadForm::Progress At(const UploadRun& run, const std::string& text) {
  for (const auto& p : run.progress) {
    if (p.text == text) return p;
  }
  ADD_FAILURE() << "never shown: " << text;
  return {-1, ""};
}

class UploadFixture : public ::testing::Test {
 protected:
  UploadFixture() {
    platform::SetHost(&host);
    // Every box is recorded; the not-responding prompt is answered No.
    host.SetDefaultAnswer([](const platform::MessageBoxRequest& request) {
      return request.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
    });
  }
  ~UploadFixture() override { platform::SetHost(nullptr); }

  // Loads the file text through the document's own load, builds the maps the
  // dispatcher builds and patches segment 0xFE with the device's block as it does.
  void Load(const std::string& text) {
    const std::string path = ::testing::TempDir() + "upload-" + std::to_string(getpid()) + ".hex";
    std::ofstream(path, std::ios::binary) << text;
    doc.m_pView = nullptr;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    std::filesystem::remove(path);
    ASSERT_TRUE(doc.CreateMemMap(nullptr));
    if (doc.GetHexFile2() != nullptr) {
      ASSERT_TRUE(doc.CreateMemMap2(nullptr));
    }
    if (uint8_t* page = doc.m_pMemMap->GetPagePtr(0xFE, 0)) {
      for (int i = 0; i < 16; ++i) page[i] = doc.m_DeviceInfo[0] == 0xFF ? 0xFF : doc.m_DeviceInfo[i];
    }
  }
  void SetVersions(const char* file, const char* device) {
    std::snprintf(doc.m_szFileFirmware, sizeof doc.m_szFileFirmware, "%s", file);
    std::snprintf(doc.m_szDevFirmware, sizeof doc.m_szDevFirmware, "%s", device);
  }

  // The port keeps the product's read time-out unless a test waits for silence:
  // a machine under load can stall a process for a good part of a second, and a
  // frame resent after such a stall would change what the test sees.
  // Starts the simulator with args, runs worker on the worker thread as the
  // dispatcher does (a progress run begun, the thread in m_pWorker) until it has
  // ended, and collects the run.
  UploadRun Run(UploadWorker worker, std::vector<std::string> simArgs, uint32_t readTimeoutMs = 1000,
                platform::ThreadPriority priority = platform::ThreadPriority::Normal) {
    UploadRun run;
    form.progress.clear();
    form.calls.clear();
    host.ClearBoxes();
    const std::filesystem::path imageDir = FreshDir("upload-image");
    simArgs.insert(simArgs.end(), {"--image-out", imageDir.string()});
    DevsimProcess sim(TALVEX_DEVSIM, simArgs);
    if (sim.ptyPath().empty()) {
      ADD_FAILURE() << "the simulator did not start";
      return run;
    }
    serial::OpenedPort opened = serial::OpenPort(OVLineSettings{}, sim.ptyPath());
    if (!opened.port) {
      ADD_FAILURE() << "the simulator's port did not open";
      return run;
    }
    if (wrapLine) opened.port = wrapLine(std::move(opened.port));
    auto tap = std::make_unique<TapPort>(std::move(opened.port));
    TapPort* port = tap.get();
    port->SetTimeouts({readTimeoutMs, 5000});
    port->cutRestart = cutRestart;
    doc.m_hPort = std::move(tap);
    doc.m_pView = &form;
    run.range = RangeOf(worker);
    doc.m_nWorkerRange = run.range;
    form.BeginProgress(1, run.range, "Sending OVHex File...", 1);

    // The lines of this run alone: the log trims its oldest lines, so what was
    // there before is no prefix of what is there after a long run.
    std::string runLog;
    doc.m_logView.SetLineListener([&runLog](const std::string& line) { runLog += line + "\r\n"; });
    const bool started = StartUploadWorker(&doc, worker, priority);
    if (started) WaitForWorkerEnd();
    doc.m_logView.SetLineListener(nullptr);
    if (!started) {
      ADD_FAILURE() << "no worker thread";
      return run;
    }

    run.workerCleared = doc.m_pWorker.load() == nullptr;
    run.writes = port->writes;
    run.purges = port->purges;
    doc.m_hPort->Close();
    doc.m_hPort.reset();
    run.report = sim.Report();
    run.image = ReadImageDir(imageDir);
    std::filesystem::remove_all(imageDir);
    run.progress = form.progress;
    run.calls = form.calls;
    for (const auto& box : host.Boxes()) run.boxes.push_back(box.request.text);
    run.counters = doc.m_transfer;
    run.log = runLog;  // the form records progress itself, so the log has the worker's own lines only
    form.onProgress = nullptr;
    return run;
  }

  // The high end of the progress run the dispatcher begins for the worker.
  int RangeOf(UploadWorker worker) const {
    if (worker == &SendConsoleFirmware) return 4096;
    if (worker == &SendConsoleAndDeviceFirmware) return 12288;
    if (worker == &SendLowSegmentsAndDeviceFirmware) return 24576;
    if (worker == &SendLowSegmentsFirmware && doc.m_pMemMap)
      return doc.m_pMemMap->m_nTopSeg * 4096 + doc.m_pMemMap->m_wTopOffset / 16 + 1;
    return 8192;
  }

  // The UI thread's side of a transfer: it runs the worker's calls until the
  // worker has let go of the document (never joining the thread).
  void WaitForWorkerEnd() {
    while (doc.m_pWorker.load() != nullptr) {
      host.ProcessPendingCalls();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host.ProcessPendingCalls();
  }

  // An empty folder of this run's own under the test's temporary folder.
  std::filesystem::path FreshDir(const std::string& stem) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++m_runs));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }

  // The map's segment as the device should hold it.
  static Bytes MapSegment(const OVMemMap* map, int segment) {
    const OVSegment* seg = map->m_pSegments[static_cast<size_t>(segment)].get();
    return seg != nullptr ? Bytes(seg->m_data, seg->m_data + 65536) : Bytes();
  }

  testsupport::ScriptingHost host;
  COVUpdateDoc doc;
  UploadForm form;
  // Set: the line between the worker's port and the simulator's, for faults of the line itself.
  std::function<std::unique_ptr<platform::SerialPort>(std::unique_ptr<platform::SerialPort>)> wrapLine;
  int cutRestart = 0;  // given to the port of the next Run

 private:
  int m_runs = 0;
};

}  // namespace e2e
