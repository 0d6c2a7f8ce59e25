// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace potential {

// Hands the X library's fatal I/O errors (the server went away) to the
// program's filter, instead of the library's own lines and exit. Called
// once the toolkit is up on X.
void route_x_library_errors();

}  // namespace potential
