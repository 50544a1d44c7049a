/*
 * Turns player 1's points into the fill of two meters and the unlock ranges that go with them. The
 * sector scores are read once at creation into a threshold table, and without that table Tick
 * leaves the meters alone. Tick then runs one state: live, where the fills are recomputed from the
 * points; draining, where both fills fall to zero; refilling, where they climb to targets fixed
 * when the drain ended; or frozen, where nothing moves. StartDrain, Reset and SetState change the
 * state from outside, while the drain and refill steps move it on by themselves.
 */
#include "game/XUI/InGame/HUD/APlomGoalHud.h"

#include <algorithm>

#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/Memory/AMemory.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomGoalHud, TXUIScene);

namespace {

constexpr TINT kGoalHudPercentMode = 2;
// Progress past a threshold that has no span before it (equal thresholds).
constexpr TFLOAT kGoalHudPastStep = 2.0f;

void GoalHudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

// A meter without a timeline gives 0, and SetMeter skips such a meter as well.
TFLOAT GoalHudFrameTime(TXUIElement* a_pMeter, const TWCHAR* a_wszName)
{
	const TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(a_pMeter);
	return pTimeline != TNULL ? pTimeline->GetNamedFrameTime(a_wszName) : 0.0f;
}

} // namespace

APlomGoalHud::APlomGoalHud() = default;

APlomGoalHud::~APlomGoalHud()
{
	if (m_pThresholds == TNULL) return;
	// The memory must go back to where it came from: a recorded heap means it was allocated there,
	// and null means the general allocator was used.
	if (m_pThresholdHeap != TNULL) TMemory::FreeOnHeap(m_pThresholdHeap, m_pThresholds);
	else TMemory::Free(m_pThresholds);
}

void APlomGoalHud::OnCreated()
{
	m_pMeterA = FindChildControlByID(ID_MeterA);
	m_pMeterB = FindChildControlByID(ID_MeterB);
	// A meter's fill is a position on its timeline, so the timeline is stopped here and SetMeter
	// places it.
	if (m_pMeterA != TNULL) m_pMeterA->StopTimeline();
	if (m_pMeterB != TNULL) m_pMeterB->StopTimeline();
	m_pMeterAState = FindChildElementByID(ID_MeterAState);
	m_pMeterBState = FindChildElementByID(ID_MeterBState);
	m_pUnlocked = FindChildElementByID(ID_Unlocked);
	m_pPulseIcon = FindChildElementByID(ID_PulseIcon);
	m_pIndicator = FindChildElementByID(ID_GrassBombIndicator);
	// The named frames "0" and "100" give the times of an empty and a full meter. SetMeter
	// interpolates between them, so they are looked up only once.
	m_fMeterAStart = GoalHudFrameTime(m_pMeterA, u"0");
	m_fMeterAEnd = GoalHudFrameTime(m_pMeterA, u"100");
	m_fMeterBStart = GoalHudFrameTime(m_pMeterB, u"0");
	m_fMeterBEnd = GoalHudFrameTime(m_pMeterB, u"100");
	ReadThresholds();
}

// The table ends at the first zero score or at MAXTHRESHOLDS. Scores of 100, 250, 0, 400 give two
// thresholds, and the 400 is not reached.
void APlomGoalHud::ReadThresholds()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const AGameStatus::LevelData* pData = pStatus != TNULL ? &pStatus->GetLevelData() : TNULL;
	m_iThresholdCount = 0;
	while (pData != TNULL && m_iThresholdCount < MAXTHRESHOLDS && pData->GetSectorScore(m_iThresholdCount) != 0)
		++m_iThresholdCount;
	if (m_iThresholdCount == 0) return;
	const TUINT32 uiSize = TUINT32(m_iThresholdCount * sizeof(TFLOAT));
	m_pThresholdHeap = AMemory::GetPool(AMemory::POOL_XUI);
	m_pThresholds = static_cast<TFLOAT*>(m_pThresholdHeap != TNULL ? TMemory::AllocOnHeap(m_pThresholdHeap, uiSize)
	                                                                : TMemory::Alloc(uiSize));
	if (m_pThresholds == TNULL) {
		// The count is what guards the table: Tick calls Progress only when it is above zero, so
		// it must be zero when there is no memory.
		m_iThresholdCount = 0;
		return;
	}
	for (TINT i = 0; i < m_iThresholdCount; ++i) m_pThresholds[i] = TFLOAT(pData->GetSectorScore(i));
}

void APlomGoalHud::SetGoalValue(TINT a_iValue)
{
	if (a_iValue == -1) {
		SetVisible(TFALSE);
		return;
	}
	SetVisible(TTRUE);
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TBOOL bPercent = pStatus != TNULL && pStatus->GetLevelMode() == kGoalHudPercentMode;
	T2String16::Format(m_wszText, TEXTLENGTH, bPercent ? u"%d%%" : u"%d", a_iValue);
	SetTextPresenters(m_wszText, 0, -1);
}

// Only starts the drain; the following ticks empty the meters and work out the new targets.
void APlomGoalHud::StartDrain()
{
	m_eState = STATE_Draining;
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	// Once a bonus level has been reached, the unlocked element is left on its current range.
	if (m_eUnlock < UNLOCK_Bonus1) GoalHudPlay(m_pUnlocked, u"Normal", u"EndNormal");
}

// The thresholds and the printed goal text survive a reset. Because the state is live again, the
// next tick recomputes the fills from the current points.
void APlomGoalHud::Reset()
{
	m_eState = STATE_Live;
	m_eUnlock = UNLOCK_None;
	m_fFillA = m_fFillB = m_fTargetA = m_fTargetB = 0.0f;
	m_bLastGate = TFALSE;
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	GoalHudPlay(m_pUnlocked, u"Normal", u"EndNormal");
	SetMeters();
	for (TXUIElement* pElement : {m_pMeterAState, m_pMeterBState, m_pIndicator})
		GoalHudPlay(pElement, u"Normal", u"EndNormal");
}

void APlomGoalHud::Pulse()
{
	GoalHudPlay(m_pPulseIcon, u"Pulse", u"EndPulse");
}

void APlomGoalHud::Tick(TFLOAT a_fDeltaTime)
{
	// The indicator and the opacity are kept up to date even when the meters are frozen or there
	// are no thresholds.
	UpdateIndicator();
	UpdateOpacity();
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (m_iThresholdCount > 0 && m_eState != STATE_Frozen && pStatus != TNULL) {
		const TFLOAT fPoints = TFLOAT(pStatus->GetLevelData().GetPoints(0));
		// The gate ahead; before the first gate is set, and past the table, the nearest one.
		const TINT iGate = std::clamp(pStatus->GetLevelData().m_iCurrentSector, 0, m_iThresholdCount - 1);
		// The largest change of a fill in this tick: at 0.05 seconds it is 2.0 * 0.05 = 0.1 of a
		// full meter.
		const TFLOAT fStep = METERSPEED * a_fDeltaTime;
		if (m_eState == STATE_Draining) Drain(fPoints, iGate, fStep);
		else if (m_eState == STATE_Refilling) Refill(fStep);
		else UpdateLive(fPoints, iGate);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// The flag remembers which range was played last, so a range starts only when the bomb appears or
// goes. Without it the range would be started again on every tick.
void APlomGoalHud::UpdateIndicator()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TBOOL bBombActive = pStatus != TNULL && pStatus->GetActiveGrassBomb() != TNULL;
	if (!m_bIndicatorDisplayed && bBombActive) {
		m_bIndicatorDisplayed = TTRUE;
		GoalHudPlay(m_pIndicator, u"Display", u"EndDisplay");
	} else if (m_bIndicatorDisplayed && !bBombActive) {
		m_bIndicatorDisplayed = TFALSE;
		GoalHudPlay(m_pIndicator, u"Hide", u"EndHide");
	}
}

void APlomGoalHud::UpdateOpacity()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Only level index 0 ties the opacity to the HUD's gate showcase flag; in other levels it is
	// left as it is.
	if (pStatus == TNULL || pStatus->GetLevelIndex() != 0) return;
	const APlomHud* pHud = APlomHud::GetSingleton();
	const TBOOL bShown = pHud != TNULL && (pHud->GetShowcaseFlags() & APlomHud::SHOWCASE_Gate) != 0;
	SetOpacity(bShown ? 1.0f : 0.0f);
}

// With thresholds 100 and 300, 150 points from index 0 give (150 - 100) / 200 = 0.25. The result
// is not limited to 0..1: callers cap it themselves and take a value above 1 as the sign to go on
// to the next span. a_iFrom + 1 must lie inside the table.
TFLOAT APlomGoalHud::Progress(TFLOAT a_fPoints, TINT a_iFrom) const
{
	const TFLOAT fFrom = a_iFrom >= 0 ? m_pThresholds[a_iFrom] : 0.0f;
	const TFLOAT fTo = m_pThresholds[a_iFrom + 1];
	const TFLOAT fSpan = fTo - fFrom;
	// Equal (or falling) thresholds have no span: the threshold is a step.
	if (fSpan <= 0.0f) return a_fPoints < fTo ? 0.0f : (a_fPoints == fTo ? 1.0f : kGoalHudPastStep);
	return (a_fPoints - fFrom) / fSpan;
}

void APlomGoalHud::Drain(TFLOAT a_fPoints, TINT a_iGate, TFLOAT a_fStep)
{
	// The lower limit makes each fill land exactly on zero, which the comparison below relies on.
	m_fFillA = std::max(m_fFillA - a_fStep, 0.0f);
	m_fFillB = std::max(m_fFillB - a_fStep, 0.0f);
	SetMeters();
	if (m_fFillA != 0.0f || m_fFillB != 0.0f) return;
	// With no gate left to refill toward, the meters stay empty and frozen until the state is set
	// from outside.
	if (m_bLastGate) {
		m_eState = STATE_Frozen;
		return;
	}
	m_eState = STATE_Refilling;
	// The targets come from the points and gate of the tick on which both meters are empty, not
	// from those at StartDrain. With thresholds 100, 200, 300, gate 0 and 250 points, A gives 2.5
	// and is capped at 1, the first bonus gives 1.5 and unlocks, and B's target becomes 0.5 of the
	// second.
	m_fTargetA = Progress(a_fPoints, a_iGate - 1);
	m_fTargetB = 0.0f;
	if (m_fTargetA < 1.0f) {
		m_eUnlock = UNLOCK_None;
		return;
	}
	m_fTargetA = 1.0f;
	// Recording the gate here also keeps UpdateLive from playing the "GateUnlocked" range after
	// the refill, because it does so only below this level.
	m_eUnlock = UNLOCK_Gate;
	// The last gate has no threshold beyond it, so going on would read past the table. The check
	// before the second bonus does the same for one threshold further.
	if (a_iGate >= m_iThresholdCount - 1) return;
	m_fTargetB = Progress(a_fPoints, a_iGate);
	// Exactly 1 fills meter B without granting the bonus; the points must exceed the threshold.
	if (m_fTargetB <= 1.0f) return;
	m_fTargetB = 1.0f;
	m_eUnlock = UNLOCK_Bonus1;
	if (a_iGate >= m_iThresholdCount - 2) return;
	m_fTargetB = Progress(a_fPoints, a_iGate + 1);
	if (m_fTargetB <= 1.0f) return;
	m_fTargetB = 1.0f;
	m_eUnlock = UNLOCK_Bonus2;
}

// The upper limit makes each fill land exactly on its target, so the equality test can end the
// state. Points scored meanwhile show only when the live state recomputes the fills.
void APlomGoalHud::Refill(TFLOAT a_fStep)
{
	m_fFillA = std::min(m_fFillA + a_fStep, m_fTargetA);
	m_fFillB = std::min(m_fFillB + a_fStep, m_fTargetB);
	SetMeters();
	if (m_fFillA == m_fTargetA && m_fFillB == m_fTargetB) m_eState = STATE_Live;
}

void APlomGoalHud::UpdateLive(TFLOAT a_fPoints, TINT a_iGate)
{
	m_fFillA = Progress(a_fPoints, a_iGate - 1);
	m_fFillB = 0.0f;
	// Meter A's state goes back to normal first and UpdateBonus then puts the bonus range on top,
	// so the look follows the points down as well as up.
	GoalHudPlay(m_pMeterAState, u"Normal", u"EndNormal");
	if (m_fFillA >= 1.0f) {
		m_fFillA = 1.0f;
		// The unlock level makes this play once per gate: it does not drop in the live state, only
		// in Drain or Reset.
		if (m_eUnlock < UNLOCK_Gate) {
			PlayNamedFrameRangeByName(u"GateUnlocked", u"EndGateUnlocked");
			GoalHudPlay(m_pUnlocked, u"Unlocked", u"Unlocked");
			m_eUnlock = UNLOCK_Gate;
		}
		GoalHudPlay(m_pMeterBState, u"Normal", u"EndNormal");
		UpdateBonus(a_fPoints, a_iGate);
	}
	SetMeters();
}

// With thresholds 100, 200, 300, 400, gate 0 and 350 points, the first bonus gives 2.5 and the
// second 1.5, so both are unlocked, and meter B then shows (350 - 300) / 100 = 0.5. Near the end
// of the table the early returns stop before a threshold that does not exist.
void APlomGoalHud::UpdateBonus(TFLOAT a_fPoints, TINT a_iGate)
{
	if (a_iGate >= m_iThresholdCount - 1) return;
	m_fFillB = Progress(a_fPoints, a_iGate);
	if (m_fFillB <= 1.0f) return;
	m_fFillB = 1.0f;
	// The maximum keeps the highest level reached, even if the points fall again.
	m_eUnlock = std::max(m_eUnlock, UNLOCK_Bonus1);
	GoalHudPlay(m_pMeterAState, u"BonusLevel1", u"BonusLevel1");
	GoalHudPlay(m_pMeterBState, u"BonusLevel1", u"BonusLevel1");
	if (a_iGate >= m_iThresholdCount - 2) return;
	m_fFillB = Progress(a_fPoints, a_iGate + 1);
	if (m_fFillB <= 1.0f) return;
	m_fFillB = 1.0f;
	// Past the second bonus, meter B shows the way to the third threshold beyond the gate.
	if (a_iGate < m_iThresholdCount - 3) m_fFillB = std::min(Progress(a_fPoints, a_iGate + 2), 1.0f);
	m_eUnlock = std::max(m_eUnlock, UNLOCK_Bonus2);
	GoalHudPlay(m_pMeterAState, u"BonusLevel2", u"BonusLevel2");
	GoalHudPlay(m_pMeterBState, u"BonusLevel2", u"BonusLevel2");
}

void APlomGoalHud::SetMeters()
{
	SetMeter(m_pMeterA, m_fMeterAStart, m_fMeterAEnd, m_fFillA);
	SetMeter(m_pMeterB, m_fMeterBStart, m_fMeterBEnd, m_fFillB);
}

// The fill is a linear mix of the two frame times: with start 1.0, end 3.0 and fill 0.25 the
// timeline goes to 1.5.
void APlomGoalHud::SetMeter(TXUIElement* a_pMeter, TFLOAT a_fStart, TFLOAT a_fEnd, TFLOAT a_fFill)
{
	if (TXUITimelineControl* pTimeline = AGameStatus::GetElementTimeline(a_pMeter))
		pTimeline->SetTime((a_fEnd - a_fStart) * a_fFill + a_fStart, TTRUE);
}
