// Another program of the system, as the interface-file format describes its writers: it appends
// an entry as a header line and then its text, without any lock, and removes the oldest entry by
// renaming the file to a swap name in the temporary folder, creating the file anew for appending
// and copying everything from the second header on. Plain POSIX calls on host paths, nothing of
// this system's own modules, so the tests see how such a program and ours get on.
//   kelo_queue_peer send <interface host path> <sender number> <count> <pause in milliseconds>
//   kelo_queue_peer receive <interface host path> <temporary host folder> <idle polls> <output>
// The receiver writes "sender number" of every entry it took, one a line, to the output file, and
// "done" when it stops after that many polls of an empty queue in a row.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "queue/tests/QueueSeries.h"

namespace {

void PauseMilliseconds(int milliseconds) {
  struct timespec pause {
    milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000
  };
  ::nanosleep(&pause, nullptr);
}

bool WriteText(int descriptor, const std::string& text) {
  return ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Send(const std::string& path, int sender, int count, int pause) {
  for (int number = 1; number <= count; ++number) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (descriptor >= 0) {
      WriteText(descriptor, "--- Entry by CFP Default on 08-15-2003 14:03:27.5\r\n");
      WriteText(descriptor, QueueSeries::EntryText(sender, number) + "\r\n");
      ::close(descriptor);
    }
    PauseMilliseconds(pause);
  }
}

// Lines ended by CR LF or a lone CR, as every program of the system reads them.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\r', start);
    if (end == std::string::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    if (start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

bool IsHeader(const std::string& line) {
  return line.compare(0, 3, "---") == 0;
}

std::string ReadTopEntry(const std::string& path) {
  std::string result;
  bool headerSeen = false;
  for (const std::string& line : ReadLines(path)) {
    if (IsHeader(line)) {
      if (headerSeen) break;
      headerSeen = true;
      continue;
    }
    result += line + "\r\n";
  }
  return result;
}

void DeleteTopEntry(const std::string& path, const std::string& temporaryFolder,
                    std::mt19937& random) {
  struct stat facts;
  if (::stat(path.c_str(), &facts) != 0 || facts.st_size == 0) return;
  std::string name = path.substr(path.rfind('/') + 1);
  std::string swap;
  for (int sequence = 1;; ++sequence) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%X.%X.TMP", sequence,
                  static_cast<unsigned>(random() % 4096));
    swap = temporaryFolder + "/CFP." + name + suffix;
    if (::stat(swap.c_str(), &facts) != 0) break;
  }
  if (::rename(path.c_str(), swap.c_str()) != 0) return;
  std::vector<std::string> lines = ReadLines(swap);
  int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  bool headerSeen = false;
  bool copying = false;
  for (const std::string& line : lines) {
    if (IsHeader(line) && headerSeen) copying = true;
    if (IsHeader(line)) headerSeen = true;
    if (copying && descriptor >= 0) WriteText(descriptor, line + "\r\n");
  }
  if (descriptor >= 0) ::close(descriptor);
  ::unlink(swap.c_str());
}

void Receive(const std::string& path, const std::string& temporaryFolder, int idleLimit,
             const std::string& output) {
  std::mt19937 random(static_cast<unsigned>(::getpid()));
  std::ofstream taken(output);
  for (int idlePolls = 0; idlePolls < idleLimit;) {
    std::string top = ReadTopEntry(path);
    struct stat facts;
    bool holdsData = ::stat(path.c_str(), &facts) == 0 && facts.st_size > 0;
    if (top.empty() && !holdsData) {
      ++idlePolls;
      PauseMilliseconds(10);
      continue;
    }
    idlePolls = 0;
    // An entry without text (its text went astray) would hold the queue for ever.
    if (top.empty()) PauseMilliseconds(10);
    if (top.empty() && !ReadTopEntry(path).empty()) continue;
    DeleteTopEntry(path, temporaryFolder, random);
    auto origin = QueueSeries::OriginOf(top);
    // Only a whole entry counts as taken.
    if (origin && top == QueueSeries::EntryText(origin->sender, origin->number) + "\r\n")
      taken << origin->sender << " " << origin->number << "\n" << std::flush;
  }
  taken << "done\n";
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 6) return 2;
  const std::string mode = arguments[1];
  if (mode == "send") {
    Send(arguments[2], std::atoi(arguments[3]), std::atoi(arguments[4]), std::atoi(arguments[5]));
    return 0;
  }
  if (mode == "receive") {
    Receive(arguments[2], arguments[3], std::atoi(arguments[4]), arguments[5]);
    return 0;
  }
  return 2;
}
