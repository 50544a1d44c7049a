#pragma once
// A challenge to free a list of citizens: each entry is ticked off when its citizen reports being
// freed (or is free already at the start). A reset hands the ticked citizens back from player
// 0's freed-citizen count, since the next attempt ticks them again.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ACivilianChallenge : public AChallenge
{
public:
	ACivilianChallenge();

	using AChallenge::Create;
	// Base Create, then the citizens over their ids.
	virtual TBOOL Create(CivilianChallengeData* a_pData);

	void Start() override;
	void OnCivilianFreed(TINT a_iEntityID) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;
	// Citizens free now, not the ticks.
	TINT GetPercentComplete() override;
	TBOOL AreGoalsMet() override;

	// The record; its citizens are built in place over their ids.
	CivilianChallengeData* GetCivilianData() const;

private:
	TINT CountFreed() const;
};
