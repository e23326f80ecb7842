/*
 * Checks record checksums over the primary and second image lists, each a chain walked through
 * GetNext. FirstBadRecord reports where the first failure lies, primary list first; TestList walks
 * one chain and fails on a bad checksum or a cancel.
 */
#include "app/doc_messages.h"
#include "app/update_doc.h"
#include "firmware/hex_file.h"
#include "platform/window/host.h"

namespace {
int32_t ListLength(const OVHexFile* first) {
  int32_t count = 0;
  for (const OVHexFile* node = first; node != nullptr; node = node->GetNext()) ++count;
  return count;
}
}  // namespace

std::optional<COVUpdateDoc::BadRecord> COVUpdateDoc::FirstBadRecord() const {
  for (const OVHexFile* first : {m_pHexFile.get(), m_pHexFile2.get()}) {
    for (const OVHexFile* node = first; node != nullptr; node = node->GetNext()) {
      if (!node->IsChecksumValid()) return BadRecord{first == m_pHexFile2.get(), node->m_nIndex, node->m_nLine};
    }
  }
  return std::nullopt;
}

bool COVUpdateDoc::TestHexFile(bool bShowProgress) { return TestList(m_pHexFile.get(), m_nRecords, bShowProgress); }

bool COVUpdateDoc::TestHexFile2(bool bShowProgress) {
  // The second image keeps no record count, so the chain is counted to size the progress bar.
  return TestList(m_pHexFile2.get(), ListLength(m_pHexFile2.get()), bShowProgress);
}

bool COVUpdateDoc::TestList(const OVHexFile* first, int32_t records, bool bShowProgress) {
  MainFormLink* form = bShowProgress ? m_pView : nullptr;
  // Without a form, or if BeginProgress fails, every record is still checked but no progress shows
  // and cancel is never read.
  const bool started = form != nullptr && form->BeginProgress(0, records, kCaptionTesting, 1);
  for (const OVHexFile* node = first; node != nullptr; node = node->GetNext()) {
    if (!node->IsChecksumValid()) {
      if (started) form->EndProgress();
      return false;
    }
    if (started) {
      form->StepProgress(std::string());
      if (form->m_bCancel) break;
    }
  }
  if (started) {
    form->EndProgress();
    if (form->m_bCancel) {
      platform::MessageBox(kMsgTestCancelled, platform::Buttons::Ok);
      return false;
    }
  }
  return true;
}
