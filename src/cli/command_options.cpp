/*
 * Wraps a CLI11 parser so that each command declares its arguments once and gets its usage line,
 * help and parse from that one list. Each declaration adds a CLI11 option and a Declared entry
 * holding a pointer to the caller's field, so those fields must outlive the parse. Parse rejects
 * values on flags, rewrites empty "--name=" values, runs CLI11 on the reversed arguments and puts
 * its errors in the command line's words. Fill then copies each option's results into the bound
 * fields and counts positionals and required values; UsageLine and OptionHelp render the same
 * entries in declaration order.
 */
#include "cli/command_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace {
constexpr size_t kHelpColumn = 30;
constexpr size_t kHelpWidth = 79;

// text wrapped at kHelpWidth, its lines after the first indented to kHelpColumn.
std::string Wrapped(const std::string& lead, const std::string& text) {
  std::string out = lead;
  // A lead that leaves fewer than two spaces before the help column (29 characters or more) puts
  // the help on its own line; "  --from N", 10 characters, is instead padded to column 30.
  if (out.size() + 2 > kHelpColumn) {
    out += "\n";
    out += std::string(kHelpColumn, ' ');
  } else {
    out.resize(kHelpColumn, ' ');
  }
  size_t column = kHelpColumn;
  size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    // Words are split on single spaces: a run of spaces yields empty words, and a word longer than
    // the line is still placed whole.
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    // The line wraps when the space and the word would pass column 79; the first word always stays
    // on the lead's line.
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
    pos = end + 1;
  }
  return out + "\n";
}
}  // namespace

CommandOptions::CommandOptions(const std::string& command) : m_command(command), m_app(std::make_unique<CLI::App>()) {
  // The command line answers --help itself; unknown options are said in its own words.
  m_app->set_help_flag();
  m_app->allow_extras();
}

CommandOptions::~CommandOptions() = default;

void CommandOptions::Declare(Kind kind, const char* name, const char* valueName, const char* help, void* into) {
  CLI::Option* option = nullptr;
  if (kind == Kind::Flag) {
    // "--json=1" is no flag of ours.
    option = m_app->add_flag(name)->disable_flag_override();
  } else {
    option = m_app->add_option(name);
    // A value is taken as it stands: CLI11 would split "[a,b]" into two.
    option->allow_extra_args(false);
    if (kind == Kind::Argument || kind == Kind::OptionalArgument || kind == Kind::Arguments) {
      // Counted after the parse, so that "missing FILE" is said in the command line's words.
      option->expected(0, CLI::detail::expected_max_vector_size);
    } else if (kind == Kind::RequiredValues) {
      // A repeated --port keeps every value in order; a plain Value or RequiredValue keeps only
      // its last.
      option->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
      option->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }
  m_declared.push_back({kind, name, valueName, help, option, into});
}

void CommandOptions::Argument(const char* name, std::string& into, const char* help) {
  Declare(Kind::Argument, name, "", help, &into);
}
void CommandOptions::OptionalArgument(const char* name, std::optional<std::string>& into, const char* help) {
  Declare(Kind::OptionalArgument, name, "", help, &into);
}
void CommandOptions::Arguments(const char* name, std::vector<std::string>& into, const char* help) {
  Declare(Kind::Arguments, name, "", help, &into);
}
void CommandOptions::Flag(const char* name, bool& into, const char* help) {
  Declare(Kind::Flag, name, "", help, &into);
}
void CommandOptions::Value(const char* name, const char* valueName, std::optional<std::string>& into,
                           const char* help) {
  Declare(Kind::Value, name, valueName, help, &into);
}
void CommandOptions::RequiredValue(const char* name, const char* valueName, std::string& into, const char* help) {
  Declare(Kind::RequiredValue, name, valueName, help, &into);
}
void CommandOptions::RequiredValues(const char* name, const char* valueName, std::vector<std::string>& into,
                                    const char* help) {
  Declare(Kind::RequiredValues, name, valueName, help, &into);
}

std::string CommandOptions::UsageLine() const {
  std::string line = m_command;
  for (const Declared& d : m_declared) {
    // For records this gives "records FILE [--from N] [--count M]", and update's --port becomes
    // "--port PORT...".
    const std::string named = d.valueName.empty() ? d.name : d.name + " " + d.valueName;
    switch (d.kind) {
      case Kind::Argument:
      case Kind::RequiredValue: line += " " + named; break;
      case Kind::RequiredValues: line += " " + named + "..."; break;
      case Kind::OptionalArgument: line += " [" + named + "]"; break;
      case Kind::Arguments: line += " [" + named + "...]"; break;
      case Kind::Flag:
      case Kind::Value: line += " [" + named + "]"; break;
    }
  }
  return line;
}

std::string CommandOptions::OptionHelp() const {
  std::string text;
  for (const Declared& d : m_declared)
    text += Wrapped("  " + (d.valueName.empty() ? d.name : d.name + " " + d.valueName), d.help);
  return text;
}

std::string CommandOptions::Parse(const std::vector<std::string>& args) {
  const auto declared = [this](const std::string& name, bool flag) {
    return std::any_of(m_declared.begin(), m_declared.end(), [&](const Declared& d) {
      return d.name == name && d.name.rfind("--", 0) == 0 && (d.kind == Kind::Flag) == flag;
    });
  };
  // CLI11 takes "--json=true" for a flag; a flag of ours takes no value at all.
  for (const std::string& arg : args) {
    // Only declared flags are refused here; an undeclared "--x=1" is left to the check after the
    // parse.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos && declared(arg.substr(0, arg.find('=')), true))
      return "unknown option " + arg;
  }
  // CLI11 takes the arguments last first. It reads "--port=" as "--port" and
  // takes the next argument for its value; here it is the empty value it says.
  std::vector<std::string> reversed;
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    // The empty string is pushed before the name because the vector is reversed: CLI11 meets
    // "--port" first and takes "" as its value. Fill then reports that as missing for a required
    // value, while a plain Value's optional holds "".
    if (!arg->empty() && arg->back() == '=' && declared(arg->substr(0, arg->size() - 1), false)) {
      reversed.emplace_back();
      reversed.push_back(arg->substr(0, arg->size() - 1));
    } else {
      reversed.push_back(*arg);
    }
  }
  try {
    m_app->parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    // A value missing at the end; the option's name leads CLI11's text.
    const std::string what = e.what();
    return "option " + what.substr(0, what.find(':')) + " needs a value";
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  // allow_extras leaves unmatched arguments in remaining; any of them longer than one character
  // and starting with "-" is an unknown option, while "-" alone stays a positional.
  for (const std::string& extra : m_app->remaining()) {
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + extra;
  }
  return Fill();
}

std::string CommandOptions::Fill() {
  std::vector<std::string> positionals = m_app->remaining();  // only positionals are left over by now
  for (const Declared& d : m_declared) {
    const std::vector<std::string>& results = d.option->results();
    switch (d.kind) {
      case Kind::Argument:
      case Kind::OptionalArgument:
      // Values CLI11 gave to a positional declaration are put ahead of the leftovers, so that all
      // of them are counted together below.
      case Kind::Arguments: positionals.insert(positionals.begin(), results.begin(), results.end()); break;
      // A flag is true when it is given at least once; a repeat is not an error.
      case Kind::Flag: *static_cast<bool*>(d.into) = d.option->count() > 0; break;
      case Kind::Value:
        if (!results.empty()) *static_cast<std::optional<std::string>*>(d.into) = results.back();
        break;
      case Kind::RequiredValue:
        if (!results.empty()) *static_cast<std::string*>(d.into) = results.back();
        break;
      case Kind::RequiredValues: *static_cast<std::vector<std::string>*>(d.into) = results; break;
    }
  }
  // The first positional declaration decides how the collected positionals are taken.
  const auto positional = std::find_if(m_declared.begin(), m_declared.end(), [](const Declared& d) {
    return d.kind == Kind::Argument || d.kind == Kind::OptionalArgument || d.kind == Kind::Arguments;
  });
  if (positional == m_declared.end()) {
    // A command with no positional declared refuses any leftover and names the first one.
    if (!positionals.empty()) return "unexpected argument " + positionals.front();
  } else if (positional->kind == Kind::Arguments) {
    *static_cast<std::vector<std::string>*>(positional->into) = positionals;
  } else {
    // With a single FILE declared, two positionals give "one FILE only", and none gives "missing
    // FILE" unless the argument is optional.
    if (positionals.size() > 1) return "one " + positional->name + " only";
    if (positional->kind == Kind::OptionalArgument) {
      if (!positionals.empty()) *static_cast<std::optional<std::string>*>(positional->into) = positionals.front();
    } else if (positionals.empty()) {
      return "missing " + positional->name;
    } else {
      *static_cast<std::string*>(positional->into) = positionals.front();
    }
  }
  for (const Declared& d : m_declared) {
    if (d.kind != Kind::RequiredValue && d.kind != Kind::RequiredValues) continue;
    const std::vector<std::string>& results = d.option->results();
    // A required option that is absent, or given an empty value as with "--port=", is reported as
    // "missing --port PORT".
    if (results.empty() || std::any_of(results.begin(), results.end(), [](const std::string& v) { return v.empty(); }))
      return "missing " + d.name + " " + d.valueName;
  }
  return {};
}
