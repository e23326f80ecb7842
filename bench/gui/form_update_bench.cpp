// A whole device update with the desktop program's form in the loop: the
// worker reports every frame through the Qt backend's main form (each call
// carried out on the UI thread, which runs its event loop), against the
// simulator pacing the line at 38400 baud. The same transfer as the command
// line's paced benchmark, set up as the dispatcher leaves it.

#include "form_update_bench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/update_doc.h"
#include "bench_device_file.h"
#include "devsim_process.h"
#include "platform/app/worker_thread.h"
#include "serial/line_settings.h"
#include "serial/open_port.h"
#include "ui/main_form.h"
#include "update/upload_workers.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// blocks: how many times the UI thread is held for 2 s in the middle of the
// transfer (at a third and two thirds of the line's time): a worker that waits
// for the UI thread is held with it, one that hands its progress over is not.
void BM_PacedDeviceUpdateThroughTheForm(benchmark::State& state, COVUpdateDoc* doc, COVUpdateView* view,
                                        int blocks) {
  constexpr double kLineSeconds = benchupdate::kTransferLineBytes * 10.0 / 38400.0;
  const std::string path = "/tmp/talvex-bench-form-" + std::to_string(getpid()) + ".hex";
  std::ofstream(path) << benchupdate::DeviceFile();
  const bool loaded = doc->OnOpenDocument(path) && doc->CreateMemMap(nullptr);
  std::remove(path.c_str());
  double seconds = 0;
  double cpu = 0;
  double longestGap = 0;
  for (auto _ : state) {
    e2e::DevsimProcess sim(TALVEX_DEVSIM, {"--line-baud", "38400", "--program-delay", "0", "--restart-chatter", "10"});
    OVLineSettings line;
    line.m_nBaudRate = 7;  // 38400
    serial::OpenedPort opened = serial::OpenPort(line, sim.ptyPath());
    if (!loaded || !opened.port) {
      state.SkipWithError("no file or no port");
      break;
    }
    doc->m_hPort = std::move(opened.port);
    std::memcpy(doc->m_szFileFirmware, "4L0", 4);  // no verification pass
    doc->m_nWorkerRange = 8192;
    view->BeginProgress(1, doc->m_nWorkerRange, "Sending OVHex File...", 1);
    // The longest time between two of the worker's log lines (one a frame): a
    // worker held by the UI thread shows it here whatever else the machine does.
    std::mutex gapMutex;
    std::chrono::steady_clock::time_point lastLine = std::chrono::steady_clock::now();
    double gap = 0;
    doc->m_logView.SetLineListener([&](const std::string&) {
      const auto now = std::chrono::steady_clock::now();
      std::lock_guard lock(gapMutex);
      gap = std::max(gap, std::chrono::duration<double>(now - lastLine).count());
      lastLine = now;
    });
    QEventLoop loop;
    for (int i = 1; i <= blocks; ++i)
      QTimer::singleShot(static_cast<int>(kLineSeconds * 1000 * i / (blocks + 1)), &loop,
                         [] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (platform::StartWorkerThread(
            [&] {
              SendDeviceFirmware(doc);
              QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            },
            platform::ThreadPriority::Highest, &doc->m_pWorker) == nullptr) {
      state.SkipWithError("the worker did not start");
      break;
    }
    loop.exec();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    doc->m_logView.SetLineListener(nullptr);
    longestGap = std::max(longestGap, gap);
    cpu += CpuSeconds() - cpuBefore;
    const bool completed = doc->m_transfer.outcome == OVTransferCounters::Outcome::Completed;
    doc->m_hPort.reset();
    if (!completed) {
      state.SkipWithError("the update did not complete");
      break;
    }
  }
  const double perUpdate = seconds / static_cast<double>(state.iterations());
  state.counters["line_s"] = kLineSeconds;
  state.counters["update_s"] = perUpdate;
  state.counters["x_line"] = perUpdate / kLineSeconds;
  state.counters["cpu_s_per_s"] = cpu / seconds;
  state.counters["longest_line_gap_s"] = longestGap;
}

}  // namespace

void RegisterFormUpdateBenchmark(COVUpdateDoc* doc, COVUpdateView* view) {
  for (int blocks : {0, 2})
    benchmark::RegisterBenchmark(
        ("PacedDeviceUpdateThroughTheForm/38400/ui_blocked_2s_x" + std::to_string(blocks)).c_str(),
        [doc, view, blocks](benchmark::State& state) { BM_PacedDeviceUpdateThroughTheForm(state, doc, view, blocks); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
