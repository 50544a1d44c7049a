/*
 * Defines a pointer for each listed GL function and fills them through SDL, stopping at the first
 * name without an address and reporting it.
 */
#include "platform/d3d11/GLApi.h"

#include <SDL2/SDL.h>

namespace GL {

#define D3D11_GL_DEFINE(TYPE, NAME) TYPE NAME = nullptr;
D3D11_GL_FUNCTIONS(D3D11_GL_DEFINE)
#undef D3D11_GL_DEFINE

bool LoadFunctions(const char** a_pszMissing)
{
#define D3D11_GL_LOAD(TYPE, NAME) \
	NAME = reinterpret_cast<TYPE>(SDL_GL_GetProcAddress(#NAME)); \
	if (NAME == nullptr) \
	{ \
		*a_pszMissing = #NAME; \
		return false; \
	}
	D3D11_GL_FUNCTIONS(D3D11_GL_LOAD)
#undef D3D11_GL_LOAD
	return true;
}

} // namespace GL
