// Turns SIGINT, SIGTERM and SIGHUP (the terminal or the session went away) into a call on the Qt
// event loop. The handler only writes a byte into a pipe; the loop reads it and runs the callback,
// where Qt and the agent may be used safely.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace qtdesktop {

class SignalWatcher {
 public:
  // Installs the handlers; terminate runs on the event loop for every signal received.
  explicit SignalWatcher(std::function<void()> terminate);
  ~SignalWatcher();  // restores the default handlers
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

 private:
  void Drain();

  std::function<void()> terminate_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qtdesktop
