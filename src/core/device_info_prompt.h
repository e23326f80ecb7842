#pragma once
// The device information dialog as the handshake sees it. The dialog itself is
// window logic above the document; the program installs its prompt in the
// document (m_pDeviceInfoPrompt) so that the handshake can show it.

class COVUpdateDoc;

class DeviceInfoPrompt {
 public:
  virtual ~DeviceInfoPrompt() = default;
  // Shows the dialog for the document's device modally; true when the operator
  // confirmed it (the dialog has then stored the serial number in the document).
  virtual bool ShowDeviceInformation(COVUpdateDoc& doc) = 0;
};
