// Notices the system clock being set. A timer on the real-time clock, armed at the farthest time
// the kernel keeps, is cancelled by the kernel whenever the clock is set; its descriptor then
// becomes readable and the read fails with ECANCELED.
#pragma once

namespace qtdesktop {

class ClockSetWatch {
 public:
  ClockSetWatch();  // armed; Descriptor() is -1 where no such timer can be made
  ~ClockSetWatch();
  ClockSetWatch(const ClockSetWatch&) = delete;
  ClockSetWatch& operator=(const ClockSetWatch&) = delete;

  // Readable when the clock was set (or, in some centuries, when the timer expired).
  int Descriptor() const { return timer_; }
  // Reads the timer and arms it again; true when the clock was set since the last call.
  bool ClockWasSet();

 private:
  void Arm();

  int timer_ = -1;
};

}  // namespace qtdesktop
