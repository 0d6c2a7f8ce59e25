// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/plotting/view_history.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

PlotView view_at(double x) {
  return {{x, x + 1, Scale::linear}, {0, 1, Scale::linear}};
}

// Like a browser's: back and forward move through the views, a new view
// after going back drops the ones ahead, and the ends hold.
TEST(ViewHistory, MovesLikeABrowsersHistory) {
  ViewHistory history(view_at(0));
  EXPECT_FALSE(history.canGoBack());
  EXPECT_FALSE(history.canGoForward());
  EXPECT_EQ(history.back(), view_at(0));  // nothing before the first

  history.record(view_at(1));
  history.record(view_at(1));  // the same view again is no step
  history.record(view_at(2));
  EXPECT_EQ(history.back(), view_at(1));
  EXPECT_EQ(history.back(), view_at(0));
  EXPECT_FALSE(history.canGoBack());
  EXPECT_EQ(history.forward(), view_at(1));
  EXPECT_TRUE(history.canGoForward());

  history.record(view_at(5));
  EXPECT_FALSE(history.canGoForward());
  EXPECT_EQ(history.forward(), view_at(5));
  EXPECT_EQ(history.back(), view_at(1));

  PlotView log_view = view_at(1);
  log_view.y.scale = Scale::log;  // a change of scale alone is a step
  history.record(log_view);
  EXPECT_EQ(history.current(), log_view);
  EXPECT_EQ(history.back(), view_at(1));
}

}  // namespace
}  // namespace potential
