/*
 * Carries scoring's effects and lookups to the HUD, music, props, pickups, challenges and locale.
 * Callers reach it through Get, which prefers an installed instance over a built-in default, and
 * the virtual methods let that instance replace single operations. Singletons are looked up on
 * each call, and where one is absent the call does nothing or answers 0 or an empty text. HUD
 * elements come from the caller and may be null. The floating score and points texts pass through
 * the virtual GetText, so overriding it changes them too.
 */
#include "game/GameController/AScoringNeighbours.h"

#include <cstring>

#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"

#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"

namespace {

// Not owned: Install swaps the pointer and deletes nothing, so the installer must keep the
// instance alive until another is installed or null restores the default.
AScoringNeighbours* s_pScoringNeighboursInstalled = TNULL;

// Named frames are short 8-bit names here and wide ones in the user interface.
constexpr TINT SCORING_FRAME_NAME_SIZE = 64;

// Whether a locale text can format one number: each '%' is "%%" or starts a %d or %i (flags
// and a width allowed), at most one of them. Any other text is shown as it stands.
TBOOL ScoringIsNumberFormat(const TWCHAR* a_szFormat)
{
	// "+%d" counts one conversion and passes; "%d of %d" counts two and fails, because only one
	// number is supplied.
	TINT iConversions = 0;
	for (const TWCHAR* p = a_szFormat; *p != 0; ++p) {
		if (*p != u'%') continue;
		++p;
		// An escaped percent takes no argument, so it is not counted.
		if (*p == u'%') continue;
		while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#') ++p;
		while (*p >= u'0' && *p <= u'9') ++p;
		// Also stops a text that ends in a lone '%': p then stands on the terminator, and
		// returning here keeps the loop's ++p from stepping past it. Precisions, length modifiers
		// and %s are turned down the same way.
		if (*p != u'd' && *p != u'i') return TFALSE;
		++iConversions;
	}
	// Zero conversions pass as well, so a text holding just "%%" still goes through formatting and
	// shows one percent sign.
	return iConversions <= 1;
}

} // namespace

AScoringNeighbours& AScoringNeighbours::Get()
{
	// Built on the first call and kept for the rest of the program, even while another instance is
	// installed.
	static AScoringNeighbours s_oDefault;
	return s_pScoringNeighboursInstalled != TNULL ? *s_pScoringNeighboursInstalled : s_oDefault;
}

// The returned pointer lets a temporary installation be undone by passing it back, whether it was
// an instance or null.
AScoringNeighbours* AScoringNeighbours::Install(AScoringNeighbours* a_pNeighbours)
{
	AScoringNeighbours* pPrevious = s_pScoringNeighboursInstalled;
	s_pScoringNeighboursInstalled = a_pNeighbours;
	return pPrevious;
}

void AScoringNeighbours::AddMusicProgress(TINT a_iPoints)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->AddProgress(a_iPoints);
}

void AScoringNeighbours::ShowTutorialHelp(TUINT32 a_uiTopic)
{
	APropTriggerHelp::ShowTutorialHelp(a_uiTopic);
}

void AScoringNeighbours::UnlockGrassBombs(TINT a_iPoints)
{
	APropGrassBomb::OnPointsChanged(a_iPoints);
}

void AScoringNeighbours::SetEnvironmentBlend(TFLOAT a_fAmount, TFLOAT a_fSeconds)
{
	if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->SetBlend(a_fAmount, a_fSeconds, TFALSE);
}

TINT AScoringNeighbours::GetNumPatternPickups()
{
	const APickupManager* pPickups = APickupManager::GetSingleton();
	return pPickups != TNULL ? pPickups->GetNumPatternPickups() : 0;
}

TINT AScoringNeighbours::GetPatternsCollected()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The index is tested before the record is fetched, so an index of MAX_PLAYERS or above
	// answers 0 without touching player data.
	if (pPlayers == TNULL || pPlayers->GetCurrentPlayerIndex() >= APlayerManager::MAX_PLAYERS) return 0;
	return pPlayers->GetCurrentPlomData()->m_iNumPatterns;
}

const TWCHAR* AScoringNeighbours::GetText(TINT a_iId)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	const TWCHAR* szText = pLocale != TNULL ? pLocale->GetString(a_iId) : TNULL;
	// Never null, which lets ShowFloatPoints scan and format the result without a check.
	return szText != TNULL ? szText : u"";
}

TINT AScoringNeighbours::GetChallengeMedalValue()
{
	const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (pChallenges == TNULL) return 0;
	AChallenge* pCurrent = pChallenges->GetCurrentChallenge();
	// With no running challenge, or with one that links others, control falls through to the last
	// percentage.
	if (pCurrent != TNULL && pCurrent->GetNumLinkedChallenges() == 0) return pCurrent->GetPercentComplete();
	return pChallenges->GetLastPercentComplete();
}

void AScoringNeighbours::AddScoreOnHud(APlomScoreHud* a_pHud, TINT a_iPoints, TINT a_iBonus, TBOOL a_bFirstOfCombo,
                                       TFLOAT a_fComboTime)
{
	if (a_pHud != TNULL) a_pHud->AddScore(a_iPoints, a_iBonus, a_bFirstOfCombo, a_fComboTime);
}

void AScoringNeighbours::AccumulateNextBonus(APlomScoreHud* a_pHud)
{
	if (a_pHud != TNULL) a_pHud->AccumulateNextBonus();
}

void AScoringNeighbours::ShowFloatScore(APlomScoreFloatHud* a_pFloat, TINT a_iPoints, TINT a_iMultiplier,
                                        TINT a_iNameText, TINT a_iLineText, const Varen::TVector4& a_rvPosition)
{
	if (a_pFloat == TNULL) return;
	// Any negative id means no text and skips the lookup; id 0 is a real id and is looked up.
	const TWCHAR* szName = a_iNameText >= 0 ? GetText(a_iNameText) : u"";
	const TWCHAR* szLine = a_iLineText >= 0 ? GetText(a_iLineText) : u"";
	a_pFloat->ShowScore(a_iPoints, a_iMultiplier, szName, &a_rvPosition, szLine, 0);
}

void AScoringNeighbours::ShowFloatText(APlomScoreFloatHud* a_pFloat, const TWCHAR* a_szText,
                                       const Varen::TVector4& a_rvPosition, TBOOL a_bTimePickup)
{
	if (a_pFloat != TNULL) a_pFloat->ShowText(a_szText, &a_rvPosition, a_bTimePickup);
}

void AScoringNeighbours::ShowFloatPoints(APlomScoreFloatHud* a_pFloat, TINT a_iTextId, TINT a_iPoints,
                                         const Varen::TVector4& a_rvPosition)
{
	if (a_pFloat == TNULL) return;
	const TWCHAR* szFormat = GetText(a_iTextId);
	TWCHAR szText[POINTS_TEXT_SIZE];
	// The locale text becomes the format string, so it must first be proven to take at most one
	// integer. "+%d" with 500 points shows "+500", while a text such as "100%" is copied
	// unformatted. Both branches are bounded by POINTS_TEXT_SIZE.
	if (ScoringIsNumberFormat(szFormat))
		Varen::T2String16::Format(szText, POINTS_TEXT_SIZE, szFormat, a_iPoints);
	else
		Varen::T2String16::CopySafe(szText, szFormat, POINTS_TEXT_SIZE);
	a_pFloat->ShowText(szText, &a_rvPosition, TFALSE);
}

void AScoringNeighbours::QueueAwardBanner(TUINT32 a_uiAward)
{
	if (APlomHud* pHud = APlomHud::GetSingleton()) pHud->QueueAwardBanner(a_uiAward);
}

// Works in stages: text and visibility first, then the HUD's message element, then hiding or the
// counter's own animation. The early returns skip only the stages after them.
void AScoringNeighbours::ShowCounter(Varen::TXUIElement* a_pCounter, const TWCHAR* a_szText, const TCHAR* a_szFrom,
                                     const TCHAR* a_szTo, TBOOL a_bHide)
{
	if (a_pCounter == TNULL) return;
	// Set even when the counter is about to be hidden, so it already holds the latest text.
	a_pCounter->SetTextPresenters(a_szText, 0, -1);
	a_pCounter->SetVisible(TTRUE);
	if (APlomHud* pHud = APlomHud::GetSingleton()) {
		Varen::TXUIElement* pText = TNULL;
		if (Varen::TXUIElement* pMessage = pHud->GetMessageElement(pText)) pMessage->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	}
	// Tested after the message element has been sent through its normal range, so hiding the
	// counter triggers that as well.
	if (a_bHide) {
		a_pCounter->SetVisible(TFALSE);
		return;
	}
	// With either name missing, the counter stays visible with its new text and no range is
	// started.
	if (a_szFrom == TNULL || a_szTo == TNULL) return;
	// While the counter plays from "LumrinFree" up to "EndMurkin", the citizen range sets it back
	// to "LumrinFree" instead.
	Varen::TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(a_pCounter);
	// Only the start name is compared; when the rewind below applies, a_szTo is not used.
	if (pTimeline != TNULL && pTimeline->IsPlaying() && strcmp(a_szFrom, "Murkin") == 0) {
		const TFLOAT fLumrinFree = pTimeline->GetNamedFrameTime(u"LumrinFree");
		const TFLOAT fTime = pTimeline->GetTime();
		// With "LumrinFree" at 2 seconds and "EndMurkin" at 5, a time from 2 up to but not
		// including 5 goes back to 2. Earlier or later times play the requested range from its
		// start. A negative "LumrinFree" time rules the rewind out.
		if (fLumrinFree >= 0.0f && fTime >= fLumrinFree && fTime < pTimeline->GetNamedFrameTime(u"EndMurkin")) {
			pTimeline->SetTime(fLumrinFree, TFALSE);
			// Leaving here keeps the range that is already playing; going on would restart it from
			// its opening frames.
			return;
		}
	}
	TWCHAR wszFrom[SCORING_FRAME_NAME_SIZE];
	TWCHAR wszTo[SCORING_FRAME_NAME_SIZE];
	// The limit is 63 for a buffer of 64, which leaves room for the terminator.
	Varen::T2String16::CharToUnicode(wszFrom, a_szFrom, SCORING_FRAME_NAME_SIZE - 1);
	Varen::T2String16::CharToUnicode(wszTo, a_szTo, SCORING_FRAME_NAME_SIZE - 1);
	a_pCounter->PlayNamedFrameRangeByName(wszFrom, wszTo);
}
