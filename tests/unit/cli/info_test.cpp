/*
 * Runs the info subcommand on sample files and on small hex files written to a temporary location.
 * The command reports the header values: device type and name, firmware, hardware and auxiliary
 * versions, the record count, any second image, the segments and the low-segment extent. With
 * --json the report is an object whose keys the parameterised cases check, sample by sample, only
 * as far as each case lists them. Values shown as "<Unknown>" in the text are null in JSON.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace {

using clitest::Cli;
using clitest::Sample;
using nlohmann::json;

TEST(CliInfo, ListsTheHeaderRecordsAndSegments) {
  // The File line shows only the file's base name, not the path given on the command line.
  const auto result = Cli({"info", Sample("device.hex")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "File:               device.hex\n"
            "Device type:        VOV (Send To Talvex)\n"
            "Firmware version:   214\n"
            "Hardware versions:  AA AB C1\n"
            "Auxiliary versions:\n"
            "   1  1A0  Boot Loader\n"
            "   2  3B2  Video Engine\n"
            "Records:            595\n"
            "Second image:       none\n"
            "Segments:           FE FF\n"
            "Low-segment extent: none\n");
}

TEST(CliInfo, ShowsTheSecondImageAndUnknownValues) {
  const auto vjv = Cli({"info", Sample("vjv.hex")});
  EXPECT_NE(vjv.out.find("Records:            129\nSecond image:       34 records\n"), std::string::npos) << vjv.out;
  EXPECT_NE(vjv.out.find("Second segments:    FF\n"), std::string::npos) << vjv.out;

  // A file holding only an end-of-file record counts as one record. Its device-type name falls
  // back to "Talvex".
  const auto bare = Cli({"info", clitest::WriteTemp("cli-info-bare.hex", ":00000001FF\n")});
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(bare.out,
            "File:               cli-info-bare.hex\n"
            "Device type:        <Unknown> (Talvex)\n"
            "Firmware version:   <Unknown>\n"
            "Hardware versions:  <Unknown>\n"
            "Auxiliary versions: <none>\n"
            "Records:            1\n"
            "Second image:       none\n"
            "Segments:           <none>\n"
            "Low-segment extent: none\n");
}

// Only extended segment address records set the top segment and offset; a
// file with linear address records alone has no low-segment extent.
TEST(CliInfo, ShowsTheLowSegmentExtentOnlyWhereSegmentAddressRecordsSetIt) {
  struct Case {
    const char* name;
    std::string path;
    const char* line;
  };
  // Each 64 KiB segment holds 4096 records of 16 bytes. The extent counts the full segments below
  // the top segment, plus the records up to and including the top offset. For vwt that is 2*4096 +
  // 0x3F0/16 + 1 = 8256; a lone record at segment 0, offset 0 gives 1. Type 4 linear records alone
  // give none.
  const Case cases[] = {
      {"vwt", Sample("vwt.hex"), "Low-segment extent: 8256 records of 16 bytes (top segment 0x02, top offset 0x03F0)\n"},
      {"segment 0 named", clitest::WriteTemp("cli-info-seg0.hex", ":020000020000FC\n:01000000AA55\n:00000001FF\n"),
       "Low-segment extent: 1 record of 16 bytes (top segment 0x00, top offset 0x0000)\n"},
      {"linear only", clitest::WriteTemp("cli-info-linear.hex", ":020000040000FA\n:01000000AA55\n:00000001FF\n"),
       "Low-segment extent: none\n"},
  };
  for (const Case& c : cases) {
    const auto result = Cli({"info", c.path});
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_TRUE(result.out.ends_with(c.line)) << c.name << "\n" << result.out;
  }
}

struct JsonCase {
  const char* sample;
  json expected;  // the keys checked, with their values
};
// Listed by sample, not by the row's bytes.
void PrintTo(const JsonCase& row, std::ostream* os) { *os << row.sample; }

class CliInfoJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(CliInfoJson, ReportsTheStoredValues) {
  const auto result = Cli({"info", Sample(GetParam().sample), "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const json report = json::parse(result.out);
  // Only the listed keys are compared. at() throws on an absent key, so a key missing from the
  // report fails the test.
  for (const auto& [key, value] : GetParam().expected.items()) EXPECT_EQ(report.at(key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CliInfoJson,
    ::testing::Values(
        JsonCase{"device.hex",
                 {{"file", "device.hex"},
                  {"device_type", "VOV"},
                  {"device_type_name", "Send To Talvex"},
                  {"firmware_version", "214"},
                  {"hardware_versions", {"AA", "AB", "C1"}},
                  {"auxiliary_versions",
                   {{{"index", 1}, {"version", "1A0"}, {"label", "Boot Loader: "}},
                    {{"index", 2}, {"version", "3B2"}, {"label", "Video Engine: "}}}},
                  {"records", 595},
                  {"second_image_records", nullptr},
                  {"segments", {"FE", "FF"}},
                  {"low_segment_extent", nullptr}}},
        JsonCase{"console.hex",
                 {{"device_type", "J1 "},
                  {"firmware_version", "107"},
                  {"hardware_versions", {"AA", "AB", "AC", "AD"}},
                  {"auxiliary_versions", json::array()},
                  {"records", 257},
                  {"segments", {"FF"}}}},
        JsonCase{"vjv.hex",
                 {{"device_type", "VJV"},
                  {"device_type_name", "VJT4870"},
                  {"records", 129},
                  {"second_image_records", 34},
                  {"segments", {"FF"}}}},
        JsonCase{"vwt.hex",
                 {{"device_type", "VWT"},
                  {"segments", {"00", "01", "02"}},
                  {"low_segment_extent", {{"top_segment", 2}, {"top_offset", 0x3F0}, {"records", 2 * 4096 + 0x3F0 / 16 + 1}}}}}),
    [](const auto& info) {
      // Each instance is named after its sample's stem, for example "device" for device.hex.
      std::string name = info.param.sample;
      return name.substr(0, name.find('.'));
    });

// What the text shows as "<Unknown>" is null, what it shows as none is empty or null.
TEST(CliInfoJsonValues, UnknownValuesAreNullAndAMissingLabelToo) {
  // The auxiliary version has index 3, for which no label is known, so its label is null while the
  // version is still reported.
  const auto path = clitest::WriteTemp("cli-info-aux.hex", "{AuxiliaryVersion = 3 7Q1}\n:00000001FF\n");
  const json report = json::parse(Cli({"info", path, "--json"}).out);
  EXPECT_EQ(report.at("device_type"), nullptr);
  // Even with no device type, the name falls back to "Talvex", not null.
  EXPECT_EQ(report.at("device_type_name"), "Talvex");
  EXPECT_EQ(report.at("firmware_version"), nullptr);
  EXPECT_EQ(report.at("hardware_versions"), nullptr);
  EXPECT_EQ(report.at("auxiliary_versions"), json::parse(R"([{"index": 3, "version": "7Q1", "label": null}])"));
  EXPECT_EQ(report.at("second_image_records"), nullptr);
  EXPECT_EQ(report.at("segments"), json::array());
  EXPECT_EQ(report.at("low_segment_extent"), nullptr);
}

TEST(CliInfoJsonValues, CodesThatAreNotTextStillGiveAReport) {
  // The device-type code here is bytes that are not valid UTF-8. The report must still parse as
  // JSON and give the type as a string.
  const auto path = clitest::WriteTemp("cli-info-bytes.hex", "{DeviceType = \xff\xfe\x80}\n:00000001FF\n");
  const auto result = Cli({"info", path, "--json"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(json::parse(result.out).at("device_type").is_string());
}

}  // namespace
