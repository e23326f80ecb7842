// A full 8-block device update (SendDeviceFirmware on the worker thread, no
// verification) against talvexupdate-devsim:
//
//   bench_update --benchmark_filter=Unpaced   frames/s and total time, beside the
//                                             bare pseudo-terminal round trip
//   bench_update --benchmark_filter=Paced     38400 baud, no programming delay: the
//                                             transfer against the line's own time,
//                                             and the tool's CPU seconds per second
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/update_doc.h"
#include "bench_device_file.h"
#include "silent_child.h"
#include "core/main_form_link.h"
#include "devsim_process.h"
#include "firmware/mem_map.h"
#include "platform/window/console_host.h"
#include "serial/line_settings.h"
#include "serial/open_port.h"
#include "support/pty.h"
#include "update/upload_workers.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The progress channel reduced to nothing, so that the transfer itself is measured.
class NoProgress : public ProgressOnlyForm {
 public:
  bool BeginProgress(int, int, std::string, int) override { return true; }
  bool StepProgress(std::string) override { return true; }
  bool SetProgressPos(int, std::string) override { return true; }
  bool EndProgress() override { return true; }
};

struct Update {
  double seconds = 0;
  double cpuSeconds = 0;
  bool completed = false;
  OVTransferCounters counters;
};

// One update from start to the worker's end, as the dispatcher starts it.
Update RunDeviceUpdate(const std::vector<std::string>& simArgs) {
  platform::ConsoleHost host;
  host.SetDefaultAnswer([](const platform::MessageBoxRequest&) { return platform::Answer::No; });
  platform::SetHost(&host);
  Update result;
  {
    COVUpdateDoc doc;
    const std::string path = "/tmp/talvex-bench-update-" + std::to_string(getpid()) + ".hex";
    std::ofstream(path) << benchupdate::DeviceFile();
    const bool loaded = doc.OnOpenDocument(path) && doc.CreateMemMap(nullptr);
    std::remove(path.c_str());
    e2e::DevsimProcess sim(TALVEX_DEVSIM, simArgs);
    OVLineSettings line;
    line.m_nBaudRate = 7;  // 38400
    serial::OpenedPort opened = serial::OpenPort(line, sim.ptyPath());
    if (loaded && opened.port) {
      doc.m_hPort = std::move(opened.port);
      std::memcpy(doc.m_szFileFirmware, "4L0", 4);  // no verification pass
      NoProgress form;
      doc.m_pView = &form;
      doc.m_nWorkerRange = 8192;
      const double cpuBefore = CpuSeconds();
      const Clock::time_point start = Clock::now();
      // The dispatcher's start, with the end signalled instead of polled, so that the
      // waiting thread costs nothing during the measurement.
      std::promise<void> ended;
      if (platform::StartWorkerThread([&] { SendDeviceFirmware(&doc); ended.set_value(); },
                                      platform::ThreadPriority::Highest, &doc.m_pWorker) != nullptr) {
        ended.get_future().wait();
      }
      result.seconds = SecondsSince(start);
      result.cpuSeconds = CpuSeconds() - cpuBefore;
      result.counters = doc.m_transfer;
      result.completed = doc.m_transfer.outcome == OVTransferCounters::Outcome::Completed;
      doc.m_pView = nullptr;
    }
  }
  platform::SetHost(nullptr);
  return result;
}

constexpr double kFramesPerUpdate = 8.0 * 1026.0;

void BM_UnpacedDeviceUpdate(benchmark::State& state) {
  double seconds = 0;
  double frames = 0;
  for (auto _ : state) {
    const Update update = RunDeviceUpdate({"--program-delay", "0"});
    if (!update.completed) {
      state.SkipWithError("the update did not complete");
      return;
    }
    seconds += update.seconds;
    frames += update.counters.framesSent + update.counters.framesResent;
  }
  testsupport::PtyEcho bare;
  const Clock::time_point start = Clock::now();
  constexpr int kRoundTrips = 20000;
  for (int i = 0; i < kRoundTrips; ++i) bare.RoundTrip();
  const double bareSeconds = SecondsSince(start);
  state.counters["update_s"] = seconds / static_cast<double>(state.iterations());
  state.counters["frames/s"] = frames / seconds;
  state.counters["bare_rt/s"] = kRoundTrips / bareSeconds;
  state.counters["frames_per_bare_rt"] = (frames / seconds) / (kRoundTrips / bareSeconds);
}
BENCHMARK(BM_UnpacedDeviceUpdate)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PacedDeviceUpdateAt38400(benchmark::State& state) {
  constexpr double kLineSeconds = benchupdate::kTransferLineBytes * 10.0 / 38400.0;
  double seconds = 0;
  double cpu = 0;
  for (auto _ : state) {
    const Update update =
        RunDeviceUpdate({"--line-baud", "38400", "--program-delay", "0", "--restart-chatter", "10"});
    if (!update.completed) {
      state.SkipWithError("the update did not complete");
      return;
    }
    seconds += update.seconds;
    cpu += update.cpuSeconds;
  }
  const double perUpdate = seconds / static_cast<double>(state.iterations());
  state.counters["line_s"] = kLineSeconds;
  state.counters["update_s"] = perUpdate;
  state.counters["x_line"] = perUpdate / kLineSeconds;  // 1.000 is the line itself
  state.counters["cpu_s_per_s"] = cpu / seconds;
}
BENCHMARK(BM_PacedDeviceUpdateAt38400)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole command: talvexupdate-cli update as a process, from its start to its
// exit, with the handshake, the dialog answered by --yes --force, the map, the
// worker and the console form (its bar drawn, as on a terminal, with
// --bar-always where the build has it; else silent). The line's time is the
// transfer's bytes plus the handshake's (a request, a full packet of about 40
// bytes, the decision byte).
struct CliRun {
  bool completed = false;
  double seconds = 0;
  double cpuSeconds = 0;
};

// tightTimers: the simulator runs with a timer slack of 1 ns instead of the
// system's 50 us (inherited from this process when it starts), so that the
// part of the overhead that is the simulator's own late wake-ups shows.
CliRun RunCliUpdate(const std::vector<std::string>& simArgs, bool tightTimers = false) {
  const std::string path = "/tmp/talvex-bench-cli-" + std::to_string(getpid()) + ".hex";
  // 4L0: no verification pass, as in the worker's own benchmark.
  std::ofstream(path) << benchupdate::DeviceFile("{DeviceType = QRa}\n{FirmwareVersion = 4L0}\n");
  std::vector<std::string> sim = {"--type", "QRa", "--firmware", "4K0", "--program-delay", "0", "--restart-chatter", "10"};
  sim.insert(sim.end(), simArgs.begin(), simArgs.end());
  const int slack = prctl(PR_GET_TIMERSLACK);
  if (tightTimers) prctl(PR_SET_TIMERSLACK, 1UL);
  e2e::DevsimProcess simulator(TALVEX_DEVSIM, sim);
  if (tightTimers) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
  std::vector<std::string> args = {TALVEX_CLI, "update", "--port", simulator.ptyPath(), path, "--yes", "--force"};
  const Clock::time_point start = Clock::now();
  const pid_t pid = benchupdate::StartSilently(args);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  CliRun run;
  run.seconds = SecondsSince(start);
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::remove(path.c_str());
  return run;
}

void BM_PacedCliUpdateAt38400(benchmark::State& state) {
  constexpr double kHandshakeBytes = 1 + 40 + 1;
  constexpr double kLineSeconds = (benchupdate::kTransferLineBytes + kHandshakeBytes) * 10.0 / 38400.0;
  double seconds = 0;
  double cpu = 0;
  const bool tightTimers = state.range(0) != 0;
  for (auto _ : state) {
    const CliRun run = RunCliUpdate({"--line-baud", "38400"}, tightTimers);
    if (!run.completed) {
      state.SkipWithError("the update did not complete");
      break;
    }
    seconds += run.seconds;
    cpu += run.cpuSeconds;
  }
  const double perUpdate = seconds / static_cast<double>(state.iterations());
  state.counters["line_s"] = kLineSeconds;
  state.counters["update_s"] = perUpdate;
  state.counters["x_line"] = perUpdate / kLineSeconds;
  state.counters["cpu_s_per_s"] = cpu / seconds;
  state.SetLabel(tightTimers ? "simulator timer slack 1 ns" : "simulator timer slack as the system's");
}
BENCHMARK(BM_PacedCliUpdateAt38400)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Unpaced, the whole command's frames a second (process start, file, handshake
// and map included), to set against the worker alone (BM_UnpacedDeviceUpdate).
void BM_UnpacedCliUpdate(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const CliRun run = RunCliUpdate({});
    if (!run.completed) {
      state.SkipWithError("the update did not complete");
      break;
    }
    seconds += run.seconds;
  }
  state.counters["update_s"] = seconds / static_cast<double>(state.iterations());
  state.counters["frames/s"] = kFramesPerUpdate * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_UnpacedCliUpdate)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
