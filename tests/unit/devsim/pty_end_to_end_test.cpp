/*
 * Starts the device simulator as a child process and drives it from the tool's side of its
 * pseudo-terminal. The tests check the bytes on the line, the image file, the JSON report and the
 * symbolic link the simulator makes. Simulator forks and execs the program with its standard
 * output on a pipe, reads the first line and keeps the path after "PTY ". End-of-file on that pipe
 * is how waitExit knows the program has ended. Port opens the path raw at a chosen rate and reads
 * against a deadline. Each test gets a fresh temporary directory, which is removed afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "frames.h"

namespace devsim_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The simulator program, started with a pipe on its standard output.
class Simulator {
 public:
  // If pipe fails, nothing is started: pid_ stays -1 and pty_ stays empty.
  explicit Simulator(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    // In the child, stdout is moved onto the pipe's write end and both original ends are closed.
    // argv[0] is the program path, and the argument strings are passed in place. _exit(127) is
    // reached only when execv fails, and it skips the test process's atexit handlers and static
    // destructors.
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      std::string program = DEVSIM_PROGRAM;
      argv.push_back(program.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    // The parent closes its write end so that the read end reports end-of-file once the child's
    // copy is gone as well.
    close(out[1]);
    stdout_ = out[0];
    std::string line;
    char c = 0;
    while (waitReadable(stdout_, 5000) && read(stdout_, &c, 1) == 1 && c != '\n') line.push_back(c);
    // Without the "PTY " prefix pty_ stays empty, and the first test's prefix check then fails.
    if (line.rfind("PTY ", 0) == 0) pty_ = line.substr(4);
  }

  // A child that is still running is killed and reaped so that no process outlives the test. After
  // a successful waitExit the child is already reaped.
  ~Simulator() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) close(stdout_);
  }

  const std::string& pty() const { return pty_; }
  pid_t pid() const { return pid_; }

  // The exit status, or -1 when the program is still running after the time-out. Its
  // standard output closes when it exits.
  int waitExit(int milliseconds) {
    char c;
    ssize_t got = 1;
    while (got > 0 && waitReadable(stdout_, milliseconds)) got = read(stdout_, &c, 1);
    int status = 0;
    if (got != 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    exited_ = true;
    // Death by a signal is reported as 128 plus the signal number, the way shells report it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static bool waitReadable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
  }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  bool exited_ = false;
  std::string pty_;
};

// The tool's end of the line, as the serial layer opens it.
class Port {
 public:
  // O_NONBLOCK keeps open from waiting on the line, and poll gates the reads later. CLOCAL ignores
  // the modem lines, CREAD enables reception, and CSTOPB adds a second stop bit. The same speed is
  // set for both directions.
  Port(const std::string& path, speed_t speed, bool twoStopBits = false) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    if (twoStopBits) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  void write(const Bytes& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Up to n bytes, returning early only when the time-out passes.
  Bytes read(std::size_t n, int milliseconds = 2000) {
    Bytes out;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Each read asks for at most the bytes still missing and at most 256 at a time. The loop stops
    // on the deadline, a read error, or a poll that reports a hang-up without data, so a short
    // result means the deadline passed or the line closed.
    while (out.size() < n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || !(p.revents & POLLIN)) break;
      std::uint8_t buffer[256];
      const ssize_t got = ::read(fd_, buffer, std::min(n - out.size(), sizeof buffer));
      if (got <= 0) break;
      out.insert(out.end(), buffer, buffer + got);
    }
    return out;
  }

 private:
  int fd_ = -1;
};

class SimulatorOverPty : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, so pattern then holds the new directory's name.
  void SetUp() override {
    char pattern[] = "/tmp/devsim_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  nlohmann::json readReport() const {
    std::ifstream in(dir / "report.json");
    return nlohmann::json::parse(in);
  }

  fs::path dir;
};

// Plays the tool's side of one session. 0x1C draws a 27-byte packet, which is answered 0xFA. Then
// come a segment id, 1024 record frames each answered 0xFA, and the end-of-block, answered 0xFA
// 0xF4. With --exit-after-restart 1, the restart makes the program exit with status 0.
TEST_F(SimulatorOverPty, HandshakeAndOneBlockEndInTheImageFile) {
  const fs::path link = dir / "port";
  Simulator sim({"--report", (dir / "report.json").string(), "--image-out", dir.string(), "--link", link.string(),
                 "--exit-after-restart", "1", "--timeout", "20"});
  ASSERT_EQ(sim.pty().rfind("/dev/pts/", 0), 0u) << sim.pty();
  EXPECT_EQ(fs::read_symlink(link), sim.pty());

  Port port(link.string(), B38400);
  ASSERT_TRUE(port.isOpen());
  port.write({0x1C});
  const Bytes packet = port.read(27);
  ASSERT_EQ(packet.size(), 27u);
  EXPECT_EQ(packet[0], 0xC4);
  EXPECT_EQ(packet[26], 0x8F);
  port.write({0xFA});

  port.write(segmentBlockId(0xFE));
  ASSERT_EQ(port.read(1), Bytes{0xFA});
  // 64 pages of 16 records of 16 bytes cover offsets 0x4000 to 0x7FFF. For example, page 3 record
  // 2 is 0x4000 + 0x300 + 0x20 = 0x4320, sent with page byte 0x43 and record byte 0x20.
  for (unsigned page = 0; page < 64; ++page) {
    for (unsigned record = 0; record < 16; ++record) {
      const unsigned offset = 0x4000 + page * 0x100 + record * 0x10;
      port.write(recordFrame(static_cast<std::uint8_t>(0x40 + page), static_cast<std::uint8_t>(record * 16), offset));
      ASSERT_EQ(port.read(1), Bytes{0xFA}) << page << " " << record;
    }
  }
  port.write(kEndOfBlock);
  EXPECT_EQ(port.read(2), (Bytes{0xFA, 0xF4}));
  port.write(kRestart);
  EXPECT_EQ(sim.waitExit(5000), 0);
  // Exiting removes the link the simulator made.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

  std::ifstream file(dir / "seg_FE.bin", std::ios::binary);
  const Bytes image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The image holds the whole 64 KiB segment: the bytes that were sent hold the pattern, and every
  // other byte is zero.
  ASSERT_EQ(image.size(), 65536u);
  for (unsigned offset = 0; offset < image.size(); ++offset) {
    const bool sent = offset >= 0x4000 && offset < 0x8000;
    ASSERT_EQ(image[offset], sent ? patternByte(offset) : 0) << offset;
  }
  const auto report = readReport();
  EXPECT_EQ(report["stop"], "restarts");
  EXPECT_EQ(report["blocks"][0]["segment"], 0xFE);
  EXPECT_EQ(report["blocks"][0]["block"], 1);
  EXPECT_EQ(report["blocks"][0]["records"], 1024);
  EXPECT_EQ(report["line_settings"][0]["baud"], 38400);
}

// A path that exists but is not a symbolic link makes the program exit with status 1. The file's
// text shows the file was neither replaced nor deleted.
TEST_F(SimulatorOverPty, LinkRefusesAPathThatIsNoSymbolicLinkAndLeavesItAlone) {
  const fs::path file = dir / "not-a-link";
  std::ofstream(file) << "keep me";
  Simulator sim({"--link", file.string(), "--timeout", "20"});
  EXPECT_EQ(sim.waitExit(5000), 1);
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
}

// A link present at start is replaced by one to the new pty. A link that someone else swaps while
// the simulator runs is left as found when SIGTERM ends it.
TEST_F(SimulatorOverPty, LinkTakenOverByAnotherSimulatorStaysAtExit) {
  const fs::path link = dir / "port";
  fs::create_symlink("/dev/null", link);  // an earlier simulator's stale link is replaced
  Simulator sim({"--link", link.string(), "--timeout", "20"});
  EXPECT_EQ(fs::read_symlink(link), sim.pty());
  fs::remove(link);
  fs::create_symlink("/dev/pts/elsewhere", link);
  kill(sim.pid(), SIGTERM);
  EXPECT_EQ(sim.waitExit(5000), 0);
  EXPECT_EQ(fs::read_symlink(link), "/dev/pts/elsewhere");
}

// A byte written at 38400 gets no answer within 300 ms. The fast port is closed at the end of its
// block, before the slow port opens the same pty.
TEST_F(SimulatorOverPty, AnswersOnlyAtTheRateItWasToldToUse) {
  Simulator sim({"--only-baud", "9600", "--timeout", "20"});
  {
    Port fast(sim.pty(), B38400);
    fast.write({0x1C});
    EXPECT_EQ(fast.read(1, 300), Bytes{});
  }
  Port slow(sim.pty(), B9600);
  slow.write({0x1C});
  EXPECT_EQ(slow.read(27).size(), 27u);
}

// After one answered frame the simulator closes its side of the line. Poll on the tool's end then
// reports POLLHUP, and the report gives "hangup" as the stop reason.
TEST_F(SimulatorOverPty, HangupClosesTheLineAtOnce) {
  Simulator sim({"--hangup-after", "1", "--report", (dir / "report.json").string(), "--timeout", "20"});
  Port port(sim.pty(), B9600);
  port.write(segmentBlockId(0xFF));
  EXPECT_EQ(port.read(1), Bytes{0xFA});
  pollfd p{port.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
  EXPECT_EQ(sim.waitExit(5000), 0);
  EXPECT_EQ(readReport()["stop"], "hangup");
}

// With no --timeout, only the signal ends the run. The report keeps the handshake count and the
// rate and stop bits of the first line setting it saw.
TEST_F(SimulatorOverPty, TerminationWritesTheReportWithTheLineSettingsSeen) {
  Simulator sim({"--report", (dir / "report.json").string()});
  Port port(sim.pty(), B19200, true);
  port.write({0x1C});
  EXPECT_EQ(port.read(27).size(), 27u);
  kill(sim.pid(), SIGTERM);
  EXPECT_EQ(sim.waitExit(5000), 0);
  const auto report = readReport();
  EXPECT_EQ(report["stop"], "signal");
  EXPECT_EQ(report["handshakes"], 1);
  EXPECT_EQ(report["line_settings"][0]["baud"], 19200);
  EXPECT_EQ(report["line_settings"][0]["stop_bits"], 2);
}

}  // namespace
}  // namespace devsim_test
