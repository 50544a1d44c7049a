// What a platform does to other things: carried entities, instances and navigation points,
// conveyors, damage and respawn records.

#include "engine/Core/TDebug.h"
#include "game/Entities/APropPlatform.h"

using Varen::TVector4;

TBOOL APropPlatform::DamageableFilter::Accept(ABaseEntity* a_pEntity)
{
	return a_pEntity != m_pOwner && a_pEntity->IsFlagged(ABaseEntity::FLAG_Player | ABaseEntity::FLAG_Enemy);
}

void APropPlatform::SetPosition(const TVector4& a_rvPosition) { AProp::SetPosition(a_rvPosition); }

void APropPlatform::UpdatePhysicsTransform() { AProp::UpdatePhysicsTransform(); }

void APropPlatform::BuildTargetOffsets() {}

void APropPlatform::ControlNavigationSets(TINT) {}

void APropPlatform::CreateConveyor(const AEntityLoader::EntityData& a_rData)
{
	if (m_pConveyor == TNULL) m_pConveyor = new Conveyor();
	*m_pConveyor = Conveyor();
	a_rData.GetFloat(m_pConveyor->m_fConveyorSpeed, "ConveyorSpeed");
	a_rData.GetFloat(m_pConveyor->m_fTextureScrollSpeed, "TextureScrollSpeedV");
}

void APropPlatform::ResetConveyor()
{
	if (m_pConveyor == TNULL) return;
	const TBOOL bOff = IsPlatformFlagged(PLATFORMFLAG_StartOff);
	m_pConveyor->m_fCurrentConveyorSpeed = bOff ? 0.0f : m_pConveyor->m_fConveyorSpeed;
	m_pConveyor->m_fCurrentTextureScrollSpeed = bOff ? 0.0f : m_pConveyor->m_fTextureScrollSpeed;
}

void APropPlatform::InitConveyor() {}

void APropPlatform::UpdateConveyor(TFLOAT) {}

void APropPlatform::OnConveyorTriggered() {}

void APropPlatform::DestroyConveyor()
{
	delete m_pConveyor;
	m_pConveyor = TNULL;
}

void APropPlatform::SaveRespawnData(RespawnData* a_pOut) { a_pOut->m_uiFlags = 0; }

TBOOL APropPlatform::SimulateRespawnData(TFLOAT, RespawnData*, TVector4*) { return TFALSE; }

TBOOL APropPlatform::AreInstancesColour(TUINT8) { return TTRUE; }

void APropPlatform::DamageInRadius() {}

void APropPlatform::DamageEntity(ABaseEntity*) {}
