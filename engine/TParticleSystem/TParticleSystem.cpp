#include "engine/TParticleSystem/TParticleSystem.h"

namespace Varen {

TParticleSystem::TParticleSystem(TINT a_iNumInstances) : m_oEffectManager(a_iNumInstances) {}

TParticleSystem::~TParticleSystem()
{
	m_oEffectManager.KillAll();
}

} // namespace Varen
