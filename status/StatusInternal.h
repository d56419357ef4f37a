// Internals of the STATUS module, shared between its own sources only.
#pragma once

#include <string>

namespace STATUS::internal {

// Writes one line to "STATUS.log" while StatusLogOn.
void Log(const std::string& text);

// Runs LocateStatusDatabank while StatusDatabankPath is empty.
void LocateWhenNeeded();

// The key of one of app's entries: app, one blank and the word (app kept exactly as passed).
std::string EntryKey(const std::string& app, const std::string& word);

// "True" or "False", as the log lines print a Boolean.
std::string TruthText(bool value);

// Runs the embedding program's event pump once.
void PumpEvents();
// True once EndWaits was called: a wait returns instead of going on.
bool WaitsEnded();
// Shows the embedding program's message box and returns the answer.
int ShowMessageBox(const std::string& title, const std::string& text, int style);

// Parts of ResetForTests kept beside the state they reset.
void ResetSeams();
void ResetLocalID();

}  // namespace STATUS::internal
