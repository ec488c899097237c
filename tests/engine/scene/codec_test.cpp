// The value codecs of optional values and 16-bit characters: what a scene file may write and what
// the state dump shows.
#include <gtest/gtest.h>

#include "engine/scene/reflect.h"

namespace {

using engine::Codec;
using nlohmann::json;

TEST(Codecs, AnOptionalValueIsNullWhenEmpty) {
  engine::LoadContext ctx;
  std::optional<int32_t> v = 4;
  EXPECT_EQ(Codec<std::optional<int32_t>>::Load(json(nullptr), v, ctx), "");
  EXPECT_FALSE(v);
  EXPECT_EQ(Codec<std::optional<int32_t>>::Dump(v), json(nullptr));
  EXPECT_EQ(Codec<std::optional<int32_t>>::Load(json(17), v, ctx), "");
  EXPECT_EQ(v, std::optional<int32_t>(17));
  EXPECT_EQ(Codec<std::optional<int32_t>>::Dump(v), json(17));
  v = 3;
  EXPECT_EQ(Codec<std::optional<int32_t>>::Load(json("x"), v, ctx), "expected an integer or null");
  EXPECT_EQ(v, std::optional<int32_t>(3));  // a refused value leaves the field as it was
}

TEST(Codecs, ACharacterIsWrittenAsAOneCharacterString) {
  engine::LoadContext ctx;
  struct Case {
    json in;
    bool ok;
    char16_t value;
  };
  for (const Case& c : {Case{"T", true, u'T'}, Case{"", true, u'\0'}, Case{84, true, u'T'}, Case{"0", true, u'0'},
                        Case{"TG", false, 0}, Case{-1, false, 0}, Case{70000, false, 0}, Case{1.5, false, 0},
                        Case{"\xc3\xa9", false, 0}}) {
    char16_t v = u'?';
    const std::string err = Codec<char16_t>::Load(c.in, v, ctx);
    EXPECT_EQ(err.empty(), c.ok) << c.in.dump() << ": " << err;
    EXPECT_EQ(v, c.ok ? c.value : u'?') << c.in.dump();
  }
  EXPECT_EQ(Codec<char16_t>::Dump(u'G'), json("G"));
  EXPECT_EQ(Codec<char16_t>::Dump(u'\0'), json(""));
  EXPECT_EQ(Codec<char16_t>::Dump(u'\u00e9'), json(0xe9));
}

}  // namespace
