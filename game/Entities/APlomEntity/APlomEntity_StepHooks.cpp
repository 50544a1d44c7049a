// Placeholders of the operations the physics step and the contact handler call whose own files
// are not written yet. Each one leaves this file when its subsystem defines it.

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using Varen::TVector4;

// Input.

TBOOL APlomEntity::CanOpenPlomVision() const
{
	// Not built yet: APlomEntity::CanOpenPlomVision.
	return TFALSE;
}
