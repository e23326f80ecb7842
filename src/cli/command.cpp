#include "cli/command.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "app/update_doc.h"
#include "cli/prompt.h"
#include "core/main_form_link.h"

std::string CommandLine(const CliCommand& command) {
  CommandOptions options(command.name);
  command.declare(options);
  return options.UsageLine();
}

std::string CommandHelp(const CliCommand& command) {
  CommandOptions options(command.name);
  command.declare(options);
  const std::string details = options.OptionHelp();
  return "Usage: talvexupdate-cli " + options.UsageLine() + "\n" + command.summary + "\n" +
         (details.empty() ? "" : "\n" + details);
}

int ParseArgs(CliContext& ctx, const CliCommand& command, CommandOptions& options,
              const std::vector<std::string>& args) {
  const std::string problem = options.Parse(args);
  return problem.empty() ? kExitOk : UsageError(ctx, command, problem);
}

int UsageError(CliContext& ctx, const CliCommand& command, const std::string& problem) {
  ctx.err << "talvexupdate-cli: " << problem << "\n"
          << "Usage: talvexupdate-cli " << CommandLine(command) << "\n";
  return kExitUsage;
}

int LoadFileArgument(CliContext& ctx, const CliCommand& command, CommandOptions& options,
                     const std::vector<std::string>& args, const std::string& file,
                     const CliOptionCheck& checkOptions) {
  if (const int status = ParseArgs(ctx, command, options, args); status != kExitOk) return status;
  if (checkOptions) {
    if (const std::string problem = checkOptions(); !problem.empty()) return UsageError(ctx, command, problem);
  }
  return LoadDocument(ctx, file) ? kExitOk : kExitNoFile;
}

bool LoadDocument(CliContext& ctx, const std::string& path, std::string* reason) {
  ctx.err.flush();
  ctx.prompter.ForgetLastMessage();
  if (ctx.doc.OnOpenDocument(path)) return true;
  std::string why = ctx.prompter.LastMessage();
  if (ctx.doc.m_nOpenError != 0) {
    why = std::generic_category().message(ctx.doc.m_nOpenError);
    ctx.err << "talvexupdate-cli: cannot open " << path << ": " << why << "\n";
  }
  if (reason != nullptr) *reason = why;
  return false;
}

OVMemMap* BuildMemMap(CliContext& ctx, bool second) {
  if (!ctx.doc.CreateMemMapUnderProgress(&ctx.form, second)) return nullptr;
  return second ? ctx.doc.GetMemMap2() : ctx.doc.GetMemMap();
}

namespace {
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

bool ParseCount(const std::string& text, long long& value) {
  // Digits only: from_chars alone would take a sign.
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), IsDecimalDigit)) return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

bool ParseHexByte(const std::string& text, int& value) {
  std::string digits = text;
  if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) digits.erase(0, 2);
  if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return true;
}
