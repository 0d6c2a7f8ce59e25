// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the test programs that need the toolkit: Qt's offscreen
// platform, so that windows are made and drawn without a display, and one
// QApplication for all the tests.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
