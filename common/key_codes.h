// The Windows virtual-key codes, the one table of them: the game takes its command codes from
// here, and the platform's key tables, name box and backends the codes they report.
#pragma once

#include <cstdint>

namespace velmor::keys {

// The keys the game's commands use. The mouse handler gives the same numbers as its commands.
inline constexpr std::uint16_t kKeyBackspace = 8;
inline constexpr std::uint16_t kKeyTab = 9;
inline constexpr std::uint16_t kKeyEnter = 13;
inline constexpr std::uint16_t kKeyShift = 16;
inline constexpr std::uint16_t kKeyCtrl = 17;
inline constexpr std::uint16_t kKeyAlt = 18;
inline constexpr std::uint16_t kKeyEsc = 27;
inline constexpr std::uint16_t kKeySpace = 32;
inline constexpr std::uint16_t kKeyPgUp = 33;
inline constexpr std::uint16_t kKeyPgDn = 34;
inline constexpr std::uint16_t kKeyEnd = 35;
inline constexpr std::uint16_t kKeyHome = 36;
inline constexpr std::uint16_t kKeyLeft = 37;
inline constexpr std::uint16_t kKeyUp = 38;
inline constexpr std::uint16_t kKeyRight = 39;
inline constexpr std::uint16_t kKeyDown = 40;
inline constexpr std::uint16_t kKeyInsert = 45;
inline constexpr std::uint16_t kKeyDelete = 46;

// The digit and letter keys have the codes of the characters "0" to "9" and "A" to "Z".
inline constexpr std::uint16_t kKey0 = '0';
inline constexpr std::uint16_t kKeyA = 'A';
constexpr std::uint16_t LetterKey(char upper) { return static_cast<std::uint16_t>(kKeyA + (upper - 'A')); }
inline constexpr std::uint16_t kKeyC = LetterKey('C');
inline constexpr std::uint16_t kKeyH = LetterKey('H');
inline constexpr std::uint16_t kKeyI = LetterKey('I');
inline constexpr std::uint16_t kKeyL = LetterKey('L');
inline constexpr std::uint16_t kKeyR = LetterKey('R');
inline constexpr std::uint16_t kKeyS = LetterKey('S');
inline constexpr std::uint16_t kKeyU = LetterKey('U');
inline constexpr std::uint16_t kKeyV = LetterKey('V');
inline constexpr std::uint16_t kKeyX = LetterKey('X');
inline constexpr std::uint16_t kKeyY = LetterKey('Y');
inline constexpr std::uint16_t kKeyZ = LetterKey('Z');

// F1 to F24 follow each other.
inline constexpr std::uint16_t kKeyF1 = 112;
constexpr std::uint16_t FunctionKey(int number) { return static_cast<std::uint16_t>(kKeyF1 + number - 1); }
inline constexpr std::uint16_t kKeyF2 = FunctionKey(2);
inline constexpr std::uint16_t kKeyF5 = FunctionKey(5);
inline constexpr std::uint16_t kKeyF24 = FunctionKey(24);

// The rest of the keyboard, for the platform's tables.
inline constexpr std::uint16_t kKeyCancel = 3;
inline constexpr std::uint16_t kKeyClear = 12;
inline constexpr std::uint16_t kKeyPause = 19;
inline constexpr std::uint16_t kKeyCapsLock = 20;
inline constexpr std::uint16_t kKeyKana = 21;   // also Hangul
inline constexpr std::uint16_t kKeyKanji = 25;  // also Hanja
inline constexpr std::uint16_t kKeyConvert = 28;
inline constexpr std::uint16_t kKeyNonConvert = 29;
inline constexpr std::uint16_t kKeySelect = 41;
inline constexpr std::uint16_t kKeyExecute = 43;
inline constexpr std::uint16_t kKeyPrintScreen = 44;
inline constexpr std::uint16_t kKeyHelp = 47;
inline constexpr std::uint16_t kKeyLeftWindows = 91;
inline constexpr std::uint16_t kKeyRightWindows = 92;
inline constexpr std::uint16_t kKeyApps = 93;
inline constexpr std::uint16_t kKeySleep = 95;
inline constexpr std::uint16_t kKeyNumpad0 = 96;  // to kKeyNumpad0 + 9
inline constexpr std::uint16_t kKeyMultiply = 106;
inline constexpr std::uint16_t kKeyAdd = 107;
inline constexpr std::uint16_t kKeySeparator = 108;
inline constexpr std::uint16_t kKeySubtract = 109;
inline constexpr std::uint16_t kKeyDecimal = 110;
inline constexpr std::uint16_t kKeyDivide = 111;
inline constexpr std::uint16_t kKeyNumLock = 144;
inline constexpr std::uint16_t kKeyScrollLock = 145;
inline constexpr std::uint16_t kKeyNumpadEqual = 146;
inline constexpr std::uint16_t kKeyBrowserBack = 166;
inline constexpr std::uint16_t kKeyBrowserForward = 167;
inline constexpr std::uint16_t kKeyBrowserRefresh = 168;
inline constexpr std::uint16_t kKeyBrowserStop = 169;
inline constexpr std::uint16_t kKeyBrowserSearch = 170;
inline constexpr std::uint16_t kKeyBrowserFavorites = 171;
inline constexpr std::uint16_t kKeyBrowserHome = 172;
inline constexpr std::uint16_t kKeyVolumeMute = 173;
inline constexpr std::uint16_t kKeyVolumeDown = 174;
inline constexpr std::uint16_t kKeyVolumeUp = 175;
inline constexpr std::uint16_t kKeyMediaNext = 176;
inline constexpr std::uint16_t kKeyMediaPrevious = 177;
inline constexpr std::uint16_t kKeyMediaStop = 178;
inline constexpr std::uint16_t kKeyMediaPlayPause = 179;
inline constexpr std::uint16_t kKeyLaunchMail = 180;
inline constexpr std::uint16_t kKeyLaunchMedia = 181;
inline constexpr std::uint16_t kKeyLaunchApp1 = 182;
inline constexpr std::uint16_t kKeyLaunchApp2 = 183;
// The punctuation keys, by the character the US layout puts on them.
inline constexpr std::uint16_t kKeySemicolon = 186;
inline constexpr std::uint16_t kKeyEquals = 187;
inline constexpr std::uint16_t kKeyComma = 188;
inline constexpr std::uint16_t kKeyMinus = 189;
inline constexpr std::uint16_t kKeyPeriod = 190;
inline constexpr std::uint16_t kKeySlash = 191;
inline constexpr std::uint16_t kKeyGrave = 192;
inline constexpr std::uint16_t kKeyAbntSlash = 193;   // the Brazilian keyboard's "/" (and Japanese Ro)
inline constexpr std::uint16_t kKeyAbntPeriod = 194;  // the Brazilian keypad's "."
inline constexpr std::uint16_t kKeyLeftBracket = 219;
inline constexpr std::uint16_t kKeyBackslash = 220;
inline constexpr std::uint16_t kKeyRightBracket = 221;
inline constexpr std::uint16_t kKeyQuote = 222;
inline constexpr std::uint16_t kKeyIsoBackslash = 226;  // the key beside Left Shift on ISO keyboards
inline constexpr std::uint16_t kKeyLang3 = 241;
inline constexpr std::uint16_t kKeyLang4 = 242;
inline constexpr std::uint16_t kKeyLang5 = 243;
inline constexpr std::uint16_t kKeyCrSel = 247;
inline constexpr std::uint16_t kKeyExSel = 248;
// The code Windows reports for a key it has no virtual-key code for.
inline constexpr std::uint16_t kKeyUnknown = 255;

}  // namespace velmor::keys
