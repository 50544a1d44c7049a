/*
 * Keeps a threat sign and a player marker on a hero's screen position. Each Tick first compares
 * the targeting state with the last one and plays the matching animation, then places the elements
 * while one of them is in use, and finally runs down the marker's display time. Render draws the
 * scene in a viewport of its own size.
 */
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomMultiPlayerHud, TXUIScene);

namespace {

TXUIElement* MultiPlayerHudVisual(TXUIElement* a_pControl)
{
	return a_pControl != TNULL && a_pControl->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pControl)->GetVisual()
	                                                                        : TNULL;
}

void MultiPlayerHudPlay(TXUIElement* a_pControl, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (TXUIElement* pVisual = MultiPlayerHudVisual(a_pControl)) pVisual->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

} // namespace

void APlomMultiPlayerHud::OnCreated()
{
	m_bTargeted = TFALSE;
	m_fThreatHold = 0.0f;
	m_pThreat = FindChildControl(u"Threat");
	m_pPlayerMarker = FindChildControl(u"PlayerMarker");
}

void APlomMultiPlayerHud::ShowPlayerMarker()
{
	m_fMarkerTime = MARKERTIME;
	MultiPlayerHudPlay(m_pPlayerMarker, u"Display", u"EndDisplay");
}

void APlomMultiPlayerHud::Tick(TFLOAT a_fDeltaTime)
{
	UpdateTargeting();
	if (m_fThreatHold > 0.0f) m_fThreatHold -= a_fDeltaTime;
	// The hold time and the timeline test keep the elements following the hero while their closing
	// animations still play.
	if (m_bTargeted || m_fThreatHold > 0.0f || IsMarkerPlaying() || m_fMarkerTime > 0.0f) PlaceMarkers();
	if (m_fMarkerTime > 0.0f) {
		m_fMarkerTime -= a_fDeltaTime;
		if (m_fMarkerTime < 0.0f) MultiPlayerHudPlay(m_pPlayerMarker, u"Hide", u"EndHide");
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomMultiPlayerHud::UpdateTargeting()
{
	const TBOOL bTargeted = AMultiPlayerHudNeighbours::Get().IsTargetedByOtherPlayer(m_uiPlayer);
	// Animations start only on a change; playing them every frame would restart them.
	if (bTargeted == m_bTargeted) return;
	m_bTargeted = bTargeted;
	if (bTargeted) {
		MultiPlayerHudPlay(m_pThreat, u"Targeted", u"EndTargeted");
	} else {
		MultiPlayerHudPlay(m_pThreat, u"StopTargeted", u"EndStopTargeted");
		m_fThreatHold = THREATHOLD;
	}
}

TBOOL APlomMultiPlayerHud::IsMarkerPlaying() const
{
	const TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pPlayerMarker);
	return pTimeline != TNULL && pTimeline->IsPlaying();
}

void APlomMultiPlayerHud::PlaceMarkers()
{
	// Both elements are required, because one converted point serves the two of them.
	if (m_pThreat == TNULL || m_pPlayerMarker == TNULL) return;
	AMultiPlayerHudNeighbours& rN = AMultiPlayerHudNeighbours::Get();
	TFLOAT fX = 0.0f;
	TFLOAT fY = 0.0f;
	if (!rN.GetHeroScreenPoint(m_uiPlayer, fX, fY)) return;
	rN.ScreenToCanvas(fX, fY);
	// The hero's point goes from screen to canvas and then to the parent's coordinates, which is
	// what SetPosition expects.
	CanvasToParent(m_pThreat->GetParent(), fX, fY);
	if (m_pThreat->IsVisible()) m_pThreat->SetPosition(fX - m_pThreat->GetWidth() * 0.5f, fY - m_pThreat->GetHeight() * 0.5f);
	// A different parent would need its own conversion of the point.
	TASSERT(m_pPlayerMarker->GetParent() == m_pThreat->GetParent());
	// The threat sign is centred on the point, but the marker takes off its full height: at (100,
	// 80) with both 40 by 20, the sign goes to (80, 70) and the marker to (80, 60).
	if (m_fMarkerTime > 0.0f || IsMarkerPlaying())
		m_pPlayerMarker->SetPosition(fX - m_pPlayerMarker->GetWidth() * 0.5f, fY - m_pPlayerMarker->GetHeight());
}

// Walks up from the parent and takes off each position until the canvas or a non-XUI element: x
// 500 under parents at 100 and 30 becomes 370.
void APlomMultiPlayerHud::CanvasToParent(const T2GUIElement* a_pParent, TFLOAT& a_rfX, TFLOAT& a_rfY)
{
	for (const T2GUIElement* pParent = a_pParent; pParent != TNULL && pParent->GetFlag(T2GUIElement::FLAGS_XUIELEMENT);
	     pParent = pParent->GetParent()) {
		const TXUIElement* pElement = static_cast<const TXUIElement*>(pParent);
		if (pElement->IsA(&TGetClass(TXUICanvas))) break;
		a_rfX -= pElement->GetX();
		a_rfY -= pElement->GetY();
	}
}

void APlomMultiPlayerHud::Render()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIRenderer* pRenderer = pXUI != TNULL ? pXUI->GetRenderer() : TNULL;
	if (pRenderer == TNULL) {
		TXUIScene::Render();
		return;
	}
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	GetDimensions(fWidth, fHeight);
	// The viewport is centred on the origin, so a 1280 by 720 scene spans -640 to 640 and 360 to
	// -360. It is reset after drawing, so that later scenes do not inherit it.
	pRenderer->SetViewport(-fWidth * 0.5f, fHeight * 0.5f, fWidth * 0.5f, -fHeight * 0.5f);
	TXUIScene::Render();
	pRenderer->ResetViewport();
}
