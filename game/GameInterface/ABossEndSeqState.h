#pragma once
// The end of the story after the last boss: a letterboxed scene, the triumph movie (which the
// player may skip), the score menu, then the front end.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"


class ABossEndSeqState : public AGameState
{
	TDECLARE_CLASS(ABossEndSeqState, AGameState)

public:
	enum STEP : TINT
	{
		STEP_Sounds = 0,
		STEP_Letterbox = 1,
		STEP_Movie = 2,
		STEP_ScoreMenu = 3,
		STEP_WaitForMenu = 4,
		STEP_Finished = 5,
	};

	static constexpr TINT MUSIC_PROGRESS = 100;
	static constexpr TFLOAT END_FADE_IN = 0.5f;

	ABossEndSeqState();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	TBOOL Reserved14() override { return TTRUE; }

	// Called by the score menu and the reward screen when they close.
	void Finish() { m_eStep = STEP_Finished; }
	STEP GetStep() const { return m_eStep; }

private:
	void StartMovie();

	STEP m_eStep;
};
