#pragma once
// The end-of-level reward screen, as far as the save record reaches it: each unlock that takes
// effect appends one reward to the screen's list.

#include "engine/Core/TTypes.h"

class APlomRewardScreen
{
public:
	// Reward kinds.
	enum : TINT
	{
		REWARD_LevelUnlocked = 0,
		REWARD_LevelCompleted = 1,
		REWARD_SprintUnlocked = 2,
		REWARD_Cutscene = 3,
		REWARD_Movie = 4,
		REWARD_Gallery = 5,
		REWARD_MPLevel = 6,
	};

	virtual ~APlomRewardScreen() = default;

	// a_iValue: the index of what was unlocked (level, sprint, cutscene ...).
	virtual void AddReward(TINT a_iKind, TINT a_iValue) = 0;
};
