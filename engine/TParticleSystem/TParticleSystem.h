#pragma once
// The engine's particle singleton: game code reaches the effect manager through it.
//
// Not built yet: TParticleSystem::LoadEffects, LoadEffectsFile, UnloadEffects and the extra
// libraries, which wait for the particle engine core: the libraries' material handler
// (TParticleMaterialManager), the locked meshes per material, the particle node pools and the
// particle render. What exists is the effect manager with its instance pool, which the game
// drives.

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TParticleSystem : public TSingleton<TParticleSystem>
{
public:
	static constexpr TINT DEFAULT_INSTANCES = 128;

	explicit TParticleSystem(TINT a_iNumInstances = DEFAULT_INSTANCES);
	~TParticleSystem();

	TParticleEffectManager* GetEffectManager() { return &m_oEffectManager; }
	void Update(TFLOAT a_fDeltaTime) { m_oEffectManager.Update(a_fDeltaTime); }
	// Ends every playing instance at once (their finish callbacks run).
	void RemoveAllEffects();
	// The frame's particles, once a frame from the scene. Without the particle material manager
	// there is nothing to draw.
	void Render() {}

private:
	TParticleEffectManager m_oEffectManager;
};

} // namespace Varen
