// The tiled background image: the tile layout for control sizes the texture sizes do not
// divide, the six materials of a picture given back when the next one replaces it, a library
// that does not load, and the tiles drawn in the element's colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Math/TVector2.h"
#include "game/XUI/ElementTypes/APlomBackgroundImage.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

namespace {

using BackgroundTile = APlomBackgroundImage::Tile;

struct BackgroundImageLayoutCase
{
	const char* m_szWhat;
	float m_afColumns[3];
	float m_afRows[2];
	float m_fWidth;
	float m_fHeight;
	// x, width of each column; y, height of each row.
	float m_afColumnX[3];
	float m_afColumnWidth[3];
	float m_afRowY[2];
	float m_afRowHeight[2];
};

TEST(APlomBackgroundImageLayoutTest, EachTileIsRoundedOnItsOwn)
{
	const BackgroundImageLayoutCase kBackgroundImageLayouts[] = {
	    {"even", {256, 256, 256}, {256, 256}, 1200, 600, {-600, -200, 200}, {400, 400, 400}, {-300, 0}, {300, 300}},
	    // 33.33 each: a pixel left uncovered at the right.
	    {"thirds round down", {1, 1, 1}, {1, 1}, 100, 50, {-50, -17, 16}, {33, 33, 33}, {-25, 0}, {25, 25}},
	    // 66.67 each: the tiles run a pixel past the right edge.
	    {"thirds round up", {1, 1, 1}, {1, 2}, 200, 100, {-100, -33, 34}, {67, 67, 67}, {-50, -17}, {33, 67}},
	    {"halves round up", {1, 1, 2}, {3, 1}, 10, 10, {-5, -2, 1}, {3, 3, 5}, {-5, 3}, {8, 3}},
	    // Nothing measured: empty tiles rather than a division by zero.
	    {"no textures", {0, 0, 0}, {0, 0}, 640, 480, {-320, -320, -320}, {0, 0, 0}, {-240, -240}, {0, 0}},
	};
	for (const BackgroundImageLayoutCase& rCase : kBackgroundImageLayouts) {
		SCOPED_TRACE(rCase.m_szWhat);
		BackgroundTile aTiles[APlomBackgroundImage::NUM_TILES] = {};
		APlomBackgroundImage::LayOutTiles(rCase.m_afColumns, rCase.m_afRows, rCase.m_fWidth, rCase.m_fHeight, aTiles);
		for (int iRow = 0; iRow < 2; ++iRow) {
			for (int iColumn = 0; iColumn < 3; ++iColumn) {
				const BackgroundTile& rTile = aTiles[iRow * 3 + iColumn];
				EXPECT_EQ(rTile.m_fX, rCase.m_afColumnX[iColumn]) << iRow << "," << iColumn;
				EXPECT_EQ(rTile.m_fWidth, rCase.m_afColumnWidth[iColumn]) << iRow << "," << iColumn;
				EXPECT_EQ(rTile.m_fY, rCase.m_afRowY[iRow]) << iRow << "," << iColumn;
				EXPECT_EQ(rTile.m_fHeight, rCase.m_afRowHeight[iRow]) << iRow << "," << iColumn;
			}
		}
	}
}

// The 2D GUI with its materials on a heap of the test's own and a recording renderer; the
// libraries "data/matlibs/<name>.vrb" come from memory files.
class APlomBackgroundImageTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHeap = Varen::TMemory::CreateHeap(64 * 1024, 0, "APlomBackgroundImageTest materials");
		ASSERT_NE(m_pHeap, nullptr);
		Varen::T2GUI::Open(m_pHeap);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		Varen::TFileManager::GetSingleton()->SetSystemPath("mem");
		VarenFormats::VRBBuilder oLibrary;
		const int iSection = oLibrary.AddSection();
		oLibrary.Symbol("placeholder", iSection, oLibrary.AppendWord(iSection, 0));
		for (const char* szName : {"sky", "sea"})
			m_oFiles.System().Bytes(std::string("data/matlibs/") + szName + ".vrb") = oLibrary.Finish();
	}
	void TearDown() override
	{
		Varen::TFileManager::GetSingleton()->SetSystemPath("");
		Varen::T2GUI::Close();
		if (m_pHeap != nullptr) Varen::TMemory::DestroyHeap(m_pHeap);
	}

	TUINT32 Materials() const
	{
		Varen::TMemoryHeapStats oStats = {};
		Varen::TMemory::GetHeapStats(m_pHeap, &oStats);
		return oStats.m_uiNumAllocs;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	Varen::TMemoryHeap* m_pHeap = nullptr;
	Varen::RecordingGUIRenderer m_oRenderer;
};

TEST_F(APlomBackgroundImageTest, ANewPictureGivesBackTheSixMaterialsOfTheLast)
{
	const TUINT32 uiBefore = Materials();
	{
		APlomBackgroundImage oImage;
		oImage.SetDimensions(640.0f, 480.0f);
		EXPECT_FALSE(oImage.IsLoaded());
		oImage.SetImage("sky");
		EXPECT_TRUE(oImage.IsLoaded());
		EXPECT_EQ(Materials(), uiBefore + 6);
		const Varen::T2GUIMaterial* pFirst = oImage.GetTile(0).m_pMaterial;
		EXPECT_NE(pFirst, nullptr);

		oImage.SetImage("sea");
		EXPECT_EQ(Materials(), uiBefore + 6);
		for (int i = 0; i < APlomBackgroundImage::NUM_TILES; ++i) EXPECT_NE(oImage.GetTile(i).m_pMaterial, nullptr);
		oImage.Unload();
		EXPECT_FALSE(oImage.IsLoaded());
		EXPECT_EQ(Materials(), uiBefore);
		oImage.SetImage("sky");
	}
	EXPECT_EQ(Materials(), uiBefore) << "the destructor releases the picture";
}

TEST_F(APlomBackgroundImageTest, AMissingLibraryIsReportedAndTheTilesAreMadeAllTheSame)
{
	APlomBackgroundImage oImage;
	oImage.SetDimensions(640.0f, 480.0f);
	const TUINT32 uiBefore = Materials();
	{
		VarenTest::AssertCapture oAsserts;
		oImage.SetImage("nothere");
		EXPECT_TRUE(oAsserts.Saw("TVRB::ERROR_OK == eRet"));
	}
	EXPECT_TRUE(oImage.IsLoaded());
	EXPECT_EQ(Materials(), uiBefore + 6);
	// A name too long for the path is refused the same way.
	VarenTest::AssertCapture oAsserts;
	oImage.SetImage(std::string(300, 'x').c_str());
	EXPECT_TRUE(oAsserts.Saw("TVRB::ERROR_OK == eRet"));
	EXPECT_EQ(Materials(), uiBefore + 6);
}

TEST_F(APlomBackgroundImageTest, TilesAreDrawnInTheElementColourWithTheBottomRowCut)
{
	using Op = Varen::RecordingGUIRenderer::Op;
	APlomBackgroundImage oImage;
	oImage.SetDimensions(640.0f, 480.0f);
	oImage.Render();
	EXPECT_EQ(m_oRenderer.Count(Op::RenderRectangle), 0) << "nothing before a picture";

	oImage.SetImage("sky");
	oImage.SetColour(0x80FF8040u);
	m_oRenderer.ClearCalls();
	oImage.Render();
	const std::vector<const Varen::RecordingGUIRenderer::Call*> vecRects = m_oRenderer.GetCalls(Op::RenderRectangle);
	ASSERT_EQ(vecRects.size(), 6u);
	ASSERT_EQ(m_oRenderer.Count(Op::SetColour), 1);
	EXPECT_EQ(m_oRenderer.GetCalls(Op::SetColour)[0]->m_uiColour, 0x80FF8040u);
	for (int i = 0; i < APlomBackgroundImage::NUM_TILES; ++i) {
		SCOPED_TRACE(i);
		const Varen::RecordingGUIRenderer::Call& rCall = *vecRects[size_t(i)];
		const BackgroundTile& rTile = oImage.GetTile(i);
		EXPECT_EQ(rCall.m_pMaterial, rTile.m_pMaterial);
		EXPECT_EQ(rCall.m_avArgs[0].x, rTile.m_fX);
		EXPECT_EQ(rCall.m_avArgs[1].y, rTile.m_fY + rTile.m_fHeight);
		EXPECT_EQ(rCall.m_avArgs[2].x, 0.0f);
		EXPECT_EQ(rCall.m_avArgs[3].x, 1.0f);
		EXPECT_EQ(rCall.m_avArgs[3].y, i < 3 ? 1.0f : APlomBackgroundImage::BOTTOM_ROW_V);
	}
}

} // namespace
