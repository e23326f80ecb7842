#include "ui/form_state.h"

FormEnables ComputeFormEnables(const FormState& state) {
  const bool idle = !state.deviceOperation;
  FormEnables e;
  e.loadHex = idle;
  e.testHex = idle && state.fileLoaded;
  e.viewButtons = idle && state.fileLoaded;
  // The port is chosen on the form, or with Advanced... while advanced settings are allowed.
  e.portSelector = idle && !state.portActive && !state.advancedAllowed;
  e.advanced = idle && !state.portActive && state.advancedAllowed;
  e.activatePort = idle;
  e.activateCaption = state.portActive ? "Disable Port" : "Activate Port";
  e.updateButtons = idle && state.portActive && state.fileLoaded;
  e.checkDevice = idle && state.portActive;
  e.progress = state.progressRun;
  return e;
}
