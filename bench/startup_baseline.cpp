// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up time: the least a Qt program must do to show
// the same kind of window, an empty plot in a modal dialog of the graph
// window's size: one widget paints a picture of its own size, white, as the
// window paints the plot's pixels, and over it the frame and tick labels of
// empty axes in the toolkit's font, which is what loads the font database,
// as any window with a word on it does. Nothing is computed.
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
    drawEmptyAxes(painter);
  }

 private:
  // A frame with six ticks on each axis, labelled 0 to 5.
  void drawEmptyAxes(QPainter& painter) const {
    const QRect frame = rect().adjusted(50, 20, -20, -40);
    painter.drawRect(frame);
    for (int tick = 0; tick <= 5; ++tick) {
      const QString label = QString::number(tick);
      const int x = frame.left() + tick * frame.width() / 5;
      const int y = frame.bottom() - tick * frame.height() / 5;
      painter.drawLine(x, frame.bottom(), x, frame.bottom() - 5);
      painter.drawText(QRect(x - 20, frame.bottom() + 4, 40, 20), Qt::AlignHCenter, label);
      painter.drawLine(frame.left(), y, frame.left() + 5, y);
      painter.drawText(QRect(frame.left() - 44, y - 10, 40, 20), Qt::AlignRight | Qt::AlignVCenter,
                       label);
    }
  }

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
