#include "engine/TParticleSystem/TParticleSystem.h"

namespace Varen {

TParticleSystem::TParticleSystem(TINT a_iNumInstances) : m_oEffectManager(a_iNumInstances) {}

TParticleSystem::~TParticleSystem()
{
	RemoveAllEffects();
}

void TParticleSystem::RemoveAllEffects()
{
	m_oEffectManager.KillAll();
	// Not built yet: returning every used particle node to its free list (the TGenericParticles
	// node pools of the particle engine core).
}

} // namespace Varen
