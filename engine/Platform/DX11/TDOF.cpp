/*
 * Reads the display size once, at construction, so a later change of size is not picked up; both
 * draw calls only assert, and GetParam gives 0 for an index outside 0 to 4.
 */
#include "engine/Platform/DX11/TDOF.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"

namespace Varen {

TDOF::TDOF(TRenderDX11* a_pRender) : m_uiWidth(0), m_uiHeight(0), m_afParams{3.0f, 15.0f, 1.0f, 20.0f, 0.95f}
{
	a_pRender->GetDisplaySize(m_uiWidth, m_uiHeight);
}

void TDOF::Render() { TASSERT(TFALSE); }

void TDOF::RenderBlur() { TASSERT(TFALSE); }

TFLOAT TDOF::GetParam(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_PARAMS);
	if (a_iIndex < 0 || a_iIndex >= NUM_PARAMS) return 0.0f;
	return m_afParams[a_iIndex];
}

} // namespace Varen
