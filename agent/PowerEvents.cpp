// The power handlers: they record the machine's sleep and power changes and hold the system's
// pulse override at 5000 while the machine sleeps.
#include "agent/Window.h"
#include "databank/Data.h"
#include "platform/Forms.h"
#include "status/STATUS.h"

namespace Agent {

namespace {

// The pulse override of the STATUS databank; "Pulse" itself belongs to GetPulse.
const std::string PulseOverrideKey = "Kelo Pulse";
constexpr int32_t SleepingPulse = 5000;
// A pulse of 1 asks that the machine stay awake.
constexpr int32_t StayAwakePulse = 1;

}  // namespace

void Window::SuspendRequested(int16_t& refusal) {
  Notice("Suspending...", 0);
  BeepIfTicked();
  Stamp("System about to suspend TDS");
  Data::Set(settingsPath_, "Pre-suspend pulse", Forms::IntegerText(STATUS::GetPulse()));
  Data::Set(STATUS::StatusDatabankPath(), PulseOverrideKey, Forms::IntegerText(SleepingPulse));
  refusal = STATUS::GetPulse() == StayAwakePulse ? -1 : 0;
  // An allowed suspension keeps its notice until the suspending event hides it.
  if (refusal != 0) superSplash_.Hide();
}

// Read from the STATUS databank directly: GetPulse would log every look and seed a missing pulse.
bool Window::SuspensionWouldBeRefused() {
  const double pulse =
      Forms::LeadingNumber(Data::Query(STATUS::StatusDatabankPath(), std::string("Pulse")));
  return Forms::RoundHalfEven(pulse) == StayAwakePulse;
}

void Window::Suspending() {
  BeepIfTicked();
  Data::Set(sysInfoPath_, "System power mode", "Suspended");
  superSplash_.Hide();
}

void Window::Resumed() {
  BeepIfTicked();
  Data::Set(sysInfoPath_, "System power mode", "Normal");
  Data::Set(STATUS::StatusDatabankPath(), PulseOverrideKey,
            Data::Query(settingsPath_, "Pre-suspend pulse"));
  Notice("Resuming operation", 5);
}

void Window::PowerStatusChanged() {
  BeepIfTicked();
  Stamp("SysPowerStatus last changed TDS");
  if (STATUS::GetPulse() == SleepingPulse)
    Data::Set(STATUS::StatusDatabankPath(), PulseOverrideKey,
              Data::Query(settingsPath_, "Pre-suspend pulse"));
  Notice("Power status change detected", 3);
}

}  // namespace Agent
