#include "agent/win32/SystemMessages.h"

#include "agent/win32/DeviceBroadcast.h"
#include "platform/win32/WindowsApi.h"

namespace win32desktop {

std::optional<intptr_t> SystemMessages::Handle(unsigned message, uintptr_t wParam,
                                               intptr_t lParam) {
  if (!delivering_) return std::nullopt;
  switch (message) {
    case WM_DEVICECHANGE:
      if (auto event = TranslateDeviceChange(wParam, reinterpret_cast<const void*>(lParam)))
        DeliverDeviceEvent(*event, events_);
      // Granted: the agent never stands in the way of a device or configuration change.
      return TRUE;
    case WM_POWERBROADCAST:
      return power_.Deliver(wParam, events_);
    case WM_SETTINGCHANGE:
      // The setting's number as the system passes it; 0 for changes named only by a text.
      events_.SettingChanged(static_cast<int16_t>(wParam));
      return 0;
    case WM_SYSCOLORCHANGE:
      events_.SystemColorsChanged();
      return 0;
    case WM_TIMECHANGE:
      events_.TimeChanged();
      return 0;
    case WM_DISPLAYCHANGE:
      events_.DisplayChanged();
      return 0;
    case WM_DEVMODECHANGE:
      events_.DeviceModeChanged();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace win32desktop
