/*
 * Builds a view from a dialog template with string-table tool tips gated on the document's switch,
 * and on destruction tears down the following viewers before itself.
 */
#include "ui/viewer_window.h"

#include "app/update_doc.h"
#include "platform/window/host.h"
#include "res/resources.h"

std::optional<std::string> ControlToolTip(int id) {
  if (id == 0 || id == platform::kIdStatic) return std::nullopt;
  const auto text = res::Strings().Find(id);
  if (!text) return std::nullopt;
  return std::string(*text);
}

OVViewerWindow::OVViewerWindow(int templateId, COVUpdateDoc& doc)
    : Window(*res::FindDialog(templateId)), m_pDoc(&doc) {
  // The switch is read at each request, so toggling it takes effect without rebuilding the window.
  BindToolTipText([this](int id) { return m_pDoc->m_bToolTips != 0 ? ControlToolTip(id) : std::nullopt; });
}

void OVViewerWindow::DestroyWindow() {
  ShowWindow(false);
  if (m_pNextViewer != nullptr) {
    m_pNextViewer->DestroyWindow();
    m_pNextViewer = nullptr;
  }
  Window::DestroyWindow();
  // The view is released with its window, as the framework releases a modeless dialog.
  delete this;
}
