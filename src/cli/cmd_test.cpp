/*
 * Checks the record checksums of one image of a loaded HEX file and prints a pass or fail message;
 * the exit status follows the result, and --second switches the test to the second image.
 */
#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "cli/command.h"

namespace {
int RunTest(CliContext& ctx, const std::vector<std::string>& args);

struct TestArgs {
  std::string file;
  bool second = false;
  void Declare(CommandOptions& o) {
    o.Argument("FILE", file, "the firmware file (Intel HEX)");
    o.Flag("--second", second, "test the second image of a two-image file instead of the first");
  }
};
}  // namespace

extern const CliCommand kTestCommand;
const CliCommand kTestCommand = {
    "test", "test the record checksums of the first image, as Test Hex File does (--second: of the second image)",
    &DeclareArgs<TestArgs>, &RunTest};

namespace {
// Test Hex File covers the first image only; the second is tested on request.
int RunTest(CliContext& ctx, const std::vector<std::string>& args) {
  CommandOptions options(kTestCommand.name);
  const TestArgs& a = options.Bind<TestArgs>();
  if (const int status = LoadFileArgument(ctx, kTestCommand, options, args, a.file); status != kExitOk) return status;
  const bool second = a.second;
  // Asking for a second image the file lacks is a failure, not a usage error, and nothing is
  // tested.
  if (second && !ctx.doc.HasHexFile2()) {
    ctx.err << "talvexupdate-cli: " << ctx.doc.GetFileName() << " has no second image\n";
    return kExitFailed;
  }
  const bool passed = second ? ctx.doc.TestHexFile2(true) : ctx.doc.TestHexFile(true);
  // The heading is printed only for the second image, so the default output is the bare result
  // line.
  if (second) ctx.out << "Second image:\n";
  ctx.out << (passed ? kMsgTestPassed : kMsgTestFailed) << "\n";
  return passed ? kExitOk : kExitFailed;
}
}  // namespace
