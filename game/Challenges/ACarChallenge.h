#pragma once
// A challenge to paint a list of cars: each car is ticked off when it reports its paint (or is
// painted already at the start); the challenge succeeds once every car is ticked.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ACarChallenge : public AChallenge
{
public:
	ACarChallenge();

	using AChallenge::Create;
	// Base Create, then the cars over their ids.
	virtual TBOOL Create(CarChallengeData* a_pData);

	void Start() override;
	void OnCarPainted(TINT a_iEntityID) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;
	// Cars painted now, not the ticks.
	TINT GetPercentComplete() override;
	TBOOL AreGoalsMet() override;

private:
	CarChallengeData* GetCarData() const;
	TINT CountPainted() const;
};
