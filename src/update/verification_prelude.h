#pragma once
// The device worker's verification prelude on its own, so it can be driven
// without a whole pass before it.

namespace upload {

class UploadSession;

// After the restart: 0x1C, the device's information packet read (the 16-byte
// block kept when it arrived whole) and 0xFA. False when the device is gone.
bool VerificationPrelude(UploadSession& session);

}  // namespace upload
