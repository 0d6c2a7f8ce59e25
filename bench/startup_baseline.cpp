// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time: the least a Qt program must do to show
// the same kind of window, a modal dialog of the graph window's size whose
// one widget paints a picture of its own size, white, as the window paints
// the plot's pixels. Nothing is computed, laid out or drawn beyond that.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A picture at the screen's pixel density, kept and painted where asked.
class WhitePicture : public QWidget {
 public:
  explicit WhitePicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const double ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (picture_.size() != pixels) {
      picture_ = QImage(pixels, QImage::Format_RGB32);
      picture_.fill(Qt::white);
      picture_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    const QRect target = event->rect();
    painter.drawImage(QRectF(target), picture_,
                      QRectF(target.x() * ratio, target.y() * ratio, target.width() * ratio,
                             target.height() * ratio));
  }

 private:
  QImage picture_;
};

}  // namespace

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
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new WhitePicture(&dialog));
  dialog.exec();
  return 0;
}
