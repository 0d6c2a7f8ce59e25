// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit_messages.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "app/process/descriptor_io.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// Enough to show what is going on; a toolkit that cannot draw repeats its
// complaint hundreds of times.
constexpr int most_outside_lines = 20;

// A capture file is emptied once this much of it has been read.
constexpr off_t capture_reuse_size = 64 * 1024;

// How often the capture file is read while the toolkit's event loop runs,
// in milliseconds.
constexpr int capture_read_interval = 200;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The lines of a message joined into one, each trimmed, blank ones left out.
std::string one_line(std::string_view message) {
  std::string joined;
  while (!message.empty()) {
    const std::size_t end = message.find('\n');
    const std::string_view line = trimmed(message.substr(0, end));
    if (!line.empty()) {
      joined += (joined.empty() ? "" : " ") + std::string(line);
    }
    message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
  }
  return joined;
}

// The platform plugin's account of why it could not start comes as
// warnings before the fatal error, whose own text only advises reinstalling.
bool explains_failed_start(const char* category) {
  return category != nullptr &&
         (std::strcmp(category, "qt.qpa.xcb") == 0 || std::strcmp(category, "qt.qpa.plugin") == 0 ||
          std::strcmp(category, "qt.qpa.wayland") == 0);
}

struct Filter {
  std::mutex mutex;
  std::atomic<int> real_errors{STDERR_FILENO};
  int capture_file = -1;
  int capture_depth = 0;
  off_t read_offset = 0;
  bool started = false;
  std::string display;
  std::string platform_reason;             // the plugin's warning before a fatal error
  std::vector<std::string> start_reasons;  // raw lines written while the toolkit started
  std::set<std::string> said;
  int outside_lines = 0;

  void write_line(const std::string& line) {
    write_all(real_errors.load(), "potential: " + line + "\n");
  }

  void say(const std::string& line) {
    if (!said.insert(line).second || outside_lines > most_outside_lines) {
      return;
    }
    ++outside_lines;
    write_line(outside_lines > most_outside_lines
                   ? "further messages from the toolkit are not shown"
                   : line);
  }

  void take_raw_line(std::string_view line) {
    const auto said_line = raw_error_line(line);
    if (!said_line) {
      return;
    }
    if (trimmed(line).starts_with("potential: ")) {
      write_line(*said_line);  // the program's own, written while caught: each one stands
    } else if (started) {
      say(*said_line);
    } else {
      start_reasons.push_back(*said_line);
    }
  }

  // Reads what was written to the capture file since the last look; a
  // line not yet ended waits for its end unless this is the last look.
  void drain(bool last) {
    if (capture_file < 0) {
      return;
    }
    struct stat status {};
    if (::fstat(capture_file, &status) != 0 || status.st_size <= read_offset) {
      return;
    }
    std::string text(static_cast<std::size_t>(status.st_size - read_offset), '\0');
    const ssize_t got = ::pread(capture_file, text.data(), text.size(), read_offset);
    if (got <= 0) {
      return;
    }
    text.resize(static_cast<std::size_t>(got));
    std::size_t used = 0;
    for (std::size_t end; (end = text.find('\n', used)) != std::string::npos; used = end + 1) {
      take_raw_line(std::string_view(text).substr(used, end - used));
    }
    if (last && used < text.size()) {
      take_raw_line(std::string_view(text).substr(used));
      used = text.size();
    }
    read_offset += static_cast<off_t>(used);
    if (read_offset >= capture_reuse_size && read_offset == status.st_size) {
      // Everything read: start the file again, at its beginning.
      if (::ftruncate(capture_file, 0) == 0) {
        ::lseek(capture_file, 0, SEEK_SET);
        read_offset = 0;
      }
    }
  }

  void stop_capture() {
    drain(true);
    std::fflush(stderr);
    ::dup2(real_errors.load(), STDERR_FILENO);
    ::close(real_errors.load());
    real_errors = STDERR_FILENO;
    ::close(capture_file);
    capture_file = -1;
  }

  [[noreturn]] void end_run(const std::string& line) {
    if (capture_file >= 0) {
      stop_capture();
    }
    write_line(line);
    std::fflush(stdout);
    std::_Exit(1);
  }

  std::string display_lost() const {
    return (display.empty() ? std::string("the display") : display) +
           " went away while a window was open";
  }

  // Why the toolkit could not start: the plugin's warning, and what the
  // X library wrote raw (the server's reason for refusing).
  std::string failed_start(std::string_view fatal_message) const {
    std::string reason = platform_reason;
    for (const std::string& line : start_reasons) {
      reason += (reason.empty() ? "" : ": ") + line;
    }
    if (reason.empty()) {
      reason = printable_text(one_line(fatal_message.substr(0, fatal_message.find('\n'))));
    }
    return "the graph window could not start: " + reason;
  }
};

Filter& the_filter() {
  static Filter* const filter = new Filter;  // never destroyed: messages come until the end
  return *filter;
}

void filter_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  Filter& filter = the_filter();
  const std::lock_guard<std::mutex> lock(filter.mutex);
  filter.drain(false);
  const std::string text = message.toUtf8().toStdString();
  if (type == QtFatalMsg) {
    filter.drain(true);
    if (!filter.started) {
      filter.end_run(filter.failed_start(text));
    }
    if (text.find("connection broke") != std::string::npos) {
      filter.end_run(filter.display_lost());
    }
    filter.end_run("the toolkit failed: " + printable_text(one_line(text)));
  }
  // The platform plugins say these, then end the process themselves.
  if (filter.started && (text.starts_with("The X11 connection broke") ||
                         text.starts_with("The Wayland connection broke"))) {
    filter.end_run(filter.display_lost());
  }
  constexpr std::string_view wayland_failed = "The Wayland connection experienced a fatal error: ";
  if (filter.started && text.starts_with(wayland_failed)) {
    filter.end_run(filter.display +
                   " failed: " + printable_text(one_line(text.substr(wayland_failed.size()))));
  }
  if (!filter.started && explains_failed_start(context.category) &&
      (text.find("could not connect to display") != std::string::npos ||
       text.find("Failed to create wl_display") != std::string::npos)) {
    if (filter.platform_reason.empty()) {
      filter.platform_reason = printable_text(one_line(text));
    }
    return;
  }
  if (explains_failed_start(context.category) &&
      text.starts_with("Could not load the Qt platform plugin")) {
    return;  // always followed by the fatal error
  }
  // Debug and info lines too, which QT_LOGGING_RULES can ask for by the
  // thousand: each said once, and no more than the cap.
  if (const auto line = toolkit_message_line(text)) {
    filter.say(*line);
  }
}

}  // namespace

std::optional<std::string> toolkit_message_line(std::string_view message) {
  const std::string line = one_line(message);
  // Said whenever the session has no runtime directory (as when run as
  // root, over SSH or from a service) or a loose one; the toolkit picks
  // its own and works on.
  const bool runtime_directory =
      line.starts_with("QStandardPaths: ") && (line.find("XDG_RUNTIME_DIR") != std::string::npos ||
                                               line.find("runtime directory") != std::string::npos);
  if (line.empty() || runtime_directory || line.find("Bogus message code") != std::string::npos) {
    return std::nullopt;
  }
  return printable_text(line);
}

std::optional<std::string> raw_error_line(std::string_view line) {
  line = trimmed(line);
  if (line.starts_with("potential: ")) {
    line.remove_prefix(std::strlen("potential: "));  // one of ours, written while captured
  }
  if (line.empty() || line.starts_with("libpng error:") || line.starts_with("libpng warning:")) {
    return std::nullopt;
  }
  return printable_text(line);
}

void install_toolkit_message_filter() {
  the_filter();
  qInstallMessageHandler(filter_message);
}

void toolkit_has_started(std::string display) {
  Filter& filter = the_filter();
  const std::lock_guard<std::mutex> lock(filter.mutex);
  filter.drain(false);
  filter.started = true;
  filter.display = std::move(display);
  for (const std::string& line : filter.start_reasons) {
    filter.say(line);
  }
  filter.start_reasons.clear();
}

void end_run_display_lost() {
  Filter& filter = the_filter();
  // Not waited for: the handler may run while this thread holds the lock,
  // and the process ends here either way.
  static_cast<void>(filter.mutex.try_lock());
  filter.end_run(filter.display_lost());
}

RawErrorCapture::RawErrorCapture() {
  Filter& filter = the_filter();
  const std::lock_guard<std::mutex> lock(filter.mutex);
  if (QCoreApplication::instance() != nullptr) {
    reader_ = std::make_unique<QTimer>();
    QObject::connect(reader_.get(), &QTimer::timeout, [] {
      Filter& running = the_filter();
      const std::lock_guard<std::mutex> held(running.mutex);
      running.drain(false);
    });
    reader_->start(capture_read_interval);
  }
  if (filter.capture_depth++ > 0) {
    return;
  }
  const int file = ::memfd_create("potential-standard-error", MFD_CLOEXEC);
  if (file < 0) {
    return;
  }
  const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real < 0) {
    ::close(file);
    return;
  }
  std::fflush(stderr);
  if (::dup2(file, STDERR_FILENO) < 0) {
    ::close(real);
    ::close(file);
    return;
  }
  filter.real_errors = real;
  filter.capture_file = file;
  filter.read_offset = 0;
}

RawErrorCapture::~RawErrorCapture() {
  reader_.reset();
  Filter& filter = the_filter();
  const std::lock_guard<std::mutex> lock(filter.mutex);
  if (--filter.capture_depth > 0 || filter.capture_file < 0) {
    return;
  }
  filter.stop_capture();
}

int real_error_descriptor() {
  return the_filter().real_errors.load();
}

}  // namespace potential
