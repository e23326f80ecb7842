// N devices at once: talvexupdate-cli update with N --port options against N
// simulators paced at 38400 baud (8 blocks each, no programming delay), from
// the command's start to its exit.
//
//   bench_several_devices
//
// x_one: the wall time against one device's (N = 1 is a one-port run, the
// first benchmark); cli_cpu_ms_per_s_per_device: the CPU of the runner and
// its children (getrusage of the whole command) per device and per second of
// the run, split into runner_cpu_ms_per_s (the runner itself, all devices)
// and device_run_cpu_ms_per_s (each device's one-port run);
// sim_cpu_ms_per_s_per_device: the simulators' own, which share the two
// cores with the tool while they pace the line. Optional argument: a filter
// as for any benchmark, e.g. --benchmark_filter=/8 for eight devices only.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_device_file.h"
#include "silent_child.h"
#include "cli/simulator_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return Seconds(usage);
}

// The CPU seconds a process that has ended, and is not yet waited for, used
// itself (utime and stime of /proc/PID/stat), without its children's.
double RunnerOwnCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t afterName = text.rfind(')');
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(text.substr(afterName + 2));
  std::string field;
  double ticks = 0;
  // Fields 3 on: state is the first; utime and stime are the 12th and 13th after it.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double g_oneDeviceSeconds = 0;

void BM_DevicesAtOnceAt38400(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const std::string path = "/tmp/talvex-bench-several-" + std::to_string(getpid()) + ".hex";
  // 4L0: no verification pass.
  std::ofstream(path) << benchupdate::DeviceFile("{DeviceType = QRa}\n{FirmwareVersion = 4L0}\n");
  double seconds = 0;
  double cliCpu = 0;
  double simCpu = 0;
  double runnerCpu = 0;
  for (auto _ : state) {
    const double childrenBefore = ChildrenCpuSeconds();
    double runCpu = 0;
    {
      std::vector<std::unique_ptr<SimulatorProcess>> sims;
      std::vector<std::string> args = {TALVEX_CLI, "update"};
      for (int i = 0; i < devices; ++i) {
        sims.push_back(std::make_unique<SimulatorProcess>(
            TALVEX_DEVSIM, std::vector<std::string>{"--type", "QRa", "--firmware", "4K0", "--line-baud", "38400",
                                                    "--program-delay", "0", "--restart-chatter", "10"}));
        args.insert(args.end(), {"--port", sims.back()->PtyPath()});
      }
      args.insert(args.end(), {path, "--yes", "--force"});
      const Clock::time_point start = Clock::now();
      const pid_t pid = benchupdate::StartSilently(args);
      // Ended but not yet waited for: its own CPU and its children's, apart, from /proc.
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      runnerCpu += RunnerOwnCpuSeconds(pid);
      int status = 0;
      rusage usage{};
      wait4(pid, &status, 0, &usage);
      runCpu = Seconds(usage);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("not every device completed");
        break;
      }
    }
    // The simulators have been stopped and waited for: what the children used beyond the command is theirs.
    cliCpu += runCpu;
    simCpu += ChildrenCpuSeconds() - childrenBefore - runCpu;
  }
  std::remove(path.c_str());
  const double perRun = seconds / static_cast<double>(state.iterations());
  if (devices == 1) g_oneDeviceSeconds = perRun;
  state.counters["run_s"] = perRun;
  state.counters["x_one"] = g_oneDeviceSeconds > 0 ? perRun / g_oneDeviceSeconds : 0;
  state.counters["cli_cpu_ms_per_s_per_device"] = 1000 * cliCpu / seconds / devices;
  // N = 1 is a one-port run: the whole command is the device's run.
  state.counters["runner_cpu_ms_per_s"] = devices > 1 ? 1000 * runnerCpu / seconds : 0;
  state.counters["device_run_cpu_ms_per_s"] =
      1000 * (devices > 1 ? cliCpu - runnerCpu : cliCpu) / seconds / devices;
  state.counters["sim_cpu_ms_per_s_per_device"] = 1000 * simCpu / seconds / devices;
}
BENCHMARK(BM_DevicesAtOnceAt38400)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
