#pragma once
// A challenge to destroy a set of targets: the enemies of enemy-group triggers, single placed
// enemies, cars, turrets and tank spawners. It counts the units still to defeat (a group's
// members one each, a tank spawner once) and succeeds when every target is done.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ACombatChallenge : public AChallenge
{
public:
	ACombatChallenge();

	using AChallenge::Create;
	// Base Create, then the targets over their ids.
	virtual TBOOL Create(CombatChallengeData* a_pData);

	void Start() override;
	void OnTargetDestroyed(TINT a_iEntityID) override;
	void Update(TFLOAT a_fDeltaTime) override;
	void Reset(TBOOL a_bRetry) override;
	// 100 when there is nothing to defeat.
	TINT GetPercentComplete() override;
	TBOOL AreGoalsMet() override;

	// Whether a target of kind 1 holds the wrapper (the squads ask).
	TBOOL IsWrapperTarget(const ABaseEntity* a_pWrapper) const;
	TINT GetTotal() const { return m_iTotal; }
	TINT GetRemaining() const { return m_iRemaining; }
	// The record; its targets are built in place over their ids.
	CombatChallengeData* GetCombatData() const;

private:
	// Members of the group defeated now.
	TINT CountDefeatedMembers(ABaseEntity* a_pGroup) const;
	// A member still present, active and not defeated.
	TBOOL HasLiveMember(ABaseEntity* a_pGroup) const;
	TBOOL IsTargetDestroyed(const CombatChallengeData::Target& a_rTarget) const;

	TINT m_iTotal;
	TINT m_iRemaining;
};
