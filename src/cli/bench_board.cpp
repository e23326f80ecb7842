/*
 * Turns what each child run reports (its progress lines, its standard-error lines and its closing
 * JSON report) into one DeviceLine per device and formats the lines into aligned columns. On a
 * terminal it redraws the running devices' lines in place with ANSI cursor codes. ApplyProgress
 * and ApplyErrorLine update a line while its run goes on, and ApplyReport sets its outcome once it
 * ends. Draw and Clear share m_nDrawn, the count of lines on screen, so that each drawing
 * overwrites the last.
 */
#include "cli/bench_board.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/doc_messages.h"
#include "cli/device_dialog.h"
#include "cli/exit_status.h"
#include "update/update_messages.h"

namespace {
// Unforced redraws with an unchanged line count come no closer together than this.
constexpr auto kLeastInterval = std::chrono::milliseconds(100);

// The number after word in text ("Block 3/8" gives 3 and 8), or none.
bool NumberAfter(const std::string& text, const char* word, int& number, int* total) {
  const size_t at = text.find(word);
  if (at == std::string::npos) return false;
  const char* digits = text.c_str() + at + std::strlen(word);
  int value = 0;
  int of = 0;
  // Only the first number is required: "Block 3" gives 3 and leaves total untouched.
  if (std::sscanf(digits, "%d/%d", &value, &of) < 1) return false;
  number = value;
  // The second scan skips the first number and writes total only when "/n" follows it.
  if (total != nullptr && std::sscanf(digits, "%*d/%d", &of) == 1) *total = of;
  return true;
}

// The state a run's text stands for: the transfer's texts begin with their verb.
std::string StateOf(const std::string& text) {
  if (text == kCaptionAttempting || text == kTextCommunicationEstablished) return "connecting";
  if (text == kCaptionCreatingMap) return "preparing";
  // The first match wins; a text that matches none counts as sending.
  if (text.rfind("Waiting for ", 0) == 0) return "programming";
  if (text.rfind("Verifying", 0) == 0) return "verifying";
  return "sending";
}

// Only pads and never cuts a longer text.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}
}  // namespace

void ApplyProgress(DeviceLine& line, const ProgressState& progress) {
  // A run's end carries its last state (the ones before may have been skipped): its place counts, not its state.
  if (progress.active) line.state = StateOf(progress.text);
  const bool transfer = line.state == "sending" || line.state == "programming" || line.state == "verifying";
  // The range is at least 1, so an empty run cannot divide by zero. With low 0, high 200 and pos
  // 50 the percent is 25, and the clamp keeps it from 0 to 100.
  const long long range = std::max(1LL, progress.high - progress.low);
  line.percent = transfer ? static_cast<int>(std::clamp(progress.pos - progress.low, 0LL, range) * 100 / range) : -1;
  // A page is read only from a text that also names a block, and its total is ignored.
  if (NumberAfter(progress.text, "Block ", line.block, &line.blocks)) NumberAfter(progress.text, "Page ", line.page, nullptr);
}

void ApplyErrorLine(DeviceLine& line, const std::string& text) {
  if (const auto type = DeviceDialogColumn(text, kDeviceTypeLabel)) line.deviceType = *type;
  if (const auto serial = DeviceDialogColumn(text, kSerialNumberLabel); serial && *serial != "<none>")
    line.serialNumber = *serial;
}

void ApplyReport(DeviceLine& line, const nlohmann::json& report) {
  // A report without an outcome counts as failed.
  line.state = report.value("outcome", std::string("failed"));
  // The one-port report says "cancelled" for a file the device information refused; its status tells.
  if (report.value("exit_status", 0) == kExitRefused) line.state = "refused";
  if (report.contains("reason") && report["reason"].is_string()) line.reason = report["reason"].get<std::string>();
  // The last lines of a run may have been skipped: a completed transfer has sent every page.
  if (line.state == "completed") {
    line.percent = 100;
    if (line.block > 0) {
      line.block = std::max(line.block, line.blocks);
      // 64 is the last page, which DeviceLineText shows as "/64".
      line.page = 64;
    }
  }
  // An absent device gives a null value, which the object test skips.
  const nlohmann::json& device = report.contains("device") ? report["device"] : nlohmann::json();
  if (device.is_object()) {
    if (device.contains("device_type_name") && device["device_type_name"].is_string())
      line.deviceType = device["device_type_name"].get<std::string>();
    if (device.contains("serial_number") && device["serial_number"].is_string())
      line.serialNumber = device["serial_number"].get<std::string>();
  }
  // Applied last, so a programmed serial number replaces the one the device reported.
  if (report.contains("programmed_serial_number") && report["programmed_serial_number"].is_string())
    line.serialNumber = report["programmed_serial_number"].get<std::string>();
}

// The serial, place and percent columns have fixed widths of 12, 20 and 4.
DeviceLineWidths WidthsFor(const std::vector<DeviceLine>& lines) {
  DeviceLineWidths widths;
  for (const DeviceLine& line : lines) {
    widths.port = std::max(widths.port, line.port.size());
    widths.deviceType = std::max(widths.deviceType, line.deviceType.size());
  }
  return widths;
}

std::string DeviceLineText(const DeviceLine& line, const DeviceLineWidths& widths) {
  std::string where;
  if (line.block > 0) {
    where = "Block " + std::to_string(line.block);
    if (line.blocks > 0) where += "/" + std::to_string(line.blocks);
    if (line.page > 0) where += " Page " + std::to_string(line.page) + "/64";
  }
  char percent[16] = "";
  // For example, 7 gives "  7%", which fills the 4-character column.
  if (line.percent >= 0) std::snprintf(percent, sizeof percent, "%3d%%", line.percent);
  std::string text = Padded(line.port, widths.port) + "  " +
                     Padded(line.deviceType.empty() ? "-" : line.deviceType, widths.deviceType) + "  " +
                     Padded(line.serialNumber.empty() ? "-" : line.serialNumber, 12) + "  " + Padded(where, 20) +
                     "  " + Padded(percent, 4) + "  " + line.state;
  if (!line.reason.empty()) {
    std::string reason = line.reason;
    // Newlines would break the one-line-per-device layout that Draw overwrites in place.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    text += ": " + reason;
  }
  return text;
}

void BenchBoard::Draw(const std::vector<std::string>& texts, bool force) {
  if (!m_bDraw) return;
  const auto now = std::chrono::steady_clock::now();
  // A change in the number of lines always draws, so a finished device's line goes away at once.
  if (!force && m_nDrawn == texts.size() && now - m_lastDrawn < kLeastInterval) return;
  m_lastDrawn = now;
  std::string frame;
  // Moves the cursor up over the previous drawing so that the new one overwrites it.
  if (m_nDrawn > 0) frame += "\033[" + std::to_string(m_nDrawn) + "A";
  // The last column is left free: some terminals wrap a line that fills it.
  const size_t width = static_cast<size_t>(std::max(m_nColumns - 1, 10));
  for (const std::string& text : texts) frame += "\r" + text.substr(0, width) + "\033[K\n";
  // Clears below the new lines, so that leftover lines from a longer previous drawing vanish.
  frame += "\033[J";
  m_stream << frame << std::flush;
  m_nDrawn = texts.size();
}

void BenchBoard::Clear() {
  if (!m_bDraw || m_nDrawn == 0) return;
  // Resetting the count keeps the next Draw from moving up over lines that other output has taken.
  m_stream << "\033[" << m_nDrawn << "A\r\033[J" << std::flush;
  m_nDrawn = 0;
}
