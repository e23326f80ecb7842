/*
 * Keeps a text list of serial numbers, shared by several runs, in step with the devices that take
 * them. Every operation goes through Change, which locks the list, reads it with each line's
 * ending, lets a callback edit the lines, and writes the whole file back only when the callback
 * agrees. FreeNumbers works out which plain lines are free and refuses a list that would hand out
 * a number twice. Reserve turns the first free line into a reservation note, and Settle later
 * replaces exactly that note with a final note or with the bare number.
 */
#include "cli/serial_list.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "cli/device_dialog.h"
#include "cli/utc_time.h"
#include "platform/serial/serial_port.h"
#include "platform/system/file_lock.h"
#include "platform/system/utf8_path.h"

namespace {

constexpr const char* kProgrammed = " programmed on ";
constexpr const char* kReserved = " reserved for ";
constexpr const char* kSentTo = " sent to ";


std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number a line of this program's own comments is about; none for other comments.
std::optional<std::string> NumberOfNote(const std::string& comment) {
  // Only notes of the form "# NUMBER<marker>..." count. In "# TVX-000101 reserved for COM3 at T"
  // the number is the text between "# " and the marker, "TVX-000101".
  if (comment.compare(0, 2, "# ") != 0) return std::nullopt;
  for (const char* marker : {kProgrammed, kReserved, kSentTo}) {
    const size_t at = comment.find(marker, 2);
    if (at != std::string::npos) return comment.substr(2, at - 2);
  }
  return std::nullopt;
}

struct Entry {
  size_t index;  // into the lines
  std::string number;
};

// The free numbers in order; "" or the first problem, by line number. A number
// that is on the list twice, or already used, is a problem: it would go to two devices.
std::string FreeNumbers(const std::string& name, const std::vector<std::string>& lines, std::vector<Entry>& free) {
  // Notes and free numbers share one map. emplace keeps the first line a number was seen on, so
  // the message names the earlier line.
  std::map<std::string, size_t> seen;  // number -> line number
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string text = Trimmed(lines[i]);
    if (text.empty()) continue;
    if (text[0] == '#') {
      // A note marks its number as used; comments that are not notes are ignored.
      if (const auto used = NumberOfNote(text)) seen.emplace(*used, i + 1);
      continue;
    }
    const std::string where = name + " line " + std::to_string(i + 1) + ": ";
    // The format check comes before the duplicate check, so a malformed repeat is reported for its
    // format.
    if (const std::string problem = SerialNumberProblem(text); !problem.empty())
      return where + "the serial number " + problem;
    if (const auto before = seen.find(text); before != seen.end())
      return where + text + " is already on line " + std::to_string(before->second);
    seen.emplace(text, i + 1);
    free.push_back({i, text});
  }
  return {};
}

bool ReadLines(const std::string& path, std::vector<std::string>& texts, std::vector<bool>& crlf, std::string& problem) {
  // Binary mode keeps the CRs, so each line's ending can be recorded and written back as it was.
  std::ifstream file(platform::PathFromUtf8(path), std::ios::binary);
  if (!file) {
    problem = "cannot read " + path + ": " + std::generic_category().message(errno);
    return false;
  }
  std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);
  size_t start = 0;
  // Splitting on '\n' keeps a last line that has no newline and adds no empty line after a final
  // newline. On write-back every line gets an ending.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    texts.push_back(line);
    crlf.push_back(cr);
    start = end + 1;
  }
  return true;
}

}  // namespace

SerialList::SerialList(std::string path) : m_path(std::move(path)), m_now([] { return UtcNow("%Y-%m-%dT%H:%M:%SZ"); }) {}

// Written back unchanged: a list that cannot be locked or replaced is told
// now, before anything is sent, not when a device waits for its number.
std::string SerialList::Check() const {
  // The callback returns true only when the list is usable. A good list is then written back as it
  // was read, which proves it can be locked and replaced; a bad list is left untouched.
  return Change([this](std::vector<Line>& lines, std::string& problem) {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    std::vector<Entry> free;
    problem = FreeNumbers(m_path, texts, free);
    return problem.empty();
  });
}

std::string SerialList::Change(const std::function<bool(std::vector<Line>&, std::string&)>& change) const {
  // No lock file is left beside a list that is not there.
  std::error_code missing;
  // This error_code overload does not throw, and any error while checking the path is reported as
  // a missing list.
  if (!std::filesystem::exists(platform::PathFromUtf8(m_path), missing))
    return "cannot read " + m_path + ": " + std::generic_category().message(ENOENT);
  // The lock lives until Change returns, so the read, the edit and the replace all happen while it
  // is held.
  const platform::FileLock lock(m_path + ".lock");
  if (!lock.Held()) return "cannot lock " + m_path + ".lock: " + platform::SystemErrorText(lock.Error());
  std::vector<std::string> texts;
  std::vector<bool> crlf;
  std::string problem;
  if (!ReadLines(m_path, texts, crlf, problem)) return problem;
  std::vector<Line> lines;
  for (size_t i = 0; i < texts.size(); ++i) lines.push_back({texts[i], crlf[i]});
  // A refusal leaves the file as it was, with the callback's reason in problem.
  if (!change(lines, problem)) return problem;
  std::string contents;
  for (const Line& line : lines) contents += line.text + (line.crlf ? "\r\n" : "\n");
  if (const uint32_t code = platform::ReplaceFileContents(m_path, contents); code != 0)
    return "cannot write " + m_path + ": " + platform::SystemErrorText(code);
  return {};
}

std::optional<std::string> SerialList::Reserve(const std::string& port, std::string& refusal) {
  // One list holds one reservation at a time: a second call returns the same number without
  // touching the file.
  if (m_number) return m_number;
  std::string number;
  std::string reservation;
  refusal = Change([&](std::vector<Line>& lines, std::string& problem) {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    std::vector<Entry> free;
    problem = FreeNumbers(m_path, texts, free);
    if (!problem.empty()) return false;
    if (free.empty()) {
      problem = "No serial number left in " + m_path + ": every number in it is used or reserved.";
      return false;
    }
    // Takes the first free line in file order and replaces its text in place, so the line keeps
    // its position and its line ending.
    number = free.front().number;
    reservation = "# " + number + kReserved + port + " at " + m_now() +
                  ": the device has not confirmed it yet; if this line stays after that run ended, "
                  "check the device before giving the number again";
    lines[free.front().index].text = reservation;
    return true;
  });
  // The members change only after the reservation was written, so a failed write leaves nothing
  // reserved here.
  if (!refusal.empty()) return std::nullopt;
  m_port = port;
  m_number = number;
  m_reservation = reservation;
  return m_number;
}

std::string SerialList::Settle(const std::string& finalLine) {
  if (!m_number) return {};
  const std::string problem = Change([&](std::vector<Line>& lines, std::string& why) {
    for (Line& line : lines) {
      // Matches the exact reservation text, so a line that has since been changed is not
      // overwritten.
      if (Trimmed(line.text) != m_reservation) continue;
      line.text = finalLine;
      return true;
    }
    why = m_path + " no longer holds the reservation of " + *m_number;
    return false;
  });
  // The number is forgotten even when the write failed. Later Mark calls then do nothing, and the
  // reservation note stays in the file.
  m_number.reset();
  return problem;
}

std::string SerialList::MarkProgrammed() {
  if (!m_number) return {};
  return Settle("# " + *m_number + kProgrammed + m_port + " at " + m_now());
}

std::string SerialList::MarkUnconfirmed() {
  if (!m_number) return {};
  return Settle("# " + *m_number + kSentTo + m_port + " at " + m_now() +
                ", not confirmed: the device may hold it; check the device before giving the number again");
}

std::string SerialList::Release() {
  if (!m_number) return {};
  // The bare number makes the line free again for the next Reserve.
  return Settle(*m_number);
}

SerialFate FateAfterUpdate(bool transferStarted, const std::string& worker, const OVTransferCounters& transfer) {
  // The worker's name as the reports give it: the one upload that writes the device information block.
  if (!transferStarted || worker != "SendDeviceFirmware") return SerialFate::Unused;
  if (transfer.outcome == OVTransferCounters::Outcome::Completed) return SerialFate::Programmed;
  // A transfer that stopped before any block was programmed cannot have reached the device; after
  // one block it may have.
  return transfer.blocksProgrammed == 0 ? SerialFate::Unused : SerialFate::Unconfirmed;
}
