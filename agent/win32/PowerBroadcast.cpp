#include "agent/win32/PowerBroadcast.h"

#include "platform/win32/WindowsApi.h"

namespace win32desktop {

// Passes each power event to the logic and keeps it as previousEvent_, so a suspend resumption
// that follows straight after an automatic one is not reported twice.
intptr_t PowerBroadcast::Deliver(uintptr_t event, Agent::DesktopEvents& events) {
  const uintptr_t previous = previousEvent_;
  previousEvent_ = event;
  switch (event) {
    case PBT_APMQUERYSUSPEND: {
      int16_t refusal = 0;
      events.SuspendRequested(refusal);
      // The logic refuses by setting refusal to non-zero, which denies the query.
      return refusal != 0 ? BROADCAST_QUERY_DENY : TRUE;
    }
    case PBT_APMSUSPEND:
      events.Suspending();
      break;
    case PBT_APMRESUMESUSPEND:
      if (previous != PBT_APMRESUMEAUTOMATIC) events.Resumed();
      break;
    case PBT_APMRESUMEAUTOMATIC:
    case PBT_APMRESUMECRITICAL:
      events.Resumed();
      break;
    case PBT_APMPOWERSTATUSCHANGE:
      events.PowerStatusChanged();
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace win32desktop
