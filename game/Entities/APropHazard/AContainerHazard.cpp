/*
 * Passes messages on to a group of linked hazards and owns a pool of hazard points they can draw
 * from. ReadParams builds the pool, OnLevelLoaded gives the linked hazards their back pointer to
 * the container, and from then on OnMessage and TakeHazardPoint work through that link.
 */
#include "game/Entities/APropHazard/AContainerHazard.h"

#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropHazard/APropHazard.h"

TDEFINE_CLASS(AContainerHazard, ABaseEntity);

AContainerHazard::AContainerHazard() : m_pHazardPoints(TNULL)
{
	m_Flags = (m_Flags & ~FLAG_Hashed) | FLAG_DontTick;
}

AContainerHazard::~AContainerHazard() { delete m_pHazardPoints; }

void AContainerHazard::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	ATriggerUtil::ReadParams(a_rData);
	// Parameters may be read again, so the previous pool is deleted first; on a first read this
	// deletes null, which does nothing.
	delete m_pHazardPoints;
	m_pHazardPoints = APropHazard::ReadPointList(a_rData, a_rData.m_iID);
}

APropHazard* AContainerHazard::GetHazard(TINT a_iIndex) const
{
	ABaseEntity* pTarget = GetEntityTarget(a_iIndex);
	return pTarget != TNULL && pTarget->IsExactly(&TGetClass(APropHazard)) ? static_cast<APropHazard*>(pTarget) : TNULL;
}

void AContainerHazard::OnLevelLoaded()
{
	ATriggerUtil::OnLevelLoaded();
	for (TINT i = 0; i < GetNumEntityTargets(); i++)
		if (APropHazard* pHazard = GetHazard(i)) pHazard->SetContainer(this);
}

void AContainerHazard::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case APropHazard::MESSAGE_TRIGGER:
	case APropHazard::MESSAGE_SWITCH_ON:
	case APropHazard::MESSAGE_SWITCH_OFF:
	case AEntityIOPacket::MESSAGE_DESPAWN: break;
	default: return;
	}
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		APropHazard* pHazard = GetHazard(i);
		// GetHazard gives null for a target of another class, a subclass of APropHazard included.
		if (pHazard != TNULL && !pHazard->IsFlagged(FLAG_Despawned)) pHazard->OnMessage(a_pCaller, a_pPacket);
	}
}

void AContainerHazard::OnReset(ABaseEntity* a_pCaller)
{
	ABaseEntity::OnReset(a_pCaller);
	if (m_pHazardPoints != TNULL) m_pHazardPoints->ReleaseAll();
}
