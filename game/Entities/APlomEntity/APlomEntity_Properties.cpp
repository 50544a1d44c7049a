// The hero's properties are kept by APlomProperties; the entity's static operations forward.
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"

TBOOL APlomEntity::LoadProperties(TBOOL a_bReload)
{
	return APlomProperties::LoadProperties(a_bReload);
}

void APlomEntity::UnloadProperties()
{
	APlomProperties::Unload();
}

const PlomEntityCommonProperties* APlomEntity::GetCommonProperties()
{
	return APlomProperties::GetCommonProperties();
}

const PlomEntityProperties* APlomEntity::GetSizeProperties(TINT a_iSize)
{
	return APlomProperties::GetSizeProperties(a_iSize);
}
