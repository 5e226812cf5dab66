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
    {"Enter", 13},
    {"Escape", 27},
    {"Backspace", 8},
    {"Tab", 9},
    {"Space", 32},
    // The punctuation keys carry the OEM codes of the US layout.
    {"Minus", 189},
    {"Equal", 187},
    {"BracketLeft", 219},
    {"BracketRight", 221},
    {"Backslash", 220},
    {"Semicolon", 186},
    {"Quote", 222},
    {"Backquote", 192},
    {"Comma", 188},
    {"Period", 190},
    {"Slash", 191},
    // The key beside Left Shift on ISO keyboards.
    {"IntlBackslash", 226},
    {"CapsLock", 20},
    {"PrintScreen", 44},
    {"ScrollLock", 145},
    {"Pause", 19},
    {"Insert", 45},
    {"Home", 36},
    {"PageUp", 33},
    {"Delete", 46},
    {"End", 35},
    {"PageDown", 34},
    {"ArrowRight", 39},
    {"ArrowLeft", 37},
    {"ArrowDown", 40},
    {"ArrowUp", 38},
    {"NumLock", 144},
    {"NumpadDivide", 111},
    {"NumpadMultiply", 106},
    {"NumpadSubtract", 109},
    {"NumpadAdd", 107},
    {"NumpadEnter", 13},
    {"Numpad0", 96},
    {"Numpad1", 97},
    {"Numpad2", 98},
    {"Numpad3", 99},
    {"Numpad4", 100},
    {"Numpad5", 101},
    {"Numpad6", 102},
    {"Numpad7", 103},
    {"Numpad8", 104},
    {"Numpad9", 105},
    {"NumpadDecimal", 110},
    {"NumpadEqual", 146},
    {"NumpadComma", 194},
    {"ContextMenu", 93},
    {"Help", 47},
    {"Select", 41},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"MetaLeft", 91},
    {"MetaRight", 92},
    // The keys of Japanese, Brazilian and Korean keyboards.
    {"IntlRo", 193},
    {"IntlYen", 220},
    {"KanaMode", 21},
    {"Lang1", 21},
    {"Lang2", 25},
    {"Convert", 28},
    {"NonConvert", 29},
    // Media and browser keys.
    {"AudioVolumeMute", 173},
    {"AudioVolumeDown", 174},
    {"AudioVolumeUp", 175},
    {"MediaTrackNext", 176},
    {"MediaTrackPrevious", 177},
    {"MediaStop", 178},
    {"MediaPlayPause", 179},
    {"LaunchMail", 180},
    {"MediaSelect", 181},
    {"LaunchApp1", 182},
    {"LaunchApp2", 183},
    {"BrowserBack", 166},
    {"BrowserForward", 167},
    {"BrowserRefresh", 168},
    {"BrowserStop", 169},
    {"BrowserSearch", 170},
    {"BrowserFavorites", 171},
    {"BrowserHome", 172},
    {"Sleep", 95},
};

// Keys that type no character, by what the layout makes of them (KeyboardEvent.key).
constexpr NamedKey kMeanings[] = {
    {"Enter", 13},       {"Escape", 27},   {"Backspace", 8},    {"Tab", 9},          {"Shift", 16},
    {"Control", 17},     {"Alt", 18},      {"CapsLock", 20},    {"PageUp", 33},      {"PageDown", 34},
    {"End", 35},         {"Home", 36},     {"ArrowLeft", 37},   {"ArrowUp", 38},     {"ArrowRight", 39},
    {"ArrowDown", 40},   {"Insert", 45},   {"Delete", 46},      {"Clear", 12},       {"Pause", 19},
    {"PrintScreen", 44}, {"NumLock", 144}, {"ScrollLock", 145}, {"ContextMenu", 93},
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
    return number >= 1 && number <= 24 ? static_cast<std::uint16_t>(111 + number) : 0;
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
        return vk != 0 ? vk : kUnknownVirtualKey;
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
        return static_cast<std::uint16_t>('A' + (c - U'a'));
    }
    if (c >= U'A' && c <= U'Z') {
        return static_cast<std::uint16_t>(c);
    }
    if (c >= U'0' && c <= U'9') {
        return static_cast<std::uint16_t>(c);
    }
    if (c == U' ') {
        return 32;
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
    return vk != 0 ? vk : kUnknownVirtualKey;
}

}  // namespace

VirtualKeys WebVirtualKeysOf(std::string_view code, std::string_view key) {
    // AltGr reaches Windows programs as Ctrl followed by Alt.
    if (key == "AltGraph") {
        return VirtualKeys{{17, 18}, 2};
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
