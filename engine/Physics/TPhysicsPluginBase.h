#pragma once
// Game logic run right before and right after its world steps.

#include "engine/Core/TTypes.h"

namespace Varen {

class TPhysicsManager;

class TPhysicsPluginBase
{
public:
	TPhysicsPluginBase() : m_iWorld(0) {}
	virtual ~TPhysicsPluginBase() = default;

	virtual void PreStep(TFLOAT a_fTimeStep, TPhysicsManager* a_pManager) = 0;
	virtual void PostStep(TPhysicsManager* a_pManager) = 0;

	TINT GetWorld() const { return m_iWorld; }
	void SetWorld(TINT a_iWorld) { m_iWorld = a_iWorld; }

private:
	TINT m_iWorld;
};

} // namespace Varen
