/*
 * Builds the memory map of the primary or second image on first request and keeps it after. A
 * build that does not complete is dropped after an out-of-memory message, leaving the map empty so
 * a later call tries again.
 */
#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "firmware/mem_map.h"
#include "platform/window/host.h"

namespace {
bool BuildMap(std::unique_ptr<OVMemMap>& map, const OVHexFile* list, MainFormLink* form) {
  if (map) return true;
  auto built = std::make_unique<OVMemMap>(list, form);
  if (!built->IsComplete()) {
    platform::MessageBox(kMsgOutOfMemory, platform::Buttons::Ok);
    return false;
  }
  map = std::move(built);
  return true;
}
}  // namespace

bool COVUpdateDoc::CreateMemMap(MainFormLink* form) { return BuildMap(m_pMemMap, m_pHexFile.get(), form); }

bool COVUpdateDoc::CreateMemMap2(MainFormLink* form) { return BuildMap(m_pMemMap2, m_pHexFile2.get(), form); }

bool COVUpdateDoc::CreateMemMapUnderProgress(MainFormLink* form, bool second) {
  // Checked first so an existing map shows no progress bar.
  if ((second ? m_pMemMap2 : m_pMemMap) != nullptr) return true;
  if (form != nullptr) form->BeginProgress(1, m_nRecords, kCaptionCreatingMap, 1);
  const bool built = second ? CreateMemMap2(form) : CreateMemMap(form);
  if (form != nullptr) form->EndProgress();
  return built;
}
