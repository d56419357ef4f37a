// Making sure an installed application runs: start it and wait until it registers itself.
#include <cmath>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "status/STATUS.h"
#include "status/StatusInternal.h"

namespace STATUS {

namespace {

double SecondsSinceMidnight() {
  return platform::Now().SecondsSinceMidnight();
}

// Lets window events run until a second has passed since the whole second the clock stood nearest
// to. The length is taken from the local clock once and then measured on the monotonic clock, so
// midnight, daylight saving or a clock set by the user neither cut the pass short nor stretch it.
// A program that is ending ends the pass as well.
void RunEventsForAboutOneSecond() {
  double now = SecondsSinceMidnight();
  double mark = Forms::RoundHalfEven(now);
  auto passMilliseconds = static_cast<int64_t>(std::lround((mark + 1 - now) * 1000));
  int64_t start = platform::MonotonicMilliseconds();
  while (!internal::WaitsEnded() && platform::MonotonicMilliseconds() - start < passMilliseconds)
    internal::PumpEvents();
}

// One pass about every second: the started application writes its running entry itself, so the
// cached value is dropped before each check. False when the bound passed first.
bool WaitForRegistration(const std::string& app) {
  internal::Log(" App not yet running, waiting...");
  for (int pass = 0; pass < EnsureRunningLimitSeconds; ++pass) {
    if (internal::WaitsEnded()) return false;
    std::string runningKey = internal::EntryKey(app, "running");
    Data::ForgetCached(runningKey);
    RunEventsForAboutOneSecond();
    if (IsRunning(app)) return true;
  }
  internal::Log(" App did not register within " + std::to_string(EnsureRunningLimitSeconds) +
                " seconds, stopped waiting");
  return false;
}

bool StartAndWait(const std::string& app, int32_t windowState) {
  internal::Log(" App found not to be running");
  RunApplication(app, windowState);
  return IsRunning(app) || WaitForRegistration(app);
}

}  // namespace

void EnsureRunning(const std::string& app, int32_t windowState) {
  internal::LocateWhenNeeded();
  internal::Log("Supposed to make sure [" + app + "] is running...");
  if (!IsInstalled(app)) {
    internal::Log(" App not installed");
    return;
  }
  if (IsRunning(app) || StartAndWait(app, windowState)) internal::Log(" App now running!");
}

}  // namespace STATUS
