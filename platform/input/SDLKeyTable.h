#pragma once
// The fixed mapping between SDL scan codes and the desktop key scan codes that the engine's
// key codes and the binding file use: 123 keys, one-to-one.

#include <SDL2/SDL_scancode.h>

#include "engine/Core/TTypes.h"

namespace Input {

struct SDLKeyMapping
{
	SDL_Scancode eSDL;
	TUINT8 uiScanCode;
};

constexpr TINT SDL_KEY_MAPPING_COUNT = 123;

// The whole table, in scan-code order.
const SDLKeyMapping* GetSDLKeyMappings();

// 0 for a key without a scan code.
TUINT8 SDLScancodeToScanCode(SDL_Scancode a_eScancode);
// SDL_SCANCODE_UNKNOWN for a scan code without a key.
SDL_Scancode ScanCodeToSDLScancode(TUINT8 a_uiScanCode);

} // namespace Input
