// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/x_display_address.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

// Display names go through parse_x_display one by one, and the parts it returns are compared with
// the expected ones. Names without a colon, without a number after it, or with anything left over
// after the numbers must give no address. The screen is 0 when the name leaves it out, and a
// bracketed IPv6 host keeps its brackets.
TEST(XDisplayName, IsReadAsLibxcbReadsIt) {
  struct Case {
    const char* name;
    bool valid;
    const char* protocol;
    const char* host;
    int display;
    int screen;
  };
  const Case cases[] = {
      {":0", true, "", "", 0, 0},
      {":12.1", true, "", "", 12, 1},
      {"unix:3", true, "", "unix", 3, 0},
      {"localhost:10.0", true, "", "localhost", 10, 0},  // an SSH forward
      {"tcp/example.org:1", true, "tcp", "example.org", 1, 0},
      {"[::1]:2", true, "", "[::1]", 2, 0},
      {"", false, "", "", 0, 0},
      {"0", false, "", "", 0, 0},
      {":", false, "", "", 0, 0},
      {":x", false, "", "", 0, 0},
      {":1.", false, "", "", 0, 0},
      {":1.2.3", false, "", "", 0, 0},
      {":-1", false, "", "", 0, 0},
      {":99999", true, "", "", 99999, 0},  // a local socket only: no TCP port for it
      {":1\x1b]0;pwned\x07", false, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    const auto address = parse_x_display(c.name);
    ASSERT_EQ(address.has_value(), c.valid) << c.name;
    // Rows marked invalid get here with no address, and their remaining columns are only
    // placeholders.
    if (address) {
      EXPECT_EQ(address->protocol, c.protocol) << c.name;
      EXPECT_EQ(address->host, c.host) << c.name;
      EXPECT_EQ(address->display, c.display) << c.name;
      EXPECT_EQ(address->screen, c.screen) << c.name;
    }
  }
}

}  // namespace
}  // namespace potential
