// Placeholders of the operations the physics step and the contact handler call whose own files
// are not written yet. Each one leaves this file when its subsystem defines it.

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using Varen::TVector4;

// Size change.

void APlomEntity::ApplySizeChange()
{
	// Not built yet: APlomEntity::ApplySizeChange (the body and model follow m_iSize).
	APlomNeighbours::Get().ApplySizeChange(this);
}

// Hazards.

void APlomEntity::EndElectrocution()
{
	// Not built yet: APlomEntity::EndElectrocution.
	m_uiFlags &= ~BFLAG_ELECTROCUTED;
}

void APlomEntity::CheckHazards()
{
	// Not built yet: APlomEntity::CheckHazards.
}

void APlomEntity::UpdateStuck(TFLOAT)
{
	// Not built yet: APlomEntity::UpdateStuck.
}

void APlomEntity::PushOffSurface()
{
	// Not built yet: APlomEntity::PushOffSurface.
}

// Squash and threads.

void APlomEntity::UpdateSquash(TFLOAT)
{
	// Not built yet: APlomEntity::UpdateSquash.
}

void APlomEntity::AddThread(const TVector4&, const TVector4&)
{
	// Not built yet: APlomEntity::AddThread.
}

// Input.

TBOOL APlomEntity::CanOpenPlomVision() const
{
	// Not built yet: APlomEntity::CanOpenPlomVision.
	return TFALSE;
}
