#pragma once
// What an enemy knows and wants: the enemy side of AAIBehaviour. The enemy manager rations its
// two expensive jobs, the perception refresh (AAIBehaviour::UpdatePerception) and the refresh of
// the known enemies, and freezes every enemy's thinking at once.
//
// Not built yet: the perception, the known-enemy refresh and the schedule choice themselves; here
// stand the operations the enemy manager and the enemy base call.

#include "engine/Core/TTypes.h"
#include "game/Entities/AAIBehaviour.h"

class AEnemyBehaviour : public AAIBehaviour
{
public:
	explicit AEnemyBehaviour(ABaseEntity* a_pOwner) : AAIBehaviour(a_pOwner) {}

	// The class-wide state: made when the enemy manager is, freed when it goes.
	static void InitStatics();
	static void DeinitStatics();
	// While frozen, no enemy thinks.
	static void SetAIFrozen(TBOOL a_bFrozen) { sm_bAIFrozen = a_bFrozen; }
	static TBOOL IsAIFrozen() { return sm_bAIFrozen; }

	void ChooseSchedule() override {}
	// The enemy's CanTarget.
	TBOOL IsHostile(ABaseEntity* a_pEntity) override;
	// The rationed refresh of the known enemies; a_fElapsed is the time since the last one.
	virtual void UpdateKnownEnemies(TFLOAT) {}

private:
	static TBOOL sm_bAIFrozen;
};
