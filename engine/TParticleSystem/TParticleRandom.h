#pragma once
// The particle modules' random generators, one per module, each seeded from the
// high-resolution counter when first used. Tests reseed them all at once so that draws repeat.

#include "engine/Core/TTypes.h"
#include "engine/Math/TRandom.h"

namespace Varen {

class TParticleRandom
{
public:
	enum Module : TINT
	{
		MODULE_GENERICPARTICLES,
		MODULE_COLOURKEYS,
		MODULE_MASSSIZEUVKEYS,
		MODULE_SYSTEMVELOCITYKEYS,
		MODULE_AFFECTORS,
		MODULE_VECTORINITS,
		MODULE_FLOATINITS,
		MODULE_INTCOLOURINITS,
		NUM_MODULES,
	};

	// The module's generator; a module outside the table is reported and gets the first.
	static TRandom& Get(Module a_eModule);
	// Seeds module i with a_uiSeed + i, so modules draw different sequences that repeat.
	static void ReseedAll(TUINT32 a_uiSeed);
};

} // namespace Varen
