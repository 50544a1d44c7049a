#pragma once
// The vista score panel's elements until the 2D GUI exists: a rectangle (T2GUIRectangle) and
// eleven text lines (T2GUITextBox) that keep what the player manager gives them. Nothing draws
// them: the panel is built hidden.

#include "engine/Core/TTypes.h"

struct AVistaTextLine
{
	// Characters of a line, the terminator included.
	static constexpr TINT LENGTH = 256;

	TWCHAR m_wszText[LENGTH] = {};
	TBOOL m_bDebugFont = TFALSE;
	TFLOAT m_fWidth = 0.0f;
	TFLOAT m_fY = 0.0f;
	TUINT32 m_uiColour = 0xFFFFFFFF;
	// A child of the panel.
	TBOOL m_bAttached = TFALSE;
};

struct AVistaTextPanel
{
	TFLOAT m_fWidth = 0.0f;
	TFLOAT m_fHeight = 0.0f;
	TFLOAT m_fX = 0.0f;
	TFLOAT m_fY = 0.0f;
	TBOOL m_bVisible = TTRUE;
	// A child of the 2D GUI root.
	TBOOL m_bAttached = TFALSE;
};
