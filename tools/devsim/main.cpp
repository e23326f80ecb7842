#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "device.h"
#include "event_loop.h"
#include "options.h"
#include "pty_line.h"
#include "report.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

bool writeReport(const std::string& path, nlohmann::json report) {
  // Renamed into place, so a reader never sees half a report.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << devsim::reportText(report) << '\n';
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Only ever replaces a symbolic link: a file or device at PATH is refused, not deleted.
std::string placeLink(const std::string& path, const std::string& target) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode))
    return "cannot link " + path + ": it exists and is not a symbolic link";
  // Made beside it and renamed over it, so the path never points nowhere.
  const std::string temporary = path + ".devsim-" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return "cannot link " + path;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return "cannot link " + path;
  }
  return {};
}

// Another simulator may have taken the path over since: its link stays.
void removeOwnLink(const std::string& path, const std::string& target) {
  char buffer[4096];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (length < 0 || std::string(buffer, static_cast<std::size_t>(length)) != target) return;
  ::unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace devsim;
  const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "talvexupdate-devsim: " << parsed.error << "\n(see --help)\n";
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (options.version) {
    std::cout << "talvexupdate-devsim " << TALVEX_VERSION << "\n";
    return 0;
  }

  // Stop signals stay blocked except inside ppoll, so none is lost between checks.
  sigset_t stopSignals, waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGHUP);
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGHUP);
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  if (options.lineBaud != 0) prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);  // pacing wants wake-ups on time, not 50 us late

  std::string error;
  auto line = PtyLine::open(error);
  if (!line) {
    std::cerr << "talvexupdate-devsim: " << error << '\n';
    return 1;
  }
  if (!options.link.empty()) {
    const std::string linkError = placeLink(options.link, line->slavePath());
    if (!linkError.empty()) {
      std::cerr << "talvexupdate-devsim: " << linkError << '\n';
      return 1;
    }
  }
  std::printf("PTY %s\n", line->slavePath().c_str());
  std::fflush(stdout);

  DeviceConfig config = options.device;
  if (options.lineBaud != 0) {
    // A slow paced line must not look like a pause inside a frame.
    const auto threeCharacters = std::chrono::nanoseconds(30'000'000'000LL / options.lineBaud);
    config.frameGap = std::max(config.frameGap, threeCharacters);
  }
  Device device(config);
  EventLoop loop(*line, device, options, g_stop, waitMask);
  const std::string stopReason = loop.run();
  line->close();

  int status = 0;
  if (!options.imageOut.empty()) {
    const std::string imageError = device.image().writeFiles(options.imageOut);
    if (!imageError.empty()) {
      std::cerr << "talvexupdate-devsim: " << imageError << '\n';
      status = 1;
    }
  }
  if (!options.report.empty()) {
    nlohmann::json report = buildReport(device);
    report["stop"] = stopReason;
    if (!writeReport(options.report, report)) {
      std::cerr << "talvexupdate-devsim: cannot write " << options.report << '\n';
      status = 1;
    }
  }
  if (options.verbose) {
    for (const auto& entry : device.log().lines()) std::cerr << entry << '\n';
    std::cerr << "stop: " << stopReason << '\n';
  }
  if (!options.link.empty()) removeOwnLink(options.link, line->slavePath());
  return status;
}
