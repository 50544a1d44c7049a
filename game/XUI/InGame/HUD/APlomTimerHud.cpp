/*
 * Turns a pushed time into text, a flipping fill gauge, a bar position and a warning look. SetTime
 * stores what changed, raises the dirty flag and redraws the gauges and text at once; the next
 * Tick in which the timer is visible takes the flag down and picks the warning look. UpdateTime
 * takes another path: it reads the time left itself and sets the look without touching the stored
 * time or the flag.
 */
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

#include <string_view>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/GameController/AGameStatus.h"

using namespace Varen;

TDEFINE_CLASS(APlomTimerHud, TXUIScene);

namespace {

constexpr TINT kTimerHudSecondsPerMinute = 60;

TBOOL TimerHudIsSprint()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

} // namespace

APlomTimerHud::APlomTimerHud() = default;

void APlomTimerHud::OnCreated()
{
	m_pFill = FindChildElementByID(ID_Fill);
	m_bFillNext = TTRUE;
	// The id is tested for null first, because a string view cannot be built from a null pointer.
	m_bChallengeTimer = GetID() != TNULL && std::u16string_view(GetID()) == CHALLENGE_TIMER_ID;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (m_bChallengeTimer || (pStatus != TNULL && pStatus->IsMultiplayer())) return;
	m_pBar = FindChildElementByID(ID_Bar);
	m_pTimeupElement = FindChildElementByID(ID_Timeup);
	if (m_pBar == TNULL) return;
	m_pBar->StopTimeline();
	if (const TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pBar)) {
		m_fSprintStart = pTimeline->GetNamedFrameTime(u"SprintStart");
		m_fBarEnd = pTimeline->GetNamedFrameTime(u"End");
	}
}

void APlomTimerHud::SetTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths)
{
	if (a_iMinutes != m_iMinutes) {
		m_iMinutes = a_iMinutes;
		m_bDirty = TTRUE;
	}
	if (a_iSeconds != m_iSeconds) {
		m_iSeconds = a_iSeconds;
		m_bDirty = TTRUE;
	}
	if (a_iTenths != -1 && a_iTenths != m_iTenths) {
		m_iTenths = a_iTenths;
		m_bDirty = TTRUE;
	}
	// A flag still set from an earlier call also gets through, so unchanged values are drawn
	// again; Tick relies on this for its redraw.
	if (!m_bDirty) return;
	UpdateFill();
	UpdateBar();
	PrintTime();
}

void APlomTimerHud::UpdateFill()
{
	if (m_pFill == TNULL) return;
	const TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pFill);
	// A range still playing is left to finish and the flip is not taken, so filling and emptying
	// keep alternating however fast the time changes.
	if (pTimeline != TNULL && pTimeline->IsPlaying()) return;
	if (m_bFillNext) m_pFill->PlayNamedFrameRangeByName(u"Fill", u"EndFill");
	else m_pFill->PlayNamedFrameRangeByName(u"Empty", u"EndEmpty");
	m_bFillNext = !m_bFillNext;
}

void APlomTimerHud::UpdateBar()
{
	TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pBar);
	if (pTimeline == TNULL) return;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && pStatus->IsSprint()) {
		// The sprint's share already run; an untimed sprint leaves the bar where it is.
		const TFLOAT fTotal = pStatus->GetLevelData().m_fTimeLimit;
		if (fTotal <= 0.0f) return;
		const TFLOAT fLeft = pStatus->GetLevelTimeLeft();
		// With a limit of 120 and 30 left, the share is 1 - 0.25 = 0.75, three quarters of the way
		// from SprintStart to End.
		pTimeline->SetTime(m_fSprintStart + (m_fBarEnd - m_fSprintStart) * (1.0f - fLeft / fTotal), TFALSE);
	} else {
		// Runs over the current minute: 45 seconds gives 1 - 0.75 = 0.25 of the End time, and 0
		// seconds puts the bar at End.
		pTimeline->SetTime(m_fBarEnd * (1.0f - TFLOAT(m_iSeconds) / TFLOAT(kTimerHudSecondsPerMinute)), TFALSE);
	}
}

void APlomTimerHud::PrintTime()
{
	// Seconds below ten get their leading zero from the format itself: 1 and 5 print 1:05, and 7
	// without minutes prints 0:07.
	if (m_iMinutes > 0)
		T2String16::Format(m_wszTime, TEXTLENGTH, m_iSeconds >= 10 ? u"%d:%d" : u"%d:0%d", m_iMinutes, m_iSeconds);
	else T2String16::Format(m_wszTime, TEXTLENGTH, m_iSeconds >= 10 ? u"0:%d" : u"0:0%d", m_iSeconds);
	SetTextPresenters(m_wszTime, 0, -1);
}

void APlomTimerHud::PlayVisual(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (GetVisual() != TNULL) GetVisual()->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void APlomTimerHud::PlayVisualNormal()
{
	if (GetVisual() != TNULL)
		GetVisual()->PlayNamedFrameRange(TXUITimelineControl::FRAME_NORMAL, TXUITimelineControl::FRAME_ENDNORMAL);
}

void APlomTimerHud::ShowTimeUp()
{
	PlayVisual(u"Timeup", u"EndTimeup");
	m_eWarning = WARNING_TimeUp;
	if (m_pTimeupElement == TNULL) return;
	GetTimelineControl()->PlayRange(u"Timeup", u"EndTimeup");
	if (TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pTimeupElement)) {
		pTimeline->Stop();
		pTimeline->PlayNamedFrameRange(TXUITimelineControl::FRAME_NONE, TXUITimelineControl::FRAME_NONE, 0);
	}
}

void APlomTimerHud::Tick(TFLOAT a_fDeltaTime)
{
	if (IsVisible() && m_bDirty) {
		// Taken down before the branches, since the first one may raise it again for another pass.
		m_bDirty = TFALSE;
		if (m_iMinutes > 0) {
			if (m_eWarning != WARNING_None) {
				PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
				PlayVisualNormal();
				if (TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pTimeupElement)) pTimeline->Reset();
				// The time is drawn again in the normal look.
				m_bDirty = TTRUE;
				// The values are the same, so only the raised flag lets this through. It stays
				// raised, and the next visible Tick clears it with the warning already None, which
				// ends the repeat.
				SetTime(m_iMinutes, m_iSeconds, m_iTenths);
			}
			m_eWarning = WARNING_None;
		} else if (m_iSeconds > 0) {
			// For a level timer 4 seconds is very low, while 10 and 40 are both low; a challenge
			// timer keeps the normal look at 40.
			if (m_iSeconds < VERYLOWTIME) {
				PlayVisual(u"TimeVeryLow", u"EndTimeVeryLow");
				m_eWarning = WARNING_VeryLow;
			} else if (m_iSeconds < LOWTIME || (!m_bChallengeTimer && m_iSeconds < LEVELLOWTIME)) {
				PlayVisual(u"TimeLow", u"EndTimeLow");
				m_eWarning = WARNING_Low;
			} else {
				PlayVisualNormal();
				m_eWarning = WARNING_None;
			}
		} else if (!TimerHudIsSprint() || m_iTenths <= 0) {
			// A sprint runs out only when its tenths have run out too.
			ShowTimeUp();
		}
		if (m_eWarning == WARNING_Low || m_eWarning == WARNING_VeryLow) PlayNamedFrameRangeByName(u"TimeLow", u"EndTimeLow");
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomTimerHud::UpdateTime()
{
	TFLOAT fTime = 0.0f;
	TBOOL bHasTime = TTRUE;
	if (m_bChallengeTimer) {
		const AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
		const AChallenge* pChallenge = pChallenges != TNULL ? pChallenges->GetCurrentChallenge() : TNULL;
		bHasTime = pChallenge != TNULL;
		if (bHasTime) fTime = pChallenge->GetTimeLeft();
	} else if (const AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		fTime = pStatus->GetLevelTimeLeft();
	}
	// Fractions are cut off: 75.8 gives 1 minute and 15 seconds, and 0.9 gives 0 and 0, which
	// counts as time up.
	const TINT iMinutes = TINT(fTime / TFLOAT(kTimerHudSecondsPerMinute));
	const TINT iSeconds = TINT(fTime) % kTimerHudSecondsPerMinute;
	if (!bHasTime || (iMinutes == 0 && iSeconds == 0)) {
		PlayVisual(u"Timeup", u"EndTimeup");
		m_eWarning = WARNING_TimeUp;
	} else if (iMinutes == 0 && iSeconds < VERYLOWTIME) {
		PlayVisual(u"TimeVeryLow", u"EndTimeVeryLow");
		m_eWarning = WARNING_VeryLow;
	} else if (iMinutes == 0 && iSeconds < LOWTIME) {
		PlayVisual(u"TimeLow", u"EndTimeLow");
		m_eWarning = WARNING_Low;
	} else {
		PlayVisualNormal();
		m_eWarning = WARNING_None;
	}
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	if (TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(m_pTimeupElement)) pTimeline->Reset();
}
