#include "engine/TParticleSystem/TParticleRandom.h"

#include "engine/Core/TDebug.h"

namespace Varen {

namespace {

// Built on first use, so a module's static initialisation may draw from it.
TRandom* ParticleRandomTable()
{
	static TRandom s_aRandoms[TParticleRandom::NUM_MODULES];
	return s_aRandoms;
}

} // namespace

TRandom& TParticleRandom::Get(Module a_eModule)
{
	const TBOOL bValid = a_eModule >= 0 && a_eModule < NUM_MODULES;
	TASSERT(bValid);
	return ParticleRandomTable()[bValid ? a_eModule : 0];
}

void TParticleRandom::ReseedAll(TUINT32 a_uiSeed)
{
	TRandom* pRandoms = ParticleRandomTable();
	for (TINT i = 0; i < NUM_MODULES; i++) pRandoms[i].SetSeed(a_uiSeed + TUINT32(i));
}

} // namespace Varen
