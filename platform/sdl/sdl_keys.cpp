// The table from SDL keys to Windows virtual-key codes.
#include "platform/sdl/sdl_keys.h"

#include <array>

#include "platform/virtual_keys.h"

namespace velmor::platform {

namespace {

// Turns an SDL key event into Windows virtual-key codes, using both what the key means on the
// current layout (the keycode) and where it sits on the keyboard (the scancode). The list of
// places below is expanded at compile time into a flat array indexed by scancode, in which 0 marks
// a place without a code. A key is tried by meaning first and by place later, in a fixed order of
// steps where the first that yields a code wins. The outer function wraps that single code in a
// short sequence, because AltGr needs two.
struct ScancodeKey {
    // The index into the finished table, so it must lie below SDL_NUM_SCANCODES. Two entries with
    // the same scancode would not clash visibly: the later one would win.
    SDL_Scancode Scancode;
    // Several scancodes may share one code, as Return and the keypad's Enter do. A 0 here would
    // read as no code at all.
    std::uint16_t VirtualKey;
};

// The code of each key by its place on the keyboard, as a Windows keyboard driver with the US
// layout gives it. Letters and digits are added by range below.
constexpr ScancodeKey kPlaces[] = {
    {SDL_SCANCODE_RETURN, keys::kKeyEnter},
    {SDL_SCANCODE_ESCAPE, keys::kKeyEsc},
    {SDL_SCANCODE_BACKSPACE, keys::kKeyBackspace},
    {SDL_SCANCODE_TAB, keys::kKeyTab},
    {SDL_SCANCODE_SPACE, keys::kKeySpace},
    // The punctuation keys carry the OEM codes of the US layout.
    {SDL_SCANCODE_MINUS, keys::kKeyMinus},
    {SDL_SCANCODE_EQUALS, keys::kKeyEquals},
    {SDL_SCANCODE_LEFTBRACKET, keys::kKeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, keys::kKeyRightBracket},
    {SDL_SCANCODE_BACKSLASH, keys::kKeyBackslash},
    {SDL_SCANCODE_NONUSHASH, keys::kKeyBackslash},
    {SDL_SCANCODE_SEMICOLON, keys::kKeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, keys::kKeyQuote},
    {SDL_SCANCODE_GRAVE, keys::kKeyGrave},
    {SDL_SCANCODE_COMMA, keys::kKeyComma},
    {SDL_SCANCODE_PERIOD, keys::kKeyPeriod},
    {SDL_SCANCODE_SLASH, keys::kKeySlash},
    // The key beside Left Shift on ISO keyboards.
    {SDL_SCANCODE_NONUSBACKSLASH, keys::kKeyIsoBackslash},
    {SDL_SCANCODE_CAPSLOCK, keys::kKeyCapsLock},
    {SDL_SCANCODE_F1, keys::kKeyF1},
    {SDL_SCANCODE_F2, keys::kKeyF2},
    {SDL_SCANCODE_F3, keys::FunctionKey(3)},
    {SDL_SCANCODE_F4, keys::FunctionKey(4)},
    {SDL_SCANCODE_F5, keys::kKeyF5},
    {SDL_SCANCODE_F6, keys::FunctionKey(6)},
    {SDL_SCANCODE_F7, keys::FunctionKey(7)},
    {SDL_SCANCODE_F8, keys::FunctionKey(8)},
    {SDL_SCANCODE_F9, keys::FunctionKey(9)},
    {SDL_SCANCODE_F10, keys::FunctionKey(10)},
    {SDL_SCANCODE_F11, keys::FunctionKey(11)},
    {SDL_SCANCODE_F12, keys::FunctionKey(12)},
    {SDL_SCANCODE_F13, keys::FunctionKey(13)},
    {SDL_SCANCODE_F14, keys::FunctionKey(14)},
    {SDL_SCANCODE_F15, keys::FunctionKey(15)},
    {SDL_SCANCODE_F16, keys::FunctionKey(16)},
    {SDL_SCANCODE_F17, keys::FunctionKey(17)},
    {SDL_SCANCODE_F18, keys::FunctionKey(18)},
    {SDL_SCANCODE_F19, keys::FunctionKey(19)},
    {SDL_SCANCODE_F20, keys::FunctionKey(20)},
    {SDL_SCANCODE_F21, keys::FunctionKey(21)},
    {SDL_SCANCODE_F22, keys::FunctionKey(22)},
    {SDL_SCANCODE_F23, keys::FunctionKey(23)},
    {SDL_SCANCODE_F24, keys::FunctionKey(24)},
    {SDL_SCANCODE_PRINTSCREEN, keys::kKeyPrintScreen},
    {SDL_SCANCODE_SYSREQ, keys::kKeyPrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, keys::kKeyScrollLock},
    {SDL_SCANCODE_PAUSE, keys::kKeyPause},
    {SDL_SCANCODE_INSERT, keys::kKeyInsert},
    {SDL_SCANCODE_HOME, keys::kKeyHome},
    {SDL_SCANCODE_PAGEUP, keys::kKeyPgUp},
    {SDL_SCANCODE_PRIOR, keys::kKeyPgUp},
    {SDL_SCANCODE_DELETE, keys::kKeyDelete},
    {SDL_SCANCODE_END, keys::kKeyEnd},
    {SDL_SCANCODE_PAGEDOWN, keys::kKeyPgDn},
    {SDL_SCANCODE_RIGHT, keys::kKeyRight},
    {SDL_SCANCODE_LEFT, keys::kKeyLeft},
    {SDL_SCANCODE_DOWN, keys::kKeyDown},
    {SDL_SCANCODE_UP, keys::kKeyUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, keys::kKeyNumLock},
    {SDL_SCANCODE_KP_DIVIDE, keys::kKeyDivide},
    {SDL_SCANCODE_KP_MULTIPLY, keys::kKeyMultiply},
    {SDL_SCANCODE_KP_MINUS, keys::kKeySubtract},
    {SDL_SCANCODE_KP_PLUS, keys::kKeyAdd},
    {SDL_SCANCODE_KP_ENTER, keys::kKeyEnter},
    {SDL_SCANCODE_KP_1, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 1)},
    {SDL_SCANCODE_KP_2, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 2)},
    {SDL_SCANCODE_KP_3, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 3)},
    {SDL_SCANCODE_KP_4, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 4)},
    {SDL_SCANCODE_KP_5, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 5)},
    {SDL_SCANCODE_KP_6, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 6)},
    {SDL_SCANCODE_KP_7, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 7)},
    {SDL_SCANCODE_KP_8, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 8)},
    {SDL_SCANCODE_KP_9, static_cast<std::uint16_t>(keys::kKeyNumpad0 + 9)},
    {SDL_SCANCODE_KP_0, keys::kKeyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, keys::kKeyDecimal},
    {SDL_SCANCODE_KP_EQUALS, keys::kKeyNumpadEqual},
    {SDL_SCANCODE_KP_EQUALSAS400, keys::kKeyNumpadEqual},
    {SDL_SCANCODE_KP_COMMA, keys::kKeyAbntPeriod},
    {SDL_SCANCODE_SEPARATOR, keys::kKeySeparator},
    {SDL_SCANCODE_APPLICATION, keys::kKeyApps},
    {SDL_SCANCODE_MENU, keys::kKeyApps},
    {SDL_SCANCODE_EXECUTE, keys::kKeyExecute},
    {SDL_SCANCODE_HELP, keys::kKeyHelp},
    {SDL_SCANCODE_SELECT, keys::kKeySelect},
    {SDL_SCANCODE_CANCEL, keys::kKeyCancel},
    {SDL_SCANCODE_CLEAR, keys::kKeyClear},
    {SDL_SCANCODE_RETURN2, keys::kKeyEnter},
    {SDL_SCANCODE_CRSEL, keys::kKeyCrSel},
    {SDL_SCANCODE_EXSEL, keys::kKeyExSel},
    {SDL_SCANCODE_SLEEP, keys::kKeySleep},
    // The keys of Japanese, Brazilian and Korean keyboards.
    {SDL_SCANCODE_INTERNATIONAL1, keys::kKeyAbntSlash},
    {SDL_SCANCODE_INTERNATIONAL2, keys::kKeyKana},
    {SDL_SCANCODE_INTERNATIONAL3, keys::kKeyBackslash},
    {SDL_SCANCODE_INTERNATIONAL4, keys::kKeyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, keys::kKeyNonConvert},
    {SDL_SCANCODE_LANG1, keys::kKeyKana},
    {SDL_SCANCODE_LANG2, keys::kKeyKanji},
    {SDL_SCANCODE_LANG3, keys::kKeyLang3},
    {SDL_SCANCODE_LANG4, keys::kKeyLang4},
    {SDL_SCANCODE_LANG5, keys::kKeyLang5},
    {SDL_SCANCODE_LCTRL, keys::kKeyCtrl},
    {SDL_SCANCODE_LSHIFT, keys::kKeyShift},
    {SDL_SCANCODE_LALT, keys::kKeyAlt},
    {SDL_SCANCODE_LGUI, keys::kKeyLeftWindows},
    {SDL_SCANCODE_RCTRL, keys::kKeyCtrl},
    {SDL_SCANCODE_RSHIFT, keys::kKeyShift},
    {SDL_SCANCODE_RALT, keys::kKeyAlt},
    {SDL_SCANCODE_RGUI, keys::kKeyRightWindows},
    {SDL_SCANCODE_MODE, keys::kKeyAlt},
    // Media and browser keys.
    {SDL_SCANCODE_MUTE, keys::kKeyVolumeMute},
    {SDL_SCANCODE_AUDIOMUTE, keys::kKeyVolumeMute},
    {SDL_SCANCODE_VOLUMEDOWN, keys::kKeyVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, keys::kKeyVolumeUp},
    {SDL_SCANCODE_AUDIONEXT, keys::kKeyMediaNext},
    {SDL_SCANCODE_AUDIOPREV, keys::kKeyMediaPrevious},
    {SDL_SCANCODE_AUDIOSTOP, keys::kKeyMediaStop},
    {SDL_SCANCODE_AUDIOPLAY, keys::kKeyMediaPlayPause},
    {SDL_SCANCODE_MAIL, keys::kKeyLaunchMail},
    {SDL_SCANCODE_MEDIASELECT, keys::kKeyLaunchMedia},
    {SDL_SCANCODE_COMPUTER, keys::kKeyLaunchApp1},
    {SDL_SCANCODE_CALCULATOR, keys::kKeyLaunchApp2},
    {SDL_SCANCODE_AC_BACK, keys::kKeyBrowserBack},
    {SDL_SCANCODE_AC_FORWARD, keys::kKeyBrowserForward},
    {SDL_SCANCODE_AC_REFRESH, keys::kKeyBrowserRefresh},
    {SDL_SCANCODE_STOP, keys::kKeyBrowserStop},
    {SDL_SCANCODE_AC_STOP, keys::kKeyBrowserStop},
    {SDL_SCANCODE_AC_SEARCH, keys::kKeyBrowserSearch},
    {SDL_SCANCODE_FIND, keys::kKeyBrowserSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, keys::kKeyBrowserFavorites},
    {SDL_SCANCODE_AC_HOME, keys::kKeyBrowserHome},
    {SDL_SCANCODE_WWW, keys::kKeyBrowserHome},
};

// Spreads the ranges and the list over an array with one slot per scancode, so that a lookup is a
// single index instead of a search.
constexpr std::array<std::uint16_t, SDL_NUM_SCANCODES> MakePlaceTable() {
    // The empty braces set every slot to 0, which the lookups rely on as the sign of a place
    // without a code.
    std::array<std::uint16_t, SDL_NUM_SCANCODES> table{};
    // SDL numbers the letter places A to Z without gaps, named after the US layout, so an offset
    // is enough: i = 16 fills the place of Q with kKeyA + 16.
    for (int i = 0; i < 26; ++i) {
        table[SDL_SCANCODE_A + i] = static_cast<std::uint16_t>(keys::kKeyA + i);
    }
    // Covers only 1 to 9: i = 0 gives kKey0 + 1 and i = 8 gives kKey0 + 9.
    for (int i = 0; i < 9; ++i) {
        table[SDL_SCANCODE_1 + i] = static_cast<std::uint16_t>(keys::kKey0 + 1 + i);
    }
    // SDL places 0 after 9, as on the keyboard, while the virtual-key codes start with 0, so this
    // digit cannot join the loop.
    table[SDL_SCANCODE_0] = keys::kKey0;
    // Runs after the ranges, so an entry for a letter or digit place would replace the code set
    // above. The list holds none at present.
    for (const ScancodeKey& place : kPlaces) {
        table[place.Scancode] = place.VirtualKey;
    }
    return table;
}

// Being constexpr, the table is complete before any code runs, and a scancode beyond the array
// would stop the build.
constexpr std::array<std::uint16_t, SDL_NUM_SCANCODES> kPlaceTable = MakePlaceTable();

// Gives the US-layout code of a place, or 0 when it has none. Callers test for that 0 to move on
// to their next step.
std::uint16_t ByPlace(SDL_Scancode scancode) {
    // The scancode may have been cut out of a keycode by a cast, so it need not be a real
    // enumerator; without this check it could index outside the table.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return kPlaceTable[static_cast<std::size_t>(scancode)];
}

// Relies on SDL's order 1, 2, ... 9, 0, in which 0 has the highest scancode of the row.
bool InDigitRow(SDL_Scancode scancode) { return scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0; }

}  // namespace

// The order of the steps carries the rules: a later step sees only keys that the earlier ones left
// without a code.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // Letters and digits by their Latin meaning, wherever the layout puts them.
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL's letter keycodes are the lowercase ASCII values, so "q" is 16 past SDLK_a and gives
        // kKeyA + 16, even where the layout types it from another place.
        return static_cast<std::uint16_t>(keys::kKeyA + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        // Here 0 comes first, as in ASCII, so unlike the scancodes one offset serves all ten
        // digits.
        return static_cast<std::uint16_t>(keys::kKey0 + (key - SDLK_0));
    }
    // Keys that type no character (arrows, modifiers, function keys, ...) by what they are, so
    // that a key the player has remapped (Caps Lock made a Ctrl) acts as what it was made.
    if ((key & SDLK_SCANCODE_MASK) != 0) {
        // For such keys SDL builds the keycode from a scancode plus the mask bit. Clearing the bit
        // gives the place of the key it acts as: Caps Lock made a left Ctrl arrives as SDLK_LCTRL
        // and yields kKeyCtrl. A 0 falls through to the steps below.
        if (const std::uint16_t vk = ByPlace(static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK))) {
            return vk;
        }
    }
    // These keycodes are plain ASCII control codes or the space, without the mask bit, so the step
    // above skips them. Matching them here lets a Caps Lock remapped to Escape act as Escape
    // instead of going by its place.
    switch (key) {
        case SDLK_RETURN: return keys::kKeyEnter;
        case SDLK_ESCAPE: return keys::kKeyEsc;
        case SDLK_BACKSPACE: return keys::kKeyBackspace;
        case SDLK_TAB: return keys::kKeyTab;
        case SDLK_SPACE: return keys::kKeySpace;
        case SDLK_DELETE: return keys::kKeyDelete;
        default: break;
    }
    // The digit row keeps its digits on every layout, whatever it types.
    if (InDigitRow(scancode)) {
        // Must come before the punctuation step. A French layout types "-" on the 6 key, which
        // should yield kKey0 + 6 and not the code of the minus key.
        return ByPlace(scancode);
    }
    // Goes by the character typed, before the place is tried, since layouts move punctuation
    // about: the German "-" sits where the US layout has the slash. A result of 0 passes the key
    // on.
    if (const std::uint16_t vk = OemCodeOfPunctuation(static_cast<char32_t>(key))) {
        return vk;
    }
    // National letters, the ISO key and every other key: by place.
    if (const std::uint16_t vk = ByPlace(scancode)) {
        return vk;
    }
    // A key that Windows has no code for either gets the code it then reports.
    return keys::kKeyUnknown;
}

// Gives the codes in the order they are to be seen, with their count last.
VirtualKeys VirtualKeysFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    // AltGr reaches Windows programs as Ctrl followed by Alt.
    if (key == SDLK_MODE || scancode == SDL_SCANCODE_MODE) {
        // Tested first because the single-code path would find only kKeyAlt for this key and lose
        // the Ctrl. Either argument is enough, so a right Alt that the layout turns into SDLK_MODE
        // counts too.
        return VirtualKeys{{keys::kKeyCtrl, keys::kKeyAlt}, 2};
    }
    // The 0 only fills the unused second slot; the count of 1 leaves it out.
    return VirtualKeys{{VirtualKeyFromSdl(key, scancode), 0}, 1};
}

}  // namespace velmor::platform
