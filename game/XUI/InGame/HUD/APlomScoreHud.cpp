/*
 * Points never go straight into the shown number: AddScore and the bonuses add them to the level
 * data of the game status, ReadScore notices the changed total, and Count walks the shown value
 * towards it. Bonus entries live in a fixed array and move between a free and a queued list. A
 * queued bonus waits for the delay; the first is then paid at once and the rest scroll up, each
 * paid on reaching the base line. OnCreated must run before bonuses can queue, as it fills the
 * free list.
 */
#include "game/XUI/InGame/HUD/APlomScoreHud.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/Cheats/ACheatManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomScoreHud, TXUIScene);

namespace {

constexpr TINT kScoreHudBigDistance = 5000;
constexpr TINT kScoreHudMidDistance = 1000;

// The step shrinks as the count nears its goal. A distance of 6000 takes 2 steps of 500 down to
// 5000, 40 of 100 down to 1000 and 100 of 10, so 142 steps or about 2.4 seconds at 60 steps a
// second.
TINT ScoreHudStep(TINT64 a_iDistance)
{
	if (a_iDistance > kScoreHudBigDistance) return 500;
	if (a_iDistance > kScoreHudMidDistance) return 100;
	return 10;
}

TBOOL ScoreHudIsSinglePlayer()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a player manager the game does not count as single player, so no bonus column is set
	// up.
	return pPlayers != TNULL && pPlayers->GetNumPlayers() == 1;
}

TBOOL ScoreHudInGame()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	return pState != TNULL && pState->IsA(&TGetClass(AInGameState));
}

// A control's visual, or null.
TXUIElement* ScoreHudVisual(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL || !a_pElement->IsA(&TGetClass(TXUIControl))) return TNULL;
	return static_cast<TXUIControl*>(a_pElement)->GetVisual();
}

void ScoreHudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

TBOOL ScoreHudVisualPlaying(TXUIElement* a_pControl)
{
	TXUIElement* pVisual = ScoreHudVisual(a_pControl);
	// The timeline control belongs to TXUIVisual, so the type is checked before the cast.
	return pVisual != TNULL && pVisual->IsA(&TGetClass(TXUIVisual)) &&
	       static_cast<TXUIVisual*>(pVisual)->GetTimelineControl()->IsPlaying();
}

} // namespace

APlomScoreHud::APlomScoreHud() = default;

APlomScoreHud::~APlomScoreHud()
{
	// The list nodes are the entries of m_aBonuses, which is declared after the lists and so
	// destroyed before them. Unlinking first keeps the lists from holding destroyed nodes.
	UnlinkBonuses();
}

void APlomScoreHud::UnlinkBonuses()
{
	m_FreeBonuses.RemoveAll();
	m_QueuedBonuses.RemoveAll();
}

void APlomScoreHud::OnCreated()
{
	// The scene base's own creation step is left out: the score has no focus to find.
	m_bHasBonuses = ScoreHudIsSinglePlayer();
	if (m_bHasBonuses) {
		for (TINT i = 0; i < NUMBONUSES; ++i) {
			Bonus& rBonus = m_aBonuses[i];
			rBonus.m_pControl = FindChildControlByID(ID_FirstBonus + i);
			rBonus.m_iValue = -1;
			m_FreeBonuses.PushBack(&rBonus);
		}
		// The first control's place in the scene is the line where the column starts and where a
		// scrolling bonus is paid.
		if (m_aBonuses[0].m_pControl != TNULL) m_fBonusBaseY = m_aBonuses[0].m_pControl->GetY();
	}
	m_pColourEnergy = FindChildControl(u"ColourEnergy");
}

void APlomScoreHud::SetPlayer(TUINT8 a_uiPlayer)
{
	TASSERT(a_uiPlayer < 4);
	m_uiPlayer = a_uiPlayer;
}

void APlomScoreHud::AddPlayerPoints(TINT a_iPoints)
{
	// Only the game status is changed here; the shown number follows through ReadScore. Without a
	// status the points are dropped.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().AddScoreDirect(m_uiPlayer, a_iPoints);
}

void APlomScoreHud::PrintScore()
{
	TStringManager::String16Format(m_wszScore, SCORELENGTH, u"%d", m_iShownScore);
	SetTextPresenters(m_wszScore, 0, -1);
}

void APlomScoreHud::Tick(TFLOAT a_fDeltaTime)
{
	if (m_bSpinning) m_fSpinTimer = std::fmax(m_fSpinTimer - a_fDeltaTime, 0.0f);
	// The delay rests while the column scrolls, since the scroll then decides when each bonus is
	// paid.
	if (m_fBonusDelay > 0.0f && m_eBonusState != BONUSSTATE_Accumulating) {
		m_fBonusDelay -= a_fDeltaTime;
		if (m_fBonusDelay < 0.0f) AccumulateNextBonus();
	}
	if (m_eBonusState == BONUSSTATE_Accumulating && !m_QueuedBonuses.IsEmpty()) ScrollBonuses(a_fDeltaTime);
	// Only reading and counting stop while the HUD is hidden or the game is not in play; the
	// bonuses above go on being paid.
	if (IsVisible() && ScoreHudInGame()) {
		ReadScore();
		Count(a_fDeltaTime);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomScoreHud::ScrollBonuses(TFLOAT a_fDeltaTime)
{
	// The whole column moves together, so the gaps between its bonuses stay the same.
	const TFLOAT fMove = BONUSSCROLLSPEED * a_fDeltaTime;
	for (BonusList::Iterator it = m_QueuedBonuses.Begin(); it != m_QueuedBonuses.End(); ++it) {
		if (TXUIElement* pControl = it->m_pControl) pControl->SetPosition(pControl->GetX(), pControl->GetY() - fMove);
	}
	Bonus* pFirst = m_QueuedBonuses.Front();
	// A bonus without a control has no slot to reach and arrives at once.
	if (TXUIElement* pFirstControl = pFirst->m_pControl) {
		// Positive once the first bonus has passed the base line. With the base at 200, a frame of
		// 0.02 seconds moves it 5 up from 201 to 196; fBack is 4, and the column is set back by 4
		// so that the bonus arrives exactly on the line.
		const TFLOAT fBack = m_fBonusBaseY - pFirstControl->GetY();
		if (fBack <= 0.0f) return;
		for (BonusList::Iterator it = m_QueuedBonuses.Begin(); it != m_QueuedBonuses.End(); ++it) {
			if (TXUIElement* pControl = it->m_pControl) pControl->SetPosition(pControl->GetX(), pControl->GetY() + fBack);
		}
	}
	AddPlayerPoints(pFirst->m_iValue);
	ScoreHudPlay(ScoreHudVisual(pFirst->m_pControl), u"Accumulate", u"EndAccumulate");
	TASSERT(!m_QueuedBonuses.IsEmpty());
	// The entry leaves one list before it joins the other, as its single node can be linked in
	// only one at a time.
	m_QueuedBonuses.PopFront();
	m_FreeBonuses.PushBack(pFirst);
	if (m_QueuedBonuses.IsEmpty()) m_eBonusState = BONUSSTATE_Idle;
}

void APlomScoreHud::ReadScore()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	const TINT iScore = pStatus->GetLevelData().GetPoints(m_uiPlayer);
	if (iScore == m_iScore) return;
	const TINT iOld = m_iScore;
	m_iScore = iScore;
	ACheatManager* pCheats = ACheatManager::GetSingleton();
	// A requested refresh shows the new score at once, with no count or pulse, and clears the
	// request.
	if (pCheats != TNULL && pCheats->IsScoreRefreshNeeded()) {
		m_iShownScore = m_iScore;
		PrintScore();
		pCheats->SetScoreRefreshNeeded(TFALSE);
		m_bCountingDown = TFALSE;
		return;
	}
	m_fCountTimer = 0.0f;
	TXUIElement* pVisual = GetVisual();
	if (pVisual != TNULL) pVisual->StopTimeline();
	// The pulse tells whether the score fell; the count heads for the score from the shown value,
	// which a change arriving mid-count may leave on either side.
	if (m_iScore < iOld)
		ScoreHudPlay(pVisual, u"PulseUpBad", u"EndPulseUpBad");
	else
		ScoreHudPlay(pVisual, u"PulseUp", u"EndPulseUp");
	// Example: the shown value is 50 on its way to 100 when the score falls to 80. The bad pulse
	// plays, yet the count still goes up.
	m_bCountingDown = m_iScore < m_iShownScore;
}

void APlomScoreHud::Count(TFLOAT a_fDeltaTime)
{
	if (!IsCountBehind()) return;
	m_fCountTimer += a_fDeltaTime;
	if (m_fCountTimer < COUNTSTEPTIME) return;
	// A timer of 0.04 seconds gives 2 steps and keeps about 0.007 for the next frame. One of 0.012
	// gives 0, is raised to 1 step, and the timer stops at 0 instead of going negative.
	const TINT iSteps = std::max(1, TINT(m_fCountTimer / COUNTSTEPPACE));
	m_fCountTimer = std::fmax(m_fCountTimer - TFLOAT(iSteps) * COUNTSTEPPACE, 0.0f);
	for (TINT i = 0; i < iSteps && IsCountBehind(); i++) CountStep();
	PrintScore();
	// Reached once per count, since IsCountBehind ends the method early after the values have met.
	if (m_iShownScore != m_iScore) return;
	// Where the count comes to rest, for a reader of the log (the road tests).
	Varen::TUtil::Log("Score HUD of player %u shows %d", unsigned(m_uiPlayer), m_iShownScore);
	if (m_bCountingDown) {
		ScoreHudPlay(GetVisual(), u"PulseDownBad", u"EndPulseDownBad");
		m_bCountingDown = TFALSE;
	} else {
		ScoreHudPlay(GetVisual(), u"PulseDown", u"EndPulseDown");
	}
}

TBOOL APlomScoreHud::IsCountBehind() const
{
	return m_bCountingDown ? m_iScore < m_iShownScore : m_iShownScore < m_iScore;
}

void APlomScoreHud::CountStep()
{
	// 64-bit: the distance between two scores may not fit 32 bits.
	const TINT64 iDistance = m_bCountingDown ? TINT64(m_iShownScore) - m_iScore : TINT64(m_iScore) - m_iShownScore;
	const TINT iStep = ScoreHudStep(iDistance);
	// The last step lands on the score itself: from 0 towards 25 the value runs 10, 20, 25.
	if (iDistance <= iStep)
		m_iShownScore = m_iScore;
	else
		m_iShownScore += m_bCountingDown ? -iStep : iStep;
}

TBOOL APlomScoreHud::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	// The gauge leaves its spin only at the end of the spin-up range and only after SPINTIME
	// without new points, so the two animations join without a jump.
	if (m_bSpinning && m_fSpinTimer <= 0.0f && a_iEvent == TXUITimelineControl::EVENT_NAMEDFRAME && a_wszName != TNULL &&
	    std::u16string_view(a_wszName) == u"EndSpinUp") {
		m_bSpinning = TFALSE;
		ScoreHudPlay(ScoreHudVisual(m_pColourEnergy), u"SpinDown", u"EndSpinDown");
		return TTRUE;
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomScoreHud::Reset()
{
	m_iScore = 0;
	m_iShownScore = 0;
	m_fCountTimer = 0.0f;
	if (TXUIElement* pVisual = GetVisual()) {
		pVisual->StopTimeline();
		pVisual->PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	}
	PrintScore();
	// Entries may sit in either list, so both are emptied before all of them go back to the free
	// one.
	UnlinkBonuses();
	if (m_bHasBonuses) {
		for (Bonus& rBonus : m_aBonuses) {
			m_FreeBonuses.PushBack(&rBonus);
			ScoreHudPlay(ScoreHudVisual(rBonus.m_pControl), u"Normal", u"EndNormal");
		}
	}
	m_fBonusDelay = -1.0f;
	m_eBonusState = BONUSSTATE_Idle;
}

void APlomScoreHud::AddScore(TINT a_iPoints, TINT a_iBonus, TBOOL /*a_bFirstOfCombo*/, TFLOAT a_fBonusDelay)
{
	m_fSpinTimer = SPINTIME;
	// The timer above is renewed by every score, but a new spin waits until the gauge's visual has
	// stopped playing, for example its spin-down.
	if (!m_bSpinning && m_pColourEnergy != TNULL && !ScoreHudVisualPlaying(m_pColourEnergy)) {
		m_bSpinning = TTRUE;
		ScoreHudPlay(ScoreHudVisual(m_pColourEnergy), u"SpinUp", u"EndSpinUp");
	}
	AddPlayerPoints(a_iPoints);
	if (APlomHud* pHud = APlomHud::GetSingleton()) {
		if (APlomGoalHud* pGoal = pHud->GetGoalHud()) pGoal->Pulse();
		if (ScoreHudIsSinglePlayer()) pHud->SetPendingShowcase(APlomHud::SHOWCASE_Gate);
	}
	if (a_iBonus > 0) QueueBonus(a_iBonus);
	// Must follow QueueBonus: with a full column that call pays the oldest bonus, which clears the
	// delay and starts the scroll. Setting the delay earlier would lose it, and the state has to
	// be read afterwards.
	if (a_iBonus > 0 && m_eBonusState != BONUSSTATE_Accumulating) m_fBonusDelay = a_fBonusDelay;
}

void APlomScoreHud::QueueBonus(TINT a_iBonus)
{
	// A HUD without bonus entries (a multiplayer file) adds the bonus at once.
	if (!m_bHasBonuses) {
		AddPlayerPoints(a_iBonus);
		return;
	}
	// A ninth bonus finds all eight entries queued. The oldest is paid early, its entry becomes
	// free for the new one, and the seven left start to scroll.
	if (m_FreeBonuses.IsEmpty()) AccumulateNextBonus();
	Bonus* pEntry = m_FreeBonuses.PopFront();
	if (pEntry == TNULL) return;
	if (TXUIElement* pControl = pEntry->m_pControl) {
		if (m_QueuedBonuses.IsEmpty()) {
			pControl->SetPosition(pControl->GetX(), m_fBonusBaseY);
		} else if (TXUIElement* pLast = m_QueuedBonuses.Back()->m_pControl) {
			// With a height of 40 and the last bonus at 200, the new one stands at 250. Measuring
			// from the last control keeps the gap right in mid-scroll too.
			pControl->SetPosition(pLast->GetX(), pLast->GetY() + BONUSSPACING * pLast->GetHeight());
		}
	}
	pEntry->m_iValue = a_iBonus;
	TStringManager::String16Format(pEntry->m_wszValue, BONUSLENGTH, u"%d", a_iBonus);
	if (pEntry->m_pControl != TNULL && pEntry->m_pControl->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(pEntry->m_pControl)->SetText(pEntry->m_wszValue, -1);
	ScoreHudPlay(ScoreHudVisual(pEntry->m_pControl), u"Show", u"EndShow");
	m_QueuedBonuses.PushBack(pEntry);
}

TINT APlomScoreHud::AccumulateNextBonus()
{
	if (m_QueuedBonuses.IsEmpty()) {
		m_fBonusDelay = -1.0f;
		return 0;
	}
	Bonus* pFirst = m_QueuedBonuses.PopFront();
	AddPlayerPoints(pFirst->m_iValue);
	ScoreHudPlay(ScoreHudVisual(pFirst->m_pControl), u"Accumulate", u"EndAccumulate");
	m_FreeBonuses.PushBack(pFirst);
	m_fBonusDelay = -1.0f;
	const TINT iRemaining = m_QueuedBonuses.Size();
	// One bonus is paid per delay; any others follow by scrolling, without a delay of their own.
	if (iRemaining > 0) m_eBonusState = BONUSSTATE_Accumulating;
	return iRemaining;
}

const APlomScoreHud::Bonus* APlomScoreHud::QueuedAt(TINT a_iIndex) const
{
	if (a_iIndex < 0) return TNULL;
	for (BonusList::Iterator it = m_QueuedBonuses.Begin(); it != m_QueuedBonuses.End(); ++it) {
		// The list has no index access, so the index counts down to 0 along the queue.
		if (a_iIndex-- == 0) return it.Get();
	}
	return TNULL;
}

TINT APlomScoreHud::GetQueuedBonus(TINT a_iIndex) const
{
	const Bonus* pBonus = QueuedAt(a_iIndex);
	return pBonus != TNULL ? pBonus->m_iValue : -1;
}

TXUIElement* APlomScoreHud::GetQueuedBonusControl(TINT a_iIndex) const
{
	const Bonus* pBonus = QueuedAt(a_iIndex);
	return pBonus != TNULL ? pBonus->m_pControl : TNULL;
}
