/*
 * Finds the pickups' record in the entity data during construction and keeps it only after
 * checking, in this order, that it is present, within bounds and of the expected version.
 */
#include "game/Entities/APickupData.h"

#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityData.h"

APickupData::APickupData() : m_pRecord(TNULL)
{
	AEntityData* pData = AEntityData::GetSingleton();
	const void* pFound = pData != TNULL ? pData->FindEntityData(SYMBOL) : TNULL;
	if (pFound == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "The entity data has no '%s'", SYMBOL);
		return;
	}
	const Varen::TVRB* pVRB = pData->GetVRB(AEntityData::FILE_EntityData);
	// The bounds check has to precede the version check: reading m_uiVersion from a record cut off
	// by the end of the data would run past it.
	if (!Varen::TVRBSpan::IsInside(pVRB, pFound, sizeof(Record))) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "'%s' lies outside the entity data: ignored", SYMBOL);
		return;
	}
	const Record* pRecord = static_cast<const Record*>(pFound);
	if (pRecord->m_uiVersion != RECORD_VERSION) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "'%s' has version %u, not %u: ignored", SYMBOL, pRecord->m_uiVersion, RECORD_VERSION);
		return;
	}
	m_pRecord = pRecord;
}

APickup* APickupData::CreatePickup(TINT)
{
	return TNULL;
}
