// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and writes on real pipes: partial transfers, signals in the middle,
// deadlines, and descriptors left non-blocking or closed.
#include "app/process/descriptor_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace potential {
namespace {

using namespace std::chrono_literals;

struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read_end >= 0) {
      ::close(read_end);
    }
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) {
      ::close(write_end);
    }
    write_end = -1;
  }
  int read_end;
  int write_end;
};

extern "C" void ignore_signal(int) {}

// A handler without SA_RESTART, so that a blocked call returns EINTR.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = ignore_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, &previous_);
  }
  ~InterruptingSignal() { ::sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

std::string drain(int descriptor) {
  std::string all;
  char chunk[4096];
  for (ssize_t got; (got = ::read(descriptor, chunk, sizeof chunk)) > 0;) {
    all.append(chunk, static_cast<std::size_t>(got));
    std::this_thread::sleep_for(100us);  // a slow reader: the writer blocks, then writes in parts
  }
  return all;
}

// Through a small pipe to a slow reader, with signals arriving while the
// writer is blocked: every byte arrives, in order.
TEST(DescriptorIo, WriteAllGoesOnAfterPartialAndInterruptedWrites) {
  const InterruptingSignal interrupting;
  Pipe pipe;
  ::fcntl(pipe.write_end, F_SETPIPE_SZ, 4096);
  std::string text;
  for (int i = 0; text.size() < 1 << 20; ++i) {
    text += std::to_string(i) + ' ';
  }
  std::string received;
  std::thread reader([&] { received = drain(pipe.read_end); });
  const pthread_t writer = ::pthread_self();
  std::thread interrupter([writer] {
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(2ms);
      ::pthread_kill(writer, SIGUSR1);
    }
  });
  EXPECT_TRUE(write_all(pipe.write_end, text));
  interrupter.join();
  pipe.close_write();
  reader.join();
  EXPECT_EQ(received, text);
}

TEST(DescriptorIo, WriteAllFailsWhenNobodyReads) {
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  pipe.close_read();
  EXPECT_FALSE(write_all(pipe.write_end, "lost"));
  EXPECT_FALSE(write_all(-1, "nowhere"));
  std::signal(SIGPIPE, previous);
}

TEST(DescriptorIo, ReadWhenReadyTellsHowTheWaitEnded) {
  char buffer[16];
  {
    Pipe pipe;
    ASSERT_TRUE(write_all(pipe.write_end, "hello"));
    const ReadResult got = read_when_ready(pipe.read_end, buffer, {});
    EXPECT_EQ(got.status, ReadStatus::data);
    EXPECT_EQ(std::string(buffer, got.bytes), "hello");
  }
  {
    Pipe pipe;
    const auto started = std::chrono::steady_clock::now();
    const ReadResult got =
        read_when_ready(pipe.read_end, buffer, {std::chrono::steady_clock::now() + 50ms});
    EXPECT_EQ(got.status, ReadStatus::timed_out);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
  }
  {
    Pipe pipe;
    pipe.close_write();
    EXPECT_EQ(read_when_ready(pipe.read_end, buffer, {}).status, ReadStatus::end_of_input);
  }
  {
    Pipe pipe;
    const int closed = pipe.read_end;
    pipe.close_read();
    EXPECT_EQ(read_when_ready(closed, buffer, {std::chrono::steady_clock::now() + 1s}).status,
              ReadStatus::failed);
  }
}

// Input left non-blocking is waited on: no data yet is not the end.
TEST(DescriptorIo, ReadWhenReadyWaitsOnNonBlockingInput) {
  Pipe pipe;
  ::fcntl(pipe.read_end, F_SETFL, ::fcntl(pipe.read_end, F_GETFL) | O_NONBLOCK);
  std::thread late([&] {
    std::this_thread::sleep_for(30ms);
    write_all(pipe.write_end, "\n");
  });
  char c = 0;
  const ReadResult got = read_when_ready(pipe.read_end, {&c, 1}, {});
  late.join();
  EXPECT_EQ(got.status, ReadStatus::data);
  EXPECT_EQ(c, '\n');
}

// A signal let through only while waiting interrupts the wait, and the
// caller hears of it; blocked, it does not.
TEST(DescriptorIo, ASignalLetThroughWhileWaitingInterruptsIt) {
  const InterruptingSignal interrupting;
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigset_t waiting;
  ::pthread_sigmask(SIG_BLOCK, &usr1, &waiting);
  sigdelset(&waiting, SIGUSR1);

  Pipe pipe;
  const pthread_t reader = ::pthread_self();
  std::thread sender([reader] {
    std::this_thread::sleep_for(30ms);
    ::pthread_kill(reader, SIGUSR1);
  });
  char c = 0;
  const ReadResult interrupted = read_when_ready(pipe.read_end, {&c, 1}, {{}, &waiting});
  sender.join();
  EXPECT_EQ(interrupted.status, ReadStatus::interrupted);

  // Still blocked outside the wait; with the current mask it stays pending.
  ::pthread_kill(reader, SIGUSR1);
  const ReadResult kept_out =
      read_when_ready(pipe.read_end, {&c, 1}, {std::chrono::steady_clock::now() + 20ms});
  EXPECT_EQ(kept_out.status, ReadStatus::timed_out);
  timespec none{};
  sigtimedwait(&usr1, nullptr, &none);  // take the pending signal before unblocking
  ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
}

}  // namespace
}  // namespace potential
