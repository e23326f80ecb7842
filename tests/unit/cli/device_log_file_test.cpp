// --log DIR's file names: one plain file in DIR whatever the port path or the
// serial number holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/device_log_file.h"

namespace {

TEST(DeviceLogFileName, PortPathsAndNumbersMakeOneSafeName) {
  struct Row {
    std::string port;
    std::string serial;
    std::string name;
  };
  const std::vector<Row> rows = {
      {"/dev/ttyUSB0", "TVX-000101", "dev-ttyUSB0_TVX-000101_20261213T094500Z.log"},
      {"COM3", "12345678", "COM3_12345678_20261213T094500Z.log"},
      {R"(\\.\COM10)", "AB 12/34:5*", "COM10_AB-12-34-5_20261213T094500Z.log"},
      {"/dev/serial/by-id/usb-FTDI_FT232R-if00", "no-serial",
       "dev-serial-by-id-usb-FTDI-FT232R-if00_no-serial_20261213T094500Z.log"},
      {"../..", "..hidden", "port_hidden_20261213T094500Z.log"},
  };
  for (const Row& row : rows) EXPECT_EQ(DeviceLogFileName(row.port, row.serial, "20261213T094500Z"), row.name);
}

}  // namespace
