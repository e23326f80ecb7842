/*
 * Turns the form's update, file, port and load controls back on and redraws; without a form,
 * nothing happens.
 */
#include "app/update_doc.h"

void COVUpdateDoc::GiveControlsBack() {
  if (m_pView == nullptr) return;
  m_pView->EnableUpdateButtons(true);
  m_pView->EnableFileButtons(true);
  m_pView->EnableActivatePort(true);
  m_pView->EnableLoadHex(true);
  m_pView->Refresh();
}
