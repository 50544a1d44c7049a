#pragma once
// The game's one random-number source, created by the initialisation state.

#include "engine/Math/TRandom.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TSingleton.h"

class ARandom : public Varen::TObject, public Varen::TSingleton<ARandom>
{
	TDECLARE_CLASS(ARandom, Varen::TObject)

public:
	// The generator is seeded from the performance counter.
	ARandom() = default;

	Varen::TRandom& GetRandom() { return m_oRandom; }

private:
	Varen::TRandom m_oRandom;
};
