// The list of applications registered in the STATUS databank.
#include <string>
#include <vector>

#include "databank/Data.h"
#include "platform/Forms.h"
#include "status/STATUS.h"
#include "status/StatusInternal.h"

namespace STATUS {

namespace {

// The application whose running entry the key is; empty for any other key.
std::string ApplicationOfRunningKey(const std::string& key) {
  // The running key of an empty name, " running", serves as the suffix every running key ends
  // with.
  const std::string suffix = internal::EntryKey("", "running");
  // A key no longer than the suffix names no application, so " running" alone gives empty.
  if (key.size() <= suffix.size()) return {};
  std::string_view tail = std::string_view(key).substr(key.size() - suffix.size());
  if (!Forms::EqualsIgnoringCase(tail, suffix)) return {};
  // "Upkeep running" gives "Upkeep"; any blanks left around the name are trimmed.
  return Forms::Trim(std::string_view(key).substr(0, key.size() - suffix.size()));
}

// The comparison ignores case, so one application is listed once, under the spelling met first.
bool Listed(const std::vector<std::string>& applications, const std::string& application) {
  for (const std::string& listed : applications) {
    if (Forms::EqualsIgnoringCase(listed, application)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> RegisteredApplications() {
  // Settles the databank path first; without this the path could still be empty.
  internal::LocateWhenNeeded();
  const std::string path = StatusDatabankPath();
  std::vector<std::string> applications;
  const int32_t lines = Data::NumberOfLines(path);
  for (int32_t line = 1; line <= lines; ++line) {
    std::string application = ApplicationOfRunningKey(Data::QueryByLineNumber(path, line).key);
    // Applications keep the order of their first running entry.
    if (!application.empty() && !Listed(applications, application))
      applications.push_back(application);
  }
  return applications;
}

}  // namespace STATUS
