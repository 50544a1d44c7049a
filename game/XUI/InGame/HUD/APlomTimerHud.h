#pragma once
// A countdown shown as minutes and seconds. The game status, the challenge manager and the
// in-game state push the time in; the timer prints it, flips a small fill gauge on each change,
// moves a progress bar through the sprint or the current minute, and switches to its warning
// looks as the time runs out. A scene whose id is "ChallengeTimerHud" is a challenge timer.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomTimerHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomTimerHud, Varen::TXUIScene)

public:
	static constexpr TINT TEXTLENGTH = 32;
	// Low time: below these seconds of the last minute (the level timer uses both).
	static constexpr TINT LOWTIME = 15;
	static constexpr TINT LEVELLOWTIME = 60;
	static constexpr TINT VERYLOWTIME = 5;
	// The id that makes a timer scene the challenge timer.
	static constexpr const TWCHAR* CHALLENGE_TIMER_ID = u"ChallengeTimerHud";

	enum Warning : TINT32
	{
		WARNING_None = 0,
		WARNING_Low = 1,
		WARNING_VeryLow = 2,
		WARNING_TimeUp = 3,
	};

	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_Fill = 6,
		ID_Bar = 7,
		ID_Timeup = 15,
	};

	APlomTimerHud();

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;

	// a_iTenths -1: no tenths given.
	void SetTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths);
	// Re-reads the time left (challenge or level) and sets the warning look at once.
	void UpdateTime();

	TBOOL IsDirty() const { return m_bDirty; }
	TBOOL IsChallengeTimer() const { return m_bChallengeTimer; }
	TINT GetWarning() const { return m_eWarning; }
	TINT GetMinutes() const { return m_iMinutes; }
	TINT GetSeconds() const { return m_iSeconds; }
	TINT GetTenths() const { return m_iTenths; }
	TBOOL IsFillNext() const { return m_bFillNext; }
	const TWCHAR* GetTimeText() const { return m_wszTime; }
	Varen::TXUIElement* GetBar() const { return m_pBar; }

private:
	void UpdateFill();
	void UpdateBar();
	void PrintTime();
	void PlayVisual(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	void PlayVisualNormal();
	void ShowTimeUp();

	TBOOL m_bDirty = TFALSE;
	TINT m_iMinutes = 0;
	TINT m_iSeconds = 0;
	TINT m_iTenths = -1;
	TWCHAR m_wszTime[TEXTLENGTH] = {};
	Varen::TXUIElement* m_pFill = TNULL;
	TBOOL m_bFillNext = TTRUE;
	TBOOL m_bChallengeTimer = TFALSE;
	Varen::TXUIElement* m_pBar = TNULL;
	Varen::TXUIElement* m_pTimeupElement = TNULL;
	TFLOAT m_fSprintStart = 0.0f;
	TFLOAT m_fBarEnd = 0.0f;
	Warning m_eWarning = WARNING_None;
};
