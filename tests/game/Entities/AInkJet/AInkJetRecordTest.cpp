// An ink jet's class record in the level's entity data: a float the jet uses that is no number or
// outside its range refuses the record with one Error line, and the jet keeps its defaults.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

using VarenFormats::FloatWord;

namespace {

std::vector<std::string> s_vecErrors;

// The refusals among the Error lines (a model that does not load is reported too).
void CollectErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	if (a_iLevel == 2 && std::strstr(a_szMessage, "refused") != nullptr) s_vecErrors.push_back(a_szMessage);
}

// The jet's type: the physics description, then cone, unseen limit, speeds and leech radius, with
// the float at a_uiOffset replaced.
VarenFormats::EntityDataBuilder::Type JetType(TUINT32 a_uiOffset, float a_fValue)
{
	VarenFormats::EntityDataBuilder::Type oType = VarenFormats::MakePhysicsType("AInkJet", "model/jet");
	for (float fValue : {0.5f, 12.0f, 3.0f, 5.0f, 10.0f, 4.0f}) oType.m_vecWords.push_back(FloatWord(fValue));
	oType.m_vecWords[(a_uiOffset - 8) / 4] = FloatWord(a_fValue);
	return oType;
}

TEST(AInkJetRecord, AFloatThatIsNoNumberOrOutOfRangeRefusesTheRecord)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	const float fInfinity = std::numeric_limits<float>::infinity();
	const struct
	{
		TUINT32 m_uiOffset;
		float m_fValue;
		bool m_bRefused;
	} aCases[] = {
	    {AInkJet::DATA_ConeHalfAngle, 1.6f, true},     {AInkJet::DATA_ConeHalfAngle, -0.1f, true},
	    {AInkJet::DATA_ConeHalfAngle, 1.5f, false},    {AInkJet::DATA_ConeLength, fNaN, true},
	    {AInkJet::DATA_UnseenLimit, fInfinity, true},  {AInkJet::DATA_CruiseSpeed, -fInfinity, true},
	    {AInkJet::DATA_AttackSpeed, fNaN, true},       {AInkJet::DATA_LeechCheckRadius, fInfinity, true},
	    {AInkJet::DATA_CruiseSpeed, 1.0e30f, false},
	};
	const Varen::TUtil::LogSink fnPrevious = Varen::TUtil::SetLogSink(CollectErrors);
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(std::to_string(rCase.m_uiOffset) + " " + std::to_string(rCase.m_fValue));
		s_vecErrors.clear();
		EntityTest::EntityLevel oLevel;
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		VarenFormats::EntityDataBuilder oBuilder;
		oBuilder.m_vecTypes = {JetType(rCase.m_uiOffset, rCase.m_fValue)};
		GameTest::AddEntityDataFiles(oLevel.m_oFiles, oBuilder.Build());
		pData->Load();

		auto* pJet = Varen::TObject::DynamicCast<AInkJet>(oLevel.m_pFactory->CreateEntity("AInkJet"));
		ASSERT_NE(pJet, nullptr);
		// The model name is the record's too: a refused record gives none.
		EXPECT_EQ(pJet->GetModelName() == nullptr, rCase.m_bRefused);
		ASSERT_EQ(s_vecErrors.size(), rCase.m_bRefused ? 1u : 0u);
		if (rCase.m_bRefused) {
			EXPECT_NE(s_vecErrors[0].find("AInkJet' refused: the float at byte " + std::to_string(rCase.m_uiOffset)),
			          std::string::npos)
			    << s_vecErrors[0];
		}
	}
	Varen::TUtil::SetLogSink(fnPrevious);
}

} // namespace
