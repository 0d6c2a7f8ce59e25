// SPDX-License-Identifier: GPL-3.0-or-later
// The least a C++ program costs to start and end, the yardstick for the
// text path's start-up: compiled and linked as C++, doing nothing (it needs
// nothing of the C++ library, so the linker leaves that out).
int main() {
  return 0;
}
