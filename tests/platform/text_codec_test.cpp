// Tests of the Windows-1251 and UTF-8 conversions.
#include "platform/text_codec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace velmor::platform {
namespace {

// The C library's own converter is the reference for the whole code page.
TEST(TextCodec, EveryByteAgreesWithTheSystemConverter) {
    // Naming the byte order keeps iconv from writing a byte-order mark first, so one character
    // fills exactly the four bytes of out. Storing it straight into a char32_t relies on a
    // little-endian machine.
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof(out);
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // iconv returns -1 for a byte the code page leaves unassigned; our decoder must then give
        // the replacement character.
        if (result == static_cast<std::size_t>(-1)) {
            EXPECT_EQ(Cp1251ToUnicode(static_cast<unsigned char>(b)), U'\uFFFD') << "byte " << b;
        } else {
            EXPECT_EQ(Cp1251ToUnicode(static_cast<unsigned char>(b)), out) << "byte " << b;
        }
    }
    iconv_close(cd);
}

TEST(TextCodec, EveryAssignedByteRoundTripsThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        // 0x98 is the one unassigned byte of Windows-1251. It decodes to U+FFFD, which has no byte
        // to return to.
        if (b == 0x98) continue;
        const std::string one(1, static_cast<char>(b));
        // Starts true so that the check below proves the conversion clears the flag when nothing
        // is refused.
        bool refused = true;
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one), &refused), one) << "byte " << b;
        EXPECT_FALSE(refused) << "byte " << b;
    }
}

TEST(TextCodec, CyrillicNameConvertsBothWays) {
    const std::string utf8 = "Жёлудь Ѓ №5";
    // The literal is split because a hex escape takes every hex digit after it: "\xB95" would be
    // read as one oversized character.
    const std::string cp1251 =
        "\xC6\xB8\xEB\xF3\xE4\xFC \x81 \xB9"
        "5";
    EXPECT_EQ(Utf8ToCp1251(utf8), cp1251);
    EXPECT_EQ(Cp1251ToUtf8(cp1251), utf8);
}

TEST(TextCodec, CharactersOutsideTheCodePageAreRefused) {
    bool refused = false;
    // A three-byte and a four-byte character are both dropped without a substitute, and the
    // letters around them stay.
    EXPECT_EQ(Utf8ToCp1251("a日b😀c", &refused), "abc");
    EXPECT_TRUE(refused);
    EXPECT_EQ(UnicodeToCp1251(U'\uFFFD'), std::nullopt);
    EXPECT_EQ(UnicodeToCp1251(U'€'), 0x88);
}

TEST(TextCodec, MalformedUtf8GivesReplacementCharacters) {
    struct Case {
        std::string input;
        std::u32string expected;
    };
    // The number of replacements matters. C0 is refused by itself, so the AF after it counts as a
    // second stray byte, while E0 80 AF, ED A0 80 and F4 90 80 80 each give one for the whole
    // sequence.
    const Case cases[] = {
        {"\x80"
         "a",
         U"\uFFFDa"},         // stray continuation byte
        {"\xC3", U"\uFFFD"},  // cut at the end
        {"\xC3"
         "a",
         U"\uFFFDa"},                         // cut before an ASCII byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong lead bytes are never valid
        {"\xE0\x80\xAF", U"\uFFFD"},          // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD"},          // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},      // beyond U+10FFFF
        {"\xF0\x9F\x98\x80", U"\U0001F600"},  // a valid four-byte character
        {"\xD0\x96", U"Ж"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.input), c.expected) << "input of " << c.input.size() << " bytes";
    }
    bool refused = false;
    // A byte that cannot be decoded is dropped and reported just like a character outside the code
    // page.
    EXPECT_EQ(Utf8ToCp1251("x\xFFy", &refused), "xy");
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace velmor::platform
