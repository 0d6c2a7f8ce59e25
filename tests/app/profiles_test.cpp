// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/profiles.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup_contract.hpp"
#include "app/grid.hpp"

namespace potential {
namespace {

// What one popup call was given, copied at the moment of the call: both
// profiles pass through the same arrays, so a later look would see only the
// second.
struct PopupCall {
  std::string title;
  std::vector<double> x;
  std::vector<double> y;
  int number_of_points;
  int x_data_type;
  int y_data_type;
};

// The recording popup stands in for the window. A free function, since the
// popup is a plain function pointer; the tests reset it before each use.
struct PopupRecorder {
  std::vector<PopupCall> calls;
  std::vector<int> statuses;              // what the n-th call returns; 0 past the end
  std::vector<std::size_t> last_notices;  // how many calls came before each notice
};
PopupRecorder recorder;

void record_last_notice() {
  recorder.last_notices.push_back(recorder.calls.size());
}

int recording_popup(const char* title, const void* x_values, const void* y_values,
                    int number_of_points, int x_data_type, int y_data_type) {
  const auto* x = static_cast<const double*>(x_values);
  const auto* y = static_cast<const double*>(y_values);
  recorder.calls.push_back({title, std::vector<double>(x, x + number_of_points),
                            std::vector<double>(y, y + number_of_points), number_of_points,
                            x_data_type, y_data_type});
  const std::size_t call = recorder.calls.size() - 1;
  return call < recorder.statuses.size() ? recorder.statuses[call] : graph_popup_shown;
}

// The error lines as they come, in order.
std::string recorded_errors;

void record_error_line(std::string_view line) {
  recorded_errors += line;
}

int show_recorded(const Grid& grid, std::vector<int> statuses, std::string* errors = nullptr) {
  recorder = PopupRecorder{{}, std::move(statuses), {}};
  recorded_errors.clear();
  const int status = show_profiles(grid, recording_popup, record_error_line, record_last_notice);
  if (errors != nullptr) {
    *errors = recorded_errors;
  }
  return status;
}

// A grid whose every value tells where it came from: V[i][j] = 1000 i + j,
// x[i] = i / 8, y[j] = -j / 4 (all exact in float).
Grid labelled_grid() {
  Grid grid;
  for (int i = 0; i < 100; ++i) {
    grid.x[i] = i / 8.0f;
    grid.y[i] = -i / 4.0f;
    for (int j = 0; j < 100; ++j) {
      grid.V[i][j] = 1000.0f * i + j;
    }
  }
  return grid;
}

TEST(ProfileDisplay, TwoPopupsWithTheSameTitleCountAndDoubleData) {
  const Grid grid = labelled_grid();
  ASSERT_EQ(show_recorded(grid, {}), 0);
  ASSERT_EQ(recorder.calls.size(), 2u);
  for (const PopupCall& call : recorder.calls) {
    EXPECT_EQ(call.title, "V tegen x");
    EXPECT_EQ(call.number_of_points, 100);
    EXPECT_EQ(call.x_data_type, graph_data_double);
    EXPECT_EQ(call.y_data_type, graph_data_double);
  }
}

TEST(ProfileDisplay, ProfilesAreTheGridLinesThroughTheCentrePointZeroIncluded) {
  const Grid grid = labelled_grid();
  show_recorded(grid, {});
  ASSERT_EQ(recorder.calls.size(), 2u);
  const PopupCall& along_x = recorder.calls[0];
  const PopupCall& along_y = recorder.calls[1];
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i);
    // Along y = 0.5 against x, then along x = 0.5 against y.
    EXPECT_EQ(along_x.x[i], static_cast<double>(grid.x[i]));
    EXPECT_EQ(along_x.y[i], static_cast<double>(grid.V[i][50]));
    EXPECT_EQ(along_y.x[i], static_cast<double>(grid.y[i]));
    EXPECT_EQ(along_y.y[i], static_cast<double>(grid.V[50][i]));
  }
}

TEST(ProfileDisplay, KnownPointsOfTheSampledPotential) {
  static Grid grid;
  sample_potential(grid);
  show_recorded(grid, {});
  ASSERT_EQ(recorder.calls.size(), 2u);
  const PopupCall& along_x = recorder.calls[0];
  const PopupCall& along_y = recorder.calls[1];

  // Point 0 comes from the grid like every other point.
  EXPECT_EQ(along_x.x[0], 0.0);
  EXPECT_EQ(along_x.y[0], 0.0);
  EXPECT_EQ(along_y.x[0], 0.0);
  EXPECT_EQ(along_y.y[0], 10.0);

  EXPECT_EQ(along_x.x[50], 0.5);
  EXPECT_NEAR(along_x.y[50], 2.5, 1e-6);
  EXPECT_NEAR(along_y.x[1], 0.01, 1e-8);
  EXPECT_NEAR(along_y.y[1], 9.7958, 5e-5);

  // Row 99 and column 99 are never computed.
  for (const PopupCall* call : {&along_x, &along_y}) {
    EXPECT_NEAR(call->x[99], 0.99, 1e-6);
    EXPECT_EQ(call->y[99], 0.0);
  }
}

struct FailureCase {
  std::vector<int> statuses;
  int exit_status;
  std::vector<std::string> error_lines_mention;  // one per expected line
};

TEST(ProfileDisplay, AFailedPopupDoesNotStopTheSecondButFailsTheRun) {
  const FailureCase cases[] = {
      {{0, 0}, 0, {}},
      {{graph_popup_output_failed, 0}, 1, {"graph 1 of 2"}},
      {{0, graph_popup_output_failed}, 1, {"graph 2 of 2"}},
      {{graph_popup_output_failed, graph_popup_output_failed}, 1, {"graph 1 of 2", "graph 2 of 2"}},
      {{-99, 0}, 1, {"graph 1 of 2"}},  // a status it does not know is still a failure
  };
  const Grid grid = labelled_grid();
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "statuses " << c.statuses[0] << ", " << c.statuses[1]);
    std::string errors;
    EXPECT_EQ(show_recorded(grid, c.statuses, &errors), c.exit_status);
    EXPECT_EQ(recorder.calls.size(), 2u);
    // The popup hears that the second graph is the last just before it,
    // whatever became of the first.
    EXPECT_EQ(recorder.last_notices, std::vector<std::size_t>{1});

    std::vector<std::string> lines;
    std::istringstream stream(errors);
    for (std::string line; std::getline(stream, line);) {
      lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), c.error_lines_mention.size()) << errors;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_NE(lines[k].find(c.error_lines_mention[k]), std::string::npos) << lines[k];
      EXPECT_NE(lines[k].find("not shown"), std::string::npos) << lines[k];
    }
  }
}

}  // namespace
}  // namespace potential
