#include "agent/qt/SystemEventSources.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace qtdesktop {

namespace {

constexpr int PowerLookMilliseconds = 5000;

bool SamePowerStatus(const PowerFacts& first, const PowerFacts& second) {
  return first.acStatus == second.acStatus && first.batteryFlags == second.batteryFlags &&
         first.batteryPercent == second.batteryPercent;
}

}  // namespace

SystemEventSources::SystemEventSources(Agent::DesktopEvents& events) : events_(events) {
  WatchScreens();
  WatchClock();
  WatchPower();
  devices_ = std::make_unique<UdevMonitor>(events_);
  QGuiApplication::instance()->installEventFilter(this);
}

SystemEventSources::~SystemEventSources() {
  clockNotifier_.reset();
  if (clockTimer_ >= 0) close(clockTimer_);
}

// ---- Screens: display and work-area changes ----

void SystemEventSources::WatchScreens() {
  for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    events_.DisplayChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { events_.DisplayChanged(); });
}

void SystemEventSources::WatchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { events_.DisplayChanged(); });
  connect(screen, &QScreen::availableGeometryChanged, this,
          [this] { events_.SettingChanged(WorkAreaSetting); });
}

// ---- Colours ----

bool SystemEventSources::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
    events_.SystemColorsChanged();
  return false;
}

// ---- Clock ----

// A timer set far ahead on the real-time clock that the kernel cancels whenever the clock is
// set: reading it then fails with ECANCELED.
void SystemEventSources::WatchClock() {
  clockTimer_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (clockTimer_ < 0) return;
  ArmClockTimer();
  clockNotifier_ = std::make_unique<QSocketNotifier>(clockTimer_, QSocketNotifier::Read);
  connect(clockNotifier_.get(), &QSocketNotifier::activated, this, [this] { ClockTimerReady(); });
}

void SystemEventSources::ArmClockTimer() {
  itimerspec farAhead{};
  farAhead.it_value.tv_sec = INT32_MAX;
  timerfd_settime(clockTimer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAhead, nullptr);
}

void SystemEventSources::ClockTimerReady() {
  uint64_t expirations = 0;
  bool clockSet = read(clockTimer_, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
  ArmClockTimer();
  if (clockSet) events_.TimeChanged();
}

// ---- Power ----

void SystemEventSources::WatchPower() {
  lastPower_ = ReadPowerSupply(PowerSupplyRoot());
  connect(&powerTimer_, &QTimer::timeout, this, [this] { LookAtPower(); });
  powerTimer_.start(PowerLookMilliseconds);
}

void SystemEventSources::LookAtPower() {
  PowerFacts now = ReadPowerSupply(PowerSupplyRoot());
  if (SamePowerStatus(now, lastPower_)) return;
  lastPower_ = now;
  events_.PowerStatusChanged();
}

}  // namespace qtdesktop
