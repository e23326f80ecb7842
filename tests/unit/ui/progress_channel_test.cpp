/*
 * Drives the main view's progress channel (BeginProgress, StepProgress, SetProgressPos,
 * EndProgress and the Cancel button) and checks the bar, the grey status frame, the log, the wait
 * cursor and the cancel flag after each call. A run opens with BeginProgress and closes with
 * EndProgress or a click on Cancel. Reports made outside a run return false and are logged with an
 * "INACTIVE MESSAGE: " prefix. Several tests report from a worker thread and only later pump the
 * UI thread with host.RunUntil: the worker's calls return at once, and the UI thread shows the
 * last state handed over before it runs any call the worker posts to it or any box the worker
 * asks. A line listener collects every appended log line, so that long runs can be checked in
 * full.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "ui_fixture.h"

using namespace res;
using uitest::ProgramTest;

namespace {

// Adds readers for the view's run controls, plus a line collector whose vector can be filled from
// a worker thread while the test thread reads it, hence the mutex.
class ProgressChannelTest : public ProgramTest {
 protected:
  platform::ProgressBar& Bar() const { return *view->m_progress; }
  std::string Frame() const { return view->m_grpStatus->GetWindowText(); }
  // All three controls must agree for either helper to return true, so a half-enabled state fails
  // both RunControlsEnabled and RunControlsDisabled.
  bool RunControlsEnabled() const { return Enabled(IDC_PROGRESS) && Enabled(IDC_CANCEL) && Enabled(IDC_STATUS); }
  bool RunControlsDisabled() const { return !Enabled(IDC_PROGRESS) && !Enabled(IDC_CANCEL) && !Enabled(IDC_STATUS); }
  // Every line as it is appended (the log itself keeps only its last hundred or so).
  void CollectLines() {
    // The listener runs on whichever thread appends the line, the worker's included, so every push
    // happens under the same lock that Lines takes.
    doc->m_logView.SetLineListener([this](const std::string& line) {
      std::lock_guard lock(m_linesMutex);
      m_lines.push_back(line);
    });
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(m_linesMutex);
    // Returns a copy taken under the lock, so the caller compares it without holding the mutex.
    return m_lines;
  }
  void TearDown() override {
    // The listener captures this; clearing it before the base teardown keeps the log from calling
    // into the fixture once the test is over.
    doc->m_logView.SetLineListener(nullptr);
    ProgramTest::TearDown();
  }

 private:
  std::mutex m_linesMutex;
  std::vector<std::string> m_lines;
};

// On an idle form, Begin returns true, enables the three run controls, puts the caption in both
// the frame and the log, sets the bar to range 0..100 at position 0 with step 1, and raises the
// wait cursor once.
TEST_F(ProgressChannelTest, BeginOnAnIdleFormStartsARunAndLogsTheCaption) {
  EXPECT_TRUE(view->BeginProgress(0, 100, "Loading Hex File...", 1));
  EXPECT_TRUE(RunControlsEnabled());
  EXPECT_EQ(Frame(), "Loading Hex File...");
  EXPECT_EQ(Log(), "Loading Hex File...\r\n");
  EXPECT_EQ(Bar().GetLow(), 0);
  EXPECT_EQ(Bar().GetHigh(), 100);
  EXPECT_EQ(Bar().GetPos(), 0);
  EXPECT_EQ(Bar().GetStep(), 1);
  EXPECT_EQ(host.WaitCursorCount(), 1);
}

TEST_F(ProgressChannelTest, SecondBeginChangesNothing) {
  view->BeginProgress(0, 100, "first", 1);
  // The flag is set by hand so the rejected Begin can be seen to leave it set, whereas a
  // successful Begin clears it (see the cancel test).
  view->m_bCancel = true;
  EXPECT_FALSE(view->BeginProgress(5, 50, "second", 2));
  EXPECT_EQ(Log(), "first\r\n");
  EXPECT_EQ(Frame(), "first");
  EXPECT_EQ(Bar().GetHigh(), 100);
  EXPECT_EQ(Bar().GetStep(), 1);
  EXPECT_TRUE(view->m_bCancel);
  EXPECT_EQ(host.WaitCursorCount(), 1);
}

// With step 5, an empty StepProgress moves the bar from 0 to 5 and leaves both the frame and the
// log alone; SetProgressPos(42) jumps to 42, and the next step lands on 47.
TEST_F(ProgressChannelTest, ReportsDuringARunMoveTheBarAndLogNonEmptyTexts) {
  view->BeginProgress(0, 100, "run", 5);
  EXPECT_TRUE(view->StepProgress(""));
  EXPECT_EQ(Bar().GetPos(), 5);
  EXPECT_EQ(Frame(), "run");
  EXPECT_TRUE(view->SetProgressPos(42, "Sending block 1"));
  EXPECT_EQ(Bar().GetPos(), 42);
  EXPECT_EQ(Frame(), "Sending block 1");
  EXPECT_TRUE(view->StepProgress("step text"));
  EXPECT_EQ(Bar().GetPos(), 47);
  EXPECT_EQ(Log(), "run\r\nSending block 1\r\nstep text\r\n");
}

TEST_F(ProgressChannelTest, ReportsWithoutARunAreLoggedAsInactive) {
  struct Case {
    bool step;
    std::string text;
    std::string log;
  };
  // Non-empty texts reach the frame and the log with the prefix, whichever call made the report;
  // empty texts change neither.
  const Case cases[] = {
      {false, "Waiting", "INACTIVE MESSAGE: Waiting\r\n"},
      {true, "Stepping", "INACTIVE MESSAGE: Stepping\r\n"},
      {false, "", ""},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.step ? " step" : " pos"));
    // Only this case's addition to the log is compared, through the substring after the remembered
    // length.
    const size_t logged = Log().size();
    // Presetting the frame lets the empty-text cases show that the frame is left untouched.
    view->m_grpStatus->SetWindowText("before");
    const int pos = Bar().GetPos();
    EXPECT_FALSE(c.step ? view->StepProgress(c.text) : view->SetProgressPos(5, c.text));
    EXPECT_EQ(Bar().GetPos(), pos);
    EXPECT_EQ(Frame(), c.text.empty() ? "before" : c.text);
    EXPECT_EQ(Log().substr(logged), c.log);
  }
}

TEST_F(ProgressChannelTest, CancelEndsTheRunAndItsFlagSurvivesTheWorkersEnd) {
  view->BeginProgress(0, 100, "run", 1);
  view->SetProgressPos(30, "");
  // Cancel ends the run at once: the controls are disabled, the bar goes back to 0 and the wait
  // cursor count drops to 0, while m_bCancel stays set.
  Click(IDC_CANCEL);
  EXPECT_TRUE(RunControlsDisabled());
  EXPECT_EQ(Bar().GetPos(), 0);
  EXPECT_TRUE(view->m_bCancel);
  EXPECT_EQ(host.WaitCursorCount(), 0);
  // From here on, the worker's reports are inactive, and its EndProgress returns false without
  // clearing the flag, so the worker can still see that the run was cancelled; only the next Begin
  // clears the flag.
  EXPECT_FALSE(view->SetProgressPos(31, "frame 2"));
  EXPECT_FALSE(view->EndProgress());
  EXPECT_TRUE(view->m_bCancel);
  EXPECT_NE(Log().find("INACTIVE MESSAGE: frame 2\r\n"), std::string::npos);
  EXPECT_TRUE(view->BeginProgress(0, 10, "next", 1));
  EXPECT_FALSE(view->m_bCancel);
}

// EndProgress clears m_bCancel only when it actually ends a run, and that is also when it returns
// true.
TEST_F(ProgressChannelTest, EndClearsTheFlagOnlyForAnActiveRun) {
  view->m_bCancel = true;
  EXPECT_FALSE(view->EndProgress());
  EXPECT_TRUE(view->m_bCancel);
  view->BeginProgress(0, 10, "run", 1);
  view->m_bCancel = true;
  EXPECT_TRUE(view->EndProgress());
  EXPECT_FALSE(view->m_bCancel);
  EXPECT_TRUE(RunControlsDisabled());
  EXPECT_EQ(Frame(), "run");  // the last caption stays in the grey frame
}

TEST_F(ProgressChannelTest, RangeEndsCountWithTheirLow16Bits) {
  // 65536 + 3 = 65539 and 65536 + 100 = 65636 show up as 3 and 100, since 65536 is 2^16 and only
  // the low 16 bits of each end are kept.
  view->BeginProgress(65536 + 3, 65536 + 100, "wide", 1);
  EXPECT_EQ(Bar().GetLow(), 3);
  EXPECT_EQ(Bar().GetHigh(), 100);
}

TEST_F(ProgressChannelTest, AWorkerThreadsCallsCompleteOnTheUiThreadWithTheirResults) {
  view->BeginProgress(0, 1000, "Sending OVHex File...", 1);
  std::vector<bool> results;
  bool done = false;
  // results is written only by the worker and read only after the join; done is set by the lambda
  // that runs on the UI thread.
  std::thread worker([&] {
    for (int i = 1; i <= 3; ++i) results.push_back(view->SetProgressPos(i * 10, "frame " + std::to_string(i)));
    results.push_back(view->EndProgress());
    results.push_back(view->SetProgressPos(40, "late"));
    view->EnableUpdateButtons(true);
    view->EnableFileButtons(true);
    host.CallOnUiThread([&] { done = true; });
  });
  // The UI thread is pumped until the posted lambda has run; by then the button changes the worker
  // asked for have also taken effect.
  host.RunUntil([&] { return done; });
  worker.join();
  // Three positions and the End succeed; the report made after the End is inactive.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, false}));
  // The late line follows frame 3 directly, so neither EndProgress nor the two Enable calls add a
  // line to the log.
  EXPECT_NE(Log().find("frame 3\r\nINACTIVE MESSAGE: late\r\n"), std::string::npos);
  EXPECT_TRUE(Enabled(IDC_UPDATE_DEVICE));
  EXPECT_TRUE(Enabled(IDC_TEST_HEX));
}

// The UI thread runs no loop while the worker reports: a worker that waited for
// it would never get past its first frame.
TEST_F(ProgressChannelTest, AWorkerFinishesItsFramesWhileTheUiThreadIsHeldAndItsLastStateIsShown) {
  CollectLines();
  view->BeginProgress(0, 1000, "Sending OVHex File...", 1);
  constexpr int kFrames = 500;
  std::vector<bool> results;
  std::thread worker([&] {
    for (int i = 1; i <= kFrames; ++i) results.push_back(view->SetProgressPos(i, "frame " + std::to_string(i)));
    // ShowStatus adds no line to the expected list, so it reaches only the frame, where the later
    // "late" replaces it.
    view->ShowStatus("done");
    results.push_back(view->EndProgress());
    results.push_back(view->SetProgressPos(kFrames + 1, "late"));
  });
  worker.join();
  // 500 positions, one End and one late report give 502 results.
  EXPECT_EQ(results.size(), kFrames + 2u);
  // 500 positions plus the End are true; only the late report is false.
  EXPECT_EQ(std::count(results.begin(), results.end(), true), kFrames + 1);
  EXPECT_FALSE(results.back());
  // Every line at once and in order, though nothing has been shown yet.
  std::vector<std::string> expected = {"Sending OVHex File..."};
  for (int i = 1; i <= kFrames; ++i) expected.push_back("frame " + std::to_string(i));
  expected.push_back("INACTIVE MESSAGE: late");
  EXPECT_EQ(Lines(), expected);
  // The UI thread shows the last state at its own pace.
  host.RunUntil([&] { return RunControlsDisabled(); });
  EXPECT_EQ(Frame(), "late");
  // As after a cancel, an ended run leaves the bar at 0.
  EXPECT_EQ(Bar().GetPos(), 0);
  EXPECT_EQ(host.WaitCursorCount(), 0);
  EXPECT_FALSE(view->m_bCancel);
}

TEST_F(ProgressChannelTest, ACallOntoTheUiThreadShowsWhatTheWorkerHandedOverFirst) {
  view->BeginProgress(0, 1000, "Sending OVHex File...", 1);
  std::string frameSeen;
  // Starting at -1 separates "never read" from the 0 that a reset bar would show.
  int posSeen = -1;
  bool done = false;
  std::thread worker([&] {
    view->SetProgressPos(321, "Sending block 2, record 65");
    // As a question the operator must answer reaches the UI thread.
    host.CallOnUiThread([&] {
      frameSeen = Frame();
      posSeen = Bar().GetPos();
      done = true;
    });
  });
  host.RunUntil([&] { return done; });
  worker.join();
  EXPECT_EQ(frameSeen, "Sending block 2, record 65");
  EXPECT_EQ(posSeen, 321);
}

// The headless host answers a worker's box on the worker's thread: the UI
// thread shows what the worker handed over before the box is asked.
TEST_F(ProgressChannelTest, AWorkersBoxComesAfterItsHandedOverStateIsShown) {
  view->BeginProgress(0, 1000, "Sending OVHex File...", 1);
  std::string frameAtBox;
  // The default answer runs when the worker asks its box; reading the frame there shows what the
  // UI thread had already applied at that moment.
  host.SetDefaultAnswer([&](const platform::MessageBoxRequest&) {
    frameAtBox = Frame();
    return platform::Answer::Ok;
  });
  bool done = false;
  std::thread worker([&] {
    view->SetProgressPos(999, "Waiting for Talvex Unit to program block.  Timeout: 60 s");
    platform::MessageBox("Transmission completed!");
    host.CallOnUiThread([&] { done = true; });
  });
  host.RunUntil([&] { return done; });
  worker.join();
  EXPECT_EQ(frameAtBox, "Waiting for Talvex Unit to program block.  Timeout: 60 s");
}

TEST_F(ProgressChannelTest, CancelWhileAWorkerReportsSplitsItsLinesIntoActiveAndInactive) {
  CollectLines();
  view->BeginProgress(0, 30000, "Sending OVHex File...", 1);
  // Both threads touch these counters without a lock, so they are atomics.
  std::atomic<int> reported{0};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    // Reports until it is told the run is over.
    for (int i = 1;; ++i) {
      // The loop ends on the first report made after the cancel, and that report's line is the
      // single inactive one.
      const bool active = view->SetProgressPos(i, "frame " + std::to_string(i));
      ++reported;
      if (!active) break;
    }
    // This EndProgress finds the run already over, so it returns false and leaves m_bCancel set.
    view->EndProgress();
    // As the worker gives the controls back: a call onto the UI thread, which
    // shows the last state before it.
    host.CallOnUiThread([&] { finished = true; });
  });
  while (reported.load() < 10) std::this_thread::yield();
  // Ten reports must already be in before the click, which guarantees active frames ahead of the
  // cancel; the click runs on the test thread, acting as the UI thread.
  Click(IDC_CANCEL);
  host.RunUntil([&] { return finished.load(); });
  worker.join();
  EXPECT_TRUE(view->m_bCancel);  // the worker's own end found the run over
  EXPECT_TRUE(RunControlsDisabled());
  EXPECT_EQ(host.WaitCursorCount(), 0);
  // The lines are the frames in order: active ones, then the one inactive line
  // of the report that saw the cancel.
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Sending OVHex File...");
  // total counts the frames reported. For example, 13 lines means the caption plus 12 frames:
  // frames 1 to 11 were active and frame 12 is logged as inactive.
  const int total = static_cast<int>(lines.size()) - 1;
  for (int i = 1; i < total; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "frame " + std::to_string(i));
  EXPECT_EQ(lines.back(), "INACTIVE MESSAGE: frame " + std::to_string(total));
  // The frame shows the text of the last report, even though that report was inactive.
  EXPECT_EQ(Frame(), "frame " + std::to_string(total));
}

TEST_F(ProgressChannelTest, UpdateButtonsTakeTheDeviceNameEvenWhenDisabled) {
  // Four bytes are copied so the three letters arrive with their terminating NUL.
  std::memcpy(doc->m_szFileDeviceType, "VJV", 4);
  view->EnableUpdateButtons(false);
  // The button takes its text from the file's device type even while it is being disabled.
  EXPECT_EQ(Item(IDC_UPDATE_DEVICE).GetWindowText(), "VJT4870");
  EXPECT_FALSE(Enabled(IDC_UPDATE_DEVICE));
  view->EnableUpdateButtons(true);
  for (int id : {IDC_UPDATE_CONSOLE, IDC_UPDATE_DEVICE, IDC_UPDATE_MATRIX, IDC_SEND_UNFORMATTED, IDC_CHECK_DEVICE})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(ProgressChannelTest, FileButtonsAndNameFollowTheirOperations) {
  // ShowFileName both sets the text and enables the name field.
  view->ShowFileName("device.hex");
  EXPECT_EQ(Item(IDC_FILE_NAME).GetWindowText(), "device.hex");
  EXPECT_TRUE(Enabled(IDC_FILE_NAME));
  view->EnableFileButtons(true);
  EXPECT_TRUE(Enabled(IDC_TEST_HEX) && Enabled(IDC_VIEW_RECORDS) && Enabled(IDC_VIEW_MEMORY));
  // IDC_VIEW_RECORDS is enabled but stays hidden, so its state is ready for when it is shown.
  EXPECT_FALSE(Item(IDC_VIEW_RECORDS).IsVisible());  // hidden buttons keep the state for later
}

}  // namespace
