// The tables from the browser's key names and places to Windows virtual-key codes.
#include "platform/web/web_keys.h"

#include "platform/text_codec.h"
#include "platform/virtual_keys.h"

namespace velmor::platform {

namespace {

struct NamedKey {
    std::string_view Name;
    std::uint16_t VirtualKey;
};

// The code of each key by its place (KeyboardEvent.code), as a Windows keyboard driver with the
// US layout gives it. Letters and digits are handled by range below.
constexpr NamedKey kPlaces[] = {
    {"Enter", keys::kKeyEnter},
    {"Escape", keys::kKeyEsc},
    {"Backspace", keys::kKeyBackspace},
    {"Tab", keys::kKeyTab},
    {"Space", keys::kKeySpace},
    // The punctuation keys carry the OEM codes of the US layout.
    {"Minus", keys::kKeyMinus},
    {"Equal", keys::kKeyEquals},
    {"BracketLeft", keys::kKeyLeftBracket},
    {"BracketRight", keys::kKeyRightBracket},
    {"Backslash", keys::kKeyBackslash},
    {"Semicolon", keys::kKeySemicolon},
    {"Quote", keys::kKeyQuote},
    {"Backquote", keys::kKeyGrave},
    {"Comma", keys::kKeyComma},
    {"Period", keys::kKeyPeriod},
    {"Slash", keys::kKeySlash},
    // The key beside Left Shift on ISO keyboards.
    {"IntlBackslash", keys::kKeyIsoBackslash},
    {"CapsLock", keys::kKeyCapsLock},
    {"PrintScreen", keys::kKeyPrintScreen},
    {"ScrollLock", keys::kKeyScrollLock},
    {"Pause", keys::kKeyPause},
    {"Insert", keys::kKeyInsert},
    {"Home", keys::kKeyHome},
    {"PageUp", keys::kKeyPgUp},
    {"Delete", keys::kKeyDelete},
    {"End", keys::kKeyEnd},
    {"PageDown", keys::kKeyPgDn},
    {"ArrowRight", keys::kKeyRight},
    {"ArrowLeft", keys::kKeyLeft},
    {"ArrowDown", keys::kKeyDown},
    {"ArrowUp", keys::kKeyUp},
    {"NumLock", keys::kKeyNumLock},
    {"NumpadDivide", keys::kKeyDivide},
    {"NumpadMultiply", keys::kKeyMultiply},
    {"NumpadSubtract", keys::kKeySubtract},
    {"NumpadAdd", keys::kKeyAdd},
    {"NumpadEnter", keys::kKeyEnter},
    {"Numpad0", keys::kKeyNumpad0},
    {"Numpad1", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 1)},
    {"Numpad2", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 2)},
    {"Numpad3", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 3)},
    {"Numpad4", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 4)},
    {"Numpad5", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 5)},
    {"Numpad6", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 6)},
    {"Numpad7", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 7)},
    {"Numpad8", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 8)},
    {"Numpad9", static_cast<std::uint16_t>(keys::kKeyNumpad0 + 9)},
    {"NumpadDecimal", keys::kKeyDecimal},
    {"NumpadEqual", keys::kKeyNumpadEqual},
    {"NumpadComma", keys::kKeyAbntPeriod},
    {"ContextMenu", keys::kKeyApps},
    {"Help", keys::kKeyHelp},
    {"Select", keys::kKeySelect},
    {"ControlLeft", keys::kKeyCtrl},
    {"ControlRight", keys::kKeyCtrl},
    {"ShiftLeft", keys::kKeyShift},
    {"ShiftRight", keys::kKeyShift},
    {"AltLeft", keys::kKeyAlt},
    {"AltRight", keys::kKeyAlt},
    {"MetaLeft", keys::kKeyLeftWindows},
    {"MetaRight", keys::kKeyRightWindows},
    // The keys of Japanese, Brazilian and Korean keyboards.
    {"IntlRo", keys::kKeyAbntSlash},
    {"IntlYen", keys::kKeyBackslash},
    {"KanaMode", keys::kKeyKana},
    {"Lang1", keys::kKeyKana},
    {"Lang2", keys::kKeyKanji},
    {"Convert", keys::kKeyConvert},
    {"NonConvert", keys::kKeyNonConvert},
    // Media and browser keys.
    {"AudioVolumeMute", keys::kKeyVolumeMute},
    {"AudioVolumeDown", keys::kKeyVolumeDown},
    {"AudioVolumeUp", keys::kKeyVolumeUp},
    {"MediaTrackNext", keys::kKeyMediaNext},
    {"MediaTrackPrevious", keys::kKeyMediaPrevious},
    {"MediaStop", keys::kKeyMediaStop},
    {"MediaPlayPause", keys::kKeyMediaPlayPause},
    {"LaunchMail", keys::kKeyLaunchMail},
    {"MediaSelect", keys::kKeyLaunchMedia},
    {"LaunchApp1", keys::kKeyLaunchApp1},
    {"LaunchApp2", keys::kKeyLaunchApp2},
    {"BrowserBack", keys::kKeyBrowserBack},
    {"BrowserForward", keys::kKeyBrowserForward},
    {"BrowserRefresh", keys::kKeyBrowserRefresh},
    {"BrowserStop", keys::kKeyBrowserStop},
    {"BrowserSearch", keys::kKeyBrowserSearch},
    {"BrowserFavorites", keys::kKeyBrowserFavorites},
    {"BrowserHome", keys::kKeyBrowserHome},
    {"Sleep", keys::kKeySleep},
};

// Keys that type no character, by what the layout makes of them (KeyboardEvent.key).
constexpr NamedKey kMeanings[] = {
    {"Enter", keys::kKeyEnter},
    {"Escape", keys::kKeyEsc},
    {"Backspace", keys::kKeyBackspace},
    {"Tab", keys::kKeyTab},
    {"Shift", keys::kKeyShift},
    {"Control", keys::kKeyCtrl},
    {"Alt", keys::kKeyAlt},
    {"CapsLock", keys::kKeyCapsLock},
    {"PageUp", keys::kKeyPgUp},
    {"PageDown", keys::kKeyPgDn},
    {"End", keys::kKeyEnd},
    {"Home", keys::kKeyHome},
    {"ArrowLeft", keys::kKeyLeft},
    {"ArrowUp", keys::kKeyUp},
    {"ArrowRight", keys::kKeyRight},
    {"ArrowDown", keys::kKeyDown},
    {"Insert", keys::kKeyInsert},
    {"Delete", keys::kKeyDelete},
    {"Clear", keys::kKeyClear},
    {"Pause", keys::kKeyPause},
    {"PrintScreen", keys::kKeyPrintScreen},
    {"NumLock", keys::kKeyNumLock},
    {"ScrollLock", keys::kKeyScrollLock},
    {"ContextMenu", keys::kKeyApps},
};

std::uint16_t Lookup(const NamedKey* begin, const NamedKey* end, std::string_view name) {
    for (const NamedKey* entry = begin; entry != end; ++entry) {
        if (entry->Name == name) {
            return entry->VirtualKey;
        }
    }
    return 0;
}

// F1 to F24 by name; the same names serve for `code` and `key`.
std::uint16_t FunctionKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') {
        return 0;
    }
    int number = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 24 ? keys::FunctionKey(number) : 0;
}

std::uint16_t ByPlace(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<std::uint16_t>(code[3]);
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return static_cast<std::uint16_t>(code[5]);
    }
    if (const std::uint16_t vk = FunctionKey(code)) {
        return vk;
    }
    return Lookup(std::begin(kPlaces), std::end(kPlaces), code);
}

std::uint16_t ByMeaning(std::string_view key) {
    if (const std::uint16_t vk = FunctionKey(key)) {
        return vk;
    }
    return Lookup(std::begin(kMeanings), std::end(kMeanings), key);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The one character `key` holds, or nothing when it names a key or holds more than one character.
std::optional<char32_t> SingleCharacter(std::string_view key) {
    const std::u32string chars = DecodeUtf8(key);
    if (chars.size() != 1) {
        return std::nullopt;
    }
    return chars[0];
}

std::uint16_t VirtualKeyOf(std::string_view code, std::string_view key) {
    const std::optional<char32_t> typed = SingleCharacter(key);
    if (!typed) {
        // A key that types nothing: what it is, else where it is.
        if (const std::uint16_t vk = ByMeaning(key)) {
            return vk;
        }
        const std::uint16_t vk = ByPlace(code);
        return vk != 0 ? vk : keys::kKeyUnknown;
    }
    const char32_t c = *typed;
    // The keypad types its digits and signs with Num Lock on; it keeps its own codes.
    if (StartsWith(code, "Numpad")) {
        if (const std::uint16_t vk = ByPlace(code)) {
            return vk;
        }
    }
    // Letters and digits by their Latin meaning, wherever the layout puts them.
    if (c >= U'a' && c <= U'z') {
        return static_cast<std::uint16_t>(keys::kKeyA + (c - U'a'));
    }
    if (c >= U'A' && c <= U'Z') {
        return static_cast<std::uint16_t>(c);
    }
    if (c >= U'0' && c <= U'9') {
        return static_cast<std::uint16_t>(c);
    }
    if (c == U' ') {
        return keys::kKeySpace;
    }
    // The digit row keeps its digits on every layout, whatever it types.
    if (StartsWith(code, "Digit")) {
        return ByPlace(code);
    }
    if (const std::uint16_t vk = OemCodeOfPunctuation(c)) {
        return vk;
    }
    // National letters, the ISO key and every other key: by place.
    const std::uint16_t vk = ByPlace(code);
    return vk != 0 ? vk : keys::kKeyUnknown;
}

}  // namespace

VirtualKeys WebVirtualKeysOf(std::string_view code, std::string_view key) {
    // AltGr reaches Windows programs as Ctrl followed by Alt.
    if (key == "AltGraph") {
        return VirtualKeys{{keys::kKeyCtrl, keys::kKeyAlt}, 2};
    }
    return VirtualKeys{{VirtualKeyOf(code, key), 0}, 1};
}

std::optional<char> WebTypedCharacter(std::string_view key, std::uint16_t virtualKey, bool ctrl, bool alt, bool meta) {
    // Alt alone makes menu keys, not text; Ctrl with Alt is AltGr, which types the layout's third
    // characters.
    if (meta || (alt && !ctrl)) {
        return std::nullopt;
    }
    if (ctrl && !alt) {
        if (virtualKey >= 'A' && virtualKey <= 'Z') {
            return static_cast<char>(virtualKey - 'A' + 1);
        }
        return std::nullopt;
    }
    const std::optional<char32_t> typed = SingleCharacter(key);
    if (!typed || *typed < 0x20 || *typed == 0x7F) {
        return std::nullopt;
    }
    const std::optional<unsigned char> byte = UnicodeToCp1251(*typed);
    if (!byte) {
        return std::nullopt;
    }
    return static_cast<char>(*byte);
}

}  // namespace velmor::platform
