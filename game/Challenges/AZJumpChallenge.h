#pragma once
// A challenge to complete a list of Z-jump point sets: each set is ticked off when the hero
// completes a chain of jumps through it. Its goals are never met in advance and the status HUD
// shows no count.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class AZJumpChallenge : public AChallenge
{
public:
	AZJumpChallenge();

	using AChallenge::Create;
	// Base Create, then the sets over their indices.
	virtual TBOOL Create(ZJumpChallengeData* a_pData);

	void Start() override;
	// A null set fails the challenge.
	void OnZJumpSet(const AZJumpData::Set* a_pSet) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;

	// Whether the set is on the challenge's list.
	TBOOL HasSet(const AZJumpData::Set* a_pSet) const;

private:
	ZJumpChallengeData* GetZJumpData() const;
};
