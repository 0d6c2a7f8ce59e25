// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace potential {

// Routes the toolkit's own messages, from before it starts until the
// process ends:
// - warnings that mean nothing to the user of this program (the session's
//   runtime directory is not set, as when run as root or over SSH) are
//   dropped, so that standard error holds only lines that matter;
// - a fatal error (the toolkit cannot connect to the display, though the
//   probe could) ends the program with one line that says so and status 1,
//   instead of an abort, a core dump and advice to reinstall;
// - everything else is written as the toolkit would.
void install_toolkit_message_filter();

}  // namespace potential
