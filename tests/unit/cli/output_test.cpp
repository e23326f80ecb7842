// Output that cannot be written is an error of its own: told on the error
// stream, and a failure of a command whose output is its result.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "cli_fixture.h"

namespace {

using clitest::Sample;

TEST(CliOutput, AnUnwritableOutputFailsACommandThatOnlyPrints) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"info", Sample("device.hex")},
                                               {"info", Sample("device.hex"), "--json"},
                                               {"records", Sample("device.hex"), "--count", "3"},
                                               {"dump", Sample("device.hex"), "--raw", "--page", "0"}}) {
    SCOPED_TRACE(args[0]);
    std::ostream out(nullptr);  // no buffer: every write fails, as on a full disk
    std::ostringstream err;
    EXPECT_EQ(RunCli(args, out, err, false), 1);
    EXPECT_EQ(err.str(), "talvexupdate-cli: the output could not be written in full\n");
  }
  // A failure of its own keeps its status.
  std::ostream out(nullptr);
  std::ostringstream err;
  EXPECT_EQ(RunCli({"info", "/nonexistent.hex"}, out, err, false), 2);
}

}  // namespace
