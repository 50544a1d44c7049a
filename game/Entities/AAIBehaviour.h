#pragma once
// A character's behaviour, as far as the character drives it: a component that is updated, reset
// and enabled with the others and hears every message the character gets. Not built yet: the
// rest of AAIBehaviour (known enemies, the target, the alert state, the schedule choice).

#include "game/Entities/AEntityComponent2.h"

class AAIBehaviour : public AEntityComponent2
{
public:
	using AEntityComponent2::AEntityComponent2;
};
