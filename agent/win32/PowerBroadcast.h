// Power messages of the window procedure (WM_POWERBROADCAST) in the agent's terms: a request to
// suspend (answered with a refusal when the logic refuses), the suspension, the resumption and a
// change of the power status. Other power messages are left alone.
#pragma once

#include <cstdint>

#include "agent/Desktop.h"

namespace win32desktop {

class PowerBroadcast {
 public:
  // Delivers the power event numbered event (wParam) and returns the window procedure's answer:
  // BROADCAST_QUERY_DENY for a refused suspension, TRUE otherwise.
  intptr_t Deliver(uintptr_t event, Agent::DesktopEvents& events);

 private:
  // The system announces a resumption that a user started twice, as "automatic" and then as
  // "suspend": the agent hears of it once.
  uintptr_t previousEvent_ = UINTPTR_MAX;
};

}  // namespace win32desktop
