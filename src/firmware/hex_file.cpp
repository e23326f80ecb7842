/*
 * Reads a record list from an archive node by node, numbering and linking each node through
 * thread-local state that carries the last node read and its number from one node to the next, and
 * frees the list without recursion. Serialize grows the list from the node it starts on until an
 * end-of-file record, telling the listener after each record. FindRecord walks back, then forward,
 * by number, and Append numbers a new tail after its node.
 */
#include "firmware/hex_file.h"

#include <algorithm>
#include <cstdint>

thread_local OVHexFile* OVHexFile::s_pLastRead = nullptr;
thread_local int32_t OVHexFile::s_nLastIndex = 0;

OVHexFile::~OVHexFile() {
  // Unlink before each node dies, so no destructor ever recurses.
  std::unique_ptr<OVHexFile> next = std::move(m_pNext);
  while (next) next = std::move(next->m_pNext);
}

void OVHexFile::Serialize(OVArchive& ar, OVLoadListener* listener) {
  OVHexFile* node = this;
  for (;;) {
    // A node already numbered (MarkFirst sets 1) keeps its number and link; a fresh node takes the
    // number after the last node read on this thread and links back to it.
    if (node->m_nIndex == 0) {
      node->m_nIndex = s_nLastIndex + 1;
      node->m_pPrev = s_pLastRead;
    }
    s_pLastRead = node;
    s_nLastIndex = node->m_nIndex;
    uint64_t line = 0;
    node->m_rec.Serialize(ar, &line);
    // A line beyond INT32_MAX is stored as INT32_MAX, so the field never wraps negative.
    node->m_nLine = static_cast<int32_t>(std::min<uint64_t>(line, INT32_MAX));
    if (listener != nullptr) listener->OnRecordLoaded(ar);
    if (node->m_rec.GetType() == kEndOfFileRecord) {
      if (listener != nullptr) listener->OnListComplete(s_nLastIndex);
      return;
    }
    node->m_pNext = std::make_unique<OVHexFile>();
    node = node->m_pNext.get();
  }
}

OVHexFile* OVHexFile::FindRecord(int32_t n) {
  OVHexFile* node = this;
  while (node != nullptr && n < node->m_nIndex) node = node->m_pPrev;
  while (node != nullptr && n > node->m_nIndex) node = node->m_pNext.get();
  return node;
}

OVHexFile* OVHexFile::GetRecordText(std::string& text) const {
  text = m_rec.FormatRecord();
  return m_pNext.get();
}

OVHexFile* OVHexFile::Append(std::unique_ptr<OVHexFile> node) {
  node->m_nIndex = m_nIndex + 1;
  node->m_pPrev = this;
  m_pNext = std::move(node);
  return m_pNext.get();
}
