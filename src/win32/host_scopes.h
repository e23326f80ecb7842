#pragma once
// The host's scopes around whatever runs a loop of its own (modal dialogs,
// boxes, menus, the system's dialogs): the ordinary cursor, and input let through.

#include "win32/win32_host.h"

namespace win32 {

// While a modal dialog, box or menu runs, the ordinary cursor shows.
class Win32Host::ModalScope {
 public:
  explicit ModalScope(Win32Host& host) : m_host(host) {
    ++m_host.m_nModalDepth;
    m_host.ApplyCursor();
  }
  ~ModalScope() {
    --m_host.m_nModalDepth;
    m_host.ApplyCursor();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  Win32Host& m_host;
};

// Lets input through while it lives (a box or dialog shown in the middle of a long operation).
class Win32Host::GateSuspension {
 public:
  explicit GateSuspension(Win32Host& host) : m_host(host), m_nHolds(host.m_nHolds) { m_host.m_nHolds = 0; }
  ~GateSuspension() { m_host.m_nHolds = m_nHolds; }
  GateSuspension(const GateSuspension&) = delete;
  GateSuspension& operator=(const GateSuspension&) = delete;

 private:
  Win32Host& m_host;
  int m_nHolds;
};

}  // namespace win32
