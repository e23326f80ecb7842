#pragma once
// The lines of a several-port run: one per device (port, device type, serial
// number, block and page, percent, state), kept from what its child run shows,
// and on a terminal the running devices' lines redrawn in place.

#include <chrono>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/progress_events.h"

struct DeviceLine {
  std::string port;
  std::string deviceType;    // as the device information shows it
  std::string serialNumber;
  int block = 0;             // 0: no block yet
  int blocks = 0;            // of this pass
  int page = 0;              // 0: no page yet
  int percent = -1;          // of the transfer's run; -1 outside it
  std::string state = "starting";  // while running; the outcome once ended
  std::string reason;        // why it did not complete
};

// What the child's form reported.
void ApplyProgress(DeviceLine& line, const ProgressState& progress);
// A line of the child's standard error: the device information's type and serial number.
void ApplyErrorLine(DeviceLine& line, const std::string& text);
// The child's closing report (the one-port run's JSON object).
void ApplyReport(DeviceLine& line, const nlohmann::json& report);
// The widths of the columns whose texts vary most, so that the lines of a run line up.
struct DeviceLineWidths {
  size_t port = 0;
  size_t deviceType = 0;
};
DeviceLineWidths WidthsFor(const std::vector<DeviceLine>& lines);
// The line as shown.
std::string DeviceLineText(const DeviceLine& line, const DeviceLineWidths& widths);

class BenchBoard {
 public:
  // draw: stream is a terminal and the lines are drawn there; otherwise nothing is.
  BenchBoard(std::ostream& stream, bool draw, int columns) : m_stream(stream), m_bDraw(draw), m_nColumns(columns) {}
  ~BenchBoard() { Clear(); }
  BenchBoard(const BenchBoard&) = delete;
  BenchBoard& operator=(const BenchBoard&) = delete;

  bool Drawing() const { return m_bDraw; }
  // Draws texts over the last drawing; unless force, at most about ten times a second.
  void Draw(const std::vector<std::string>& texts, bool force);
  // Removes the drawing, so that other output takes its place.
  void Clear();

 private:
  std::ostream& m_stream;
  bool m_bDraw;
  int m_nColumns;
  size_t m_nDrawn = 0;  // lines on show
  std::chrono::steady_clock::time_point m_lastDrawn;
};
