#pragma once
// The program with Override 02 on, so that View Records and View Memory show,
// and the viewers the form opened reachable through the document's chain.

#include <string>

#include "hex_writer.h"
#include "ui/mem_view.h"
#include "ui/rec_view.h"
#include "ui_fixture.h"

namespace uitest {

inline constexpr const char* kMsgActivateOverride02 =
    " Activate Override 02: Advanced Control Functions Available?\n\n WARNING: Do not use unless necessary!";
inline constexpr const char* kMsgSegmentNotUsed =
    "WARNING:\nThe specified segment is not used in the file.  \nThe segment will be displayed as erased.";

class ViewerTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    host.ExpectMessageBox(kMsgActivateOverride02, platform::Answer::Yes);
    ASSERT_TRUE(frame->ExecuteCommand(res::ID_OVERRIDE_02));
    host.ClearBoxes();
  }

  bool LoadPath(const std::string& path) { return app.OpenDocumentFile(path); }

  // The last viewer of the chain, as the type the test expects.
  template <class T>
  T* LastViewer() const {
    OVViewer* viewer = doc->m_pViewers;
    while (viewer != nullptr && viewer->m_pNextViewer != nullptr) viewer = viewer->m_pNextViewer;
    return dynamic_cast<T*>(viewer);
  }
  OVRecView* OpenRecordView() {
    Click(res::IDC_VIEW_RECORDS);
    return LastViewer<OVRecView>();
  }
  OVMemView* OpenMemoryView() {
    Click(res::IDC_VIEW_MEMORY);
    return LastViewer<OVMemView>();
  }
};

}  // namespace uitest
