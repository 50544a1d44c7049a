/*
 * Lays out four white bars just outside the edges of the safe-area frame and leaves them hidden.
 */
#include "game/GUI/ASafeZone.h"

using namespace Varen;

namespace {

// Per bar: anchor and pivot. Bars 0 and 1 stand left and right, 2 and 3 above and below.
constexpr TUINT8 s_aSafeZoneBarPlacement[ASafeZone::BAR_COUNT][2] = {
    {T2GUIElement::ANCHOR_MIDDLELEFT, T2GUIElement::ANCHOR_MIDDLERIGHT},
    {T2GUIElement::ANCHOR_MIDDLERIGHT, T2GUIElement::ANCHOR_MIDDLELEFT},
    {T2GUIElement::ANCHOR_TOPCENTRE, T2GUIElement::ANCHOR_BOTTOMCENTRE},
    {T2GUIElement::ANCHOR_BOTTOMCENTRE, T2GUIElement::ANCHOR_TOPCENTRE},
};

} // namespace

ASafeZone::~ASafeZone()
{
	// The bars are members, so they leave the child list before their storage goes.
	for (T2GUIRectangle& rBar : m_aBars)
		rBar.Unlink();
}

void ASafeZone::Create(T2GUIElement* a_pSafeArea)
{
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	if (a_pSafeArea != TNULL) a_pSafeArea->GetDimensions(fWidth, fHeight);
	SetDimensions(fWidth, fHeight);

	for (TINT i = 0; i < BAR_COUNT; i++) {
		T2GUIRectangle& rBar = m_aBars[i];
		TBOOL bHorizontal = i >= 2;
		// The 8 extra units are two bar thicknesses and close the corners: a 640 by 480 frame gets
		// 648 by 4 bars above and below and 4 by 488 bars at the sides.
		rBar.Create(bHorizontal ? fWidth + BAR_OVERLAP : BAR_THICKNESS,
		            bHorizontal ? BAR_THICKNESS : fHeight + BAR_OVERLAP);
		rBar.SetAnchorAndPivot(s_aSafeZoneBarPlacement[i][0], s_aSafeZoneBarPlacement[i][1]);
		rBar.SetColour(0xFFFFFFFF);
		AddChildTail(&rBar);
	}
	SetVisible(TFALSE);
}
