/*
 * Writes small lighting records into in-memory containers and checks what ALightingData makes of
 * them. Each record passes from a LightingDataSpec through WriteLightingData and ToVRB into a
 * container, and Load then makes it the current light or leaves none. Lookups of instance scales
 * run against that current record and fall back to 1 when there is none or the index is outside
 * its table. The fixture's ALightingData is the process-wide singleton while a test runs.
 */
#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "game/Render/Lighting/ALightingData.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/LightingDataWriter.h"

using namespace Varen;
using VarenFormats::LightingDataSpec;
using VarenFormats::RecordImage;

namespace {

std::vector<uint8_t> Image(const LightingDataSpec& a_rSpec)
{
	RecordImage oImage;
	// Something before the record, so that its offset is not 0.
	oImage.AppendWord(7);
	VarenFormats::WriteLightingData(oImage, a_rSpec);
	return oImage.ToVRB();
}

LightingDataSpec ThreeScales()
{
	LightingDataSpec oSpec;
	oSpec.m_afDirection[0] = 0.6f;
	oSpec.m_afDirection[1] = 0.8f;
	oSpec.m_afColour[2] = 0.5f;
	oSpec.m_vecAmbientScales = {0.25f, 0.5f, 0.75f};
	return oSpec;
}

class ALightingDataTest : public ::testing::Test
{
protected:
	GameRenderTest::MemoryContainers m_oContainers;
	ALightingData m_oLighting;
};

TEST_F(ALightingDataTest, TheRecordGivesTheLightAndEachInstanceScale)
{
	EXPECT_EQ(ALightingData::GetSingleton(), &m_oLighting);
	m_oLighting.Load(m_oContainers.Load(Image(ThreeScales())));
	const ALightingData::Light* pLight = m_oLighting.GetCurrent();
	ASSERT_NE(pLight, nullptr);
	EXPECT_EQ(pLight->vLightDirection.x, 0.6f);
	EXPECT_EQ(pLight->vLightDirection.y, 0.8f);
	EXPECT_EQ(pLight->vLightDirection.w, 0.0f);
	EXPECT_EQ(pLight->vLightColour.z, 0.5f);
	EXPECT_EQ(pLight->numInstanceAmbientScale, 3);
	EXPECT_EQ(m_oLighting.GetInstanceAmbientScale(0), 0.25f);
	EXPECT_EQ(m_oLighting.GetInstanceAmbientScale(2), 0.75f);
	// Instance records hold 16 bits: 65537 is index 1.
	EXPECT_EQ(m_oLighting.GetInstanceAmbientScale(65537), 0.5f);
}

TEST_F(ALightingDataTest, AnIndexOutsideTheTableIsReportedAndScalesByOne)
{
	m_oLighting.Load(m_oContainers.Load(Image(ThreeScales())));
	// Three scales make 0 to 2 the valid indices, so 3 is the first past the end. 40000 does not
	// fit a signed 16-bit number and lies outside the table however its bits are read.
	for (int iIndex : {-1, 3, 40000}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_oLighting.GetInstanceAmbientScale(iIndex), 1.0f) << iIndex;
		EXPECT_TRUE(oCapture.Saw("index < m_pCurrent->numInstanceAmbientScale")) << iIndex;
	}
}

struct BadRecord
{
	const char* m_szName;
	int32_t m_iCount;
	size_t m_uiCut;
};

TEST_F(ALightingDataTest, AMissingOrMalformedRecordLeavesNoneAndScalesByOne)
{
	RecordImage oEmpty;
	oEmpty.AppendWord(0);
	EXPECT_NE(m_oContainers.Load(oEmpty.ToVRB()), nullptr);
	const BadRecord aCases[] = {
		{"table longer than the container", 400, 0},
		{"negative count", -2, 0},
		{"record cut short", LightingDataSpec::TABLE_COUNT, 36},
	};
	for (const BadRecord& rCase : aCases) {
		LightingDataSpec oSpec = ThreeScales();
		// The count is set apart from the table, so 400 or -2 is written over a table that still
		// has three scales.
		oSpec.m_iCount = rCase.m_iCount;
		if (rCase.m_uiCut != 0) oSpec.m_vecAmbientScales.clear();
		RecordImage oImage;
		oImage.AppendWord(7);
		const uint32_t uiRecord = VarenFormats::WriteLightingData(oImage, oSpec);
		// The cut is counted from the record's own offset because a word stands before it: 36
		// leaves the first 36 bytes of the record.
		if (rCase.m_uiCut != 0) oImage.Truncate(uint32_t(uiRecord + rCase.m_uiCut));
		TVRB* pVRB = m_oContainers.Load(oImage.ToVRB());
		ASSERT_NE(pVRB, nullptr) << rCase.m_szName;
		m_oLighting.Load(pVRB);
		EXPECT_EQ(m_oLighting.GetCurrent(), nullptr) << rCase.m_szName;
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_oLighting.GetInstanceAmbientScale(0), 1.0f) << rCase.m_szName;
	}
	m_oLighting.Load(m_oContainers.Load(oEmpty.ToVRB()));
	EXPECT_EQ(m_oLighting.GetCurrent(), nullptr);
	m_oLighting.Load(nullptr);
	EXPECT_EQ(m_oLighting.GetCurrent(), nullptr);
}

// A plain test, since the fixture's own member would already be the singleton before pFirst is
// made.
TEST(ALightingDataSingletonTest, ASecondInstanceIsReported)
{
	ALightingData* pFirst = new ALightingData;
	VarenTest::AssertCapture oCapture;
	ALightingData* pSecond = new ALightingData;
	EXPECT_TRUE(oCapture.Saw("0 == sm_singleton"));
	EXPECT_EQ(ALightingData::GetSingleton(), pSecond);
	// Deleting the second clears the singleton, so the first then finds that it is not the
	// registered one and reports it.
	delete pSecond;
	delete pFirst;
	EXPECT_TRUE(oCapture.Saw("this == sm_singleton"));
	EXPECT_EQ(ALightingData::GetSingleton(), nullptr);
}

} // namespace
