// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the test programs that need the toolkit: Qt's offscreen
// platform, so that windows are made and drawn without a display, and one
// QApplication for all the tests. A program may name the screens the
// platform has (OFFSCREEN_SCREENS, a file of them): the window's tests have
// one of 96 dots an inch, one of twice the density and two small ones.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef OFFSCREEN_SCREENS
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_SCREENS);
#else
  qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
