/*
 * Feeds the property loader a series of ribbon records, one sound and the rest each broken in one
 * way, and checks that a bad one costs only the trail. The loader still succeeds, the ribbon
 * getter returns null and one error names the fault. Each case builds its own spec and container
 * in memory and unloads before they go out of scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlomPropertiesWriter.h"

using VarenFormats::PlomPropertiesSpec;
using VarenFormats::PlomRibbonSpec;

namespace {

TEST(APlomRibbonPropertiesTest, ARecordTheTrailCannotUseTurnsOnlyTheTrailOff)
{
	VarenTest::LogCapture oLog;
	struct Case
	{
		const char* m_szName;
		std::function<void(PlomRibbonSpec&)> m_fnBreak;
		const char* m_szLogged; // null: accepted
	};
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	// The messages count the ring geometries from 1, so m_aRings[1] is reported as ring geometry
	// 2. The bad index equals the number of positions, one past the last valid vertex. 60000
	// vertices still fit in 16 bits and fail only on the array bounds, while 0x10000 is refused by
	// the count check itself.
	const Case aCases[] = {
		{"the sample record", [](PlomRibbonSpec&) {}, nullptr},
		{"segment length 0", [](PlomRibbonSpec& r) { r.Set(PlomRibbonSpec::RIBBON_SegmentLength, 0.0f); },
		 "m_fSegmentLength is not above 0"},
		{"no subdivisions", [](PlomRibbonSpec& r) { r.Set(PlomRibbonSpec::RIBBON_MinSubdivisions, 0.0f); },
		 "m_fMinSubdivisions is below 1 or above m_fMaxSubdivisions"},
		{"subdivisions out of order", [](PlomRibbonSpec& r) { r.Set(PlomRibbonSpec::RIBBON_MaxSubdivisions, 1.0f); },
		 "m_fMinSubdivisions is below 1 or above m_fMaxSubdivisions"},
		{"a burst in no time", [](PlomRibbonSpec& r) { r.Set(PlomRibbonSpec::RIBBON_BurstDuration, 0.0f); },
		 "m_fBurstDuration is not above 0"},
		{"not a number", [&](PlomRibbonSpec& r) { r.Set(PlomRibbonSpec::RIBBON_TrimSpeed, fNaN); },
		 "holds a value that is not a finite number"},
		{"an index past the vertices", [](PlomRibbonSpec& r) { r.m_aRings[1].m_vecIndices[3] = uint16_t(r.m_aRings[1].m_vecPositions.size()); },
		 "ring geometry 2 has an index naming no vertex"},
		{"more vertices than the container holds", [](PlomRibbonSpec& r) { r.m_aRings[0].m_iNumVerts = 60000; },
		 "ring geometry 1 has vertex arrays outside the container"},
		{"a negative index count", [](PlomRibbonSpec& r) { r.m_aRings[0].m_iNumIndices = -1; },
		 "ring geometry 1 has an index count out of range"},
		{"a vertex count past 16 bits", [](PlomRibbonSpec& r) { r.m_aRings[1].m_iNumVerts = 0x10000; },
		 "ring geometry 2 has a vertex count out of range"},
		{"null arrays", [](PlomRibbonSpec& r) { r.m_aRings[1].m_bNullArrays = true; },
		 "ring geometry 2 has vertex arrays outside the container"},
	};
	for (const Case& rCase : aCases) {
		PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
		rCase.m_fnBreak(oSpec.m_oRibbon);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, oSpec);
		GameTest::ContainerFiles oFiles;
		oFiles.Add("props.vrb", oImage);
		Varen::TVRB oVRB;
		ASSERT_EQ(oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK) << rCase.m_szName;
		oLog.Clear();
		// True in every case, broken or not: the ribbon record has no say in whether the hero's
		// other properties load.
		EXPECT_TRUE(APlomProperties::Load(&oVRB)) << rCase.m_szName << ": the hero still loads";
		if (rCase.m_szLogged == nullptr) {
			EXPECT_NE(APlomProperties::GetRibbonProperties(), nullptr) << rCase.m_szName;
			EXPECT_TRUE(oLog.Lines().empty()) << rCase.m_szName;
		}
		else {
			EXPECT_EQ(APlomProperties::GetRibbonProperties(), nullptr) << rCase.m_szName;
			// Fatal on purpose, as the next checks read entry 0.
			ASSERT_EQ(oLog.Lines().size(), 1u) << rCase.m_szName;
			EXPECT_EQ(oLog.Lines()[0].m_iLevel, 2) << rCase.m_szName;
			EXPECT_NE(oLog.Lines()[0].m_strMessage.find(rCase.m_szLogged), std::string::npos) << oLog.Lines()[0].m_strMessage;
		}
		// The ribbon record lies inside oVRB, which is destroyed at the end of this pass, so the
		// static pointer has to be cleared first.
		APlomProperties::Unload();
	}
}

} // namespace
