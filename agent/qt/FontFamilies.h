// The screen fonts of the machine as fontconfig names them: one entry per family, its first
// (primary) family name, without the foundry suffixes a toolkit may add ("C059", not "C059 [urw]").
#pragma once

#include <string>
#include <vector>

namespace qtdesktop {

// Every family fontconfig knows, each once, sorted without regard to letter case.
std::vector<std::string> FontFamilies();

}  // namespace qtdesktop
