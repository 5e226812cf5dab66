// The real window's key table: SDL keys to the virtual-key codes the game's handlers expect.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace velmor::platform {
namespace {

TEST(SdlKeys, MapsToVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        std::uint16_t vk;
    };
    const Case cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_h, SDL_SCANCODE_H, 72},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
        // A Cyrillic layout: the key of "р" is where H is, and its code is that of H.
        {static_cast<SDL_Keycode>(0x0440), SDL_SCANCODE_H, 72},
        // A layout that puts a symbol on a digit key keeps the digit's code.
        {static_cast<SDL_Keycode>(0x00E9), SDL_SCANCODE_2, 50},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 173},
        {SDLK_F13, SDL_SCANCODE_F13, 124},
        {SDLK_F24, SDL_SCANCODE_F24, 135},
        // German: letters by meaning, national letters and the ISO key by place.
        {SDLK_y, SDL_SCANCODE_Z, 'Y'},
        {SDLK_z, SDL_SCANCODE_Y, 'Z'},
        {0xF6, SDL_SCANCODE_SEMICOLON, 186},
        {0xE4, SDL_SCANCODE_APOSTROPHE, 222},
        {0xFC, SDL_SCANCODE_LEFTBRACKET, 219},
        {0xDF, SDL_SCANCODE_MINUS, 189},
        {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 226},
        {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 187},
        {SDLK_HASH, SDL_SCANCODE_NONUSHASH, 220},
        {SDLK_CARET, SDL_SCANCODE_GRAVE, 192},
        // French: the digit row keeps its digits, punctuation by meaning.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {SDLK_MINUS, SDL_SCANCODE_6, '6'},
        {SDLK_q, SDL_SCANCODE_A, 'Q'},
        {SDLK_COMMA, SDL_SCANCODE_M, 188},
        {SDLK_m, SDL_SCANCODE_SEMICOLON, 'M'},
        // Russian: the letters keep the codes of their places, punctuation places too.
        {0x0444, SDL_SCANCODE_A, 'A'},
        {0x0436, SDL_SCANCODE_SEMICOLON, 186},
        {0x0451, SDL_SCANCODE_GRAVE, 192},
        {0x0431, SDL_SCANCODE_COMMA, 188},
        // A key remapped by the player acts as what it was made.
        {SDLK_LCTRL, SDL_SCANCODE_CAPSLOCK, 17},
        // Keys without a code of their own, and a key SDL does not know.
        {SDLK_UNDO, SDL_SCANCODE_UNDO, 255},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << SDL_GetKeyName(c.key);
    }
}

TEST(SdlKeys, EveryPhysicalKeyHasACodeWhateverItTypes) {
    // Every place on the keyboard, with the character of the US layout, with a Cyrillic letter,
    // a German one, with no character at all, and with a key SDL names only by its place.
    for (int place = 0; place < SDL_NUM_SCANCODES; ++place) {
        const auto scancode = static_cast<SDL_Scancode>(place);
        for (const SDL_Keycode key : {SDL_GetKeyFromScancode(scancode), SDL_Keycode{0x0444}, SDL_Keycode{0xF6},
                                      SDL_Keycode{SDLK_UNKNOWN}, SDL_SCANCODE_TO_KEYCODE(scancode)}) {
            const std::uint16_t vk = VirtualKeyFromSdl(key, scancode);
            EXPECT_GT(vk, 0) << "place " << place << ", key " << key;
            EXPECT_LE(vk, 255) << "place " << place << ", key " << key;
        }
    }
}

TEST(SdlKeys, AltGrIsCtrlThenAlt) {
    const VirtualKeys altGr = VirtualKeysFromSdl(SDLK_MODE, SDL_SCANCODE_RALT);
    ASSERT_EQ(altGr.Count, 2);
    EXPECT_EQ(altGr.Codes[0], 17);
    EXPECT_EQ(altGr.Codes[1], 18);
    const VirtualKeys rightAlt = VirtualKeysFromSdl(SDLK_RALT, SDL_SCANCODE_RALT);
    ASSERT_EQ(rightAlt.Count, 1);
    EXPECT_EQ(rightAlt.Codes[0], 18);
}

}  // namespace
}  // namespace velmor::platform
