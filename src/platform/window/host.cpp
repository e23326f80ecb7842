/*
 * Keeps the installed host in an atomic pointer that any thread may read, and falls back to
 * standard error when no host is installed.
 */
#include "platform/window/host.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<Host*> g_host{nullptr};
}

Host* GetHost() { return g_host.load(); }
void SetHost(Host* host) { g_host.store(host); }

Answer DismissedAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
  }
  return Answer::Ok;
}

Answer MessageBox(const std::string& text, Buttons buttons, Icon icon, DefaultButton defaultButton) {
  MessageBoxRequest request;
  request.text = text;
  request.buttons = buttons;
  // Default becomes Warning here, so a backend never receives Icon::Default.
  request.icon = icon == Icon::Default ? Icon::Warning : icon;
  request.defaultButton = defaultButton;
  if (Host* host = GetHost()) return host->ShowMessageBox(request);
  std::fprintf(stderr, "%s\n", text.c_str());
  // A YesNo box answers Yes without a host; every other button set answers Ok.
  return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

}  // namespace platform
