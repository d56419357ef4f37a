// Receiving messages from an application's interface or outbox file.
#include "databank/Data.h"
#include "logs_interface/File.h"
#include "messaging/IO.h"
#include "messaging/IOInternal.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "queue/Queue.h"

namespace IO {

namespace {

// Where an application's messages of one type wait: its location-index key and the file used
// when the index has none.
struct MessageFile {
  std::string key;
  std::string defaultPath;
};

std::string KindOfType(int32_t applicationType) {
  switch (applicationType) {
    case 0:
      return "interface";
    case 1:
      return "outbox";
    default:
      return "";
  }
}

MessageFile MessageFileOf(const std::string& app, int32_t applicationType) {
  std::string kind = KindOfType(applicationType);
  return {app + " " + kind,
          platform::CurrentHost().ProgramFolder() + "\\" + Forms::Trim(app) + "." + kind + ".POF"};
}

bool HoldsEntries(const std::string& path) {
  platform::FileFacts facts = platform::Stat(File::MapInterfacePath(path));
  return facts.exists && !facts.isFolder && facts.length > 0;
}

// Takes the oldest entry out of the file. An oldest entry without text is read as empty and
// would be read again on every call, holding up the entries behind it, so it goes too.
std::string TakeOldestEntry(const std::string& path) {
  std::string top = File::ReadTopEntry(path);
  if (top.empty())
    File::DiscardEmptyTopEntry(path);
  else
    File::DeleteTopEntry(path);
  return top;
}

// The message without its source header; remembers the source for ReplyToSender.
std::string Unwrap(const std::string& entry) {
  if (Forms::FindIgnoringCase(entry, "SET SOURCE") == std::string::npos) {
    internal::SetLastSourceComputer(File::NoParticularComputer);
    return entry;
  }
  File::SourcedMessage message = File::ParseSourceHeader(entry);
  internal::SetLastSourceComputer(message.Source);
  return message.Text;
}

bool IsPing(const std::string& message) {
  return Forms::Trim(message) == "!";
}

void AnswerPing() {
  std::string sourceComputer;
  SendInterfaceMessage(sourceComputer, LastSourceComputer(), "User:!!");
}

}  // namespace

std::string ReceiveMessage(const std::string& app, int32_t applicationType) {
  MessageFile messageFile = MessageFileOf(app, applicationType);
  std::string path = Data::Query(Data::LocationIndex, messageFile.key);
  if (path.empty()) {
    // Recorded now, read from the next call on.
    Data::Set(Data::LocationIndex, messageFile.key, messageFile.defaultPath);
    return {};
  }
  if (!HoldsEntries(path)) return {};
  std::string message = Unwrap(TakeOldestEntry(path));
  if (IsPing(message)) {
    AnswerPing();
    message.clear();
  }
  internal::LogConsoleLine("Recieved [" + message + "]");
  internal::LogConsoleLine(" Source = " + LastSourceComputer());
  internal::LogConsoleLine(" AppName = " + app);
  internal::LogConsoleLine(" AppType = " + Forms::IntegerText(applicationType));
  return message;
}

}  // namespace IO
