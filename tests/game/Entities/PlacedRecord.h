#pragma once
// One placed entity written as a level's entity list and loaded, as the entity loader hands it
// to ReadParams. The record lives as long as the container kept in a_rvecKeep.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityLoader.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace EntityTest {

inline const AEntityLoader::EntityData& LoadPlacedRecord(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity,
                                                         GameTest::ContainerFiles& a_rFiles,
                                                         std::vector<std::unique_ptr<Varen::TVRB>>& a_rvecKeep)
{
	VarenFormats::PlacedEntityBuilder oBuilder;
	oBuilder.m_vecEntities.push_back(a_rEntity);
	const std::string strName = "placed" + std::to_string(a_rvecKeep.size()) + ".vrb";
	a_rFiles.Add(strName, oBuilder.Build());
	a_rvecKeep.push_back(std::make_unique<Varen::TVRB>());
	EXPECT_EQ(a_rvecKeep.back()->Load(strName.c_str(), 0), Varen::TVRB::ERROR_OK);
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(a_rvecKeep.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
	return pList->m_pEntities.Get()[0];
}

} // namespace EntityTest
