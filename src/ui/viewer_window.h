#pragma once
// What the record and memory views share: a modeless window in the document's
// viewer chain that is released with its window, and tool tips from the string
// table while the document has them switched on.

#include <optional>
#include <string>

#include "core/viewer.h"
#include "platform/window/window.h"

class COVUpdateDoc;

// The string table's tip for a control; none for the static texts and id 0.
std::optional<std::string> ControlToolTip(int id);

class OVViewerWindow : public platform::Window, public OVViewer {
 public:
  OVViewerWindow(int templateId, COVUpdateDoc& doc);

  // Hides this view, destroys the viewers after it, then itself (the object is released).
  void DestroyWindow() override;

  COVUpdateDoc* m_pDoc;
};
