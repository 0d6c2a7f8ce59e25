// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the text path, side by side: the program drawing both graphs
// as text with no display (`potential > /dev/null`), the same program built
// with no toolkit code, and an empty C++ program. Each is started in turn,
// round after round, from this process (posix_spawn, no shell), with no
// display in its environment, standard input from /dev/null and standard
// output to /dev/null; the time is from the spawn to the end of its wait.
//
//     text_path_timer PROGRAM TEXT_ONLY_PROGRAM EMPTY_PROGRAM [ROUNDS]
//
// Prints the medians and the ratios, and exits 1 when the program's median
// is more than 1.3 times the text-only build's or 4 times the empty
// program's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double most_over_text_only = 1.3;
constexpr double most_over_empty = 4.0;

// This process's environment without the displays, so that the program
// takes the text path.
std::vector<char*> headless_environment() {
  std::vector<char*> kept;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0 &&
        std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0) {
      kept.push_back(*entry);
    }
  }
  kept.push_back(nullptr);
  return kept;
}

// One start of `program`, in milliseconds; negative when it failed.
double time_one_start(const char* program, char** environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environment);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  const auto ended = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(ended - started).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PROGRAM TEXT_ONLY_PROGRAM EMPTY_PROGRAM [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::array<const char*, 3> names = {"potential", "text-only build", "empty program"};
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 201;
  std::vector<char*> environment = headless_environment();
  std::array<std::vector<double>, 3> times;
  for (int round = -3; round < rounds; ++round) {  // three rounds to warm the caches
    for (std::size_t which = 0; which < names.size(); ++which) {
      const double took = time_one_start(argv[1 + which], environment.data());
      if (took < 0) {
        std::fprintf(stderr, "text_path_timer: %s failed\n", argv[1 + which]);
        return 2;
      }
      if (round >= 0) {
        times[which].push_back(took);
      }
    }
  }
  std::array<double, 3> medians{};
  for (std::size_t which = 0; which < names.size(); ++which) {
    medians[which] = median(times[which]);
    std::printf("%-16s median %7.3f ms   min %7.3f ms   (%d runs)\n", names[which], medians[which],
                *std::min_element(times[which].begin(), times[which].end()), rounds);
  }
  const double over_text_only = medians[0] / medians[1];
  const double over_empty = medians[0] / medians[2];
  std::printf("potential / text-only build  %.2f (at most %.1f)\n", over_text_only,
              most_over_text_only);
  std::printf("potential / empty program    %.2f (at most %.1f)\n", over_empty, most_over_empty);
  return over_text_only <= most_over_text_only && over_empty <= most_over_empty ? 0 : 1;
}
