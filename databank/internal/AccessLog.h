// The access-log helper of the store's operations.
#pragma once

#include <initializer_list>
#include <string_view>

namespace Data::Internal {

// When AccessLogOn, joins the pieces without anything between them and writes them as one line
// of "Database_IO.log". Pieces are views, so a switched-off log costs no text building.
void LogIfOn(std::initializer_list<std::string_view> pieces);

}  // namespace Data::Internal
