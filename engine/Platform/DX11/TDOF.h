#pragma once
// The depth-of-field object: the display size and five parameters. This renderer never
// draws it.

#include "engine/Core/TTypes.h"

namespace Varen {

class TRenderDX11;

class TDOF
{
public:
	enum : TINT
	{
		NUM_PARAMS = 5,
	};

	// Takes the display size from the renderer.
	explicit TDOF(TRenderDX11* a_pRender);

	TDOF(const TDOF&) = delete;
	TDOF& operator=(const TDOF&) = delete;

	// Not offered by this renderer: reported, nothing drawn.
	void Render();
	void RenderBlur();

	TUINT32 GetWidth() const { return m_uiWidth; }
	TUINT32 GetHeight() const { return m_uiHeight; }
	TFLOAT GetParam(TINT a_iIndex) const;

private:
	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
	// Their meaning is left open: nothing reads them.
	TFLOAT m_afParams[NUM_PARAMS];
};

} // namespace Varen
