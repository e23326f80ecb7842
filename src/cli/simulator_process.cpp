/*
 * Reads what a stopped simulator left in its folder, its report and its programmed segments, and
 * locates bundled sample files.
 */
#include "cli/simulator_process.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/system/program_folder.h"

namespace fs = std::filesystem;

nlohmann::json SimulatorProcess::Report() const {
  std::ifstream in(m_folder / "report.json");
  if (!in) return nlohmann::json::object();
  nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  // A missing report and an unparsable one both give an empty object.
  return report.is_discarded() ? nlohmann::json::object() : report;
}

std::optional<std::vector<uint8_t>> SimulatorProcess::Segment(int segment) const {
  char name[16];
  // The segment is masked to one byte: segment 0x1A reads image/seg_1A.bin.
  std::snprintf(name, sizeof name, "seg_%02X.bin", segment & 0xFF);
  std::ifstream in(m_folder / "image" / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FindSampleFile(const std::string& name) {
  std::error_code ec;
  // A program installed in PREFIX/bin looks in PREFIX/share/talvexupdate/samples; filesystem
  // errors count as absent.
  if (const fs::path installed = platform::ProgramFolder().parent_path() / "share" / "talvexupdate" / "samples" / name;
      fs::is_regular_file(installed, ec))
    return installed.string();
#ifdef TALVEX_SOURCE_SAMPLES
  if (const fs::path source = fs::path(TALVEX_SOURCE_SAMPLES) / name; fs::is_regular_file(source, ec)) return source.string();
#endif
  return {};
}
