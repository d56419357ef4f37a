/*
 * Forwards the desktop's system events to Agent::DesktopEvents. The sources are Qt's screen
 * signals, the application's palette change caught by an event filter, a clock-set watch read
 * through a socket notifier, and power-supply checks driven by device reports or a timer, plus the
 * udev, logind and settings sources. Every forwarding lambda tests events_, which Stop clears, so
 * signals that still arrive after Stop deliver nothing. The UdevMonitor is made before WatchPower,
 * which asks whether it listens.
 */
#include "agent/qt/SystemEventSources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

namespace qtdesktop {

namespace {

// Interval of the power-supply poll, used only when device reports cannot be relied on.
constexpr int PowerLookMilliseconds = 5000;

}  // namespace

SystemEventSources::SystemEventSources(Agent::DesktopEvents& events) : events_(&events) {
  WatchScreens();
  WatchClock();
  // Power-supply reports from udev call LookAtPower, which compares against lastPower_ as set by
  // WatchPower.
  devices_ = std::make_unique<UdevMonitor>(events, [this] { LookAtPower(); });
  WatchPower();
  sleep_ = std::make_unique<LogindEvents>(events);
  settings_ = std::make_unique<DesktopSettings>(events);
  // The filter sees every event sent to any object; eventFilter keeps only the palette change.
  QGuiApplication::instance()->installEventFilter(this);
}

SystemEventSources::~SystemEventSources() {
  // Releases the notifier on clock_'s descriptor at the start of destruction, before any member is
  // destroyed.
  clockNotifier_.reset();
}

// events_ is cleared first, so any callback that still fires during the remaining steps finds
// nothing to deliver to.
void SystemEventSources::Stop() {
  events_ = nullptr;
  powerTimer_.stop();
  if (clockNotifier_) clockNotifier_->setEnabled(false);
  devices_->Stop();
  sleep_->Stop();
  settings_->Stop();
}

// ---- Screens: display and work-area changes ----

void SystemEventSources::WatchScreens() {
  for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
  // A new screen gets its own connections before its arrival is reported.
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    if (events_) events_->DisplayChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
    if (events_) events_->DisplayChanged();
  });
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] {
    if (events_) events_->DisplayChanged();
  });
}

// A change of size, density or refresh rate reports DisplayChanged; a change of the available
// geometry reports the work-area setting instead.
void SystemEventSources::WatchScreen(QScreen* screen) {
  // A display change is any change of size, density or refresh rate.
  for (auto signal : {&QScreen::logicalDotsPerInchChanged, &QScreen::physicalDotsPerInchChanged})
    connect(screen, signal, this, [this] {
      if (events_) events_->DisplayChanged();
    });
  connect(screen, &QScreen::geometryChanged, this, [this] {
    if (events_) events_->DisplayChanged();
  });
  connect(screen, &QScreen::refreshRateChanged, this, [this] {
    if (events_) events_->DisplayChanged();
  });
  connect(screen, &QScreen::availableGeometryChanged, this, [this] {
    if (events_) events_->SettingChanged(WorkAreaSetting);
  });
}

// ---- Colours ----

bool SystemEventSources::eventFilter(QObject* watched, QEvent* event) {
  // Returns false in every case, so the event still reaches the application.
  if (events_ && watched == QGuiApplication::instance() &&
      event->type() == QEvent::ApplicationPaletteChange)
    events_->SystemColorsChanged();
  return false;
}

// ---- Clock ----

void SystemEventSources::WatchClock() {
  // A negative descriptor means the watch could not be made; no notifier is created and this
  // source reports no time change.
  if (clock_.Descriptor() < 0) return;
  clockNotifier_ = std::make_unique<QSocketNotifier>(clock_.Descriptor(), QSocketNotifier::Read);
  connect(clockNotifier_.get(), &QSocketNotifier::activated, this, [this] {
    // The notifier only wakes the loop; ClockWasSet decides whether the clock really was set.
    if (clock_.ClockWasSet() && events_) events_->TimeChanged();
  });
}

// ---- Power ----

// The kernel reports changes of its power supplies as device events; where none can be heard,
// or the facts come from another folder (KELO_POWER_SUPPLY_ROOT), the folder is looked at every
// five seconds instead.
void SystemEventSources::WatchPower() {
  lastPower_ = ReadPowerSupply(PowerSupplyRoot());
  // Polling is skipped only when udev listens and the folder is the kernel's own; for example, a
  // folder set through KELO_POWER_SUPPLY_ROOT is polled even while udev listens.
  if (devices_->Listening() && PowerSupplyRoot() == KernelPowerSupplyRoot) return;
  connect(&powerTimer_, &QTimer::timeout, this, [this] { LookAtPower(); });
  powerTimer_.start(PowerLookMilliseconds);
}

void SystemEventSources::LookAtPower() {
  PowerFacts now = ReadPowerSupply(PowerSupplyRoot());
  // Unchanged facts report nothing; storing them makes repeated device reports of the same state
  // silent.
  if (!PowerStatusChanged(lastPower_, now)) return;
  lastPower_ = now;
  if (events_) events_->PowerStatusChanged();
}

}  // namespace qtdesktop
