/*
 * Registers the trigger class and reads its parameters, the base trigger's set first.
 */
#include "game/Entities/APropTriggerVO.h"

TDEFINE_CLASS(APropTriggerVO, APropTrigger);

void APropTriggerVO::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropTrigger::ReadParams(a_rData);
	TINT32 iVoiceOver = -1;
	a_rData.GetInt(iVoiceOver, "VO_ID");
}

