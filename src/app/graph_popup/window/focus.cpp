// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/focus.hpp"

#include <QEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {

PlotFocusFrame::PlotFocusFrame(QWidget& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
  auto* layout = new QVBoxLayout(this);
  const int margin = window_look::plot_focus_frame;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(&plot);
  plot.installEventFilter(this);
}

bool PlotFocusFrame::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    update();
  }
  return false;
}

void PlotFocusFrame::paintEvent(QPaintEvent*) {
  if (!plot_.hasFocus()) {
    return;
  }
  QPainter painter(this);
  const double width = window_look::plot_focus_frame;
  QPen pen(palette().color(QPalette::Highlight), width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

void order_focus(QToolBar& toolbar, QWidget& plot, const std::vector<QWidget*>& buttons) {
  std::vector<QWidget*> order;
  for (QAction* action : toolbar.actions()) {
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action))) {
      order.push_back(button);
    }
  }
  if (auto* more = toolbar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    order.push_back(more);
  }
  order.push_back(&plot);
  order.insert(order.end(), buttons.begin(), buttons.end());
  for (QWidget* widget : order) {
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

}  // namespace potential
