// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/image_protocol.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace potential {
namespace {

struct KeptParts final : ImagePartSink {
  bool take(std::string_view part) override {
    parts.emplace_back(part);
    return accepting;
  }
  std::vector<std::string> parts;
  bool accepting = true;
};

// What every protocol owes the backend: a name of its own, a question
// that leaves the device attributes' reply to close the exchange, an
// image handed over as it is made and ended as its own closing ends one
// cut off, nothing at all for a picture it cannot encode, and no more
// parts once the sink takes none.
TEST(ImageProtocol, EachKeepsTheContractTheBackendRelyOn) {
  std::vector<std::uint32_t> words(300 * 180, 0xffffffffu);
  for (int x = 0; x < 300; ++x) {
    words[static_cast<std::size_t>(90 * 300 + x)] = 0xff1f77b4u;
  }
  const PictureView picture{words.data(), 300, 180, 300};
  std::set<std::string_view> names;
  for (const ImageProtocol* protocol : image_protocols()) {
    const std::string_view name = protocol->name();
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(names.insert(name).second) << "two protocols of one name";
    EXPECT_EQ(protocol->query().find("\x1b[c"), std::string_view::npos);
    EXPECT_GE(protocol->row_multiple(), 1);
    EXPECT_FALSE(protocol->closing().empty());

    KeptParts kept;
    ASSERT_TRUE(protocol->encode(picture, {30, 9}, ImageOffer{}, kept));
    ASSERT_FALSE(kept.parts.empty());
    std::string whole;
    for (const std::string& part : kept.parts) {
      EXPECT_FALSE(part.empty());
      whole += part;
    }
    EXPECT_TRUE(whole.starts_with("\x1b")) << "an escape string from the first byte";
    // The closing of a cut-off image ends with what ends a whole one.
    const std::string_view closing = protocol->closing();
    EXPECT_TRUE(whole.ends_with(closing.substr(closing.size() - 1)));

    KeptParts none;
    EXPECT_FALSE(protocol->encode({nullptr, 0, 0, 0}, {30, 9}, ImageOffer{}, none));
    EXPECT_TRUE(none.parts.empty());

    KeptParts refusing;
    refusing.accepting = false;
    EXPECT_TRUE(protocol->encode(picture, {30, 9}, ImageOffer{}, refusing));
    EXPECT_EQ(refusing.parts.size(), 1u) << "nothing offered after a refusal";
  }
}

}  // namespace
}  // namespace potential
