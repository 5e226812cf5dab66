// Translating SDL's keys into the Windows virtual-key codes the game's handlers expect.
#pragma once

#include <array>
#include <cstdint>

#include <SDL.h>

#include "platform/virtual_keys.h"

namespace velmor::platform {

// The virtual-key code of a key, never 0: every physical key gets the code a Windows keyboard
// driver gives it. Letters and digits go by their Latin meaning (so the key that types "q" on
// any layout is Q) and, where the layout puts no Latin letter on a key, by the key's place, as
// the Cyrillic layouts of Windows keep the codes of the Latin one; the digit row keeps its digits.
// A key that types ASCII punctuation gets that character's OEM code; every other key (national
// letters, the ISO key beside Left Shift, F13 to F24, media keys) goes by its place, punctuation
// places with the OEM codes of the US layout. A key without any code gets 255.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

VirtualKeys VirtualKeysFromSdl(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace velmor::platform
