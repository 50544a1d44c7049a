#pragma once
// The particle kind that effects play: a set of particles driven by a settings record.
//
// Not built yet: TGenericParticles::Init, Update and Render (generic particle storage,
// emission and simulation over the shared element pools); until then a set holds no particles
// and its node is freed on its first update.

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticles.h"

namespace Varen {

class TGenericParticlesSettings;

class TGenericParticles : public TParticles
{
public:
	TGenericParticles() : m_pSettings(TNULL) {}

	void Reset() override
	{
		TParticles::Reset();
		m_pSettings = TNULL;
	}
	TBOOL Update(TFLOAT) override { return m_iNumParticles > 0; }
	void Render() override {}

	TGenericParticlesSettings* GetSettings() const { return m_pSettings; }
	void SetSettings(TGenericParticlesSettings* a_pSettings) { m_pSettings = a_pSettings; }

private:
	TGenericParticlesSettings* m_pSettings;
};

} // namespace Varen
