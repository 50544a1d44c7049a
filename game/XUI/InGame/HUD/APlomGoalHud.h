#pragma once
// The main HUD's gate display (element 25 of "hud.xur"): the points threshold of the gate ahead
// of the player and two meters driven by player 1's points. Meter A fills from the previous
// gate's threshold to the current one; meter B then fills toward the two bonus thresholds
// beyond it. When the pressure switch opens a gate the meters freeze, then drain and refill
// toward the next gate once the gate display closes.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {
struct TMemoryHeap;
}

class APlomGoalHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomGoalHud, Varen::TXUIScene)

public:
	static constexpr TINT MAXTHRESHOLDS = 10;
	static constexpr TINT TEXTLENGTH = 128;
	// Fill per second while draining or refilling: a full meter moves in half a second.
	static constexpr TFLOAT METERSPEED = 2.0f;

	enum State : TINT32
	{
		STATE_Frozen = 0,
		STATE_Live = 1,
		STATE_Draining = 2,
		STATE_Refilling = 3,
	};

	// How far past the gate ahead player 1 is.
	enum Unlock : TINT32
	{
		UNLOCK_None = 0,
		UNLOCK_Gate = 1,
		UNLOCK_Bonus1 = 2,
		UNLOCK_Bonus2 = 3,
	};

	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_MeterA = 27,
		ID_PulseIcon = 28,
		ID_MeterAState = 31,
		ID_MeterB = 35,
		ID_MeterBState = 36,
		ID_GrassBombIndicator = 40,
		ID_Unlocked = 66,
	};

	APlomGoalHud();
	~APlomGoalHud() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;

	// -1 hides the scene; otherwise shows it and prints the value ("%d%%" in level mode 2).
	void SetGoalValue(TINT a_iValue);
	void StartDrain();
	// Back to the start of a level attempt.
	void Reset();
	void Pulse();
	void SetState(TINT a_iState) { m_eState = static_cast<State>(a_iState); }
	void SetLastGate(TBOOL a_bLastGate) { m_bLastGate = a_bLastGate; }
	TBOOL GetStopFlag() const { return m_bLastGate; }

	TINT GetState() const { return m_eState; }
	TINT GetUnlockLevel() const { return m_eUnlock; }
	TINT GetThresholdCount() const { return m_iThresholdCount; }
	TFLOAT GetFillA() const { return m_fFillA; }
	TFLOAT GetFillB() const { return m_fFillB; }
	TFLOAT GetTargetA() const { return m_fTargetA; }
	TFLOAT GetTargetB() const { return m_fTargetB; }
	TBOOL IsIndicatorDisplayed() const { return m_bIndicatorDisplayed; }
	const TWCHAR* GetGoalText() const { return m_wszText; }

private:
	void ReadThresholds();
	void UpdateIndicator();
	void UpdateOpacity();
	void Drain(TFLOAT a_fPoints, TINT a_iGate, TFLOAT a_fStep);
	void Refill(TFLOAT a_fStep);
	void UpdateLive(TFLOAT a_fPoints, TINT a_iGate);
	void UpdateBonus(TFLOAT a_fPoints, TINT a_iGate);
	void SetMeters();
	void SetMeter(Varen::TXUIElement* a_pMeter, TFLOAT a_fStart, TFLOAT a_fEnd, TFLOAT a_fFill);
	// Progress from threshold a_iFrom (-1: from 0) to threshold a_iFrom + 1.
	TFLOAT Progress(TFLOAT a_fPoints, TINT a_iFrom) const;

	// The thresholds live in the UI pool, or in the routed heap before the pool exists.
	TFLOAT* m_pThresholds = TNULL;
	Varen::TMemoryHeap* m_pThresholdHeap = TNULL;
	TINT m_iThresholdCount = 0;
	Varen::TXUIElement* m_pMeterA = TNULL;
	Varen::TXUIElement* m_pMeterB = TNULL;
	Varen::TXUIElement* m_pMeterAState = TNULL;
	Varen::TXUIElement* m_pMeterBState = TNULL;
	Varen::TXUIElement* m_pUnlocked = TNULL;
	Varen::TXUIElement* m_pPulseIcon = TNULL;
	Varen::TXUIElement* m_pIndicator = TNULL;
	TFLOAT m_fMeterAStart = 0.0f;
	TFLOAT m_fMeterAEnd = 0.0f;
	TFLOAT m_fMeterBStart = 0.0f;
	TFLOAT m_fMeterBEnd = 0.0f;
	TFLOAT m_fFillA = 0.0f;
	TFLOAT m_fFillB = 0.0f;
	TFLOAT m_fTargetA = 0.0f;
	TFLOAT m_fTargetB = 0.0f;
	State m_eState = STATE_Live;
	Unlock m_eUnlock = UNLOCK_None;
	TBOOL m_bLastGate = TFALSE;
	TBOOL m_bIndicatorDisplayed = TFALSE;
	TWCHAR m_wszText[TEXTLENGTH] = {};
};
