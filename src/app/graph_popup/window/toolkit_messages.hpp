// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QTimer;

namespace potential {

// Standard error holds only the program's own lines, each starting with
// "potential: ". What the toolkit and the libraries under it say is turned
// into such lines, outside text escaped (printable_text), or dropped when
// it means nothing to the user of this program. A message is said once,
// and after twenty of them one line says the rest are not shown, whatever
// their kind: debug and info lines, which QT_LOGGING_RULES can ask for by
// the thousand, as much as warnings.

// The line for one of the toolkit's messages, without the "potential: "
// prefix: its lines joined into one. None for what means nothing here (the
// session has no runtime directory; libjpeg's "Bogus message code", which
// the toolkit's image codecs pass on).
std::optional<std::string> toolkit_message_line(std::string_view message);

// Likewise for a line a library wrote straight to standard error (libxcb's
// account of a refused connection, and anything else): none for blank lines
// and libpng's, which the toolkit's image reader prints about a PNG's
// colour profile and which say nothing to the user.
std::optional<std::string> raw_error_line(std::string_view line);

// Routes the toolkit's own messages from before it starts until the
// process ends. A fatal error before the toolkit has started (it cannot
// connect to the display, though the probe could) ends the program with
// one line that says why and status 1, instead of an abort, a core dump and
// advice to reinstall; after it, a display connection that broke ends it
// with one line naming the display.
void install_toolkit_message_filter();

// Said once the toolkit is up on `display` ("the X display \":0\""): from
// now on a lost connection is the display going away.
void toolkit_has_started(std::string display);

// Ends the run because the display's connection broke while a window was
// open: one line, status 1. Safe to call from the X library's I/O error
// handler.
[[noreturn]] void end_run_display_lost();

// While one of these lives (the toolkit's start, each window's life),
// descriptor 2 is a file in memory, so that what libraries write there raw
// is read back and said through the filter instead; the filter's lines go
// to the real standard error meanwhile. What is written there is read at
// each of the toolkit's messages, five times a second while the toolkit's
// event loop runs, and at the end, so that a line written to standard
// error while a window is open still comes out while it is open. Where no
// such file can be made, nothing is caught.
class RawErrorCapture {
 public:
  RawErrorCapture();
  ~RawErrorCapture();
  RawErrorCapture(const RawErrorCapture&) = delete;
  RawErrorCapture& operator=(const RawErrorCapture&) = delete;

 private:
  std::unique_ptr<QTimer> reader_;
};

// The descriptor of the real standard error, for a signal handler's one
// line: 2, or where descriptor 2 was kept during a capture.
int real_error_descriptor();

}  // namespace potential
