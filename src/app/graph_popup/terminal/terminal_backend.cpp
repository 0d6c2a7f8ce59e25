// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_backend.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/graph_popup/terminal/image_protocol.hpp"
#include "app/graph_popup/terminal/terminal_charset.hpp"
#include "app/graph_popup/terminal/terminal_layout.hpp"
#include "app/graph_popup/terminal/terminal_page.hpp"
#include "app/graph_popup/terminal/terminal_query.hpp"
#include "app/graph_popup_contract.hpp"
#include "app/process/descriptor_io.hpp"
#include "app/process/terminal_hold.hpp"
#include "app/process/terminal_window.hpp"

namespace potential {

namespace {

// A file or a pipe gets a page of the classic terminal's size.
constexpr int default_columns = 80;
constexpr int default_lines = 24;

TerminalSize output_size() {
  if (const std::optional<TerminalWindowSize> size = terminal_window_size(STDOUT_FILENO)) {
    return {size->columns, size->lines, size->pixel_width, size->pixel_height};
  }
  return {default_columns, default_lines, 0, 0};
}

TerminalKind kind_from_environment() {
  const char* term = std::getenv("TERM");
  const char* tmux = std::getenv("TMUX");
  const char* screen = std::getenv("STY");
  return terminal_kind(term != nullptr ? term : "", tmux != nullptr && *tmux != '\0',
                       screen != nullptr && *screen != '\0');
}

// --- The Enter wait -------------------------------------------------------

enum class Waited { enter, end_of_input, resized, continued };

// Reads until Enter (a carriage return or a line feed: the hold's modes
// pass both as sent), the end-of-file key or the end of input, a resize, or
// a stop and continue. Everything else (keys, replies that came late) is
// read and dropped. Input left non-blocking by a shell or a parent is
// waited on, not taken for its end.
Waited wait_for_enter(const TerminalHold& hold, const ResizeWatch& watch) {
  const std::optional<char> eof_key =
      hold.holds() ? end_of_input_key(hold.modes_before()) : std::nullopt;
  const unsigned continued = hold.continued();
  for (;;) {
    char chunk[256];
    const ReadResult got =
        read_when_ready(STDIN_FILENO, chunk, ReadWait{std::nullopt, watch.waiting_mask()});
    if (got.status == ReadStatus::interrupted) {
      if (watch.seen()) {
        return Waited::resized;
      }
      if (hold.continued() != continued) {
        return Waited::continued;
      }
      continue;
    }
    if (got.status != ReadStatus::data) {
      return Waited::end_of_input;
    }
    for (std::size_t i = 0; i < got.bytes; ++i) {
      if (chunk[i] == '\r' || chunk[i] == '\n') {
        return Waited::enter;
      }
      if (eof_key && chunk[i] == *eof_key) {
        return Waited::end_of_input;
      }
    }
  }
}

// --- What the terminal shows ------------------------------------------------

// What the terminal can show, asked once: both graphs go to the same one.
// A cell size the terminal gave only as its text area's size is kept as a
// cell size, which a resize does not change.
TerminalAbilities asked_abilities;
bool asked = false;

const TerminalAbilities& terminal_abilities(TerminalHold& hold, TerminalSize size, bool resized,
                                            std::chrono::milliseconds deadline) {
  if (!asked) {
    asked = true;
    asked_abilities = ask_terminal(hold, size.pixel_width == 0, deadline);
    TerminalAbilities& a = asked_abilities;
    if (a.cell_width == 0 && a.pixel_width >= size.columns && a.pixel_height >= size.lines) {
      a.cell_width = a.pixel_width / size.columns;
      a.cell_height = a.pixel_height / size.lines;
    }
  } else if (resized && asked_abilities.images != nullptr && asked_abilities.offer.max_width > 0) {
    // Only a limit the terminal gave can have followed the window.
    if (const std::optional<ImageOffer> offer =
            ask_offer_again(hold, *asked_abilities.images, deadline)) {
      asked_abilities.offer.max_width = offer->max_width;
      asked_abilities.offer.max_height = offer->max_height;
    }
  }
  return asked_abilities;
}

// Hands an image's parts to the terminal as they are made: the page's
// start with the first, then each part inside an escape string that a
// signal closes with the protocol's closing.
class HeldImageSink final : public ImagePartSink {
 public:
  HeldImageSink(TerminalHold& hold, std::string_view page_start, std::string_view closing)
      : hold_(hold), page_start_(page_start), closing_(closing) {}

  bool take(std::string_view part) override {
    if (!string_) {
      written_ = hold_.write(page_start_);
      if (written_ != HeldWrite::written) {
        return false;
      }
      string_.emplace(hold_, closing_);
    }
    written_ = string_->write(part);
    return written_ == HeldWrite::written;
  }

  HeldWrite written() const { return written_; }

 private:
  TerminalHold& hold_;
  std::string_view page_start_;
  std::string_view closing_;
  std::optional<TerminalHold::EscapeString> string_;
  HeldWrite written_ = HeldWrite::written;
};

// The page's image, drawn and written; nothing written where it cannot be
// made.
std::optional<HeldWrite> write_image_page(const TerminalGraph& shown, TerminalHold& hold,
                                          const PageRequest& request, const ImageOffer& offer,
                                          const Page& page) {
  const ImageLayout& layout = *page.image;
  if (shown.paint == nullptr) {
    return std::nullopt;
  }
  std::optional<PictureView> picture;
  {
    const TerminalHold::SignalsWait drawing;
    picture = shown.paint(shown.graph, layout.width, layout.height, layout.scale);
  }
  if (!picture) {
    return std::nullopt;
  }
  HeldImageSink sink(hold, page.before, layout.protocol->closing());
  if (!layout.protocol->encode(*picture, {layout.columns, layout.rows}, offer, sink)) {
    return std::nullopt;
  }
  if (sink.written() != HeldWrite::written) {
    return sink.written();
  }
  std::string after = page.after;
  if (page.ask_cursor) {
    const std::optional<CursorPosition> cursor = ask_cursor_position(hold, shown.reply_deadline);
    after =
        prompt_at_line(request.size, cursor ? cursor->row + 1 : layout.rows + 1, request.prompt);
  }
  return hold.write(after);
}

// Both standard input and output are a terminal: the graph, an image where
// the terminal shows them, and the prompt; drawn again at the new size when
// the terminal is resized, and again after the program was stopped and
// continued (the shell has had the screen meanwhile).
int show_interactively(const TerminalGraph& shown) {
  const TerminalKind kind = kind_from_environment();
  const TextCharset charset = terminal_charset();
  TerminalHold hold(STDIN_FILENO, STDOUT_FILENO);
  if (hold.holds()) {
    hold.set_modes(quiet_modes(hold.modes_before()));
  }
  ResizeWatch watch;
  int status = graph_popup_shown;
  PageStart start = PageStart::first;
  bool resized = false;
  for (;; start = PageStart::again) {
    // In the background (Ctrl-Z, then bg) the terminal is the shell's:
    // nothing is drawn or asked there until fg.
    hold.wait_for_foreground();
    watch.forget();
    const unsigned continued = hold.continued();
    PageRequest request{output_size(), kind, charset, start, shown.last ? last_prompt : next_prompt,
                        std::nullopt};
    std::optional<HeldWrite> written;
    if (kind == TerminalKind::askable && fits_a_graph(request.size)) {
      const TerminalAbilities& abilities =
          terminal_abilities(hold, request.size, resized, shown.reply_deadline);
      request.image = image_layout(request.size, abilities);
      if (request.image) {
        written = write_image_page(shown, hold, request, abilities.offer,
                                   terminal_page(shown.graph, request));
      }
    }
    if (!written) {
      request.image.reset();
      const Page page = terminal_page(shown.graph, request);
      written = hold.write(page.before);
    }
    if (*written == HeldWrite::failed) {
      status = graph_popup_output_failed;
      break;
    }
    if (*written == HeldWrite::stopped || hold.continued() != continued) {
      resized = false;
      continue;
    }
    const Waited waited = wait_for_enter(hold, watch);
    resized = waited == Waited::resized;
    if (waited == Waited::resized || waited == Waited::continued) {
      continue;
    }
    hold.write(after_enter);
    break;
  }
  // Keys typed after Enter, and replies that came too late to be read, are
  // not for the shell.
  hold.discard_unread_input();
  return status;
}

}  // namespace

int show_in_terminal(const TerminalGraph& shown) {
  if (is_terminal(STDIN_FILENO) && is_terminal(STDOUT_FILENO)) {
    return show_interactively(shown);
  }
  // A file, a pipe, or a terminal nobody can answer from: text, at once.
  if (!write_all(STDOUT_FILENO,
                 unattended_page(shown.graph, output_size(), terminal_charset(), shown.last))) {
    return graph_popup_output_failed;
  }
  return graph_popup_shown;
}

}  // namespace potential
