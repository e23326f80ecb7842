#pragma once
// --serial-from LIST: serial numbers for devices that have none, one a line in
// a text file that several runs (one process a device) share. A number is
// reserved in the file itself before it goes to a device, so that no other
// run hands it out while this one runs, and its line says at the end what
// became of it:
//   TVX-000101                                   free
//   # TVX-000101 reserved for PORT at TIME: ...  in use by a run, or left by a
//                                                run that died: never given again
//   # TVX-000101 programmed on PORT at TIME      the device confirmed it
//   # TVX-000101 sent to PORT at TIME, ...       sent, not confirmed: never given again
// Every change is made under a lock (LIST.lock beside the list, kept there)
// and written whole (a temporary file renamed over the list).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/transfer_counters.h"

class SerialList {
 public:
  explicit SerialList(std::string path);

  // "" when the list can be used (read, locked and written), or the problem,
  // with the line it is on for a bad number:
  // "LIST line 3: the serial number takes 8 to 12 characters, not 5".
  std::string Check() const;

  // Reserves the first free number for the device on port; none when the list
  // has none left or cannot be used, with the reason in refusal.
  std::optional<std::string> Reserve(const std::string& port, std::string& refusal);
  const std::optional<std::string>& Reserved() const { return m_number; }

  // What became of the reserved number; "" or why the list could not say so
  // (its line then stays reserved, so the number is still never given twice).
  std::string MarkProgrammed();
  std::string MarkUnconfirmed();
  std::string Release();

  // The time written into the lines, ISO-8601 UTC; tests fix it.
  void SetClock(std::function<std::string()> now) { m_now = std::move(now); }

 private:
  struct Line {
    std::string text;  // without its line end
    bool crlf = false;
  };
  // Runs change on the list's lines under the lock and writes them back when it
  // returns true; "" or the problem.
  std::string Change(const std::function<bool(std::vector<Line>&, std::string&)>& change) const;
  std::string Settle(const std::string& finalLine);

  std::string m_path;
  std::string m_port;
  std::optional<std::string> m_number;
  std::string m_reservation;  // the reserved line as written
  std::function<std::string()> m_now;
};

// What a run of `update` did with a number it reserved.
enum class SerialFate {
  Unused,       // never reached the device: free again
  Programmed,   // the transfer that carried it completed
  Unconfirmed,  // the device may have kept it: kept out of use
};

// The number goes to the device only inside the image of the worker that
// writes the device information block; once a block of that image was
// programmed, the device may hold it.
SerialFate FateAfterUpdate(bool transferStarted, const std::string& worker, const OVTransferCounters& transfer);
