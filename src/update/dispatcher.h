#pragma once
// The update dispatcher behind the device buttons and the command line's
// `update`: RunUpdate, the modes it dispatches to and how it ended.

#include <string_view>

#include "app/update_result.h"

class COVUpdateDoc;

// The modes of the five device buttons.
inline constexpr int kModeUnformatted = 0;
inline constexpr int kModeMatrix = 1;
inline constexpr int kModeConsole = 2;
inline constexpr int kModeDevice = 3;
inline constexpr int kModeDeviceInformation = 4;

// Runs the operation of one device button on the document, asking the two
// questions first. Only the low 8 bits of mode count; a mode with no row below
// is not supported. Its result is kept in doc.m_nLastResult.
void RunUpdate(COVUpdateDoc& doc, int mode);
// RunUpdate's first steps, for a run of several devices that takes them once
// for all: true (the refusal shown) when the file fails its checksum test ...
bool RefusesBadFile(COVUpdateDoc& doc);
// ... and the disclaimer and the configuration warning: false when declined,
// else the controls are held.
bool BeginDeviceOperation(COVUpdateDoc& doc);

// The modes' runners, each after the questions were answered: every path that
// starts no worker records its result and gives the controls back.
void RunUnformattedSend(COVUpdateDoc& doc);         // update_modes.cpp
void RunConsoleUpdate(COVUpdateDoc& doc);           // update_modes.cpp
void RunDeviceUpdate(COVUpdateDoc& doc);            // update_modes.cpp, with its decision table
void RunCheckDeviceInformation(COVUpdateDoc& doc);  // dispatcher.cpp
void RunUnsupportedMode(COVUpdateDoc& doc);         // dispatcher.cpp

struct UpdateMode {
  int number;
  const char* commandName;  // `update --mode NAME`; none for a mode that command does not run
  void (*run)(COVUpdateDoc& doc);
  bool sendsFile;   // refuses a file with a bad record before the questions
  bool handshakes;  // starts from nothing known about the device
};

inline constexpr UpdateMode kUpdateModes[] = {
    {kModeUnformatted, "unformatted", RunUnformattedSend, true, false},
    {kModeMatrix, "matrix", RunUnsupportedMode, false, false},
    {kModeConsole, "console", RunConsoleUpdate, true, true},
    {kModeDevice, "device", RunDeviceUpdate, true, true},
    {kModeDeviceInformation, nullptr, RunCheckDeviceInformation, false, true},
};

// The row of a mode number, or of an `update --mode` name; none when no row has it.
const UpdateMode* FindUpdateMode(int number);
const UpdateMode* FindUpdateMode(std::string_view commandName);
