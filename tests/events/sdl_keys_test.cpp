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
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},     {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},     {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},       {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},         {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},       {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34}, {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},         {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},             {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},         {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},     {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},               {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_h, SDL_SCANCODE_H, 72},               {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_F1, SDL_SCANCODE_F1, 112},            {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
        // A Cyrillic layout: the key of "р" is where H is, and its code is that of H.
        {static_cast<SDL_Keycode>(0x0440), SDL_SCANCODE_H, 72},
        // A layout that puts a symbol on a digit key keeps the digit's code.
        {static_cast<SDL_Keycode>(0x00E9), SDL_SCANCODE_2, 50},
        // Keys without a code.
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << SDL_GetKeyName(c.key);
    }
}

}  // namespace
}  // namespace velmor::platform
