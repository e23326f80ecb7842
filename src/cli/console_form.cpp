#include "cli/console_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/system/terminal.h"
#include "platform/window/host.h"

namespace {
constexpr int kLongestBar = 30;
constexpr int kShortestBar = 10;

std::string Duration(long long seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}
}  // namespace

// Passes everything on to the stream's own buffer; output that is not the
// bar's own, while the bar line is open, is put on a line of its own. The bar
// is drawn from the UI thread while a worker may write (a --verbose log line,
// a question): each piece is written whole, and a line that a thread has begun
// is not drawn over until it ends or that thread reports progress again (a
// question's answer has ended the line on the terminal).
class ConsoleForm::LineGuard : public std::streambuf {
 public:
  LineGuard(std::streambuf& target, ConsoleForm& form) : m_target(target), m_form(form) {}

  // The bar's own output, which leaves the bar's line open or closed (under the
  // same lock as other output, which ends an open one); false (nothing
  // written) while another thread's line is open.
  bool WriteOwn(const std::string& text, bool lineOpen) {
    std::lock_guard lock(m_mutex);
    if (m_midLine) return false;
    m_target.sputn(text.data(), static_cast<std::streamsize>(text.size()));
    m_target.pubsync();
    m_form.m_bLineOpen = lineOpen;
    return true;
  }
  // Clears the bar's line when it is open.
  void ClearOwn(const std::string& clear) {
    std::lock_guard lock(m_mutex);
    if (!m_form.m_bLineOpen.exchange(false)) return;
    m_target.sputn(clear.data(), static_cast<std::streamsize>(clear.size()));
    m_target.pubsync();
  }
  void LineEndedBy(std::thread::id thread) {
    std::lock_guard lock(m_mutex);
    if (m_midLine && m_midLineOwner == thread) m_midLine = false;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard lock(m_mutex);
    EndBarLine();
    NoteLineState(traits_type::to_char_type(c));
    return m_target.sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(m_mutex);
    if (n <= 0) return 0;
    EndBarLine();
    NoteLineState(s[n - 1]);
    return m_target.sputn(s, n);
  }
  int sync() override {
    std::lock_guard lock(m_mutex);
    return m_target.pubsync();
  }

 private:
  void EndBarLine() {
    if (m_form.m_bLineOpen.exchange(false)) m_target.sputc('\n');
  }
  void NoteLineState(char last) {
    m_midLine = last != '\n';
    m_midLineOwner = std::this_thread::get_id();
  }

  std::streambuf& m_target;
  ConsoleForm& m_form;
  std::recursive_mutex m_mutex;
  bool m_midLine = false;
  std::thread::id m_midLineOwner;
};

ConsoleForm::ConsoleForm(std::ostream& stream, bool drawBar)
    : m_stream(stream),
      m_bDraw(drawBar),
      m_columns(platform::StandardErrorColumns),
      m_clock([] { return std::chrono::steady_clock::now(); }) {
  if (!m_bDraw || stream.rdbuf() == nullptr) return;
  m_pOriginal = stream.rdbuf();
  m_guard = std::make_unique<LineGuard>(*m_pOriginal, *this);
  stream.rdbuf(m_guard.get());
}

ConsoleForm::~ConsoleForm() {
  m_handOff.Show();
  if (m_pOriginal == nullptr) return;
  if (m_bLineOpen) m_pOriginal->sputc('\n');
  m_stream.flush();
  m_stream.rdbuf(m_pOriginal);
}

// Without a host the caller is the only thread: everything is drawn at once.
bool ConsoleForm::OnUiThread() const {
  platform::Host* host = platform::GetHost();
  return host == nullptr || host->IsUiThread();
}

bool ConsoleForm::BeginProgress(int low, int high, std::string caption, int step) {
  return platform::OnUiThread([&] { return BeginNow(low, high, std::move(caption), step); });
}

bool ConsoleForm::StepProgress(std::string text) { return Report(std::nullopt, text); }

bool ConsoleForm::SetProgressPos(int pos, std::string text) { return Report(pos, text); }

bool ConsoleForm::Report(std::optional<int> pos, const std::string& text) {
  if (m_guard) m_guard->LineEndedBy(std::this_thread::get_id());
  const bool onUi = OnUiThread();
  const bool active = m_handOff.Report(pos, text, m_log, !onUi);
  if (onUi) m_handOff.Show();
  return active;
}

bool ConsoleForm::EndProgress() {
  if (m_guard) m_guard->LineEndedBy(std::this_thread::get_id());
  const bool onUi = OnUiThread();
  const bool ended = m_handOff.End(!onUi);
  if (onUi) m_handOff.Show();
  return ended;
}

bool ConsoleForm::BeginNow(int low, int high, std::string caption, int step) {
  bool begun = false;
  m_handOff.Take([&](bool& active, std::atomic<bool>& cancel) {
    if (active) return;
    active = true;
    cancel = false;
    begun = true;
  });
  if (!begun) return false;
  m_bShownActive = true;
  m_nLow = low;
  m_nHigh = high;
  m_nPos = low;
  m_nStep = step;
  m_begun = m_clock();
  Log(caption);
  m_strCaption = std::move(caption);
  Draw(true);
  return true;
}

// The reports since the last show, in the order they took effect.
void ConsoleForm::ShowHandedOver(const ProgressHandOff::Pending& pending) {
  if (!m_bShownActive) return;
  if (pending.pos) m_nPos = *pending.pos;
  m_nPos += static_cast<long long>(pending.steps) * m_nStep;
  if (pending.caption) m_strCaption = *pending.caption;
  if (pending.ended) {
    ClearBarLine();
    return;
  }
  Draw(false);
}

void ConsoleForm::ClearBarLine() {
  m_bShownActive = false;
  if (m_guard)
    m_guard->ClearOwn("\r\033[K");
  else if (m_bDraw && m_bLineOpen.exchange(false))
    m_stream << "\r\033[K" << std::flush;
  m_strDrawn.clear();
}

void ConsoleForm::Draw(bool force) {
  if (!m_bDraw) return;
  const long long range = std::max(1LL, m_nHigh - m_nLow);
  const double fraction = static_cast<double>(std::clamp(m_nPos - m_nLow, 0LL, range)) / static_cast<double>(range);
  const long long elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(m_clock() - m_begun).count();
  const std::string line = BarLine(m_columns ? m_columns() : 80, fraction, std::max(0LL, elapsed));
  // A line that a message has ended is drawn anew below it.
  if (!force && m_bLineOpen.load() && line == m_strDrawn) return;
  // Clearing to the end of the line removes what a longer line left.
  if (!WriteOwn("\r" + line + "\033[K")) return;
  m_strDrawn = line;
}

// "<text> [#####.....]  42%  0:13 elapsed, 0:18 left", the text cut so that the line
// stays within the terminal (its last column is left free: some terminals
// wrap a line that fills it).
std::string ConsoleForm::BarLine(int columns, double fraction, long long elapsedSeconds) const {
  const int percent = static_cast<int>(fraction * 100);
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3d%%", percent);
  std::string times = "  " + Duration(elapsedSeconds) + " elapsed, ";
  // An estimate needs something done and a little time to go by.
  if (fraction > 0 && elapsedSeconds >= 1)
    times += Duration(static_cast<long long>(static_cast<double>(elapsedSeconds) * (1 - fraction) / fraction + 0.5));
  else
    times += "-:--";
  times += " left";
  const int width = std::max(columns - 1, 1);
  // The text says what is going on: the bar gives it room before it is cut.
  const int fixed = static_cast<int>(std::strlen(" [] ") + std::strlen(figure) + times.size());
  const int barWidth = std::clamp(std::min(width / 4, width - fixed - static_cast<int>(m_strCaption.size())),
                                  kShortestBar, kLongestBar);
  const int filled = static_cast<int>(fraction * barWidth);
  const std::string bar = " [" + std::string(static_cast<size_t>(filled), '#') +
                          std::string(static_cast<size_t>(barWidth - filled), '.') + "] " + figure;
  std::string tail = bar + times;
  if (static_cast<int>(tail.size()) > width) tail = std::string(figure) + times;
  if (static_cast<int>(tail.size()) > width) tail = figure;
  const int room = width - static_cast<int>(tail.size());
  std::string text = m_strCaption;
  if (room <= 0) return tail.substr(tail.find_first_not_of(' '));
  if (static_cast<int>(text.size()) > room) text = room > 3 ? text.substr(0, static_cast<size_t>(room - 3)) + "..." : "";
  return text + tail;
}

// Draws the bar's line and leaves it open.
bool ConsoleForm::WriteOwn(const std::string& text) {
  if (m_guard) return m_guard->WriteOwn(text, true);
  m_stream << text << std::flush;
  m_bLineOpen = true;
  return true;
}
