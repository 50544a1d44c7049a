// The tank's turret record in the level's entity data: a turret float that is no number refuses
// the record with one Error line naming it and the byte, and the turret keeps its defaults.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityLoader.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/RecordImage.h"

using VarenFormats::FloatWord;

namespace {

std::vector<std::string> s_vecRefusals;

void CollectRefusals(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel == 2 && std::strstr(a_szMessage, "refused") != nullptr) s_vecRefusals.push_back(a_szMessage);
}

// The tank's type: the physics description, then turn speed, angles A and B, distances A and B,
// shots per burst, shot interval, burst delay, target-lost wait and sweep, with the float at
// a_uiByte replaced.
VarenFormats::EntityDataBuilder::Type TankType(TUINT32 a_uiByte, float a_fValue)
{
	VarenFormats::EntityDataBuilder::Type oType = VarenFormats::MakePhysicsType("ACar", "");
	for (float fValue : {1.0f, 0.85f, 0.85f, 80.0f, 80.0f}) oType.m_vecWords.push_back(FloatWord(fValue));
	oType.m_vecWords.push_back(3);
	for (float fValue : {1.0f, 10.0f, 3.0f, 0.25f}) oType.m_vecWords.push_back(FloatWord(fValue));
	oType.m_vecWords[(a_uiByte - 8) / 4] = FloatWord(a_fValue);
	return oType;
}

TEST(ATankRecord, ATurretFloatThatIsNoNumberRefusesTheRecord)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	const float fInfinity = std::numeric_limits<float>::infinity();
	const struct
	{
		const char* m_szField;
		TUINT32 m_uiByte;
		float m_fValue;
		bool m_bRefused;
	} aCases[] = {
	    {"turn speed", 84, fNaN, true},           {"visual angle A", 88, fInfinity, true},
	    {"visual angle B", 92, -fInfinity, true}, {"visual distance A", 96, fNaN, true},
	    {"visual distance B", 100, fInfinity, true}, {"shot interval", 108, fNaN, true},
	    {"burst delay", 112, fInfinity, true},    {"target-lost wait", 116, fNaN, true},
	    {"sweep amount", 120, -fInfinity, true},  {"a large finite sweep", 120, 1.0e30f, false},
	};
	const Varen::TUtil::LogSink fnPrevious = Varen::TUtil::SetLogSink(CollectRefusals);
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szField);
		s_vecRefusals.clear();
		EntityTest::EntityLevel oLevel;
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		VarenFormats::EntityDataBuilder oBuilder;
		oBuilder.m_vecTypes = {TankType(rCase.m_uiByte, rCase.m_fValue)};
		GameTest::AddEntityDataFiles(oLevel.m_oFiles, oBuilder.Build());
		pData->Load();

		VarenFormats::PlacedEntityBuilder oPlaced;
		VarenFormats::PlacedEntityBuilder::Entity oTank;
		oTank.m_strClass = "ACar";
		oTank.m_iID = 70;
		oTank.m_vecParams = {VarenFormats::PlacedEntityBuilder::Param::Int("Vehicle Type", ACar::VEHICLETYPE_TANK),
		                     VarenFormats::PlacedEntityBuilder::Param::Int("EnableConveyor", 0)};
		oPlaced.m_vecEntities = {oTank};
		oLevel.m_oFiles.Add("tank.vrb", oPlaced.Build());
		Varen::TVRB oVRB;
		ASSERT_EQ(oVRB.Load("tank.vrb", 0), Varen::TVRB::ERROR_OK);
		// The tank's set-up reports the bones and sequences its missing model lacks.
		VarenTest::AssertCapture oAsserts;
		{
			AEntityLoader oLoader(&oVRB);
			for (TINT i = 0; i < 1000 && oLoader.Update(); i++) {
			}
		}
		ASSERT_NE(Varen::TObject::DynamicCast<ACar>(ABaseEntity::FindIDEntity(70)), nullptr);
		ASSERT_EQ(s_vecRefusals.size(), rCase.m_bRefused ? 1u : 0u);
		if (rCase.m_bRefused) {
			EXPECT_NE(s_vecRefusals[0].find("ACar' refused: the float at byte " + std::to_string(rCase.m_uiByte) + " "),
			          std::string::npos)
			    << s_vecRefusals[0];
		}
	}
	Varen::TUtil::SetLogSink(fnPrevious);
}

} // namespace
