#pragma once
// A custom mover: game code that drives bodies itself on every step of its world.

#include "engine/Core/TTypes.h"

namespace Varen {

class TPhysicsManager;

class TPhysicsMotionBase
{
public:
	TPhysicsMotionBase() : m_iWorld(0) {}
	virtual ~TPhysicsMotionBase() = default;

	// The manager is going away; the mover is no longer registered.
	virtual void OnManagerDestroyed() = 0;
	// Once per fixed step of the mover's world, before the world simulates; the manager's
	// current world is the mover's during the call.
	virtual void Update(TFLOAT a_fTimeStep, TPhysicsManager* a_pManager) = 0;

	TINT m_iWorld; // set when registered
};

} // namespace Varen
