#pragma once
// One command's arguments, declared once: name, value name and help text.
// The usage line, the command's --help (and through the program's --help the
// manual page) and the parse are all made from that declaration. CLI11 parses;
// its own help layout is not used, since the usage line is the project's
// ("info FILE [--json]") and the errors are said in the project's words.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

class CommandOptions {
 public:
  explicit CommandOptions(const std::string& command);
  ~CommandOptions();
  CommandOptions(const CommandOptions&) = delete;
  CommandOptions& operator=(const CommandOptions&) = delete;

  // Binds a fresh Args (a struct with `void Declare(CommandOptions&)`) and
  // declares its arguments; the values live as long as this object.
  template <class Args>
  Args& Bind() {
    auto args = std::make_shared<Args>();
    m_values = args;
    args->Declare(*this);
    return *args;
  }

  // The positional arguments: exactly one, at most one, or any number.
  void Argument(const char* name, std::string& into, const char* help);
  void OptionalArgument(const char* name, std::optional<std::string>& into, const char* help);
  void Arguments(const char* name, std::vector<std::string>& into, const char* help);
  // --name, without a value.
  void Flag(const char* name, bool& into, const char* help);
  // --name VALUE or --name=VALUE; given twice, the last counts.
  void Value(const char* name, const char* valueName, std::optional<std::string>& into, const char* help);
  // As Value, but the command cannot go without it ("missing --port PORT").
  void RequiredValue(const char* name, const char* valueName, std::string& into, const char* help);
  // May be given several times: every value, in order; at least one.
  void RequiredValues(const char* name, const char* valueName, std::vector<std::string>& into, const char* help);

  // "update --port PORT... FILE [--mode ...]": the command's name and its arguments.
  std::string UsageLine() const;
  // One line per argument and option, its name and value, then its help text.
  std::string OptionHelp() const;
  // Fills the bound values from args; "" when they fit the declaration,
  // otherwise the problem as the usage error says it.
  std::string Parse(const std::vector<std::string>& args);

 private:
  enum class Kind { Argument, OptionalArgument, Arguments, Flag, Value, RequiredValue, RequiredValues };
  struct Declared {
    Kind kind;
    std::string name;
    std::string valueName;
    std::string help;
    CLI::Option* option;
    void* into;  // the bound value, of the type Kind names
  };
  void Declare(Kind kind, const char* name, const char* valueName, const char* help, void* into);
  std::string Fill();

  std::string m_command;
  std::unique_ptr<CLI::App> m_app;
  std::vector<Declared> m_declared;
  std::shared_ptr<void> m_values;
};
