// Reading the files that tests check: their CR LF lines and the texts of stamped log lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// The lines of the bytes, each without its CR LF; a last line without CR LF counts too, and
// nothing follows a final CR LF.
std::vector<std::string> CrLfLines(std::string_view bytes);

// The text of each line of a log after its stamp and "| ". A line without a stamp reads
// "(no stamp) " and the whole line, so that a comparison shows it.
std::vector<std::string> LogTexts(std::string_view bytes);

}  // namespace platform::testing
