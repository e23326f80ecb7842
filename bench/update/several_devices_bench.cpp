// N devices at once: talvexupdate-cli update with N --port options against N
// simulators paced at 38400 baud (8 blocks each, no programming delay), from
// the command's start to its exit.
//
//   bench_several_devices
//
// x_one: the wall time against one device's (N = 1 is a one-port run, the
// first benchmark); cli_cpu_ms_per_s_per_device: the CPU of the runner and
// its children (getrusage of the whole command) per device and per second of
// the run; sim_cpu_ms_per_s_per_device: the simulators' own, which share the
// two cores with the tool while they pace the line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_device_file.h"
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

double g_oneDeviceSeconds = 0;

void BM_DevicesAtOnceAt38400(benchmark::State& state) {
  const int devices = static_cast<int>(state.range(0));
  const std::string path = "/tmp/talvex-bench-several-" + std::to_string(getpid()) + ".hex";
  // 4L0: no verification pass.
  std::ofstream(path) << benchupdate::DeviceFile("{DeviceType = QRa}\n{FirmwareVersion = 4L0}\n");
  double seconds = 0;
  double cliCpu = 0;
  double simCpu = 0;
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
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      const Clock::time_point start = Clock::now();
      const pid_t pid = fork();
      if (pid == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
      }
      int status = 0;
      rusage usage{};
      wait4(pid, &status, 0, &usage);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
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
