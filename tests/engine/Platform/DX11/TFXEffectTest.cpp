/*
 * Builds small effect containers in memory, passes them through asset initialisation and checks
 * how records of one name share constant tables and programs. Load is the path each record takes:
 * build the bytes, load the container, initialise its assets, then look the record up by its
 * symbol. The records join the fixture's manager, so a test deinitialises a container before
 * closing it and compares the manager's list after each step. Engine assertions land in the
 * capture, where a test can look for their text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TFXEffect.h"
#include "engine/Platform/DX11/TFXManager.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;

namespace {

class Effects : public testing::Test
{
protected:
	// A container with one "tfxl" record named a_szName; a damaged record's name runs to the
	// end of its section without a terminator.
	TFXEffect* Load(TVRB& a_rVRB, const char* a_szName, bool a_bDamaged = false)
	{
		// A record starts with the pointer to its name; the pointer to the source text follows at
		// offset 4. Both targets go into the same section as the record.
		VarenFormats::VRBBuilder oBuilder;
		const int iSection = oBuilder.AddSection();
		const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(TFXEffect));
		const char szSource[] = "technique t {}";
		oBuilder.Pointer(iSection, uiRecord + 4, iSection, oBuilder.Append(iSection, szSource, sizeof(szSource)));
		// The name must be appended last: without its terminator nothing may follow it in the
		// section. A damaged "fog" adds 3 bytes instead of 4.
		const uint32_t uiName = oBuilder.Append(iSection, a_szName, strlen(a_szName) + (a_bDamaged ? 0 : 1));
		oBuilder.Pointer(iSection, uiRecord, iSection, uiName);
		oBuilder.Symbol(std::string("tfxl_") + a_szName, iSection, uiRecord);
		// Each file sits in its own heap block, so a later Load can grow this vector without
		// moving the bytes of an earlier one.
		m_vecFiles.push_back(std::make_unique<std::vector<uint8_t>>(oBuilder.Finish()));
		VarenTest::UseArena(a_rVRB);
		if (a_rVRB.LoadFromFile(m_oFiles.System().Wrap(*m_vecFiles.back())) != TVRB::ERROR_OK)
			return nullptr;
		TAssetInit::InitAssets(&a_rVRB, TTRUE, 0);
		return static_cast<TFXEffect*>(a_rVRB.GetSymbol((std::string("tfxl_") + a_szName).c_str()));
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecFiles;
	TFXManager m_oManager;
	VarenTest::AssertCapture m_oCapture;
};

TEST_F(Effects, SameNameSharesTablesUntilTheLastRecordLeaves)
{
	TVRB oFirstVRB, oSecondVRB;
	TFXEffect* pFirst = Load(oFirstVRB, "glow");
	TFXEffect* pSecond = Load(oSecondVRB, "glow");
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_TRUE(m_oCapture.Saw("TFALSE"));
	// The newest record is at the head of the list, so a lookup by name meets it before the older
	// one.
	EXPECT_EQ(m_oManager.GetFirstEffect(), pSecond);
	EXPECT_EQ(m_oManager.FindEffect("glow"), pSecond);
	ASSERT_NE(pFirst->GetConstantTable(0), nullptr);
	ASSERT_NE(pFirst->GetConstantTable(1), nullptr);
	EXPECT_NE(pFirst->GetConstantTable(0), pFirst->GetConstantTable(1));
	for (int i = 0; i < 2; i++)
	{
		EXPECT_EQ(pSecond->GetConstantTable(i), pFirst->GetConstantTable(i));
		EXPECT_EQ(pSecond->GetProgram(i), pFirst->GetProgram(i));
	}

	TFXConstantTable* pShared = pFirst->GetConstantTable(0);
	TAssetInit::DeinitAssets(&oSecondVRB);
	oSecondVRB.Close();
	EXPECT_EQ(m_oManager.FindEffect("glow"), pFirst);
	EXPECT_EQ(pFirst->GetConstantTable(0), pShared);

	TAssetInit::DeinitAssets(&oFirstVRB);
	EXPECT_EQ(m_oManager.GetFirstEffect(), nullptr);
	// Read between DeinitAssets and Close, while the container that holds the record is still
	// loaded.
	EXPECT_EQ(pFirst->GetConstantTable(0), nullptr);
	EXPECT_EQ(pFirst->GetConstantTable(1), nullptr);
	oFirstVRB.Close();
}

TEST_F(Effects, FirstRecordLeavingFirstKeepsTheTablesWithTheSecond)
{
	TVRB oFirstVRB, oSecondVRB;
	TFXEffect* pFirst = Load(oFirstVRB, "blur");
	TFXEffect* pSecond = Load(oSecondVRB, "blur");
	ASSERT_NE(pSecond, nullptr);
	TFXConstantTable* pShared = pFirst->GetConstantTable(1);
	TAssetInit::DeinitAssets(&oFirstVRB);
	oFirstVRB.Close();
	EXPECT_EQ(m_oManager.GetFirstEffect(), pSecond);
	EXPECT_EQ(pSecond->GetConstantTable(1), pShared);
	TAssetInit::DeinitAssets(&oSecondVRB);
	EXPECT_EQ(pSecond->GetConstantTable(1), nullptr);
	oSecondVRB.Close();
}

TEST_F(Effects, DamagedRecordIsReportedAndNeverJoins)
{
	TVRB oGoodVRB, oBadVRB;
	TFXEffect* pGood = Load(oGoodVRB, "fog");
	// Drops what loading the good record reported, so the single report counted below belongs to
	// the damaged one.
	m_oCapture.Clear();
	TFXEffect* pBad = Load(oBadVRB, "fog", true);
	// Loading and symbol lookup still succeed for a damaged record; it is initialisation that
	// turns it away.
	ASSERT_NE(pBad, nullptr);
	ASSERT_EQ(m_oCapture.Count(), 1u);
	EXPECT_EQ(m_oCapture.Reports()[0].m_strMessage, "effect record outside its container");
	EXPECT_EQ(m_oManager.GetFirstEffect(), pGood);
	// Deinitialising a record that never joined must leave the list and the good record's tables
	// as they were.
	TAssetInit::DeinitAssets(&oBadVRB);
	EXPECT_EQ(m_oManager.GetFirstEffect(), pGood);
	EXPECT_NE(pGood->GetConstantTable(0), nullptr);
	oBadVRB.Close();
	TAssetInit::DeinitAssets(&oGoodVRB);
	oGoodVRB.Close();
}

TEST_F(Effects, ConstantsAreNotOffered)
{
	EXPECT_EQ(m_oManager.GetConstant("anything"), 0u);
	EXPECT_TRUE(m_oCapture.Saw("TFALSE"));
}

} // namespace
