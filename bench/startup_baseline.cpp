// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time: the least a Qt program must do to show
// the same kind of window, an empty QCustomPlot in a modal dialog, with no
// data to compute.
#include <qcustomplot.h>

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

int main() {
  int argc = 3;
  char name[] = "startup_baseline";
  char platform_option[] = "-platform";
  char platform[] = "xcb";
  char* argv[] = {name, platform_option, platform, nullptr};
  QApplication app(argc, argv);

  QDialog dialog;
  dialog.setWindowTitle("V tegen x");
  dialog.resize(720, 520);
  auto* plot = new QCustomPlot(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(plot);
  dialog.exec();
  return 0;
}
