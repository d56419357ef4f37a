/*
 * Turns SIGINT, SIGTERM and SIGHUP into a callback on the Qt event loop through a pipe. The
 * handler writes one byte into the write end, a QSocketNotifier on the read end wakes the loop,
 * and Drain empties the pipe and calls terminate_ once. Several signals that arrive before the
 * loop wakes give one call.
 */
#include "agent/qt/SignalWatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace qtdesktop {

namespace {

// The pipe is process-wide because a signal handler can reach nothing else.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  // errno is saved and restored so the code the signal interrupted does not see it changed by the
  // write.
  int savedError = errno;
  char byte = 1;
  // The pipe is non-blocking, so a full pipe makes the write fail instead of stalling the handler;
  // the bytes already waiting still wake the loop.
  [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedError;
}

void SetHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

SignalWatcher::SignalWatcher(std::function<void()> terminate) : terminate_(std::move(terminate)) {
  // If the pipe cannot be made, no notifier or handler is installed and the signals keep their
  // default action.
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { Drain(); });
  SetHandler(SIGINT, OnSignal);
  SetHandler(SIGTERM, OnSignal);
  SetHandler(SIGHUP, OnSignal);
}

// The handlers are reset before the pipe is closed, so no handler writes to a closed descriptor.
SignalWatcher::~SignalWatcher() {
  SetHandler(SIGINT, SIG_DFL);
  SetHandler(SIGTERM, SIG_DFL);
  SetHandler(SIGHUP, SIG_DFL);
  notifier_.reset();
  for (int& end : signalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void SignalWatcher::Drain() {
  char bytes[16];
  bool received = false;
  while (read(signalPipe[0], bytes, sizeof bytes) > 0) received = true;
  if (received) terminate_();
}

}  // namespace qtdesktop
