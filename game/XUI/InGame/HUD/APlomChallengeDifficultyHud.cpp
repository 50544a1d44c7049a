/*
 * Drives a star marker anchored in the world, once per frame. Tick picks the challenge and the
 * hero and hides the marker when either is missing; otherwise UpdateMarker plays the stars, tests
 * the horizontal distance, eases the opacity and moves the scene to the projected point. The eased
 * opacity is kept in m_fOpacity between frames, and Hide clears it.
 */
#include "game/XUI/InGame/HUD/APlomChallengeDifficultyHud.h"

#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/Render/ARenderer.h"

using namespace Varen;

TDEFINE_CLASS(APlomChallengeDifficultyHud, TXUIScene);

// The lowest matching bit wins: 0x0C has both 0x04 and 0x08 set and gives 1.
TINT APlomChallengeDifficultyHud::GetDifficulty(TUINT32 a_uiFlags)
{
	if (a_uiFlags & 0x02u) return 0;
	if (a_uiFlags & 0x04u) return 1;
	if (a_uiFlags & 0x08u) return 2;
	return 0;
}

TFLOAT APlomChallengeDifficultyHud::GetTargetOpacity(TFLOAT a_fDistanceSq)
{
	// At 30 units the squared distance is 900, giving 1 - 0.36 = 0.64; at 10 units 0.96 is cut to
	// 0.7. It reaches 0 at 2500, where UpdateMarker's distance test takes over.
	const TFLOAT fOpacity = 1.0f - FADE_PER_DISTANCE_SQ * a_fDistanceSq;
	return fOpacity < MAX_OPACITY ? fOpacity : MAX_OPACITY;
}

void APlomChallengeDifficultyHud::ShowStars(TINT a_iDifficulty)
{
	TXUIElement* pVisual = GetVisual();
	if (pVisual == TNULL) return;
	switch (a_iDifficulty) {
	case 0: pVisual->PlayNamedFrameRangeByName(u"Show1Star", u"EndShow1Star"); break;
	case 1: pVisual->PlayNamedFrameRangeByName(u"Show2Stars", u"EndShow2Stars"); break;
	case 2: pVisual->PlayNamedFrameRangeByName(u"Show3Stars", u"EndShow3Stars"); break;
	default: break;
	}
}

void APlomChallengeDifficultyHud::Hide()
{
	// Starting again from 0 makes the next appearance fade in instead of jumping to the old
	// opacity.
	m_fOpacity = 0.0f;
	SetOpacity(0.0f);
	SetVisible(TFALSE);
}

void APlomChallengeDifficultyHud::Tick(TFLOAT a_fDeltaTime)
{
	AChallenge* pChallenge = AChallengeManager::FindNearestAvailableChallenge(TTRUE);
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	if (pChallenge == TNULL || pHero == TNULL || pChallenge->GetData() == TNULL) {
		Hide();
		return;
	}
	UpdateMarker(pChallenge->GetData()->m_uiFlags, pChallenge->GetPosition(), pHero->GetPosition(), a_fDeltaTime);
}

void APlomChallengeDifficultyHud::UpdateMarker(TUINT32 a_uiFlags, const TVector4& a_rvChallenge,
                                               const TVector4& a_rvHero, TFLOAT a_fDeltaTime)
{
	ShowStars(GetDifficulty(a_uiFlags & 0xFFu));
	m_vPosition = a_rvChallenge;
	const TFLOAT fDX = m_vPosition.x - a_rvHero.x;
	const TFLOAT fDZ = m_vPosition.z - a_rvHero.z;
	const TFLOAT fDistanceSq = fDX * fDX + fDZ * fDZ;
	if (fDistanceSq > SHOW_DISTANCE_SQ) {
		Hide();
		return;
	}
	SetVisible(TTRUE);
	const TFLOAT fTarget = GetTargetOpacity(fDistanceSq);
	// A long frame lands on the target instead of passing it.
	TFLOAT fStep = FADE_RATE * a_fDeltaTime;
	// A 0.05 s frame closes a tenth of the gap; from 0.5 s on the step is held at 1.
	fStep = fStep < 0.0f ? 0.0f : fStep > 1.0f ? 1.0f : fStep;
	m_fOpacity = m_fOpacity + (fTarget - m_fOpacity) * fStep;
	SetOpacity(m_fOpacity);
	TVector4 vPoint = m_vPosition;
	vPoint.y -= MARKER_DROP;
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->WorldToGUI(vPoint, TNULL);
	SetPosition(vPoint.x - GetWidth() * 0.5f, vPoint.y - GetHeight() * 0.5f);
}
