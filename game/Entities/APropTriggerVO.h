#pragma once
// A trigger volume for a voice-over line. Only the hero fires it, and firing does nothing: its
// "VO_ID" is read and not kept.

#include "engine/Core/TTypes.h"
#include "game/Entities/APropTrigger.h"

class APropTriggerVO : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerVO, APropTrigger)

public:
	APropTriggerVO() = default;
	~APropTriggerVO() override = default;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnTriggered() override {}
};
