#pragma once
// Told when the simulation has written a body's pose into its owner's matrix.

namespace Varen {

class TPhysicsTransformListener
{
public:
	virtual ~TPhysicsTransformListener() = default;

	// a_pUserData is the body's user data (its owner).
	virtual void OnTransformWritten(void* a_pUserData) = 0;
};

} // namespace Varen
