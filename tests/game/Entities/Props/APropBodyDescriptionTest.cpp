// The props whose body is their type's whole physics description in the entity data: each finds
// it through the visible entity; a short record gives none and a log line naming the prop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropWaterHydrant.h"
#include "game/Entities/APropWindCannon.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

const char* const kBodyDescriptionClasses[] = {"APropGrassBomb", "APropWaterHydrant", "APropWindCannon"};

// The entity data with the three props' types: whole physics records, or two words each.
void LoadBodyDescriptionData(bool a_bWhole)
{
	// The singleton is reused for both layouts, so the data of the previous pass has to be
	// unloaded before the new files are loaded.
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {{"APlomEntity", "APlomEntity", ""}};
	for (const char* szClass : kBodyDescriptionClasses) {
		VarenFormats::EntityDataBuilder::Type oType = VarenFormats::MakePhysicsType(szClass, "cube");
		// The type stays listed under its class, but two words are too few for a whole physics
		// description, which makes the lookup fail.
		if (!a_bWhole) oType.m_vecWords.resize(2);
		oData.m_vecTypes.push_back(oType);
	}
	oData.m_vecWordRecords = {{APickupData::SYMBOL, {APickupData::RECORD_VERSION, 7}}};
	VarenFormats::RecordImage oImage = oData.Build();
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	// These files are destroyed on return, so they have to be added and loaded within this
	// function.
	GameTest::ContainerFiles oFiles;
	GameTest::AddEntityDataFiles(oFiles, oImage);
	pData->Load();
}

TEST(APropBodyDescriptionTest, EachPropFindsItsWholeRecordOrLogsItsLack)
{
	HeroTest::HeroLevel oLevel;
	AEntityFactory& rFactory = *oLevel.Entities().m_pFactory;
	for (const bool bWhole : {true, false}) {
		LoadBodyDescriptionData(bWhole);
		// Fetched after the load, since a pointer taken in the previous pass would refer to
		// unloaded data.
		const Varen::TVRB* pEntityData = AEntityData::GetSingleton()->GetVRB(AEntityData::FILE_EntityData);
		for (const char* szClass : kBodyDescriptionClasses) {
			const std::string strCase = std::string(szClass) + (bWhole ? " whole" : " short");
			auto* pProp = static_cast<AVisibleEntity*>(rFactory.CreateEntity(szClass));
			ASSERT_NE(pProp, nullptr) << strCase;
			// The id shows up in the expected log line as "Prop 31".
			pProp->SetID(31);
			std::vector<std::string> vecLog;
			// Starts null so that the comparison below proves the lookup set it, in the short case
			// too.
			const Varen::TVRB* pVRB = nullptr;
			const AEntityPhysicsData::Description* pDescription;
			{
				// The capture covers just the lookup; its lines are copied out because it ends
				// with this block.
				VarenTest::LogCapture oCapture;
				pDescription = pProp->FindPhysicsDescription("Prop", pVRB);
				vecLog = oCapture.Errors();
			}
			EXPECT_EQ(pDescription != nullptr, bWhole) << strCase;
			EXPECT_EQ(pVRB, pEntityData) << strCase;
			// Calling back() on an empty vector is undefined, so a missing log line is compared as
			// an empty string and fails as an ordinary expectation.
			if (bWhole)
				EXPECT_TRUE(vecLog.empty()) << strCase;
			else
				EXPECT_EQ(vecLog.empty() ? std::string() : vecLog.back(),
				          "Prop 31: no whole entity data record; no collision body") << strCase;
			// Destroyed before the next pass unloads the entity data its type came from.
			rFactory.DestroyEntity(pProp);
		}
	}
}

} // namespace
