#pragma once
// The pickups' record of the entity data ("Pickups_data_EntityData"), looked up when the entity
// system starts. Nothing depends on its contents yet: a missing or malformed record is reported
// once and leaves the pointer null.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

class APickup;

class APickupData : public Varen::TSingleton<APickupData>
{
public:
	static constexpr const TCHAR* SYMBOL = "Pickups_data_EntityData";
	static constexpr TUINT32 RECORD_VERSION = 1;

	// File record.
	struct Record
	{
		TUINT32 m_uiVersion;
		// The pickup kinds the data was written for.
		TUINT32 m_uiNumKinds;
	};

	APickupData();
	~APickupData() = default;

	APickupData(const APickupData&) = delete;
	APickupData& operator=(const APickupData&) = delete;

	const Record* GetRecord() const { return m_pRecord; }
	// No pickup is made by type number: always null.
	APickup* CreatePickup(TINT a_iType);

private:
	const Record* m_pRecord;
};

static_assert(sizeof(APickupData::Record) == 8);
