/*
 * Provides the interface's destructor and a default lookup returning no texture.
 */
#include "engine/GUI/T2GUIRenderer.h"

namespace Varen {

T2GUIRenderer::~T2GUIRenderer() = default;

TTexture* T2GUIRenderer::GetTexture(const TCHAR*)
{
	return TNULL;
}

} // namespace Varen
