/*
 * Shows one score or message at a time and keeps it over a point of the world. ShowScore and
 * ShowText store the text and the point, restart the visual's animation and set the timer. From
 * then on Tick projects the point anew each frame, because the camera may have moved, and fades
 * the text by the timer. A timer at or below 0 leaves the opacity alone.
 */
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TStringManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomScoreFloatHud, TXUIScene);

namespace {

// Whether the float shows nothing: a sprint level. Reports a free-paint level, which has no
// floats.
TBOOL ScoreFloatIsQuiet()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status nothing marks the level as a sprint, so floats are shown.
	if (pStatus == TNULL) return TFALSE;
	if (pStatus->IsSprint()) return TTRUE;
	TASSERT(pStatus->GetLevelMode() != AGameStatus::Mode_FreePaint);
	return TFALSE;
}

// The texts go into %ls conversions and a string copy, which need a real string, so null is
// replaced here.
const TWCHAR* ScoreFloatText(const TWCHAR* a_wszText)
{
	return a_wszText != TNULL ? a_wszText : u"";
}

} // namespace

APlomScoreFloatHud::APlomScoreFloatHud() = default;

APlomScoreFloatHud::~APlomScoreFloatHud() = default;

TFLOAT APlomScoreFloatHud::GetDisplayTime()
{
	return AGameStatus::GetScoringFloat(AScoringProperties::FIELD_ComboTime);
}

void APlomScoreFloatHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT(a_uiPlayer < APlayerManager::MAX_PLAYERS);
	m_uiPlayer = a_uiPlayer;
}

void APlomScoreFloatHud::SetWorldPosition(const TVector4* a_pvPosition)
{
	// A null point keeps the position of the previous float.
	if (a_pvPosition != TNULL) m_vPosition = *a_pvPosition;
}

void APlomScoreFloatHud::ShowScore(TINT a_iPoints, TINT a_iMultiplier, const TWCHAR* a_wszName,
                                   const TVector4* a_pvPosition, const TWCHAR* a_wszBonusText, TINT a_iBonus)
{
	if (ScoreFloatIsQuiet()) return;
	SetWorldPosition(a_pvPosition);
	// %d writes the minus of a negative number itself, so only a gain needs a sign: 50 points at
	// multiplier 3 begin with "+50 x3", a loss of 20 with "-20".
	const TWCHAR* wszSign = a_iPoints > 0 ? u"+" : u"";
	const TWCHAR* wszName = ScoreFloatText(a_wszName);
	const TWCHAR* wszBonusText = ScoreFloatText(a_wszBonusText);
	if (a_iMultiplier > 1 && a_iBonus != 0)
		TStringManager::String16Format(m_wszText, TEXTLENGTH, u"%s%d x%d\n%ls\n%d %ls", wszSign, a_iPoints, a_iMultiplier,
		                               wszName, a_iBonus, wszBonusText);
	else if (a_iMultiplier > 1)
		TStringManager::String16Format(m_wszText, TEXTLENGTH, u"%s%d x%d\n%ls", wszSign, a_iPoints, a_iMultiplier, wszName);
	else if (a_iBonus != 0)
		TStringManager::String16Format(m_wszText, TEXTLENGTH, u"%s%d\n%d %ls", wszSign, a_iPoints, a_iBonus, wszBonusText);
	else
		TStringManager::String16Format(m_wszText, TEXTLENGTH, u"%s%d\n%ls", wszSign, a_iPoints, wszBonusText);
	SetTextPresenters(m_wszText, 0, -1);
	StopTimeline();
	if (TXUIElement* pVisual = GetVisual()) {
		if (a_iPoints > 0)
			pVisual->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
		else
			pVisual->PlayNamedFrameRangeByName(u"DisplayBad", u"EndDisplayBad");
	}
	// A new score may arrive while the last one is fading, so the timer and the opacity both start
	// afresh.
	m_fTimer = GetDisplayTime();
	SetOpacity(1.0f);
}

void APlomScoreFloatHud::ShowText(const TWCHAR* a_wszText, const TVector4* a_pvPosition, TBOOL a_bTimePickup)
{
	if (ScoreFloatIsQuiet()) return;
	SetWorldPosition(a_pvPosition);
	T2String16::CopySafe(m_wszText, ScoreFloatText(a_wszText), TEXTLENGTH);
	SetTextPresenters(m_wszText, 0, -1);
	StopTimeline();
	SetOpacity(1.0f);
	if (TXUIElement* pVisual = GetVisual()) {
		if (a_bTimePickup)
			pVisual->PlayNamedFrameRangeByName(u"TimePickup", u"EndTimePickup");
		else
			pVisual->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
	}
	// Fade returns at once on a negative timer, so this also cancels a fade still running from an
	// earlier score.
	m_fTimer = -1.0f;
}

void APlomScoreFloatHud::Tick(TFLOAT a_fDeltaTime)
{
	Project();
	Fade(a_fDeltaTime);
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomScoreFloatHud::Project()
{
	// The projection works on a copy: the world point itself is needed again next frame.
	TVector4 vPoint = m_vPosition;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (pRenderer != TNULL) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		ACamera* pCamera = pPlayers != TNULL ? pPlayers->GetCurrentCamera(m_uiPlayer) : TNULL;
		AXYZViewportManager* pViewports = pRenderer->GetViewportManager();
		TViewport* pViewport =
		    pCamera != TNULL && pViewports != TNULL ? pViewports->GetViewportForCamera(pCamera) : TNULL;
		pRenderer->WorldToGUI(vPoint, pViewport);
	}
	// The player's quarter of the canvas.
	if (m_uiPlayer == 1 || m_uiPlayer == 3) vPoint.x += CANVASWIDTH * 0.5f;
	if (m_uiPlayer == 2 || m_uiPlayer == 3) vPoint.y += CANVASHEIGHT * 0.5f;
	// The position is the element's corner, so half its size is taken off to centre it on the
	// point.
	TXUIElement::SetPosition(vPoint.x - GetWidth() * 0.5f, vPoint.y - GetHeight() * 0.5f);
}

void APlomScoreFloatHud::Fade(TFLOAT a_fDeltaTime)
{
	if (m_fTimer <= 0.0f) return;
	m_fTimer = std::max(m_fTimer - a_fDeltaTime, 0.0f);
	const TFLOAT fDisplayTime = GetDisplayTime();
	// Without a display time there is nothing to fade over.
	if (fDisplayTime <= 0.0f) return;
	// With a display time of 2 seconds the fade begins when 0.4 seconds are left; at 0.2 seconds
	// fLeft is 0.1 and the opacity 0.5.
	const TFLOAT fLeft = m_fTimer / fDisplayTime;
	if (fLeft < FADEFRACTION) SetOpacity(std::clamp(fLeft / FADEFRACTION, 0.0f, 1.0f));
}
