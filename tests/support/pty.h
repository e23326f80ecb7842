#pragma once
// A pseudo-terminal pair for tests that need a serial port to open.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include <string>

namespace testsupport {

// A pseudo-terminal pair: the test plays the device on the master side.
class Pty {
 public:
  Pty() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
      m_slavePath = ptsname(m_master);
    }
  }
  ~Pty() { CloseMaster(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int master() const { return m_master; }
  const std::string& slavePath() const { return m_slavePath; }
  // As an unplugged adapter does to the port.
  void CloseMaster() {
    if (m_master >= 0) close(m_master);
    m_master = -1;
  }

 private:
  int m_master = -1;
  std::string m_slavePath;
};

// One byte out, the same byte back, echoed by another process on a raw line:
// the floor under any exchange over a pseudo-terminal.
class PtyEcho {
 public:
  PtyEcho() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
    m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0) return;
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    m_echo = fork();
    if (m_echo == 0) {
      close(m_slave);
      uint8_t byte = 0;
      while (read(m_master, &byte, 1) == 1) {
        if (write(m_master, &byte, 1) != 1) break;
      }
      _exit(0);
    }
  }
  ~PtyEcho() {
    if (m_echo > 0) {
      kill(m_echo, SIGTERM);
      waitpid(m_echo, nullptr, 0);
    }
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
  }
  PtyEcho(const PtyEcho&) = delete;
  PtyEcho& operator=(const PtyEcho&) = delete;

  bool ready() const { return m_echo > 0; }
  bool RoundTrip() {
    uint8_t byte = 0x5A;
    return write(m_slave, &byte, 1) == 1 && read(m_slave, &byte, 1) == 1;
  }

 private:
  int m_master = -1;
  int m_slave = -1;
  pid_t m_echo = -1;
};

}  // namespace testsupport
