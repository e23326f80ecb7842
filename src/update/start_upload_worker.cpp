/*
 * Runs the given worker on the document in a new thread at the given priority, and is true when a
 * thread started.
 */
#include "app/update_doc.h"
#include "update/upload_workers.h"

bool StartUploadWorker(COVUpdateDoc* doc, UploadWorker worker, platform::ThreadPriority priority) {
  return platform::StartWorkerThread([doc, worker] { worker(doc); }, priority, &doc->m_pWorker) != nullptr;
}
