#pragma once
// The running score of one player. The game status keeps the true score; the HUD reads it each
// frame and counts its printed number towards it in steps, pulsing as it goes. In single player
// a column of up to eight chain bonuses waits below the score and, after a delay, scrolls up
// into it, each bonus reaching the player's points as it arrives. An energy gauge spins while
// points keep coming in.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/XUI/TXUIScene.h"

class APlomScoreHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomScoreHud, Varen::TXUIScene)

public:
	static constexpr TINT NUMBONUSES = 8;
	// Load-order id of the first bonus control; the others follow.
	static constexpr TINT ID_FirstBonus = 161;
	static constexpr TINT SCORELENGTH = 16;
	static constexpr TINT BONUSLENGTH = 8;
	// Seconds before a frame may take a count step.
	static constexpr TFLOAT COUNTSTEPTIME = 0.01f;
	// Seconds of count time one step takes: a step a frame at 60 frames a second. A slower frame
	// takes as many steps as its time allows, so that the count keeps that pace at any frame rate.
	static constexpr TFLOAT COUNTSTEPPACE = 1.0f / 60.0f;
	// Pixels per second of the bonus column's scroll.
	static constexpr TFLOAT BONUSSCROLLSPEED = 250.0f;
	// Seconds without points before the gauge may spin down.
	static constexpr TFLOAT SPINTIME = 1.0f;
	// A queued bonus stands this many control heights below the one before it.
	static constexpr TFLOAT BONUSSPACING = 1.25f;

	enum BONUSSTATE : TINT
	{
		BONUSSTATE_Idle = 0,
		BONUSSTATE_Accumulating = 2,
	};

	APlomScoreHud();
	~APlomScoreHud() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;

	// ---- Score ----
	// Player 0..3 whose score is shown.
	void SetPlayer(TUINT8 a_uiPlayer);
	// Shows 0 with every bonus entry free and no delay running.
	void Reset();
	// Adds the points to the player at once and queues a positive bonus, which restarts the
	// delay unless the column is scrolling. a_bFirstOfCombo changes nothing here.
	void AddScore(TINT a_iPoints, TINT a_iBonus, TBOOL a_bFirstOfCombo, TFLOAT a_fBonusDelay);
	// Adds the oldest queued bonus to the player now; the number still queued.
	TINT AccumulateNextBonus();

	// ---- Accessors ----
	TUINT8 GetPlayer() const { return m_uiPlayer; }
	TINT GetShownScore() const { return m_iShownScore; }
	TINT GetScore() const { return m_iScore; }
	const TWCHAR* GetScoreText() const { return m_wszScore; }
	TINT GetBonusState() const { return m_eBonusState; }
	TFLOAT GetBonusDelay() const { return m_fBonusDelay; }
	TFLOAT GetBonusBaseY() const { return m_fBonusBaseY; }
	TBOOL IsCountingDown() const { return m_bCountingDown; }
	TBOOL IsSpinning() const { return m_bSpinning; }
	TFLOAT GetSpinTimer() const { return m_fSpinTimer; }
	TINT GetNumQueuedBonuses() const { return m_QueuedBonuses.Size(); }
	TINT GetNumFreeBonuses() const { return m_FreeBonuses.Size(); }
	// The queued bonus at a_iIndex (0 the oldest): its value, -1 past the queue.
	TINT GetQueuedBonus(TINT a_iIndex) const;
	// Its control, null past the queue or without one.
	Varen::TXUIElement* GetQueuedBonusControl(TINT a_iIndex) const;

private:
	struct Bonus : public Varen::T2DList<Bonus>::Node
	{
		Varen::TXUIElement* m_pControl = TNULL;
		TINT m_iValue = -1;
		TWCHAR m_wszValue[BONUSLENGTH] = {};
	};
	typedef Varen::T2DList<Bonus> BonusList;

	const Bonus* QueuedAt(TINT a_iIndex) const;
	void PrintScore();
	void ReadScore();
	// Takes as many steps towards the score as the frame's time allows (at least one once
	// COUNTSTEPTIME has passed).
	void Count(TFLOAT a_fDeltaTime);
	TBOOL IsCountBehind() const;
	// One step of the shown value towards the score, never past it.
	void CountStep();
	void ScrollBonuses(TFLOAT a_fDeltaTime);
	void QueueBonus(TINT a_iBonus);
	void AddPlayerPoints(TINT a_iPoints);
	void UnlinkBonuses();

	TUINT8 m_uiPlayer = 0;
	TINT m_iShownScore = -1;
	TINT m_iScore = -1;
	TWCHAR m_wszScore[SCORELENGTH] = {};
	TFLOAT m_fCountTimer = 0.0f;
	TFLOAT m_fBonusBaseY = 0.0f;
	TINT m_eBonusState = BONUSSTATE_Idle;
	TFLOAT m_fBonusDelay = -1.0f;
	BonusList m_FreeBonuses;
	BonusList m_QueuedBonuses;
	Bonus m_aBonuses[NUMBONUSES];
	TBOOL m_bCountingDown = TFALSE;
	Varen::TXUIElement* m_pColourEnergy = TNULL;
	TFLOAT m_fSpinTimer = 0.0f;
	TBOOL m_bSpinning = TFALSE;
	// The bonus entries were handed out in OnCreated (single player only).
	TBOOL m_bHasBonuses = TFALSE;
};
