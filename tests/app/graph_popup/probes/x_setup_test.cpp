// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/x_setup.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace potential {
namespace {

void put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

struct Visual {
  std::uint32_t id;
  std::uint8_t visual_class;
};

// A setup reply as an X server sends it: one screen with its root
// visual among the visuals of one depth.
std::vector<std::uint8_t> accepted_setup(std::uint8_t root_depth, std::uint32_t root_visual,
                                         const std::vector<Visual>& visuals) {
  std::vector<std::uint8_t> body;
  put32(body, 12101007);  // release
  put32(body, 0x200000);
  put32(body, 0x1fffff);
  put32(body, 256);
  put16(body, 8);      // vendor's length
  put16(body, 65535);  // maximum request length
  body.push_back(1);   // screens
  body.push_back(1);   // pixmap formats
  body.insert(body.end(), {0, 0, 32, 32, 8, 255, 0, 0, 0, 0});
  for (char c : std::string("X.Org 21")) {
    body.push_back(static_cast<std::uint8_t>(c));
  }
  body.insert(body.end(), {root_depth, 32, 32, 0, 0, 0, 0, 0});  // one pixmap format
  put32(body, 0x3a5);                                            // root window
  put32(body, 0x20);
  put32(body, 0xffffff);
  put32(body, 0);
  put32(body, 0);
  put16(body, 1280);
  put16(body, 800);
  put16(body, 338);
  put16(body, 211);
  put16(body, 1);
  put16(body, 1);
  put32(body, root_visual);
  body.insert(body.end(), {0, 0, root_depth, 1});  // one allowed depth
  body.insert(body.end(), {root_depth, 0});
  put16(body, static_cast<unsigned>(visuals.size()));
  body.insert(body.end(), {0, 0, 0, 0});
  for (const Visual& visual : visuals) {
    put32(body, visual.id);
    body.insert(body.end(), {visual.visual_class, 8});
    put16(body, 256);
    put32(body, 0xff0000);
    put32(body, 0xff00);
    put32(body, 0xff);
    put32(body, 0);
  }
  std::vector<std::uint8_t> reply{1, 0};
  put16(reply, 11);
  put16(reply, 0);
  put16(reply, static_cast<unsigned>(body.size() / 4));
  reply.insert(reply.end(), body.begin(), body.end());
  return reply;
}

std::vector<std::uint8_t> refused_setup(std::uint8_t status, const std::string& reason) {
  std::string padded = reason;
  padded.resize((reason.size() + 3) / 4 * 4, '\0');
  std::vector<std::uint8_t> reply{status,
                                  static_cast<std::uint8_t>(status == 0 ? reason.size() : 0)};
  put16(reply, 11);
  put16(reply, 0);
  put16(reply, static_cast<unsigned>(padded.size() / 4));
  reply.insert(reply.end(), padded.begin(), padded.end());
  return reply;
}

TEST(XSetupReply, GivesTheRootVisualOfEachScreen) {
  const auto reply = accepted_setup(24, 0x21, {{0x20, 5}, {0x21, 4}});
  const auto answer = parse_x_setup(reply);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, XSetupAnswer::Status::accepted);
  ASSERT_EQ(answer->screens.size(), 1u);
  EXPECT_EQ(answer->screens[0].root, 0x3a5u);
  EXPECT_EQ(answer->screens[0].root_depth, 24);
  EXPECT_EQ(answer->screens[0].root_visual_class, 4);
}

TEST(XSetupReply, GivesTheServersReasonForRefusing) {
  const auto refused = parse_x_setup(refused_setup(0, "Maximum number of clients reached"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, XSetupAnswer::Status::refused);
  EXPECT_EQ(refused->reason, "Maximum number of clients reached");
  // The reason for wanting authentication fills the rest, padded with zeros.
  const auto authenticate = parse_x_setup(
      refused_setup(2, "Authorization required, but no authorization protocol specified\n"));
  ASSERT_TRUE(authenticate);
  EXPECT_EQ(authenticate->status, XSetupAnswer::Status::authenticate);
  EXPECT_EQ(authenticate->reason,
            "Authorization required, but no authorization protocol specified");
}

TEST(XSetupReply, MalformedOnesAreRefused) {
  auto reply = accepted_setup(24, 0x21, {{0x21, 4}});
  EXPECT_FALSE(parse_x_setup(std::span(reply).first(reply.size() - 4)));  // cut short
  reply[29] = 200;  // more pixmap formats than there are bytes
  EXPECT_FALSE(parse_x_setup(reply));
  EXPECT_FALSE(parse_x_setup(std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(parse_x_setup(std::vector<std::uint8_t>{1, 0, 0}));
}

TEST(XScreens, TheToolkitDrawsOnTrueColourOfFifteenBitsOrMore) {
  struct Case {
    std::uint8_t depth;
    std::uint8_t visual_class;
    bool drawn;
  };
  const Case cases[] = {
      {24, 4, true},  {32, 4, true}, {30, 4, true},
      {16, 4, true},  {15, 4, true}, {8, 3, false},  // PseudoColor: a blank window
      {8, 4, false},                                 // 3-3-2 true colour: no image format for it
      {24, 5, false},  // DirectColor: drawn through an unset colour map
      {8, 0, false},  {1, 0, false}, {12, 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit_draws_on({0, c.depth, c.visual_class}), c.drawn)
        << int(c.depth) << " bits, class " << int(c.visual_class);
  }
  EXPECT_EQ(describe_screen_format({0, 8, 3}), "a screen of depth 8 (PseudoColor)");
}

TEST(XResources, XftDpiIsTakenAsTheToolkitTakesIt) {
  struct Case {
    const char* resources;
    std::optional<std::string> dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t96\n", "96"},
      {"Xcursor.size:\t24\nXft.dpi:\t99999\nXft.antialias:\t1\n", "99999"},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", "192"},  // the last one wins
      {"Xft.dpi:\t1000000000", "1000000000"},
      {"Xft.dpi:\t-5\n", "-5"},
      // The toolkit reads other spellings of numbers too: they are kept, to
      // be judged as it reads them.
      {"Xft.dpi:\t9999999999\n", "9999999999"},
      {"Xft.dpi:\t1e9\n", "1e9"},
      {"Xft.dpi:\t 800.5 \n", "800.5"},
      {"Xft.dpi:\t\n", std::nullopt},
      {"Xft.dpi: 96\n", std::nullopt},  // xrdb writes a tab; the toolkit wants one
      {"*dpi:\t96\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xft_dpi_setting(c.resources), c.dpi) << c.resources;
  }
}

}  // namespace
}  // namespace potential
