/*
 * Gives the document tests a main form that logs each call the document makes as a line in calls,
 * and keeps progress positions and texts in lists of their own. It also gives a viewer that counts
 * its destruction along a chain of linked viewers. Tests compare calls with exact sequences, so
 * the wording of each logged line is part of what they check.
 */
#pragma once
// Shared helpers of the document tests: a main form that records what the
// document asks of it, a viewer that records its destruction, sample paths.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/update_doc.h"
#include "core/main_form_link.h"
#include "core/viewer.h"
#include "support/samples.h"
#include "support/temp_files.h"

namespace doctest {

using testsupport::Sample;

using testsupport::WriteTemp;

// Behaves like an idle progress channel: one run at a time.
class RecordingForm : public MainFormLink {
 public:
  bool BeginProgress(int low, int high, std::string caption, int step) override {
    // Logged before the refusal check, so a refused Begin still shows; for example "Begin 0 5000
    // Loading Hex File... 1".
    calls.push_back("Begin " + std::to_string(low) + " " + std::to_string(high) + " " + caption + " " + std::to_string(step));
    if (active || refuseBegin) return false;
    active = true;
    m_bCancel = false;
    return true;
  }
  bool StepProgress(std::string text) override {
    ++steps;
    // Steps count from 1. At step cancelAtStep the run ends and then Cancel is set, the same order
    // as pressing Cancel; the default -1 never matches.
    if (cancelAtStep == steps) {
      EndProgress();
      m_bCancel = true;
    }
    return active && text.empty();
  }
  bool SetProgressPos(int pos, std::string text) override {
    positions.push_back(pos);
    texts.push_back(text);
    return active && text.empty();
  }
  bool EndProgress() override {
    // Logged even when no run is active, so an unmatched End still shows in calls.
    calls.push_back("End");
    if (!active) return false;
    active = false;
    m_bCancel = false;
    return true;
  }
  void ShowFileName(std::string name) override { calls.push_back("ShowFileName " + name); }
  void EnableFileButtons(bool enable) override { calls.push_back(std::string("EnableFileButtons ") + (enable ? "1" : "0")); }
  void EnableUpdateButtons(bool enable) override { calls.push_back(std::string("EnableUpdateButtons ") + (enable ? "1" : "0")); }
  void EnableCheckDevice(bool enable) override { calls.push_back(std::string("EnableCheckDevice ") + (enable ? "1" : "0")); }
  // These two are not logged, so no expected sequence contains them.
  void EnableActivatePort(bool) override {}
  void EnableLoadHex(bool) override {}
  void Refresh() override { calls.push_back("Refresh"); }

  std::vector<std::string> calls;
  std::vector<int> positions;
  std::vector<std::string> texts;  // of SetProgressPos
  int steps = 0;
  int cancelAtStep = -1;
  bool active = false;
  bool refuseBegin = false;
};

class RecordingViewer : public OVViewer {
 public:
  explicit RecordingViewer(int* destroyed) : m_destroyed(destroyed) {}
  // The rest of the chain is destroyed first, so destroying the head counts every linked viewer:
  // two linked viewers give 2.
  void DestroyWindow() override {
    if (m_pNextViewer != nullptr) m_pNextViewer->DestroyWindow();
    ++*m_destroyed;
  }

 private:
  int* m_destroyed;
};

}  // namespace doctest
