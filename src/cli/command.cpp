/*
 * Holds the helpers the commands share: a plain splitter of "--" options and positionals, the
 * usage error report, the document load with its failure reason, the memory map build under
 * progress, and strict number parsers. LoadFileArgument chains them in a fixed order: split, count
 * the FILE positionals, check the option values, and only then load, so a usage error never
 * touches the document.
 */
#include "cli/command.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "cli/prompt.h"
#include "core/main_form_link.h"

bool ParseCliArgs(const std::vector<std::string>& args, const std::set<std::string>& flags,
                  const std::set<std::string>& valued, CliArgs& parsed, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything not starting with "--", including "-" and "-x", is positional; "--" itself falls
    // through to the unknown option error, since its name "--" is never declared.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (valued.count(name) != 0) {
      if (equals != std::string::npos) {
        parsed.values[name] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value whatever it looks like: "--from --count" sets
        // --from to "--count".
        parsed.values[name] = args[++i];
      } else {
        error = "option " + name + " needs a value";
        return false;
      }
      // values keeps the last occurrence while everyValue records each one, so "--port a --port b"
      // leaves values at b and everyValue at a, b.
      parsed.everyValue[name].push_back(parsed.values[name]);
    } else if (flags.count(name) != 0 && equals == std::string::npos) {
      parsed.flags.insert(name);
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

std::string CommandLine(const CliCommand& command) {
  std::string line = command.name;
  if (*command.usage != '\0') line += std::string(" ") + command.usage;
  return line;
}

int UsageError(CliContext& ctx, const CliCommand& command, const std::string& problem) {
  ctx.err << "talvexupdate-cli: " << problem << "\n"
          << "Usage: talvexupdate-cli " << CommandLine(command) << "\n";
  return kExitUsage;
}

int LoadFileArgument(CliContext& ctx, const CliCommand& command, const std::vector<std::string>& args,
                     const std::set<std::string>& flags, const std::set<std::string>& valued, CliArgs& parsed,
                     const CliOptionCheck& checkOptions) {
  std::string error;
  if (!ParseCliArgs(args, flags, valued, parsed, error)) return UsageError(ctx, command, error);
  if (parsed.positional.size() != 1)
    return UsageError(ctx, command, parsed.positional.empty() ? "missing FILE" : "one FILE only");
  if (checkOptions) {
    if (const std::string problem = checkOptions(parsed); !problem.empty()) return UsageError(ctx, command, problem);
  }
  return LoadDocument(ctx, parsed.positional[0]) ? kExitOk : kExitNoFile;
}

bool LoadDocument(CliContext& ctx, const std::string& path, std::string* reason) {
  // Flushing first keeps what was already written ahead of any messages the load prints, and
  // forgetting the last message makes LastMessage hold only this load's text.
  ctx.err.flush();
  ctx.prompter.ForgetLastMessage();
  if (ctx.doc.OnOpenDocument(path)) return true;
  std::string why = ctx.prompter.LastMessage();
  // A nonzero open error replaces the box's text with the system's description and is printed
  // here; otherwise why stays the prompter's last message.
  if (ctx.doc.m_nOpenError != 0) {
    why = std::generic_category().message(ctx.doc.m_nOpenError);
    ctx.err << "talvexupdate-cli: cannot open " << path << ": " << why << "\n";
  }
  if (reason != nullptr) *reason = why;
  return false;
}

OVMemMap* BuildMemMap(CliContext& ctx, bool second) {
  ctx.form.BeginProgress(1, ctx.doc.GetRecordCount(), kCaptionCreatingMap, 1);
  const bool built = second ? ctx.doc.CreateMemMap2(&ctx.form) : ctx.doc.CreateMemMap(&ctx.form);
  // Progress is ended whether or not the build succeeded.
  ctx.form.EndProgress();
  if (!built) return nullptr;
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
  // The prefix is stripped only when digits follow it: "0x1F" gives 31, while "0x" alone keeps its
  // x and fails, and "0x123" fails on length.
  if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) digits.erase(0, 2);
  if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return true;
}
