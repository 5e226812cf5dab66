// The browser's key table: KeyboardEvent places and meanings to the virtual-key codes and the
// Windows-1251 characters the game's handlers expect.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/web/web_keys.h"

namespace velmor::platform {
namespace {

TEST(WebKeys, MapsToVirtualKeyCodes) {
    struct Case {
        const char* code;
        const char* key;
        std::uint16_t vk;
    };
    const Case cases[] = {
        {"Enter", "Enter", 13},
        {"NumpadEnter", "Enter", 13},
        {"Backspace", "Backspace", 8},
        {"Tab", "Tab", 9},
        {"ShiftLeft", "Shift", 16},
        {"ShiftRight", "Shift", 16},
        {"ControlLeft", "Control", 17},
        {"ControlRight", "Control", 17},
        {"AltLeft", "Alt", 18},
        {"Escape", "Escape", 27},
        {"Space", " ", 32},
        {"PageUp", "PageUp", 33},
        {"PageDown", "PageDown", 34},
        {"End", "End", 35},
        {"Home", "Home", 36},
        {"ArrowLeft", "ArrowLeft", 37},
        {"ArrowUp", "ArrowUp", 38},
        {"ArrowRight", "ArrowRight", 39},
        {"ArrowDown", "ArrowDown", 40},
        {"Insert", "Insert", 45},
        {"Delete", "Delete", 46},
        {"Digit0", "0", 48},
        {"Digit9", "9", 57},
        {"KeyA", "a", 65},
        {"KeyH", "H", 72},
        {"KeyZ", "z", 90},
        {"F1", "F1", 112},
        {"F12", "F12", 123},
        {"F13", "F13", 124},
        {"F24", "F24", 135},
        {"MetaLeft", "Meta", 91},
        {"ContextMenu", "ContextMenu", 93},
        {"AudioVolumeMute", "AudioVolumeMute", 173},
        // The keypad: its digits with Num Lock on, what its keys are without it.
        {"Numpad5", "5", 101},
        {"Numpad1", "End", 35},
        {"Numpad8", "ArrowUp", 38},
        {"Numpad5", "Clear", 12},
        {"NumpadAdd", "+", 107},
        // A Cyrillic layout: the key of "р" is where H is, and its code is that of H.
        {"KeyH", "р", 72},
        {"KeyA", "ф", 'A'},
        {"Semicolon", "ж", 186},
        {"Backquote", "ё", 192},
        {"Comma", "б", 188},
        // German: letters by meaning, national letters and the ISO key by place.
        {"KeyZ", "y", 'Y'},
        {"KeyY", "z", 'Z'},
        {"Semicolon", "ö", 186},
        {"Quote", "ä", 222},
        {"BracketLeft", "ü", 219},
        {"Minus", "ß", 189},
        {"IntlBackslash", "<", 226},
        {"BracketRight", "+", 187},
        {"Slash", "-", 189},
        // French: the digit row keeps its digits, punctuation by meaning.
        {"Digit1", "&", '1'},
        {"Digit2", "é", '2'},
        {"Digit6", "-", '6'},
        {"KeyA", "q", 'Q'},
        {"KeyM", ",", 188},
        {"Semicolon", "m", 'M'},
        // A key remapped by the player acts as what it was made.
        {"CapsLock", "Control", 17},
        // A key the browser cannot name, and one without any code.
        {"", "Unidentified", 255},
        {"Lang3", "Unidentified", 255},
    };
    for (const Case& c : cases) {
        const VirtualKeys keys = WebVirtualKeysOf(c.code, c.key);
        ASSERT_EQ(keys.Count, 1) << c.code << " " << c.key;
        EXPECT_EQ(keys.Codes[0], c.vk) << c.code << " " << c.key;
    }
}

// Some on-screen keyboards and remote desktops tell only where a key is, with the meaning
// "Unidentified": every key the game answers to is then known by its place alone.
TEST(WebKeys, TheGamesKeysByPlaceAloneWhenTheMeaningIsUnknown) {
    struct Case {
        const char* code;
        std::uint16_t vk;
    };
    const Case cases[] = {
        {"Enter", 13},        {"NumpadEnter", 13}, {"Escape", 27},   {"Backspace", 8},  {"ControlLeft", 17},
        {"ControlRight", 17}, {"PageUp", 33},      {"PageDown", 34}, {"ArrowLeft", 37}, {"ArrowUp", 38},
        {"ArrowRight", 39},   {"ArrowDown", 40},   {"F1", 112},      {"F2", 113},       {"F5", 116},
        {"KeyH", 72},         {"KeyI", 73},        {"KeyL", 76},     {"KeyR", 82},      {"KeyU", 85},
        {"KeyY", 89},         {"KeyZ", 90},
    };
    for (const Case& c : cases) {
        const VirtualKeys keys = WebVirtualKeysOf(c.code, "Unidentified");
        ASSERT_EQ(keys.Count, 1) << c.code;
        EXPECT_EQ(keys.Codes[0], c.vk) << c.code;
    }
}

TEST(WebKeys, AltGrIsCtrlThenAlt) {
    const VirtualKeys altGr = WebVirtualKeysOf("AltRight", "AltGraph");
    ASSERT_EQ(altGr.Count, 2);
    EXPECT_EQ(altGr.Codes[0], 17);
    EXPECT_EQ(altGr.Codes[1], 18);
    const VirtualKeys rightAlt = WebVirtualKeysOf("AltRight", "Alt");
    ASSERT_EQ(rightAlt.Count, 1);
    EXPECT_EQ(rightAlt.Codes[0], 18);
}

TEST(WebKeys, TypedCharacters) {
    struct Case {
        const char* key;
        std::uint16_t vk;
        bool ctrl;
        bool alt;
        bool meta;
        std::optional<char> typed;
    };
    const Case cases[] = {
        {"h", 'H', false, false, false, 'h'},
        {"H", 'H', false, false, false, 'H'},
        {" ", 32, false, false, false, ' '},
        {"*", '8', false, false, false, '*'},
        // The letter er of the Russian layout, small and capital, as Windows-1251 bytes.
        {"р", 'H', false, false, false, static_cast<char>(0xF0)},
        {"Р", 'H', false, false, false, static_cast<char>(0xD0)},
        // Ctrl with a letter types its control character; with anything else nothing.
        {"a", 'A', true, false, false, static_cast<char>(1)},
        {"v", 'V', true, false, false, static_cast<char>(22)},
        {"1", '1', true, false, false, std::nullopt},
        // AltGr (Ctrl with Alt) types the layout's third characters, where the code page holds them.
        {"€", 'E', true, true, false, static_cast<char>(0x88)},
        {"ł", 'L', true, true, false, std::nullopt},
        // Alt alone and the Meta key type nothing.
        {"a", 'A', false, true, false, std::nullopt},
        {"a", 'A', false, false, true, std::nullopt},
        // Named keys and characters outside the code page type nothing.
        {"Enter", 13, false, false, false, std::nullopt},
        {"Dead", 255, false, false, false, std::nullopt},
        {"中", 255, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebTypedCharacter(c.key, c.vk, c.ctrl, c.alt, c.meta), c.typed) << c.key;
    }
}

}  // namespace
}  // namespace velmor::platform
