/*
 * Shows a player's paint amount, colour and landmark progress by moving timelines, filling figures
 * and switching visibility. OnCreated looks the elements up once and reads the frame times that
 * later calls interpolate between, so it has to run before amounts or colours are set. Amount and
 * colour are kept as last shown, and an unchanged value is dropped early. The rainbow extras and
 * landmark elements are looked up only in single player; elsewhere they stay null and the helpers
 * skip them. Tick adds a requested landmark exit, held back until the main HUD is active.
 */
#include "game/XUI/InGame/HUD/APlomSizeHud.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TStringManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomSizeHud, TXUIScene);

namespace {

// The timeline an element plays on: its own (scene, canvas, group, visual) or its visual's.
TXUITimelineControl* SizeHudTimeline(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return TNULL;
	if (a_pElement->IsA(&TGetClass(TXUIScene))) return static_cast<TXUIScene*>(a_pElement)->GetTimelineControl();
	if (a_pElement->IsA(&TGetClass(TXUIGroup))) return static_cast<TXUIGroup*>(a_pElement)->GetTimelineControl();
	if (a_pElement->IsA(&TGetClass(TXUICanvas))) return static_cast<TXUICanvas*>(a_pElement)->GetTimelineControl();
	// A control is replaced by its visual, which may be null; the next line tests for that before
	// calling IsA.
	if (a_pElement->IsA(&TGetClass(TXUIControl))) a_pElement = static_cast<TXUIControl*>(a_pElement)->GetVisual();
	if (a_pElement == TNULL || !a_pElement->IsA(&TGetClass(TXUIVisual))) return TNULL;
	return static_cast<TXUIVisual*>(a_pElement)->GetTimelineControl();
}

TFLOAT SizeHudFrameTime(TXUIElement* a_pElement, const TWCHAR* a_wszFrame)
{
	TXUITimelineControl* pTimeline = SizeHudTimeline(a_pElement);
	return pTimeline != TNULL ? pTimeline->GetNamedFrameTime(a_wszFrame) : 0.0f;
}

void SizeHudSetTime(TXUIElement* a_pElement, TFLOAT a_fTime)
{
	if (TXUITimelineControl* pTimeline = SizeHudTimeline(a_pElement)) pTimeline->SetTime(a_fTime, TFALSE);
}

// A gauge parked at a time: the ranges its parents play (a focus change of the meter, the hero's
// "Normal" or "SizeChanging") would otherwise rewind it to its start, as it has none of them.
void SizeHudPark(TXUIElement* a_pGauge)
{
	if (a_pGauge == TNULL) return;
	a_pGauge->StopTimeline();
	a_pGauge->SetDisableTimelineRecursion(TTRUE);
}

void SizeHudShow(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

// A control's ranges are those of its visual.
void SizeHudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)))
		a_pElement = static_cast<TXUIControl*>(a_pElement)->GetVisual();
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

TXUIElement* SizeHudFind(TXUIElement* a_pParent, const TWCHAR* a_wszName)
{
	return a_pParent != TNULL ? a_pParent->FindChildElement(a_wszName) : TNULL;
}

// A figure takes the colour as its fill; any other element as its element colour.
void SizeHudFill(TXUIElement* a_pElement, TUINT32 a_uiColour)
{
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIFigure)))
		static_cast<TXUIFigure*>(a_pElement)->SetFillColour(a_uiColour);
	else
		a_pElement->SetColour(a_uiColour);
}

} // namespace

APlomSizeHud::APlomSizeHud() = default;

// The hero is detached only while it still points at this meter, so a meter that has since taken
// its place stays attached.
APlomSizeHud::~APlomSizeHud()
{
	APlomEntity* pPlom = APlayerManager::FindPlayerPlom(m_uiPlayer);
	if (pPlom != TNULL && pPlom->GetHud() == this) pPlom->SetHud(TNULL);
}

TBOOL APlomSizeHud::IsSinglePlayer() const
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL && pPlayers->GetNumPlayers() == 1;
}

void APlomSizeHud::OnCreated()
{
	// The scene base's own creation step is left out: the meter has no focus to find.
	if (TXUIElement* pVisual = GetVisual()) {
		m_pPlom = SizeHudFind(pVisual, u"Plom");
		m_pRainbowPlom = SizeHudFind(pVisual, u"RainbowPlom");
		SizeHudShow(m_pPlom, TTRUE);
		SizeHudShow(m_pRainbowPlom, TFALSE);
		m_pPaintMeter = SizeHudFind(pVisual, u"PlomPaintMeter");
		m_pPaintMeterInner = SizeHudFind(m_pPaintMeter, u"Plom1");
		SizeHudPark(m_pPaintMeter);
		SizeHudPark(m_pPaintMeterInner);
		m_pTop = SizeHudFind(m_pPaintMeterInner, u"top");
		m_pBody = SizeHudFind(m_pPaintMeterInner, u"body");
		m_fMeterEmpty = SizeHudFrameTime(m_pPaintMeter, u"Empty");
		m_fMeterFull = SizeHudFrameTime(m_pPaintMeter, u"Full");
	}
	if (!IsSinglePlayer()) return;
	m_pRainbowExtra = FindChildElementByID(ID_RainbowExtra);
	SizeHudShow(m_pRainbowExtra, TFALSE);
	m_pRainbowCount = FindChildElementByID(ID_RainbowCount);
	m_pLandmarkShake = FindChildControl(u"LandmarkShake");
	m_pProgressBody = SizeHudFind(m_pLandmarkShake, u"ProgressBody");
	SizeHudPark(m_pProgressBody);
	m_pLandmarkPaint = SizeHudFind(m_pProgressBody, u"Paint");
	m_fLandmarkEmpty = SizeHudFrameTime(m_pProgressBody, u"Empty");
	m_fLandmarkFull = SizeHudFrameTime(m_pProgressBody, u"Full");
}

void APlomSizeHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT(a_uiPlayer < APlayerManager::MAX_PLAYERS);
	m_uiPlayer = a_uiPlayer;
	if (APlomEntity* pPlom = APlayerManager::FindPlayerPlom(a_uiPlayer)) pPlom->SetHud(this);
}

void APlomSizeHud::SetTintElement(TINT a_iIndex, TXUIElement* a_pElement)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUMTINTELEMENTS);
	if (a_iIndex >= 0 && a_iIndex < NUMTINTELEMENTS) m_apTintElements[a_iIndex] = a_pElement;
}

TXUIElement* APlomSizeHud::GetTintElement(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < NUMTINTELEMENTS ? m_apTintElements[a_iIndex] : TNULL;
}

void APlomSizeHud::SetMeterTime(TFLOAT a_fTime)
{
	// Both gauges were parked separately, so each is set to the same time by hand; the frame times
	// come from the outer one.
	SizeHudSetTime(m_pPaintMeter, a_fTime);
	SizeHudSetTime(m_pPaintMeterInner, a_fTime);
}

void APlomSizeHud::SetPaintAmount(TINT a_iAmount)
{
	// The shown amount starts at -1, so a first amount of 0 is still printed and moves the meter.
	if (a_iAmount == m_iShownAmount) return;
	m_iShownAmount = a_iAmount;
	TStringManager::String16Format(m_wszAmount, AMOUNTLENGTH, u"%d", a_iAmount);
	SetTextPresenters(m_wszAmount, 0, -1);
	// Linear between the two frames: with Empty at 1.0 and Full at 3.0, an amount of 25 gives 1.0
	// + 2.0 * 25 / 100 = 1.5. Nothing clamps here, so the caller has to stay within 0..100.
	SetMeterTime(m_fMeterEmpty + (m_fMeterFull - m_fMeterEmpty) * TFLOAT(a_iAmount) / 100.0f);
}

TBOOL APlomSizeHud::IsHeroOnLandmark() const
{
	APlomEntity* pPlom = APlayerManager::FindPlayerPlom(0);
	return pPlom != TNULL && pPlom->GetPlomState() == APlomEntity::STATE_LMARK;
}

void APlomSizeHud::ApplyColour(TUINT32 a_uiColour)
{
	// Remembered so that SetColour can drop a repeat. The first loop passes over elements that are
	// not figures, while the tint slots take the colour whatever their type.
	m_uiColour = a_uiColour;
	for (TXUIElement* pFigure : {m_pPlom, m_pTop, m_pBody}) {
		if (pFigure != TNULL && pFigure->IsA(&TGetClass(TXUIFigure)))
			static_cast<TXUIFigure*>(pFigure)->SetFillColour(a_uiColour);
	}
	for (TXUIElement* pTint : m_apTintElements) {
		if (pTint != TNULL) pTint->SetColour(a_uiColour);
	}
}

void APlomSizeHud::ShowColourFigure(TBOOL a_bColour)
{
	SizeHudShow(m_pRainbowPlom, !a_bColour);
	SizeHudShow(m_pPlom, a_bColour);
	SizeHudShow(m_pTop, a_bColour);
	SizeHudShow(m_pBody, a_bColour);
	SizeHudShow(m_pRainbowExtra, !a_bColour);
}

void APlomSizeHud::SetColour(TUINT32 a_uiColour, TBOOL a_bRainbow, TFLOAT a_fRainbowCount)
{
	if (m_pPlom == TNULL) return;
	if (!IsSinglePlayer()) {
		if (a_uiColour != m_uiColour) ApplyColour(a_uiColour);
		return;
	}
	if (a_bRainbow) {
		if (IsHeroOnLandmark()) SizeHudFill(m_pLandmarkPaint, a_uiColour);
		// Zero forgets the applied colour. When the rainbow ends, a nonzero colour then differs
		// from it, even the one worn before, and so gets past the equality test that would
		// otherwise leave the rainbow figure showing.
		m_uiColour = 0;
		// When the rainbow figure exists, its visibility serves as the mode flag, so the figures
		// are switched on entering the rainbow and not on each call.
		if (m_pRainbowPlom == TNULL || !m_pRainbowPlom->IsVisible()) ShowColourFigure(TFALSE);
		// The fraction is cut off: 4.2 and 4.9 both show 4, and the text is set again only once
		// the whole number changes.
		const TINT iCount = TINT(a_fRainbowCount);
		if (iCount != m_iShownRainbowCount) {
			m_iShownRainbowCount = iCount;
			TStringManager::String16Format(m_wszRainbowCount, COUNTLENGTH, u"%d", iCount);
			if (m_pRainbowCount != TNULL && m_pRainbowCount->IsA(&TGetClass(TXUIText)))
				static_cast<TXUIText*>(m_pRainbowCount)->SetText(m_wszRainbowCount);
		}
		return;
	}
	if (a_uiColour == m_uiColour) return;
	if (!m_pPlom->IsVisible()) ShowColourFigure(TTRUE);
	ApplyColour(a_uiColour);
	if (IsHeroOnLandmark()) SizeHudFill(m_pLandmarkPaint, a_uiColour);
}

void APlomSizeHud::Reset()
{
	SizeHudShow(m_pPlom, TTRUE);
	SizeHudShow(m_pTop, TTRUE);
	SizeHudShow(m_pBody, TTRUE);
	SizeHudShow(m_pRainbowPlom, TFALSE);
	if (IsSinglePlayer()) {
		SizeHudShow(m_pRainbowExtra, TFALSE);
		SizeHudPlay(m_pLandmarkShake, u"Normal", u"EndNormal");
	}
	// An exit asked for before the reset must not play afterwards over the normal look.
	m_bExitLandmarkPending = TFALSE;
	SetMeterTime(m_fMeterEmpty);
	// Back to -1 so that even the amount shown before the reset gets through SetPaintAmount's
	// repeat test and moves the emptied meter again.
	m_iShownAmount = -1;
}

TFLOAT APlomSizeHud::LandmarkFill(TINT a_iRemaining, TINT a_iTotal)
{
	// A landmark of no coats counts as done.
	if (a_iTotal <= 0) return 1.0f;
	// With 3 of 12 coats left this gives 1 - 0.25 = 0.75. The clamp holds a remaining count above
	// the total at 0 and a negative one at 1.
	return std::clamp(1.0f - TFLOAT(a_iRemaining) / TFLOAT(a_iTotal), 0.0f, 1.0f);
}

void APlomSizeHud::SetLandmarkFill(TINT a_iRemaining, TINT a_iTotal)
{
	const TFLOAT fFill = LandmarkFill(a_iRemaining, a_iTotal);
	SizeHudSetTime(m_pProgressBody, m_fLandmarkEmpty + (m_fLandmarkFull - m_fLandmarkEmpty) * fFill);
}

void APlomSizeHud::ShowMeterGrow(TUINT32 a_uiColour, TINT a_iRemaining, TINT a_iTotal)
{
	if (m_pLandmarkShake == TNULL) return;
	// Colour and level are set before the range starts, so the gauge grows with this landmark's
	// state. The progress body is parked, so the range played on its parent does not rewind it.
	SizeHudFill(m_pLandmarkPaint, a_uiColour);
	SetLandmarkFill(a_iRemaining, a_iTotal);
	SizeHudPlay(m_pLandmarkShake, u"MeterGrow", u"EndMeterGrow");
}

void APlomSizeHud::ShowLandmarkPaint(TINT a_iRemaining, TINT a_iTotal)
{
	if (m_pProgressBody == TNULL) return;
	SetLandmarkFill(a_iRemaining, a_iTotal);
	SizeHudPlay(m_pLandmarkShake, u"Paint", u"EndPaint");
}

void APlomSizeHud::PlayExitLandmark()
{
	SizeHudPlay(m_pLandmarkShake, u"ExitLandmark", u"EndExitLandmark");
}

void APlomSizeHud::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// The exit waits until no scene transition or press is in progress and the main HUD is the
	// active scene. The null test on the HUD keeps a null active scene from matching a null
	// singleton.
	if (m_pLandmarkShake != TNULL && m_bExitLandmarkPending && pXUI != TNULL && pXUI->GetTransToScene() == TNULL &&
	    pXUI->GetTransBackFromScene() == TNULL && !pXUI->IsPressPending() && APlomHud::GetSingleton() != TNULL &&
	    pXUI->GetActiveScene() == APlomHud::GetSingleton()) {
		m_bExitLandmarkPending = TFALSE;
		PlayExitLandmark();
	}
	TXUIScene::Tick(a_fDeltaTime);
}
