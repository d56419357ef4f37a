// A sender process for the multi-process queue test: appends a numbered series of entries to an
// interface file through the real host, whose drive C: the starting test passes on.
//   kelo_queue_sender <interface path> <sender number> <count> <pause in milliseconds>
#include <cstdlib>
#include <string>

#include "logs_interface/File.h"
#include "platform/Platform.h"
#include "queue/Queue.h"
#include "queue/tests/QueueSeries.h"

int main(int argumentCount, char** arguments) {
  if (argumentCount != 5) return 2;
  const std::string interfacePath = arguments[1];
  const int sender = std::atoi(arguments[2]);
  const int count = std::atoi(arguments[3]);
  const int pause = std::atoi(arguments[4]);
  for (int number = 1; number <= count; ++number) {
    File::WriteEntry(interfacePath, QueueSeries::EntryText(sender, number));
    // Paced, so that the appends keep meeting the receiver's removals instead of all landing
    // before it starts.
    platform::CurrentHost().Sleep(pause);
  }
  return 0;
}
