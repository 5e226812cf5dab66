// The table from SDL keys to Windows virtual-key codes.
#include "platform/sdl/sdl_keys.h"

#include <array>

#include "platform/virtual_keys.h"

namespace velmor::platform {

namespace {

struct ScancodeKey {
    SDL_Scancode Scancode;
    std::uint16_t VirtualKey;
};

// The code of each key by its place on the keyboard, as a Windows keyboard driver with the US
// layout gives it. Letters and digits are added by range below.
constexpr ScancodeKey kPlaces[] = {
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, 32},
    // The punctuation keys carry the OEM codes of the US layout.
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    // The key beside Left Shift on ISO keyboards.
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_F17, 128},
    {SDL_SCANCODE_F18, 129},
    {SDL_SCANCODE_F19, 130},
    {SDL_SCANCODE_F20, 131},
    {SDL_SCANCODE_F21, 132},
    {SDL_SCANCODE_F22, 133},
    {SDL_SCANCODE_F23, 134},
    {SDL_SCANCODE_F24, 135},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_SYSREQ, 44},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PRIOR, 33},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_EQUALS, 146},
    {SDL_SCANCODE_KP_EQUALSAS400, 146},
    {SDL_SCANCODE_KP_COMMA, 194},
    {SDL_SCANCODE_SEPARATOR, 108},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_MENU, 93},
    {SDL_SCANCODE_EXECUTE, 43},
    {SDL_SCANCODE_HELP, 47},
    {SDL_SCANCODE_SELECT, 41},
    {SDL_SCANCODE_CANCEL, 3},
    {SDL_SCANCODE_CLEAR, 12},
    {SDL_SCANCODE_RETURN2, 13},
    {SDL_SCANCODE_CRSEL, 247},
    {SDL_SCANCODE_EXSEL, 248},
    {SDL_SCANCODE_SLEEP, 95},
    // The keys of Japanese, Brazilian and Korean keyboards.
    {SDL_SCANCODE_INTERNATIONAL1, 193},
    {SDL_SCANCODE_INTERNATIONAL2, 21},
    {SDL_SCANCODE_INTERNATIONAL3, 220},
    {SDL_SCANCODE_INTERNATIONAL4, 28},
    {SDL_SCANCODE_INTERNATIONAL5, 29},
    {SDL_SCANCODE_LANG1, 21},
    {SDL_SCANCODE_LANG2, 25},
    {SDL_SCANCODE_LANG3, 241},
    {SDL_SCANCODE_LANG4, 242},
    {SDL_SCANCODE_LANG5, 243},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_MODE, 18},
    // Media and browser keys.
    {SDL_SCANCODE_MUTE, 173},
    {SDL_SCANCODE_AUDIOMUTE, 173},
    {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 175},
    {SDL_SCANCODE_AUDIONEXT, 176},
    {SDL_SCANCODE_AUDIOPREV, 177},
    {SDL_SCANCODE_AUDIOSTOP, 178},
    {SDL_SCANCODE_AUDIOPLAY, 179},
    {SDL_SCANCODE_MAIL, 180},
    {SDL_SCANCODE_MEDIASELECT, 181},
    {SDL_SCANCODE_COMPUTER, 182},
    {SDL_SCANCODE_CALCULATOR, 183},
    {SDL_SCANCODE_AC_BACK, 166},
    {SDL_SCANCODE_AC_FORWARD, 167},
    {SDL_SCANCODE_AC_REFRESH, 168},
    {SDL_SCANCODE_STOP, 169},
    {SDL_SCANCODE_AC_STOP, 169},
    {SDL_SCANCODE_AC_SEARCH, 170},
    {SDL_SCANCODE_FIND, 170},
    {SDL_SCANCODE_AC_BOOKMARKS, 171},
    {SDL_SCANCODE_AC_HOME, 172},
    {SDL_SCANCODE_WWW, 172},
};

constexpr std::array<std::uint16_t, SDL_NUM_SCANCODES> MakePlaceTable() {
    std::array<std::uint16_t, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i) {
        table[SDL_SCANCODE_A + i] = static_cast<std::uint16_t>('A' + i);
    }
    for (int i = 0; i < 9; ++i) {
        table[SDL_SCANCODE_1 + i] = static_cast<std::uint16_t>('1' + i);
    }
    table[SDL_SCANCODE_0] = '0';
    for (const ScancodeKey& place : kPlaces) {
        table[place.Scancode] = place.VirtualKey;
    }
    return table;
}

constexpr std::array<std::uint16_t, SDL_NUM_SCANCODES> kPlaceTable = MakePlaceTable();

std::uint16_t ByPlace(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return kPlaceTable[static_cast<std::size_t>(scancode)];
}

bool InDigitRow(SDL_Scancode scancode) { return scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0; }

}  // namespace

std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // Letters and digits by their Latin meaning, wherever the layout puts them.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<std::uint16_t>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<std::uint16_t>('0' + (key - SDLK_0));
    }
    // Keys that type no character (arrows, modifiers, function keys, ...) by what they are, so
    // that a key the player has remapped (Caps Lock made a Ctrl) acts as what it was made.
    if ((key & SDLK_SCANCODE_MASK) != 0) {
        if (const std::uint16_t vk = ByPlace(static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK))) {
            return vk;
        }
    }
    switch (key) {
        case SDLK_RETURN: return 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_SPACE: return 32;
        case SDLK_DELETE: return 46;
        default: break;
    }
    // The digit row keeps its digits on every layout, whatever it types.
    if (InDigitRow(scancode)) {
        return ByPlace(scancode);
    }
    if (const std::uint16_t vk = OemCodeOfPunctuation(static_cast<char32_t>(key))) {
        return vk;
    }
    // National letters, the ISO key and every other key: by place.
    if (const std::uint16_t vk = ByPlace(scancode)) {
        return vk;
    }
    // A key that Windows has no code for either gets the code it then reports.
    return kUnknownVirtualKey;
}

VirtualKeys VirtualKeysFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // AltGr reaches Windows programs as Ctrl followed by Alt.
    if (key == SDLK_MODE || scancode == SDL_SCANCODE_MODE) {
        return VirtualKeys{{17, 18}, 2};
    }
    return VirtualKeys{{VirtualKeyFromSdl(key, scancode), 0}, 1};
}

}  // namespace velmor::platform
