#pragma once
// The desktop's frame and form for the application object, and the desktop
// program's run on a backend's host.

#include <string>

#include "app/update_app.h"

struct ProgramCommandLine;
namespace platform {
class Host;
}

class MainWindows : public MainWindowFactory {
 public:
  std::unique_ptr<platform::FrameWindow> CreateFrame(COVUpdateDoc& doc) override;
  std::unique_ptr<platform::FormView> CreateView(COVUpdateDoc& doc) override;
};

// Runs the desktop program on host (installed for the run) with an empty
// document and the command line's requests; the program's exit status.
int RunDesktopProgram(platform::Host& host, const ProgramCommandLine& commandLine);

// What the desktop program says of a file named bare on its command line.
std::string IgnoredFileText(const std::string& file);
