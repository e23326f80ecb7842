/*
 * Supplies the desktop frame and form to the application object and runs the program on a host,
 * which is installed only for the length of the run.
 */
#include "ui/main_windows.h"

#include "app/command_line.h"
#include "platform/window/host.h"

#include "ui/main_form.h"
#include "ui/main_frame.h"

std::unique_ptr<platform::FrameWindow> MainWindows::CreateFrame(COVUpdateDoc& doc) {
  auto frame = std::make_unique<CMainFrame>(doc);
  if (!frame->Create()) return nullptr;
  return frame;
}

std::unique_ptr<platform::FormView> MainWindows::CreateView(COVUpdateDoc& doc) {
  return std::make_unique<COVUpdateView>(doc);
}

int RunDesktopProgram(platform::Host& host, const ProgramCommandLine& commandLine) {
  platform::SetHost(&host);
  MainWindows windows;
  // Stays 1 when initialization fails; the braces destroy the application before the host is
  // removed.
  int status = 1;
  {
    COVUpdateApp app(windows);
    app.SetCommandLine(commandLine);
    if (app.InitInstance()) status = app.Run();
  }
  platform::SetHost(nullptr);
  return status;
}

std::string IgnoredFileText(const std::string& file) {
  return "talvexupdate: " + file + " is not opened: open it with File > Open, or with --shell-open FILE\n";
}
