#pragma once
// A chain of other challenges (its sub-challenges) run one after the other under one timer: it
// succeeds when the last sub-challenge succeeds and fails when any of them fails. The chain runs
// from the record's first sub-challenge through each one's single linked challenge.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class AUberChallenge : public AChallenge
{
public:
	// Seconds of a sub-challenge's description popup.
	static constexpr TFLOAT SUB_HELP_SECONDS = 4.0f;

	AUberChallenge();

	void Start() override;
	void OnBuildingColourChanged(ABuildingInstance* a_pBuilding) override;
	void OnZJumpSet(const AZJumpData::Set* a_pSet) override;
	void OnTargetDestroyed(TINT a_iEntityID) override;
	void OnCivilianFreed(TINT a_iEntityID) override;
	void OnCarPainted(TINT a_iEntityID) override;
	void OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark) override;
	void OnLandmarkCompleted(ALandmarkInstance* a_pLandmark) override;
	void OnTreeColourChanged(ATreeInstance* a_pTree) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void ResolveLinks() override;
	// With a_bRetry, the landmarks counted during the attempt are taken back from player 0.
	void Reset(TBOOL a_bRetry) override;

	// Hides the chain's revolutionaries and marks its records as sub-challenges.
	void MarkSubChallenges();
	// The manager reports a completed sub-challenge.
	void NextSubChallenge(AChallenge* a_pChallenge);
	// The manager reports a failed sub-challenge: the whole uber fails.
	void SubChallengeFailed(AChallenge* a_pChallenge);
	// A landmark sub-challenge's landmark was completed during this attempt.
	void CountLandmarkTrigger() { m_iLandmarkTriggers++; }
	AChallenge* GetCurrSubChallenge() const { return m_pCurrSubChallenge; }
	AChallenge* GetFirstSubChallenge() const;
	TINT GetLandmarkTriggers() const { return m_iLandmarkTriggers; }

private:
	UberChallengeData* GetUberData() const;
	// The sub-challenge after a_pChallenge in the chain, null after the last.
	static AChallenge* NextInChain(const AChallenge* a_pChallenge);
	void StartSubChallenge(AChallenge* a_pChallenge);

	AChallenge* m_pCurrSubChallenge;
	TINT m_iLandmarkTriggers;
};
