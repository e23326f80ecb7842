// The desktop program: the application object on the Qt host, started with an
// empty document. A file named on the command line is not opened; files open
// by File > Open, Load Hex File, the recent-file list, by dropping them on the
// window and by the desktop's open request (--shell-open FILE, which the
// installed desktop entry passes).

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "gui/images.h"
#include "gui/qt_host.h"
#include "res/resource_ids.h"
#include "ui/main_windows.h"

namespace {
constexpr int kExitUsage = 64;

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
}  // namespace

int main(int argc, char** argv) {
  // Help and version need no display, so they are answered before the toolkit starts.
  const ProgramCommandLine early = ParseProgramCommandLine(Arguments(argc, argv));
  if (early.action == ProgramCommandLine::Action::Help) {
    std::cout << ProgramHelpText();
    return 0;
  }
  if (early.action == ProgramCommandLine::Action::Version) {
    std::cout << "talvexupdate " << TALVEX_VERSION << "\n";
    return 0;
  }

  QApplication application(argc, argv);  // takes the toolkit's own options out of argv
  const ProgramCommandLine commandLine = ParseProgramCommandLine(Arguments(argc, argv));
  if (commandLine.action == ProgramCommandLine::Action::Usage) {
    std::cerr << "talvexupdate: " << commandLine.problem << "\n" << ProgramUsageText();
    return kExitUsage;
  }
  for (const std::string& file : commandLine.ignoredFiles) std::cerr << IgnoredFileText(file);

  QApplication::setApplicationName(QStringLiteral("TalvexUpdate"));
  QApplication::setWindowIcon(gui::ProgramIcon(res::IDR_MAINFRAME));
  // Matches the installed desktop entry, so a desktop groups the window under its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("talvexupdate"));

  gui::QtHost host;
  return RunDesktopProgram(host, commandLine);
}
