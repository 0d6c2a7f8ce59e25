#pragma once

#include <string_view>

namespace potential {

// Writes all of `text` to the descriptor, going on after partial writes and
// interrupted ones; false when a write fails.
bool write_all(int descriptor, std::string_view text);

}  // namespace potential
