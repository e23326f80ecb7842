// View Records and View Memory: the inspection windows of the main form and
// the document's chain of open viewers.
#include "app/update_doc.h"
#include "platform/window/host.h"
#include "ui/main_form.h"
#include "ui/mem_view.h"
#include "ui/rec_view.h"

namespace {
constexpr const char* kMsgNoRecordsToView =
    "No file has been loaded.  There are no records to view.\n\nPlease use \"File-Open...\" or press the open toolbar "
    "button.";
constexpr const char* kMsgNoMapToView =
    "No file has been loaded.  Memory map cannot be created until a file is loaded.\n\nPlease use \"File-Open...\" or "
    "press the open toolbar button.";
}  // namespace

void COVUpdateView::AddViewer(OVViewer* viewer) {
  if (m_pDoc->m_pViewers == nullptr)
    m_pDoc->m_pViewers = viewer;
  else
    m_pDoc->m_pViewers->LinkViewer(viewer);
}

// The views are released with their windows (the next load destroys the chain).
void COVUpdateView::OnViewRecords() {
  if (m_pDoc == nullptr) m_pDoc = &m_document;
  if (!m_pDoc->HasHexFile()) {
    platform::MessageBox(kMsgNoRecordsToView, platform::Buttons::Ok);
    return;
  }
  auto* view = new OVRecView(*m_pDoc);
  view->Create();
  AddViewer(view);
}

void COVUpdateView::OnViewMemory() {
  if (m_pDoc == nullptr) m_pDoc = &m_document;
  if (!m_pDoc->HasHexFile()) {
    platform::MessageBox(kMsgNoMapToView, platform::Buttons::Ok);
    return;
  }
  // The document has said why (no memory for the map): no view without a map.
  if (!m_pDoc->CreateMemMapUnderProgress(this)) return;
  auto* view = new OVMemView(*m_pDoc);
  view->Create();
  AddViewer(view);
}
