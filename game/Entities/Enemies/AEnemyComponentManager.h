#pragma once
// The enemies' components of one kind in two lists: those the enemy manager updates (list 0) and
// those parked, which nobody updates (list 1). A component is in at most one list; the lists own
// nothing.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/AEntityComponent2.h"

class AEnemy;

class AEnemyComponentManager
{
public:
	enum LIST : TINT
	{
		LIST_Updated = 0,
		LIST_Parked = 1,
		LIST_Count = 2,
	};

	// Empties both lists.
	~AEnemyComponentManager() { Clear(); }

	// Kind a_eKind of AEnemy::COMPONENT.
	void SetKind(TINT a_eKind) { m_eKind = a_eKind; }
	TINT GetKind() const { return m_eKind; }

	// Out of whatever list holds it, onto the end of the updated or the parked list.
	void Insert(AEntityComponent2* a_pComponent, TBOOL a_bUpdated);
	// The enemy's component of this kind (none: nothing) onto the end of the parked or the
	// updated list.
	void SetParked(AEnemy* a_pEnemy, TBOOL a_bParked);
	// Each updated component of an active enemy that reports itself enabled.
	void Update(TFLOAT a_fDeltaTime);
	void Clear();

	const Varen::T2DList<AEntityComponent2>& GetList(LIST a_eList) const { return m_aLists[a_eList]; }

private:
	// A component leaving the updated list while the update walks it moves the walk past it.
	void StepCursorPast(AEntityComponent2* a_pComponent);

	TINT m_eKind = 0;
	// The next component the update walk visits; null at the end.
	AEntityComponent2* m_pCursor = TNULL;
	Varen::T2DList<AEntityComponent2> m_aLists[LIST_Count];
};
