#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "cli/command.h"

namespace {
int RunTest(CliContext& ctx, const std::vector<std::string>& args);
}

extern const CliCommand kTestCommand;
const CliCommand kTestCommand = {
    "test", "FILE [--second]",
    "test the record checksums of the first image, as Test Hex File does (--second: of the second image)",
    &RunTest};

namespace {
// Test Hex File covers the first image only; the second is tested on request.
int RunTest(CliContext& ctx, const std::vector<std::string>& args) {
  CliArgs parsed;
  if (const int status = LoadFileArgument(ctx, kTestCommand, args, {"--second"}, {}, parsed); status != kExitOk)
    return status;
  const bool second = parsed.flags.count("--second") != 0;
  if (second && !ctx.doc.HasHexFile2()) {
    ctx.err << "talvexupdate-cli: " << ctx.doc.GetFileName() << " has no second image\n";
    return kExitFailed;
  }
  const bool passed = second ? ctx.doc.TestHexFile2(true) : ctx.doc.TestHexFile(true);
  if (second) ctx.out << "Second image:\n";
  ctx.out << (passed ? kMsgTestPassed : kMsgTestFailed) << "\n";
  return passed ? kExitOk : kExitFailed;
}
}  // namespace
