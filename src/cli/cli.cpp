#include "cli/cli.h"

#include <optional>

#include "app/update_doc.h"
#include "cli/command.h"
#include "cli/console_form.h"
#include "cli/interruptible_form.h"
#include "cli/interrupts.h"
#include "cli/log_tap.h"
#include "cli/progress_events.h"
#include "cli/prompt.h"
#include "platform/window/console_host.h"

namespace {
constexpr const char* kProgram = "talvexupdate-cli";

std::string UsageLines() {
  std::string text;
  const char* lead = "Usage: ";
  for (const CliCommand* command : CliCommands()) {
    text += std::string(lead) + kProgram + " " + CommandLine(*command) + "\n";
    lead = "  or:  ";
  }
  text += std::string(lead) + kProgram + " --help | --version\n";
  return text;
}

// Without a desktop, a box is its text on the error stream and its question is
// answered by the prompter. A host already installed (the desktop program
// embedding the commands) keeps its own boxes.
class ConsoleMessageBoxes {
 public:
  explicit ConsoleMessageBoxes(CliPrompter& prompter) {
    if (platform::GetHost() != nullptr) return;
    m_host.emplace();
    m_host->SetDefaultAnswer([&prompter](const platform::MessageBoxRequest& request) {
      return prompter.Answer(request);
    });
    platform::SetHost(&*m_host);
  }
  ~ConsoleMessageBoxes() {
    if (m_host) platform::SetHost(nullptr);
  }
  ConsoleMessageBoxes(const ConsoleMessageBoxes&) = delete;
  ConsoleMessageBoxes& operator=(const ConsoleMessageBoxes&) = delete;

  platform::ConsoleHost* Host() { return m_host ? &*m_host : nullptr; }

 private:
  std::optional<platform::ConsoleHost> m_host;
};

// Output that could not be written (a full disk, a reader that went away) is
// an error of its own. A device operation has run to its end all the same, and
// its status is what the operator must know about the device.
int OutputWritten(std::ostream& out, std::ostream& err, bool deviceOperation, int status) {
  out.flush();
  if (out.good()) return status;
  err << kProgram << ": the output could not be written in full\n" << std::flush;
  return deviceOperation || status != kExitOk ? status : kExitFailed;
}
}  // namespace

std::string CliHelpText() {
  std::string text = UsageLines() + "\nCommands:\n";
  for (const CliCommand* command : CliCommands()) {
    std::string name = command->name;
    name.resize(10, ' ');
    text += "  " + name + command->summary + "\n";
  }
  // Every option's meaning, so that the manual page (made from this text) has them all.
  for (const CliCommand* command : CliCommands()) {
    CommandOptions options(command->name);
    command->declare(options);
    if (const std::string details = options.OptionHelp(); !details.empty())
      text += std::string("\n") + command->name + " options:\n" + details;
  }
  text += std::string("\n") + kExitStatusHelp;
  return text;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool drawProgress,
           CliTerminal terminal) {
  if (args.empty()) {
    err << UsageLines();
    return kExitUsage;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << CliHelpText();
    return kExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << kProgram << " " << TALVEX_VERSION << "\n";
    return kExitOk;
  }
  for (const CliCommand* command : CliCommands()) {
    if (args[0] != command->name) continue;
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
      out << CommandHelp(*command);
      return kExitOk;
    }
    CliPrompter prompter(terminal.in, err, terminal.interactive ? AnswerPolicy::Terminal : AnswerPolicy::DeclineAll,
                         terminal.awaitInput);
    ConsoleMessageBoxes boxes(prompter);
    COVUpdateDoc doc;
    ConsoleForm console(err, drawProgress);
    console.SetLog([&doc](const std::string& line) { doc.m_logView.AppendLine(line); });
    // A child run of several ports at once also hands its progress to the runner.
    std::optional<ProgressEventsForm> events;
    if (const auto channel = ProgressEventsChannel()) events.emplace(console, *channel);
    InterruptibleForm form(events ? static_cast<MainFormLink&>(*events) : console);
    doc.m_pView = &form;
    LogTap log(doc.m_logView);
    CliContext ctx{out, err, doc, form, prompter, log, boxes.Host()};
    int status = kExitOk;
    {
      std::optional<InterruptCatcher> interrupts;
      if (command->deviceOperation) interrupts.emplace(form.m_bCancel);
      status = command->run(ctx, std::vector<std::string>(args.begin() + 1, args.end()));
    }
    doc.m_pView = nullptr;
    return OutputWritten(out, err, command->deviceOperation, status);
  }
  err << kProgram << ": unknown command '" << args[0] << "'\n" << UsageLines();
  return kExitUsage;
}
