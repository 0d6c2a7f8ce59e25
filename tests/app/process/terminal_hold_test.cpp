// SPDX-License-Identifier: GPL-3.0-or-later
// The hold on a real pseudo-terminal, in child processes that are
// signalled for real: in the middle of an escape string nobody reads, while
// waiting, stopped and continued.
#include "app/process/terminal_hold.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace potential {
namespace {

using namespace std::chrono_literals;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct PseudoTerminal {
  PseudoTerminal() {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    EXPECT_EQ(::tcgetattr(slave, &modes), 0);
  }
  ~PseudoTerminal() {
    ::close(master);
    ::close(slave);
  }
  termios now() const {
    termios current{};
    ::tcgetattr(slave, &current);
    return current;
  }
  // What the terminal has been sent, all of it that is there.
  std::string drain() const {
    std::string output;
    char chunk[65536];
    for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;) {
      output.append(chunk, static_cast<std::size_t>(got));
    }
    return output;
  }
  bool has_output(std::chrono::milliseconds wait) const {
    pollfd readable{master, POLLIN, 0};
    return ::poll(&readable, 1, static_cast<int>(wait.count())) > 0;
  }
  int master = -1;
  int slave = -1;
  termios modes{};
};

// A child that holds the terminal in quiet modes, then does `work`; it
// says "ready" on a pipe first.
template <typename Work>
pid_t child_holding(const PseudoTerminal& terminal, int ready, Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setpgid(0, 0);  // a group of its own, which a shell could stop and continue
    {
      TerminalHold hold(terminal.slave, terminal.slave);
      hold.set_modes(quiet_modes(hold.modes_before()));
      (void)!::write(ready, "r", 1);
      work(hold);
    }
    ::_exit(0);
  }
  return child;
}

bool wait_for_ready(int ready) {
  pollfd readable{ready, POLLIN, 0};
  char byte = 0;
  return ::poll(&readable, 1, 5000) > 0 && ::read(ready, &byte, 1) == 1;
}

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2];
};

// Any signal that ends the program, arriving while an image is written to a
// terminal that reads nothing: the string is closed, the modes are put back
// and the program ends of that signal.
TEST(TerminalHold, AnEndingSignalMidImageClosesItAndGivesTheModesBack) {
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,
                         SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGRTMIN + 3};
  const std::string image = "\x1bPq" + std::string(1 << 20, '~');
  for (const int signal : signals) {
    PseudoTerminal terminal;
    Pipe ready;
    const pid_t child = child_holding(terminal, ready.ends[1], [&](TerminalHold& hold) {
      hold.write_escape_string(image, "\x1b\\");
    });
    ASSERT_TRUE(wait_for_ready(ready.ends[0])) << strsignal(signal);
    ASSERT_TRUE(terminal.has_output(5000ms));
    std::this_thread::sleep_for(50ms);  // the child blocks: nobody reads the terminal
    EXPECT_FALSE(same_modes(terminal.now(), terminal.modes)) << "quiet modes while held";
    ::kill(child, signal);
    int status = 0;
    // The closing waits for room; reading makes it.
    std::string output;
    for (int tries = 0; ::waitpid(child, &status, WNOHANG) == 0 && tries < 500; ++tries) {
      output += terminal.drain();
      std::this_thread::sleep_for(10ms);
    }
    output += terminal.drain();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << ", status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(same_modes(terminal.now(), terminal.modes)) << strsignal(signal);
    EXPECT_TRUE(output.ends_with("~\x1b\\")) << strsignal(signal) << ": the image is not closed";
  }
}

// A fault while the graph is drawn, with the hold's other signals waiting:
// the terminal's modes still come back, and the program ends of that
// fault. Each is made for real: a write through a null pointer, a page of
// a file beyond its end (as a module cut short faults), a division by zero,
// a trap.
TEST(TerminalHold, AFaultWhileDrawingStillGivesTheModesBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers take faults for their own reports";
#else
  struct Fault {
    int signal;
    void (*make)();
  };
  const Fault faults[] = {
      {SIGSEGV,
       [] {
         volatile std::uintptr_t nowhere = 8;  // no page is ever mapped there
         *reinterpret_cast<volatile int*>(nowhere) = 1;
       }},
      {SIGBUS,
       [] {
         std::FILE* empty = std::tmpfile();
         void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, ::fileno(empty), 0);
         (void)*static_cast<volatile const char*>(page);
       }},
      {SIGFPE,
       [] {
         volatile int zero = 0;
         volatile int seven = 7;  // not 1, whose quotients the compiler works out unasked
         volatile int quotient = seven / zero;
         (void)quotient;
       }},
      {SIGILL, [] { __builtin_trap(); }},
  };
  for (const Fault& fault : faults) {
    PseudoTerminal terminal;
    Pipe ready;
    const pid_t child = child_holding(terminal, ready.ends[1], [&](TerminalHold&) {
      const TerminalHold::SignalsWait drawing;
      fault.make();
    });
    ASSERT_TRUE(wait_for_ready(ready.ends[0])) << strsignal(fault.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == fault.signal)
        << strsignal(fault.signal) << ", status " << status;
    EXPECT_TRUE(same_modes(terminal.now(), terminal.modes)) << strsignal(fault.signal);
  }
#endif
}

// A terminal that stays full: the closing is given up on after a while, and
// the program still ends.
TEST(TerminalHold, ATerminalThatReadsNothingDoesNotKeepTheProgramFromEnding) {
  PseudoTerminal terminal;
  Pipe ready;
  const pid_t child = child_holding(terminal, ready.ends[1], [](TerminalHold& hold) {
    hold.write_escape_string("\x1bPq" + std::string(1 << 20, '~'), "\x1b\\");
  });
  ASSERT_TRUE(wait_for_ready(ready.ends[0]));
  ASSERT_TRUE(terminal.has_output(5000ms));
  std::this_thread::sleep_for(50ms);
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 3s);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(same_modes(terminal.now(), terminal.modes));
}

bool wait_for_byte(int from, char& byte) {
  pollfd readable{from, POLLIN, 0};
  return ::poll(&readable, 1, 5000) > 0 && ::read(from, &byte, 1) == 1;
}

// An image written in parts as they are made. A signal that ends the
// program while it makes the next part, writing nothing, closes the image
// all the same; one that stops it closes it too, and once continued, the
// rest of it is not written: the screen has been the shell's meanwhile.
TEST(TerminalHold, AnEscapeStringInPartsIsClosedBetweenThemAndGivenUpAfterAStop) {
  {
    PseudoTerminal terminal;
    Pipe ready;
    Pipe first_part;
    const pid_t child = child_holding(terminal, ready.ends[1], [&](TerminalHold& hold) {
      TerminalHold::EscapeString string(hold, "\x1b\\");
      string.write("\x1bPq~~");
      (void)!::write(first_part.ends[1], "w", 1);
      for (;;) {
        std::this_thread::sleep_for(5ms);  // the next part in the making
      }
    });
    char byte = 0;
    ASSERT_TRUE(wait_for_ready(ready.ends[0]));
    ASSERT_TRUE(wait_for_byte(first_part.ends[0], byte));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(terminal.drain(), "\x1bPq~~\x1b\\");
  }
  {
    PseudoTerminal terminal;
    Pipe ready;
    Pipe report;
    const pid_t child = child_holding(terminal, ready.ends[1], [&](TerminalHold& hold) {
      TerminalHold::EscapeString string(hold, "\x1b\\");
      string.write("\x1bPq~~");
      while (hold.continued() == 0) {
        std::this_thread::sleep_for(5ms);
      }
      const char outcome = string.write("##") == HeldWrite::stopped ? 's' : 'w';
      (void)!::write(report.ends[1], &outcome, 1);
    });
    ASSERT_TRUE(wait_for_ready(ready.ends[0]));
    ASSERT_TRUE(terminal.has_output(5000ms));
    ::kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(terminal.drain(), "\x1bPq~~\x1b\\") << "not closed at the stop";
    ::kill(child, SIGCONT);
    char outcome = 0;
    ASSERT_TRUE(wait_for_byte(report.ends[0], outcome));
    EXPECT_EQ(outcome, 's');
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(terminal.drain(), "");
  }
}

// A signal the program was started ignoring stays ignored.
TEST(TerminalHold, AnIgnoredSignalStaysIgnored) {
  PseudoTerminal terminal;
  Pipe ready;
  std::signal(SIGUSR2, SIG_IGN);
  const pid_t child = child_holding(terminal, ready.ends[1], [](TerminalHold&) {
    ::raise(SIGUSR2);
    std::this_thread::sleep_for(20ms);
  });
  std::signal(SIGUSR2, SIG_DFL);
  ASSERT_TRUE(wait_for_ready(ready.ends[0]));
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(terminal.now(), terminal.modes));
}

// Ctrl-Z: the modes are the shell's while stopped, the hold's again once
// continued, and the hold counts it; the destructor gives them back.
TEST(TerminalHold, AStopGivesTheModesBackUntilContinued) {
  PseudoTerminal terminal;
  Pipe ready;
  Pipe report;
  const pid_t child = child_holding(terminal, ready.ends[1], [&](TerminalHold& hold) {
    while (hold.continued() == 0) {
      std::this_thread::sleep_for(5ms);
    }
    const char count = static_cast<char>('0' + hold.continued());
    (void)!::write(report.ends[1], &count, 1);
    std::this_thread::sleep_for(100ms);  // for the parent to look at the modes
  });
  ASSERT_TRUE(wait_for_ready(ready.ends[0]));
  const termios held = terminal.now();
  EXPECT_FALSE(same_modes(held, terminal.modes));

  ::kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(same_modes(terminal.now(), terminal.modes)) << "stopped in the hold's modes";

  ::kill(child, SIGCONT);
  char count = 0;
  pollfd readable{report.ends[0], POLLIN, 0};
  ASSERT_GT(::poll(&readable, 1, 5000), 0);
  ASSERT_EQ(::read(report.ends[0], &count, 1), 1);
  EXPECT_GE(count, '1');
  EXPECT_TRUE(same_modes(terminal.now(), held)) << "continued without the hold's modes";

  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_modes(terminal.now(), terminal.modes));
}

TEST(TerminalHold, QuietModesPassEnterAsSentAndKeepTheKeyboardsSignals) {
  PseudoTerminal terminal;
  termios modes = terminal.modes;
  modes.c_iflag |= IGNCR;  // a terminal that would swallow Enter
  const termios quiet = quiet_modes(modes);
  EXPECT_EQ(quiet.c_lflag & (ICANON | ECHO | ECHONL), 0u);
  EXPECT_EQ(quiet.c_iflag & (ICRNL | INLCR | IGNCR), 0u);
  EXPECT_EQ(quiet.c_lflag & ISIG, modes.c_lflag & ISIG);
  EXPECT_EQ(quiet.c_cc[VMIN], 1);
}

// Input that was not read (a late reply) is dropped, not left for the shell.
TEST(TerminalHold, UnreadInputCanBeDiscarded) {
  PseudoTerminal terminal;
  {
    TerminalHold hold(terminal.slave, terminal.slave);
    hold.set_modes(quiet_modes(hold.modes_before()));
    ASSERT_EQ(::write(terminal.master, "\x1b[?63;4c", 8), 8);
    pollfd readable{terminal.slave, POLLIN, 0};
    ASSERT_GT(::poll(&readable, 1, 5000), 0);
    hold.discard_unread_input();
  }
  EXPECT_TRUE(same_modes(terminal.now(), terminal.modes));
  pollfd readable{terminal.slave, POLLIN, 0};
  EXPECT_EQ(::poll(&readable, 1, 50), 0);
}

}  // namespace
}  // namespace potential
