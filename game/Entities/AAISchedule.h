#pragma once
// A character's schedule component, as far as the character drives it: a component that is
// updated, reset and enabled with the others and tells whether a schedule runs. Not built yet:
// the rest of AAISchedule (starting, advancing, interrupting and ending schedules).

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class AAISchedule : public AEntityComponent2
{
public:
	using AEntityComponent2::AEntityComponent2;

	TBOOL IsRunning() const { return m_bRunning; }

protected:
	TBOOL m_bRunning = TFALSE;
};
