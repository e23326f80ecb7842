/*
 * Texts given to TellOperationEnd keep their line breaks only in the box. The log and the status
 * caption get each break, with its surrounding blanks, as one blank.
 */
#pragma once
// Texts of the handshake, the dispatcher and the serial number, shared by the
// document, the dialogs and the command line.

inline constexpr const char* kCaptionAttempting = "Attempting to communicate with Talvex Unit...";
inline constexpr const char* kTextCommunicationEstablished = "Communication Established";
inline constexpr const char* kLogCommunicationEstablished = "Communication established with Talvex Unit.";

inline constexpr const char* kMsgNotEnoughBytes = "Read Error: Not enough bytes received.";
inline constexpr const char* kMsgMissingParameters = "Read Error: Missing Parameters";
inline constexpr const char* kMsgChecksumIncorrect = "Read Error: Checksum incorrect.";

inline constexpr const char* kMsgLicenseQuestion = "\n\n\nDo you agree to the license agreement?";
inline constexpr const char* kMsgConfigurationWarning =
    "Make sure that you write down your configuration information(PC names, user names, settings, etc) because the "
    "update process will destroy that information.  You will need to reenter it manually after the update process.  "
    "Press OK to continue with the update process, or Cancel to terminate without updating.";
// Shown with the Information icon when the handshake is declined or the device was not accepted.
inline constexpr const char* kMsgUpdateCancelled = "Update has been cancelled";
inline constexpr const char* kMsgNotSupported = "This mode is not currently supported";
// In the log this becomes "Connection error! Please reset power and try again!", with the trailing
// break and blank dropped.
inline constexpr const char* kMsgConnectionError = "Connection error!\n Please reset power and try again!\n ";
// The double blank stays in the log line, since OneLine only collapses blanks around breaks.
inline constexpr const char* kMsg64kSystem = "Your device is  64k system !\n ";
inline constexpr const char* kMsgSerialProgrammed = "Serial Number Sucessfully Programmed.";

// Shown when fewer than all the block's bytes were written; no log line follows.
inline constexpr const char* kMsgSerialWriteError = "Write Error: Unable to send Serial Number.";
// Heads failures given in the second answer. A zero or silent answer appends kSerialNoResponse
// here, while the log gets kLogSerialError followed by kLogSerialNoResponse.
inline constexpr const char* kMsgSerialSetError = "Error Setting Serial Number:\n\nError Code: ";
// Heads the bad-checksum code's name, and the InvalidResponse text for any unexpected answer byte.
inline constexpr const char* kMsgSerialSendError = "Error Sending Serial Number:\n\nError Code: ";
// The log prefix for serial number failures, as in "SN Error -- No Response".
inline constexpr const char* kLogSerialError = "SN Error -- ";
inline constexpr const char* kSerialNoResponse = "None(No Response)";
inline constexpr const char* kLogSerialNoResponse = "No Response";

inline constexpr const char* kMsgOverride01Cancelled = "Override 01 Cancelled: Serial Number Entry Required";
inline constexpr const char* kMsgOverride01Question =
    " Activate Override 01: Serial Number Entry Optional?\n\n WARNING: Do not use unless necessary!";

// The caption of the progress run StartWorker begins, counted up to the mode's range.
inline constexpr const char* kCaptionSending = "Sending OVHex File...";
// Refused when the file has segment FE and the device is a 64k system. The check comes after the
// device block has been written into segment FE.
inline constexpr const char* kMsg128kTo64k =
    "You are trying to download 128k software to 64k system .\n Please check the software version !\n";
// Refused when the file lacks segment FE and the device has m_bDeviceVOV set.
inline constexpr const char* kMsg64kTo128k =
    "You are trying to download 64k software to 128k system .\n Please check the software version !\n";

// A file with a bad record, refused before the disclaimer (printf format: the
// record's number in its list, its file line).
inline constexpr const char* kMsgBadFileFormat =
    "The file failed its checksum test and cannot be sent to a device.\n\nFirst bad record: %d, line %d of the file.";

// Files the device could not take whole: refused before the first frame.
inline constexpr const char* kMsgNoFileToSend = "There is no OVHex file loaded to send.";
// Refused on the paths that send a second image when no second file is loaded.
inline constexpr const char* kMsgNoSecondImage =
    "The loaded file has no second image, which the update of this device needs.\n Please check the software "
    "version !\n";
// Checked only on the low-segment path for a device without m_bDeviceZZZ.
inline constexpr const char* kMsgNoDataForDevice =
    "The loaded file holds no data for this device: it has no segment 00.\n Please check the software version !\n";
// Refused when the top segment is above the path's last segment or holds no data.
inline constexpr const char* kMsgTopSegmentOutOfReach =
    "The loaded file's data reach beyond the segments this device takes, or its top segment holds no data.\n "
    "Please check the software version !\n";
inline constexpr const char* kMsgNoSegmentFF =
    "The loaded file has segment FE but no segment FF.\n Please check the software version !\n";
// Shown through Refuse after the progress run is ended, when no thread could be started.
inline constexpr const char* kMsgWorkerNotStarted =
    "The transfer could not be started: the system refused to start its thread.  Please try again.";
