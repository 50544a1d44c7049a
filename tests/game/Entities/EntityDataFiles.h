#pragma once
// The entity data's files for a test: the entity data file from the given image, every other
// file of the set empty.

#include "game/Entities/AEntityData.h"
#include "tests/game/IO/GameTestContainers.h"

namespace GameTest {

inline void AddEntityDataFiles(ContainerFiles& a_rFiles, const ContainerImage& a_rEntityData)
{
	a_rFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), a_rEntityData);
	const ContainerImage oEmpty;
	for (TINT i = AEntityData::FILE_PoseData; i < AEntityData::FILE_Count; i++)
		a_rFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)), oEmpty);
}

} // namespace GameTest
