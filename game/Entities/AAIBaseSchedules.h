#pragma once
// The schedules every character has, ids 1 to 11 (id 8 stays empty). The class's initialise
// callback fills the table when the class registry initialises its classes at start-up, before
// any character exists; derived characters number their own schedules from
// BASESCHED_FirstDerived.

#include "engine/Varen/TObject.h"
#include "game/Entities/AAIScheduleList.h"

class AAIBaseSchedules : public Varen::TObject
{
	TDECLARE_CLASS(AAIBaseSchedules, Varen::TObject)

public:
	enum BASESCHED : TINT32
	{
		BASESCHED_Idle = 1,
		BASESCHED_Fidget = 2,
		BASESCHED_Patrol = 3,
		BASESCHED_Recoil = 4,
		BASESCHED_Attack = 5,
		BASESCHED_Block = 6,
		BASESCHED_GotoLeader = 7,
		BASESCHED_Unused = 8,
		BASESCHED_Flee = 9,
		BASESCHED_Alert = 10,
		BASESCHED_Death = 11,
		BASESCHED_FirstDerived = 14,
	};

	static constexpr TINT32 CAPACITY = 11;
	typedef AAIScheduleList<CAPACITY> List;

	// Sets the offset and adds the ten schedules; the class's initialise callback.
	static void Initialise();

	static List sm_BaseSchedules;
};
