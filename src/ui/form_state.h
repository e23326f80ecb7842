#pragma once
// The main form's state table: which of its controls are enabled, computed
// from the few facts the form's state consists of. Every event handler of the
// form that switches controls follows it for the controls it switches.

#include <string>

struct FormState {
  bool fileLoaded = false;
  bool portActive = false;
  bool advancedAllowed = false;
  // A handshake, an update or another exchange with the device runs.
  bool deviceOperation = false;
  bool progressRun = false;
};

struct FormEnables {
  bool loadHex = false;        // 1007, and with it File > Open
  bool testHex = false;        // 1004
  bool viewButtons = false;    // 1005 and 1006, shown only under Override 02
  bool portSelector = false;   // 1001
  bool activatePort = false;   // 1003
  bool advanced = false;       // 1002, shown only under Override 02
  bool updateButtons = false;  // 1032, 1033, 1034, 1035
  bool checkDevice = false;    // 1038
  bool progress = false;       // 1011, 1012, 1013
  std::string activateCaption;

  bool operator==(const FormEnables&) const = default;
};

FormEnables ComputeFormEnables(const FormState& state);
