/*
 * Stands in for the desktop in tests: each call from the logic is written to a journal and changes
 * a small model of the main window, the notice window, check boxes and the tray icon, while system
 * facts come from tables the test fills. Time is the test host's clock, which Clock turns into
 * milliseconds. Events go into two queues, pending_ for the next pass and timed_ for a due time.
 * RunFor advances the host clock in short steps and runs a pass after each one. A pass moves due
 * timed events to pending, delivers at most one notice timer tick, then runs the events that were
 * pending. Attach must come before anything that calls back into the logic, and EndProgram stops
 * all later passes.
 */
#include "agent/scripted/ScriptedDesktop.h"

#include <algorithm>

#include "agent/WindowLayouts.h"
#include "platform/testing/TestHost.h"

namespace Agent {

namespace {

// How far the clock moves between two passes of the idle event loop.
constexpr int64_t IdleStepMilliseconds = 10;

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Counts January and February as months 13 and 14 of the year before, so the leap day falls at
  // the end of a counted year. Tracing 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306,
  // dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds the 400-year era toward minus infinity, so that years before 0 still get a yearOfEra
  // from 0 to 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

ScriptedDesktop::ScriptedDesktop(platform::testing::TestHost& host) : host_(host) {}

int64_t ScriptedDesktop::Clock() const {
  const platform::LocalTime now = host_.Now();
  const int64_t days = DaysFromCivil(now.year, now.month, now.day);
  const int64_t seconds = ((days * 24 + now.hour) * 60 + now.minute) * 60 + now.second;
  // Sub-millisecond nanoseconds are truncated, so two readings within the same millisecond are
  // equal.
  return seconds * 1000 + now.nanosecond / 1'000'000;
}

// ---- What the test sets and does ----

void ScriptedDesktop::SetSystemProperty(SystemProperty property, std::optional<double> value) {
  if (value)
    properties_[property] = *value;
  else
    properties_.erase(property);
}

// Dereferences events_ without a check, so Attach must have run before any click or Logic call.
DesktopEvents& ScriptedDesktop::Logic() {
  return *events_;
}

void ScriptedDesktop::Post(Event event) {
  pending_.push_back(std::move(event));
}

void ScriptedDesktop::PostAfter(int64_t milliseconds, Event event) {
  // The due time is fixed from the clock when the event is posted. The event becomes pending at
  // the first pass whose clock has reached that time.
  timed_.push_back({Clock() + milliseconds, std::move(event)});
}

void ScriptedDesktop::RunFor(int64_t milliseconds) {
  // RunFor(25) advances 10, 10 and then 5 milliseconds, with a pass after each step; RunFor(0)
  // does nothing. The loop stops as soon as an event ends the program.
  for (int64_t passed = 0; passed < milliseconds && !ended_; passed += IdleStepMilliseconds) {
    host_.Advance(std::min(IdleStepMilliseconds, milliseconds - passed));
    RunPendingEvents();
  }
}

void ScriptedDesktop::ClickButton(Control button) {
  Record("Click " + std::string(ControlDesign(button).name));
  Logic().ButtonClicked(button);
}

// A click ticks a clear or greyed box and clears a ticked one.
void ScriptedDesktop::ClickCheckBox(Control checkBox) {
  // A box never set reads as 0 here, and operator[] stores it, so the first click always ticks it.
  const int value = checkBoxes_[checkBox] == 1 ? 0 : 1;
  checkBoxes_[checkBox] = value;
  Record("Click " + std::string(ControlDesign(checkBox).name));
  // The logic is told only after the desktop's own value has changed, so a read of CheckBoxValue
  // inside the handler sees the new state.
  Logic().CheckBoxClicked(checkBox, value);
}

int ScriptedDesktop::CountInJournal(const std::string& line) const {
  // Counts whole-line exact matches only, so "Beep" does not match a line such as "Beeper".
  return static_cast<int>(std::count(journal_.begin(), journal_.end(), line));
}

// ---- Main window ----

void ScriptedDesktop::CreateMainWindow(const MainWindowLayout& layout) {
  layout_ = &layout;
  Record("CreateMainWindow");
}

// Only the first showing is a resize; showing a hidden window again is not.
void ScriptedDesktop::ShowMainWindow() {
  Record("ShowMainWindow");
  mainVisible_ = true;
  if (mainEverShown_) return;
  mainEverShown_ = true;
  Record("Resized");
  // Called directly rather than posted, so the logic's resize handler runs inside ShowMainWindow.
  events_->MainWindowResized();
}

void ScriptedDesktop::HideMainWindow() {
  Record("HideMainWindow");
  mainVisible_ = false;
}

void ScriptedDesktop::SetMainWindowState(WindowState state) {
  // The request is journaled even when it changes nothing. Only a real change of state adds
  // "Resized" and calls the handler.
  Record("SetMainWindowState " + std::to_string(static_cast<int>(state)));
  if (state == mainState_) return;
  mainState_ = state;
  Record("Resized");
  events_->MainWindowResized();
}

void ScriptedDesktop::FocusMainWindow() {
  Record("FocusMainWindow");
  ++focusCount_;
}

void ScriptedDesktop::UnloadMainWindow() {
  Record("UnloadMainWindow");
  mainUnloaded_ = true;
  mainVisible_ = false;
}

int ScriptedDesktop::CheckBoxValue(Control checkBox) {
  const auto found = checkBoxes_.find(checkBox);
  // Looks the box up without inserting it, unlike ClickCheckBox.
  return found == checkBoxes_.end() ? 0 : found->second;
}

void ScriptedDesktop::SetCheckBoxValue(Control checkBox, int value) {
  // Unlike ClickCheckBox, this does not notify the logic.
  Record("SetCheckBox " + std::string(ControlDesign(checkBox).name) + " " + std::to_string(value));
  checkBoxes_[checkBox] = value;
}

// ---- Notification window ----

void ScriptedDesktop::LoadNoticeWindow(const NoticeLayout& layout) {
  Record("LoadNotice");
  noticeLoaded_ = true;
  noticeVisible_ = false;
  noticeText_ = std::string(layout.message.text);
  // Loading stops the timer; it ticks only after SetNoticeTimerInterval with a positive interval.
  timerInterval_ = 0;
}

void ScriptedDesktop::UnloadNoticeWindow() {
  Record("UnloadNotice");
  // Closes the record of a notice still on screen as hidden rather than replaced, before the
  // window is gone.
  if (noticeVisible_) EndShowingNotice(false);
  noticeVisible_ = false;
  noticeLoaded_ = false;
  noticeUnloadedOnce_ = true;
  timerInterval_ = 0;
}

void ScriptedDesktop::ShowNoticeWindow() {
  Record("ShowNotice " + noticeText_);
  // Showing over a visible notice closes the earlier record as replaced, so each showing has its
  // own NoticeRecord.
  if (noticeVisible_) EndShowingNotice(true);
  noticeVisible_ = true;
  NoticeRecord record;
  record.text = noticeText_;
  record.shownAt = Clock();
  notices_.push_back(record);
  // The callback runs after the record is pushed, so it can already see the new notice in
  // Notices().
  if (onNoticeShown_) onNoticeShown_(noticeText_);
}

void ScriptedDesktop::HideNoticeWindow() {
  Record("HideNotice");
  if (noticeVisible_) EndShowingNotice(false);
  noticeVisible_ = false;
}

void ScriptedDesktop::EndShowingNotice(bool replaced) {
  // Only the latest record is closed, because at most one notice is on screen at a time.
  if (notices_.empty()) return;
  notices_.back().endedAt = Clock();
  notices_.back().replaced = replaced;
}

void ScriptedDesktop::SetNoticeText(const std::string& text) {
  noticeText_ = text;
}

void ScriptedDesktop::SetNoticeTimerInterval(int milliseconds) {
  Record("NoticeTimer " + std::to_string(milliseconds));
  timerInterval_ = milliseconds;
  // The first tick falls one interval from now. An interval of 0 or less stops ticks, because
  // DeliverTimerTick ignores it.
  timerDueAt_ = Clock() + milliseconds;
}

// ---- Events ----

// A pass delivers a due timer tick, then the events pending when it began; events posted
// meanwhile wait for the next pass, as they would in a real queue.
void ScriptedDesktop::RunPendingEvents() {
  if (ended_) return;
  MoveDueEventsToPending();
  DeliverTimerTick();
  // The count is taken first, so events posted during the pass wait for the next one. The
  // emptiness check stops the loop if a delivered event runs a nested pass that drains the queue.
  for (size_t count = pending_.size(); count > 0 && !pending_.empty(); --count) {
    Event event = std::move(pending_.front());
    pending_.pop_front();
    event(*events_);
  }
}

void ScriptedDesktop::RequestUnload() {
  Record("RequestUnload");
  // Posted rather than delivered, so the unload handler runs only when events are next run.
  Post([](DesktopEvents& logic) { logic.MainWindowUnloadRequested(); });
}

void ScriptedDesktop::StartSystemEvents() {
  Record("StartSystemEvents");
  systemEventsOn_ = true;
}

void ScriptedDesktop::StopSystemEvents() {
  Record("StopSystemEvents");
  systemEventsOn_ = false;
}

void ScriptedDesktop::MoveDueEventsToPending() {
  const int64_t now = Clock();
  // stable_partition keeps events not yet due at the front and moves due ones (dueAt <= now) to
  // the back, each group in posting order, so due events reach pending_ in the order they were
  // posted.
  auto due = std::stable_partition(timed_.begin(), timed_.end(),
                                   [now](const TimedEvent& timed) { return timed.dueAt > now; });
  for (auto event = due; event != timed_.end(); ++event)
    pending_.push_back(std::move(event->event));
  timed_.erase(due, timed_.end());
}

// Ticks that fell due while nobody ran events come as one, like the timer messages of a desktop.
void ScriptedDesktop::DeliverTimerTick() {
  if (!noticeLoaded_ || timerInterval_ <= 0) return;
  const int64_t now = Clock();
  if (now < timerDueAt_) return;
  while (timerDueAt_ <= now) timerDueAt_ += timerInterval_;
  Record("NoticeTimerTick");
  events_->NoticeTimerTicked();
}

MessageBoxAnswer ScriptedDesktop::ShowMessageBox(const MessageBoxRequest& request) {
  Record("MessageBox " + request.title);
  messageBoxes_.push_back(request);
  // The hook runs before the answer is chosen, while the box is counted as open.
  if (onMessageBox_) onMessageBox_();
  // Queued answers are used first in first out. When none is left, the request's default button is
  // the answer.
  if (answers_.empty()) return request.defaultButton;
  const MessageBoxAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedDesktop::Beep() {
  Record("Beep");
  ++beeps_;
  if (onBeep_) onBeep_();
}

// Adding an icon that shows, or deleting one that does not, fails like the shell's call.
bool ScriptedDesktop::NotifyIcon(int operation, const Declarations::NotifyIconData& record) {
  bool succeeded = false;
  if (operation == Declarations::NotifyIconAdd) {
    // A second add while the icon shows fails and leaves the state alone.
    succeeded = trayAvailable_ && !trayIconShowing_;
    if (succeeded) trayIconShowing_ = true;
  } else if (operation == Declarations::NotifyIconDelete) {
    succeeded = trayIconShowing_;
    // Delete always leaves no icon, even when it fails.
    trayIconShowing_ = false;
  } else if (operation == Declarations::NotifyIconModify) {
    succeeded = trayIconShowing_;
  }
  // Operations other than add, delete and modify are recorded as failed and change nothing.
  Record("NotifyIcon " + std::to_string(operation) + (succeeded ? " ok" : " failed"));
  trayCalls_.push_back({operation, record, succeeded});
  return succeeded;
}

std::optional<double> ScriptedDesktop::ReadSystemProperty(SystemProperty property) {
  const auto found = properties_.find(property);
  // Properties cleared with a nullopt value are erased, so they read as absent here.
  if (found == properties_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ScriptedDesktop::ScreenFont(int index) {
  // An index out of range gives nothing. An entry in range may itself be empty, which stands for a
  // name that cannot be read.
  if (index < 0 || index >= static_cast<int>(fonts_.size())) return std::nullopt;
  return fonts_[index];
}

void ScriptedDesktop::EndProgram() {
  Record("EndProgram");
  // From here on, RunFor and RunPendingEvents deliver nothing more.
  ended_ = true;
}

}  // namespace Agent
