#pragma once
// An invisible grouping of hazards: its link-list targets that are exactly APropHazard are told
// it when the level has loaded, get its switching messages (1, 14, 15, 44) unchanged, and share
// its pool of hazard points ("HazardPointList"). It is never hashed in space and never ticks.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/ATriggerUtil.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"

class APropHazard;

class AContainerHazard : public ABaseEntity, public ATriggerUtil
{
	TDECLARE_CLASS(AContainerHazard, ABaseEntity)

public:
	AContainerHazard();
	~AContainerHazard() override;

	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;

	// Null when "HazardPointList" was empty.
	ASpawnPointPool* GetHazardPointPool() const { return m_pHazardPoints; }
	// The link-list target a_iIndex when it is exactly an APropHazard, else null.
	APropHazard* GetHazard(TINT a_iIndex) const;

private:
	ASpawnPointPool* m_pHazardPoints;
};
