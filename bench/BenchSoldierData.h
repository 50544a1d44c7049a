#pragma once
// The entity data of the enemy benchmarks: movement data, the enemy manager's record and one
// baton soldier type made by a_szClass; the other entity-data files empty.

#include "game/Entities/AEntityData.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/EnemyDataWriter.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"

namespace BenchSoldiers {

inline void AddBatonData(GameTest::ContainerFiles& a_rFiles, const char* a_szClass)
{
	VarenFormats::EntityDataBuilder oBuilder;
	VarenFormats::RecordImage oImage = oBuilder.Build();
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	VarenFormats::WriteEnemyManagerData(oImage, VarenFormats::EnemyManagerData());
	VarenFormats::EnemyData oSoldier;
	oSoldier.m_strClass = a_szClass;
	VarenFormats::WriteEnemyData(oImage, AEnemyManager::GetTypeName(ENEMYTYPE_Baton), oSoldier);
	a_rFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), oImage);
	for (TINT i = AEntityData::FILE_PoseData; i < AEntityData::FILE_Count; i++)
		a_rFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)), VarenFormats::RecordImage());
}

} // namespace BenchSoldiers
