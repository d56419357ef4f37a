// What the embedding program provides to the STATUS module: its event pump and message box.
#include <iostream>

#include "platform/Platform.h"
#include "status/STATUS.h"
#include "status/StatusInternal.h"

namespace STATUS {

namespace {

constexpr int DefaultPumpSleepMilliseconds = 50;

// Without a desktop there are no events to run; a short sleep keeps the waiting loop idle.
void SleepBriefly() {
  platform::CurrentHost().Sleep(DefaultPumpSleepMilliseconds);
}

int WriteToStandardError(const std::string& title, const std::string& text, int) {
  std::cerr << title << "\n" << text << "\n";
  return MessageBoxAnswerOk;
}

EventPump eventPump;
MessageBox messageBox;
bool waitsEnded = false;

}  // namespace

void SetEventPump(EventPump pump) {
  eventPump = std::move(pump);
}

void EndWaits() {
  waitsEnded = true;
}

void SetMessageBox(MessageBox box) {
  messageBox = std::move(box);
}

namespace internal {

void PumpEvents() {
  if (eventPump)
    eventPump();
  else
    SleepBriefly();
}

bool WaitsEnded() {
  return waitsEnded;
}

int ShowMessageBox(const std::string& title, const std::string& text, int style) {
  if (messageBox) return messageBox(title, text, style);
  return WriteToStandardError(title, text, style);
}

void ResetSeams() {
  eventPump = nullptr;
  messageBox = nullptr;
  waitsEnded = false;
}

}  // namespace internal

}  // namespace STATUS
