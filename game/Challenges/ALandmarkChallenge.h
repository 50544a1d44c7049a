#pragma once
// A challenge to paint every trigger of one or more landmarks. The landmarks stay locked until
// the challenge starts; the timer runs only while triggers remain, and the challenge completes
// when a landmark reports its completion with no trigger left.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ALandmarkChallenge : public AChallenge
{
public:
	// The counts are 8-bit: a challenge holds at most this many triggers.
	static constexpr TINT MAX_TRIGGERS = 127;

	ALandmarkChallenge();

	using AChallenge::Create;
	// Base Create, then the landmarks over their indices, locked; false (logged, nothing kept)
	// for a landmark without triggers or more than MAX_TRIGGERS in all.
	virtual TBOOL Create(LandmarkChallengeData* a_pData);

	void Start() override;
	void OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark) override;
	void OnLandmarkCompleted(ALandmarkInstance* a_pLandmark) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;
	TINT GetPercentComplete() override;
	TBOOL AreGoalsMet() override;

	TINT GetTotalTriggers() const { return m_iTotalTriggers; }
	TINT GetTriggersLeft() const { return m_iTriggersLeft; }
	// The record; its landmarks are built in place over their indices.
	LandmarkChallengeData* GetLandmarkData() const;

private:
	ALandmarkInstance* GetLandmark(TUINT32 a_uiIndex) const;
	// A landmark listed before index a_uiIndex too.
	TBOOL IsListedBefore(TUINT32 a_uiIndex) const;

	TINT8 m_iTotalTriggers;
	TINT8 m_iTriggersLeft;
};
