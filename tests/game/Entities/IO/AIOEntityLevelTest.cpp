// The level's IO entities: made from the level folder's IOObjects.vrb and the IO templates by
// the entity stage, in record order, and given their level-loaded call by the factory's walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOObjectLoader.h"
#include "game/Entities/AIOTemplateManager.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using namespace VarenFormats;

class AIOEntityLevelTest : public testing::Test
{
protected:
	void SetUp() override
	{
		if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
	}

	// The lift's template: the start state gives counter 5 and hit points 3.
	void AddLevelFiles()
	{
		IOEventSpec oLoaded;
		oLoaded.m_iEvent = 0;
		oLoaded.m_oParameters = IOStateBlock(3, 5, 0.0f, true, true);
		RecordImage oTemplates;
		WriteIOTemplate(oTemplates, IOTemplateSpec{"lift", {oLoaded}});
		IOObjectSpec oLift;
		oLift.m_iId = 300;
		oLift.m_strName = "lift";
		oLift.m_strTemplate = "lift.vrb";
		oLift.m_afPosition = {4.0f, 5.0f, 6.0f, 1.0f};
		oLift.m_vecLinks = {IOLinkSpec{0, 0, {301}}};
		IOObjectSpec oPlain;
		oPlain.m_iId = 301;
		oPlain.m_strName = "plain";
		RecordImage oObjects;
		WriteIOObjects(oObjects, IOObjectsSpec{{oLift, oPlain}, {}});
		m_oLevel.m_oFiles.Add(AIOObjectLoader::TEMPLATES_FILE, oTemplates);
		m_oLevel.m_oFiles.Add("data/levels/tutorial/IOObjects.vrb", oObjects);
	}

	// The factory's level-loaded walk over every entity.
	void WalkLevelLoaded()
	{
		m_oLevel.m_pFactory->StartEntityWalk();
		while (ABaseEntity* pEntity = m_oLevel.m_pFactory->NextWalkedEntity()) pEntity->OnLevelLoaded();
	}

	// Goes after the level's entities.
	AIOObjectLoader m_oLoader;
	EntityTest::EntityLevel m_oLevel;
};

TEST_F(AIOEntityLevelTest, TheObjectsFileMakesOneEntityPerRecordWithItsTemplate)
{
	AddLevelFiles();
	ASSERT_EQ(2, m_oLoader.CreateObjects("levels/tutorial"));
	AIOEntity* pLift = AIOEntity::AsIOEntity(ABaseEntity::FindIDEntity(300));
	AIOEntity* pPlain = AIOEntity::AsIOEntity(ABaseEntity::FindIDEntity(301));
	ASSERT_NE(nullptr, pLift);
	ASSERT_NE(nullptr, pPlain);
	EXPECT_NE(nullptr, pLift->GetIOData());
	EXPECT_EQ(nullptr, pPlain->GetIOData());
	EXPECT_TRUE(pLift->IsFlagged(ABaseEntity::FLAG_Created));
	EXPECT_FLOAT_EQ(5.0f, pLift->GetPosition().y);
	EXPECT_EQ(pLift, ABaseEntity::FindIDEntity(ABaseEntity::FindNameID("lift")));
	// Links and the start state wait for the level-loaded walk.
	EXPECT_EQ(nullptr, pLift->GetLinks()[0].m_pLinks[0].m_pEntity);
	EXPECT_EQ(0, pLift->GetCounter());
	WalkLevelLoaded();
	EXPECT_EQ(pPlain, pLift->GetLinks()[0].m_pLinks[0].m_pEntity);
	EXPECT_EQ(5, pLift->GetCounter());
	EXPECT_EQ(3, pLift->GetHitPoints());
	EXPECT_NE(nullptr, AIOTemplateManager::GetSingleton());
}

TEST_F(AIOEntityLevelTest, ALevelWithoutTheObjectsFileHasNoIOEntitiesAndLoadsNoTemplates)
{
	AddLevelFiles();
	EXPECT_EQ(0, m_oLoader.CreateObjects("levels/other"));
	EXPECT_EQ(nullptr, ABaseEntity::FindIDEntity(300));
	EXPECT_EQ(nullptr, AIOTemplateManager::GetSingleton());
	const std::vector<std::string>& rLoads = m_oLevel.m_oFiles.Loads();
	EXPECT_EQ(rLoads.end(), std::find(rLoads.begin(), rLoads.end(), std::string(AIOObjectLoader::TEMPLATES_FILE)));
	// A folder that would leave the data folder is refused before any load.
	EXPECT_EQ(0, m_oLoader.CreateObjects("../levels/tutorial"));
}

} // namespace
