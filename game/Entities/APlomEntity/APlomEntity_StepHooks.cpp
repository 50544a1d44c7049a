// Placeholders of the operations the physics step and the contact handler call whose own files
// are not written yet. Each one leaves this file when its subsystem defines it.

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using Varen::TVector4;

// Liquids and force fields.

void APlomEntity::UpdateLiquid(const TVector4&)
{
	// Not built yet: APlomEntity::UpdateLiquid.
}

void APlomEntity::UpdateForceFields()
{
	// Not built yet: APlomEntity::UpdateForceFields.
}

// State physics.

void APlomEntity::UpdatePhysicsState(TFLOAT)
{
	// Not built yet: APlomEntity::UpdatePhysicsState.
}

void APlomEntity::UpdateStateWork(TFLOAT)
{
	// Not built yet: the per-state work of the physics step.
}

// Input.

TBOOL APlomEntity::CanOpenPlomVision() const
{
	// Not built yet: APlomEntity::CanOpenPlomVision.
	return TFALSE;
}
