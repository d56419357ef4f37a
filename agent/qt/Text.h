// Texts between the agent's logic (bytes) and Qt (Unicode). Databanks written on Linux hold UTF-8
// and those of Windows programs hold their 8-bit code page; a text that is not valid UTF-8 is
// read as Latin-1, which agrees with that code page on its letters.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qtdesktop {

QString ToQString(std::string_view text);

}  // namespace qtdesktop
