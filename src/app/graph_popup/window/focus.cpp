// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/focus.hpp"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/graph_popup/window/window_look.hpp"

namespace potential {

// Makes the keyboard focus visible and sets the order in which Tab visits the window. The plot
// sits inside a frame widget, which watches the plot's focus events and repaints its own margin.
// Tool buttons get a style that hides the usual focus look and draws a frame instead. The Tab
// order runs from the toolbar through the plot to the buttons given.
PlotFocusFrame::PlotFocusFrame(QWidget& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
  auto* layout = new QVBoxLayout(this);
  const int margin = window_look::plot_focus_frame;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(&plot);
  plot.installEventFilter(this);
}

bool PlotFocusFrame::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    // The plot's focus change does not repaint its parent, so the frame has to ask.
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
  // A pen is centred on its line, so the rectangle moves in by half the width: a pen of 2 drawn at
  // 1 covers 0 to 2 and is not clipped.
  painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

namespace {

// Draws tool buttons as the application's style does, but for focus: the
// button's own look as if unfocused, and a frame round it.
class FocusFrameStyle : public QProxyStyle {
 public:
  // Made from the style's name, which gives this proxy a base of its own; handed the application's
  // style itself, it would take ownership of it.
  FocusFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control != CC_ToolButton || !(option->state & State_HasFocus)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // The option is const and shared with the caller, so the focus flag is cleared in a copy.
    QStyleOptionToolButton unfocused = *qstyleoption_cast<const QStyleOptionToolButton*>(option);
    unfocused.state &= ~State_HasFocus;
    QProxyStyle::drawComplexControl(control, &unfocused, painter, widget);
    painter->save();
    const double width = window_look::button_focus_frame;
    QPen pen(option->palette.color(QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    painter->restore();
  }
};

}  // namespace

void show_focus_as_a_frame(QToolBar& toolbar) {
  // One style for all the buttons, living as long as the toolbar.
  auto* style = new FocusFrameStyle;
  // setStyle does not take ownership, so the toolbar is made the parent.
  style->setParent(&toolbar);
  for (QToolButton* button : toolbar.findChildren<QToolButton*>()) {
    button->setStyle(style);
  }
}

void order_focus(QToolBar& toolbar, QWidget& plot, const std::vector<QWidget*>& buttons) {
  std::vector<QWidget*> order;
  for (QAction* action : toolbar.actions()) {
    // Separators and other widgets fail the cast and are left out.
    if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action))) {
      order.push_back(button);
    }
  }
  // Qt's own name for the button that shows what does not fit; it belongs to no action, so it is
  // looked up by name.
  if (auto* more = toolbar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    order.push_back(more);
  }
  order.push_back(&plot);
  order.insert(order.end(), buttons.begin(), buttons.end());
  for (QWidget* widget : order) {
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  // Each call links one pair, so the chain has to be built from front to back.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

}  // namespace potential
