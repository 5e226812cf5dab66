// Translating SDL's keys into the Windows virtual-key codes the game's handlers expect.
#pragma once

#include <cstdint>

#include <SDL.h>

namespace velmor::platform {

// The virtual-key code of a key, or 0 for a key that has none. Letters and digits follow the
// key's place on the keyboard when the layout gives them no Latin character, as on Windows,
// where the Cyrillic layouts keep the codes of the Latin one.
std::uint16_t VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace velmor::platform
