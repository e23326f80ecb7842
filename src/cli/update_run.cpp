/*
 * Runs one `update` of a device from a checked request and turns what happened into an
 * UpdateReport. RunOneUpdate loads the file, opens the port, sets how questions are answered, and
 * runs the update inside a DeviceDialogSession. When a worker started, it waits for that worker on
 * the UI thread. Afterwards it restores plain prompter answers, settles any reserved serial number
 * by the transfer's fate, and fills the report from the document's state. Copying and echoing of
 * the log are tied to this run and stopped before it returns.
 */
#include "cli/update_run.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/update_doc.h"
#include "cli/bench_run.h"
#include "cli/device_session.h"
#include "cli/interrupts.h"
#include "cli/log_tap.h"
#include "cli/prompt.h"
#include "platform/window/console_host.h"
#include "platform/window/handed_over_state.h"
#include "serial/link_messages.h"

namespace {

using nlohmann::json;

// Waits on the UI thread, running the worker's calls, until the worker has
// ended, and shows the last progress it handed over.
void AwaitWorker(CliContext& ctx) {
  // The worker pointer is cleared when the worker ends. With a host, its loop must keep running,
  // because the worker's calls are carried out there.
  const auto ended = [&] { return ctx.doc.m_pWorker.load() == nullptr; };
  if (ctx.host != nullptr) {
    ctx.host->RunUntil(ended);
    platform::ShowHandedOverState();
    return;
  }
  while (!ended()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Without a terminal a silent device is waited for `patience` prompts, then
// given up. An interrupt is the cancel the prompt asks about: its Yes.
void AnswerNotRespondingWithPatience(CliContext& ctx, bool terminal, long long patience) {
  // Without a host nothing answers boxes, so no default is installed.
  if (ctx.host == nullptr) return;
  // The lambda is mutable so that notResponding counts prompts across calls. agreedForRun is read
  // once, when the lambda is installed.
  ctx.host->SetDefaultAnswer([&ctx, terminal, patience, agreedForRun = AgreedForRun(),
                              notResponding = 0LL](const platform::MessageBoxRequest& request) mutable {
        // A device of a several-port run: answered once for all by the runner; an interrupt still declines.
        if (agreedForRun && !StopRequested() && IsDisclaimerOrWarning(request)) return AgreedAnswer(request);
        if (request.text != serial::kNotRespondingPrompt) return ctx.prompter.Answer(request);
        if (terminal && !StopRequested()) {
          const platform::Answer answer = ctx.prompter.Answer(request);
          // An interrupt that arrives while the operator is being asked turns the answer into Yes,
          // the cancel.
          return StopRequested() ? platform::Answer::Yes : answer;
        }
        // With patience 3, the first three prompts answer No and keep waiting, and the fourth
        // answers Yes; patience 0 gives up at the first prompt.
        const bool giveUp = StopRequested() || ++notResponding > patience;
        ctx.err << request.text << (giveUp ? " [y/N] yes\n" : " [y/N] no\n") << std::flush;
        return giveUp ? platform::Answer::Yes : platform::Answer::No;
      });
}

void SettleSerialNumber(CliContext& ctx, SerialList& list, SerialFate fate) {
  std::string problem;
  switch (fate) {
    case SerialFate::Programmed: problem = list.MarkProgrammed(); break;
    case SerialFate::Unconfirmed: problem = list.MarkUnconfirmed(); break;
    case SerialFate::Unused: problem = list.Release(); break;
  }
  // A list that could not be updated is only reported; the run's status stays as it is.
  if (!problem.empty()) ctx.err << "talvexupdate-cli: " << problem << "\n";
}

void AnswerEveryQuestionByThePrompter(CliContext& ctx) {
  // Replaces the patience handler once the update is over, so later boxes go straight to the
  // prompter.
  if (ctx.host != nullptr)
    ctx.host->SetDefaultAnswer(
        [&ctx](const platform::MessageBoxRequest& request) { return ctx.prompter.Answer(request); });
}

}  // namespace

UpdateReport RunOneUpdate(CliContext& ctx, const UpdateRequest& request, UpdateSideFiles& files) {
  if (files.log) ctx.log.CopyTo([&files](const std::string& line) { files.log->Write(line); });
  struct StopCopy {
    LogTap& log;
    // Stops copying to the log file on every return path.
    ~StopCopy() { log.CopyTo(nullptr); }
  } stopCopy{ctx.log};
  UpdateReport report;
  report.port = request.port;
  report.mode = request.modeName;
  // Until the document loads only the file's name is reported; after loading, the document's own
  // name replaces it.
  report.file = std::filesystem::path(request.file).filename().string();
  COVUpdateDoc& doc = ctx.doc;
  if (!LoadDocument(ctx, request.file, &report.reason)) {
    report.outcome = kOutcomeNoFile;
    report.status = kExitNoFile;
    return report;
  }
  report.file = doc.GetFileName();
  if (request.serialOptional) doc.m_bSerialOptional = 1;
  // From the open on, so that --verbose shows what the open logged.
  if (request.verbose) ctx.log.EchoTo(&ctx.err);
  if (const int status = OpenDevicePort(ctx, report.port, report.reason); status != kExitOk) {
    // Echo is switched off on this early return too.
    ctx.log.EchoTo(nullptr);
    report.outcome = kOutcomeNoPort;
    report.status = status;
    return report;
  }

  // The compatibility questions are the operator's to answer: asked on a
  // terminal, and without one answered No unless --force answers them Yes.
  const bool terminal = ctx.prompter.Policy() == AnswerPolicy::Terminal;
  // Decided from the policy before --yes changes it, so --yes alone does not answer the
  // compatibility questions.
  const AnswerPolicy compatibility =
      terminal ? AnswerPolicy::Terminal : (request.force ? AnswerPolicy::AssumeYes : AnswerPolicy::DeclineAll);
  if (request.yes) ctx.prompter.SetPolicy(AnswerPolicy::AssumeYes);
  AnswerNotRespondingWithPatience(ctx, terminal, request.patience);

  // With --json the dialog goes to the error stream, keeping standard output for the JSON object.
  std::ostream& show = request.json ? ctx.err : ctx.out;
  const auto started = std::chrono::steady_clock::now();
  UpdateResult result;
  DeviceDialogRecord record;
  // Clears the last message so that the reason can only come from this operation.
  ctx.prompter.ForgetLastMessage();
  {
    DeviceDialogAnswers answers{request.serial, true, compatibility};
    if (files.serials)
      answers.takeSerialNumber = [&](std::string& refusal) { return files.serials->Reserve(report.port, refusal); };
    if (files.log)
      answers.answered = [&files](const DeviceDialogRecord& shown) {
        // Prefers the number the device reported, then one that was entered, and otherwise uses an
        // empty name.
        files.log->NameSerialNumber(shown.reportedSerialNumber ? *shown.reportedSerialNumber
                                                               : shown.enteredSerialNumber.value_or(""));
      };
    DeviceDialogSession session(ctx, show, std::move(answers));
    RunUpdate(doc, request.mode);
    result = doc.m_nLastResult;
    if (result == UpdateResult::WorkerStarted) AwaitWorker(ctx);
    // The record is taken while the session still exists, after the worker has ended.
    record = session.Record();
    report.baud = AnsweredBaudJson(doc);
  }
  // The time includes the questions and the wait for the worker.
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ctx.log.EchoTo(nullptr);
  AnswerEveryQuestionByThePrompter(ctx);

  const bool transferred = result == UpdateResult::WorkerStarted;
  report.outcome = transferred ? TransferOutcomeText(doc.m_transfer.outcome) : OperationOutcomeText(result);
  report.status = UpdateExitStatus(result, doc.m_bFileRefused != 0, doc.m_transfer.outcome);
  // A refusal in the dialog takes precedence over the last message box.
  report.reason = record.refusal ? *record.refusal : ctx.prompter.LastMessage();
  if (files.serials)
    SettleSerialNumber(ctx, *files.serials, FateAfterUpdate(transferred, doc.m_strWorkerName, doc.m_transfer));
  report.worker = transferred ? json(doc.m_strWorkerName) : json(nullptr);
  report.device = DeviceJson(doc, record);
  report.transfer = transferred ? TransferJson(doc.m_transfer) : json(nullptr);
  // Set only for a number given to the device, not one it reported, and only after a completed
  // transfer.
  if (transferred && doc.m_transfer.outcome == OVTransferCounters::Outcome::Completed && record.enteredSerialNumber)
    report.programmedSerialNumber = *record.enteredSerialNumber;
  return report;
}
