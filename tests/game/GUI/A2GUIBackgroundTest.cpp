/*
 * Runs A2GUIBackground on a headless device and checks the six textured polygons it lays over the
 * display. Tests that need textures first write a library below a temp folder; Create then finds
 * it through the file manager, whose system path leads to that folder, and the tests read back
 * points, materials and textures. The other tests leave the library out or pass an overlong name,
 * and expect six tiles all the same. The fixture brings up the device, file system, memory pool
 * and GUI in that order and takes them down in reverse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFileSystem.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIPolygon.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TSystemManager.h"
#include "game/GUI/A2GUIBackground.h"
#include "game/Memory/AMemory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"
#include "tools/formats/SkinModelWriter.h"

namespace {

using VarenFormats::SkinModelWriter;

// The cases fill this by position, width first: {2, 4} is 2 wide and 4 high.
struct A2GUIBackgroundTileSize
{
	uint32_t m_uiWidth;
	uint32_t m_uiHeight;
};

// Writes "<root>/data/matlibs/<name>.vrb" holding "<name>_1.tga" to "<name>_6.tga" of the sizes.
void WriteA2GUIBackgroundLibrary(const std::string& a_strRoot, const std::string& a_strName,
                                 const std::vector<A2GUIBackgroundTileSize>& a_rSizes)
{
	SkinModelWriter oWriter;
	for (size_t i = 0; i < a_rSizes.size(); ++i) {
		SkinModelWriter::Texture oTexture;
		// Texture names count from 1 while tiles are indexed from 0, so tile 0 uses
		// "<name>_1.tga".
		oTexture.m_strName = a_strName + "_" + std::to_string(i + 1) + ".tga";
		oTexture.m_uiWidth = a_rSizes[i].m_uiWidth;
		oTexture.m_uiHeight = a_rSizes[i].m_uiHeight;
		oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
		// Opaque pixels with a different low byte per tile; for six tiles it reaches 5 * 40 = 200
		// and stays within that byte.
		oTexture.m_vecPixels.assign(size_t(oTexture.m_uiWidth) * oTexture.m_uiHeight, 0xFF000000u | uint32_t(i * 40));
		oWriter.AddTexture(oTexture);
	}
	const std::vector<uint8_t> vecBytes = oWriter.Finish();
	std::filesystem::create_directories(a_strRoot + "/data/matlibs");
	// Opening for output empties an existing file, so the layout test can write "legal" again for
	// each case. The stream closes on return, which puts the whole library on disk before Create
	// reads it.
	std::ofstream oFile(a_strRoot + "/data/matlibs/" + a_strName + ".vrb", std::ios::binary);
	oFile.write(reinterpret_cast<const char*>(vecBytes.data()), std::streamsize(vecBytes.size()));
}

// The 2D GUI on a 1280 x 720 display of the headless device, with its texture manager, and
// files read from a temp folder of the test's own.
class A2GUIBackgroundTest : public ::testing::Test
{
protected:
	static constexpr int WIDTH = 1280;
	static constexpr int HEIGHT = 720;

	void SetUp() override
	{
		ASSERT_TRUE(Varen::TSystemManager::Create());
		m_pRender = new Varen::TRenderDX11();
		ASSERT_TRUE(m_pRender->Create());
		const Varen::TRender::DisplayParams oParams = {WIDTH, HEIGHT, 32, Varen::TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                               TTRUE, TFALSE, 1};
		ASSERT_TRUE(m_pRender->CreateDisplay(oParams));
		// Another test in the same process may have left a file manager behind. Only one created
		// here is destroyed in TearDown; the memory pool below is treated the same way.
		m_bOwnFiles = !Varen::TFileManager::IsSingletonCreated();
		if (m_bOwnFiles) Varen::TFileManager::Create();
		m_strRoot = VarenTest::UniqueTempFileName("gui_background");
		std::filesystem::create_directories(m_strRoot);
		m_pFileSystem = new Varen::TNativeFileSystem("guibgtest");
		m_pFileSystem->SetPrefix(m_strRoot.c_str());
		// The system path names the file system made above, whose prefix is the temp folder, so
		// "data/matlibs/legal.vrb" is read from below m_strRoot.
		Varen::TFileManager::GetSingleton()->SetSystemPath("guibgtest");
		m_bOwnPool = !AMemory::IsPoolCreated(AMemory::POOL_FrequentAllocations);
		if (m_bOwnPool) {
			ASSERT_TRUE(AMemory::CreatePool(AMemory::POOL_FrequentAllocations));
		}
		Varen::T2GUI::Open(nullptr);
	}

	void TearDown() override
	{
		// The GUI closes before the pool, the files and the device it was opened on top of go
		// away.
		Varen::T2GUI::Close();
		if (m_bOwnPool) AMemory::DestroyPool(AMemory::POOL_FrequentAllocations);
		delete m_pFileSystem;
		// A file manager that was there before this test lives on, so it must not keep naming the
		// file system just deleted.
		Varen::TFileManager::GetSingleton()->SetSystemPath("");
		if (m_bOwnFiles) Varen::TFileManager::Destroy();
		std::filesystem::remove_all(m_strRoot);
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}

	// Counts what is really attached to the element, so tiles left over from an earlier Create
	// would show up.
	static int CountChildren(const Varen::T2GUIElement& a_rElement)
	{
		int iCount = 0;
		for (Varen::T2GUIElement* p = a_rElement.GetFirstChild(); p != nullptr; p = a_rElement.GetNextChild(p)) ++iCount;
		return iCount;
	}

	Varen::TRenderDX11* m_pRender = nullptr;
	Varen::TNativeFileSystem* m_pFileSystem = nullptr;
	bool m_bOwnFiles = false;
	bool m_bOwnPool = false;
	std::string m_strRoot;
};

// Expected sizes in display pixels. Both rows share the three column widths, and each row has one
// height.
struct A2GUIBackgroundLayoutCase
{
	const char* m_szWhat;
	std::vector<A2GUIBackgroundTileSize> m_vecSizes;
	float m_afColumns[3];
	float m_afRows[2];
};

TEST_F(A2GUIBackgroundTest, TilesCoverTheRootInProportionToTheTextureSizes)
{
	// Sizes are shares of the display cut to whole pixels: 1280 / 3 gives 426. In "later tiles
	// win" the second row's widths 2, 4, 2 give 1280 * 2 / 8 = 320, then 640 and 320, and the
	// first row's widths of 8 have no effect. In "uneven rows" tiles 3 and 6 are 2 and 6 high,
	// which gives 720 * 2 / 8 = 180 and 540.
	const A2GUIBackgroundLayoutCase aCases[] = {
	    {"equal tiles", std::vector<A2GUIBackgroundTileSize>(6, {512, 256}), {426, 426, 426}, {360, 360}},
	    // The second row's widths and the heights of tiles 3 and 6 set the proportions.
	    {"later tiles win", {{8, 8}, {8, 8}, {2, 4}, {2, 2}, {4, 2}, {2, 4}}, {320, 640, 320}, {360, 360}},
	    {"uneven rows", {{2, 2}, {2, 2}, {2, 2}, {4, 4}, {4, 4}, {4, 6}}, {426, 426, 426}, {180, 540}},
	};
	for (const A2GUIBackgroundLayoutCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szWhat);
		WriteA2GUIBackgroundLibrary(m_strRoot, "legal", rCase.m_vecSizes);
		A2GUIBackground oBackground;
		oBackground.Create("legal");
		ASSERT_TRUE(oBackground.HasLibrary());
		EXPECT_EQ(oBackground.GetWidth(), float(WIDTH));
		EXPECT_EQ(oBackground.GetHeight(), float(HEIGHT));
		EXPECT_EQ(oBackground.GetAnchor(), Varen::T2GUIElement::ANCHOR_TOPLEFT);
		EXPECT_EQ(CountChildren(oBackground), 6);

		Varen::T2GUIElement* pChild = oBackground.GetFirstChild();
		// Height taken by the rows above. GUI y points up, so rows are laid from HEIGHT downwards:
		// in "uneven rows" the second row runs from 720 - 180 = 540 down to 0.
		float fUsed = 0.0f;
		for (int r = 0; r < 2; ++r) {
			float fX = 0.0f;
			for (int c = 0; c < 3; ++c) {
				const int iTile = r * 3 + c;
				Varen::T2GUIPolygon* pTile = oBackground.GetTile(iTile);
				ASSERT_NE(pTile, nullptr);
				EXPECT_EQ(pChild, pTile) << "appended row by row";
				pChild = oBackground.GetNextChild(pChild);
				ASSERT_EQ(pTile->GetNumPoints(), 4);
				const Varen::TVector2* pPoints = pTile->GetPoints();
				const float fW = rCase.m_afColumns[c];
				const float fH = rCase.m_afRows[r];
				// Point 0 is the tile's top left corner and point 3 its bottom right, so these two
				// fix the whole rectangle.
				EXPECT_EQ(pPoints[0].x, fX);
				EXPECT_EQ(pPoints[0].y, HEIGHT - fUsed);
				EXPECT_EQ(pPoints[3].x, fX + fW) << "tile " << iTile + 1;
				EXPECT_EQ(pPoints[3].y, HEIGHT - fH - fUsed) << "tile " << iTile + 1;
				EXPECT_EQ(pTile->GetUVs()[3].x, 1.0f);
				Varen::T2GUIMaterial* pMaterial = pTile->GetMaterial();
				ASSERT_NE(pMaterial, nullptr);
				const std::string strTexture = "legal_" + std::to_string(iTile + 1) + ".tga";
				EXPECT_EQ(pMaterial->GetTexture(), Varen::T2GUI::GetInstance()->FindTexture(strTexture.c_str()));
				EXPECT_EQ(pMaterial->GetWrapU(), Varen::T2GUIMaterial::CLAMP);
				EXPECT_EQ(pMaterial->GetWrapV(), Varen::T2GUIMaterial::CLAMP);
				EXPECT_EQ(pMaterial->GetSetting(), 1);
				fX += fW;
			}
			fUsed += rCase.m_afRows[r];
		}
	}
}

TEST_F(A2GUIBackgroundTest, ASecondCreateLeavesOnlyTheSecondLibrarysTiles)
{
	WriteA2GUIBackgroundLibrary(m_strRoot, "first", std::vector<A2GUIBackgroundTileSize>(6, {4, 4}));
	WriteA2GUIBackgroundLibrary(m_strRoot, "second", std::vector<A2GUIBackgroundTileSize>(6, {4, 4}));
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	A2GUIBackground oBackground;
	oBackground.Create("first");
	// Shows that the first library really was loaded; otherwise the check after the second Create
	// would pass without anything having been released.
	ASSERT_NE(Varen::T2GUI::GetInstance()->FindTexture("first_1.tga"), pTextures->GetInvalidTexture());
	oBackground.Create("second");
	EXPECT_EQ(CountChildren(oBackground), 6);
	// FindTexture answers an unknown name with the invalid texture, not with null.
	EXPECT_EQ(Varen::T2GUI::GetInstance()->FindTexture("first_1.tga"), pTextures->GetInvalidTexture()) << "the first library released";
	for (int i = 0; i < A2GUIBackground::MAX_TILES; ++i) {
		const std::string strTexture = "second_" + std::to_string(i + 1) + ".tga";
		Varen::TTexture* pTexture = Varen::T2GUI::GetInstance()->FindTexture(strTexture.c_str());
		EXPECT_NE(pTexture, pTextures->GetInvalidTexture());
		EXPECT_EQ(oBackground.GetTile(i)->GetMaterial()->GetTexture(), pTexture) << strTexture;
	}
	// Release also clears the tile pointers, so GetTile gives null afterwards and not a polygon
	// that is gone.
	oBackground.Release();
	EXPECT_EQ(CountChildren(oBackground), 0);
	EXPECT_FALSE(oBackground.HasLibrary());
	EXPECT_EQ(oBackground.GetTile(0), nullptr);
}

TEST_F(A2GUIBackgroundTest, AMissingLibraryIsLoggedAndDrawsTheInvalidTexture)
{
	// The capture has to exist before Create, which is where the error is logged.
	VarenTest::LogCapture oLog;
	A2GUIBackground oBackground;
	oBackground.Create("nothere");
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "data/matlibs/nothere.vrb"), 1u);
	EXPECT_FALSE(oBackground.HasLibrary());
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	// Stops the test here if tiles are missing, because the loop below dereferences every one of
	// them.
	ASSERT_EQ(CountChildren(oBackground), 6);
	for (int i = 0; i < A2GUIBackground::MAX_TILES; ++i)
		EXPECT_EQ(oBackground.GetTile(i)->GetMaterial()->GetTexture(), pTextures->GetInvalidTexture());
}

TEST_F(A2GUIBackgroundTest, ANameLongerThanTheBufferIsCutAndRefusedCleanly)
{
	VarenTest::LogCapture oLog;
	const std::string strLong(300, 'a');
	A2GUIBackground oBackground;
	oBackground.Create(strLong.c_str());
	// The stored name keeps NAME_SIZE - 1 characters, leaving the last place in the buffer for the
	// terminator.
	EXPECT_EQ(std::string(oBackground.GetName()).size(), size_t(A2GUIBackground::NAME_SIZE - 1));
	EXPECT_FALSE(oBackground.HasLibrary());
	// Exactly one error: the cut name fails as a missing library does, with no second message
	// about its length.
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR), 1u);
	EXPECT_EQ(CountChildren(oBackground), 6);
}

} // namespace
