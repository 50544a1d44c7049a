/*
 * Writes nine-grid records into memory, reads them back through the type table, builds the element
 * and compares the rectangles it draws with worked-out corners and UVs. A test adds its texture
 * name to the shared string table, Level turns the properties into bytes, Read makes the record,
 * Create builds the grid on it and Drawn renders it into a recording renderer. Names must be added
 * before Read, which loads the tables into the resource. The grid rests on a record held by the
 * resource, so it is destroyed before the resource is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/XUI/TXUINineGrid.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUINineGridData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
typedef RecordingGUIRenderer::Op TXUINineGridOp;

namespace {

// The nine-grid level of a block: texture name, four offsets, NoCenter (mask bits 0-5).
struct TXUINineGridLevelProps
{
	uint16_t m_uiTexture = 0;
	// One value serves all four sides. On the 64-texel texture, 16 is a quarter, which gives the
	// UVs 0.25 and 0.75 in the table of cells.
	uint32_t m_uiOffset = 16;
	bool m_bNoCenter = false;
};

// A 64 x 64 texture "panel.tga" in the texture manager on the GL device, and the 2D GUI root
// drawing on a recording renderer.
class TXUINineGridTest : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		// A manager is made only when none exists. Otherwise m_pTextures stays null, and the
		// delete in TearDown leaves the existing manager alone.
		if (TTextureManager::GetSingleton() == TNULL) m_pTextures = new TTextureManager();
		TTextureInfo oInfo = {64, 64, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pPanel = TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
		ASSERT_NE(m_pPanel, nullptr);
		// A runtime texture is given its name by hand here, which lets the grid find it. The name
		// is in lower case and without a folder, the form that a record's path is reduced to.
		m_pPanel->m_szName = "panel.tga";
	}

	void TearDown() override
	{
		// Runs against the order of SetUp: the grid before the record it was built from, the
		// texture before its manager, the device last.
		m_pGrid.reset();
		m_oResource.Release();
		// The check is needed because TearDown also runs when the assertion in SetUp has failed
		// and there is no texture.
		if (m_pPanel != nullptr) TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pPanel);
		delete m_pTextures;
		T2GUI::Close();
		RenderFixture::TearDown();
	}

	static VarenFormats::XURLevelSpec Level(const TXUINineGridLevelProps& a_rProps)
	{
		VarenFormats::XURLevelSpec oLevel;
		oLevel.m_bPresent = true;
		// All six bits are set, so six values have to follow in bit order: 2 bytes of texture
		// index, four offsets of 4 bytes and 1 byte for the flag, 19 in all.
		oLevel.m_uiMask = 0x3F;
		oLevel.m_oValues.U16(a_rProps.m_uiTexture);
		for (int i = 0; i < 4; i++) oLevel.m_oValues.U32(a_rProps.m_uiOffset);
		oLevel.m_oValues.U8(a_rProps.m_bNoCenter ? 1 : 0);
		return oLevel;
	}

	// The record of a 200 x 100 nine grid read through the type table; null when refused.
	XURXUINineGridData* Read(const VarenFormats::XURLevelSpec& a_rLevel)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_oTables.String(u"XuiNineGrid");
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oWidth = 200.0f, .m_oHeight = 100.0f}));
		oBlock.m_vecLevels.push_back(a_rLevel);
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// Frees the grid of an earlier call before its record goes. A pointer from an earlier
		// Create or Read is dead after this.
		m_pGrid.reset();
		m_oResource.Release();
		// The tables are loaded again on each call, so strings added since the last one are
		// included.
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		return static_cast<XURXUINineGridData*>(pRecord);
	}

	TXUINineGrid* Create(const TXUINineGridLevelProps& a_rProps)
	{
		XURXUINineGridData* pRecord = Read(Level(a_rProps));
		if (pRecord == nullptr) return nullptr;
		// The record names the class of the element it belongs to, which is the class constructed
		// by hand below.
		EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUINineGrid));
		m_pGrid = std::make_unique<TXUINineGrid>();
		EXPECT_TRUE(m_pGrid->Create(&m_oResource, pRecord, TFALSE));
		return m_pGrid.get();
	}

	// Corners A and B, then UVs A and B, of each rectangle drawn by Render.
	std::vector<std::vector<float>> Drawn()
	{
		// Forgets earlier calls, so one test can draw several times and see just the latest
		// rendering.
		m_oRenderer.ClearCalls();
		m_pGrid->Render();
		std::vector<std::vector<float>> vecRects;
		for (const RecordingGUIRenderer::Call* pCall : m_oRenderer.GetCalls(TXUINineGridOp::RenderRectangle)) {
			std::vector<float> vecRect;
			// Four vectors per call flatten to eight floats: x and y of both corners, then u and v
			// of both.
			for (const TVector2& rv : pCall->m_avArgs) vecRect.insert(vecRect.end(), {rv.x, rv.y});
			vecRects.push_back(vecRect);
		}
		return vecRects;
	}

	TTextureManager* m_pTextures = nullptr;
	TTexture* m_pPanel = nullptr;
	RecordingGUIRenderer m_oRenderer;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUINineGrid> m_pGrid;
};

// Column by column from the left, each from the top; x -100, -84, 84, 100 and y -50, -34, 34,
// 50 on a 200 x 100 element with margins 16; UVs 0, 0.25, 0.75, 1.
const std::vector<std::vector<float>> s_vecTXUINineGridCells = {
    {-100, -50, -84, -34, 0, 0, 0.25f, 0.25f},   {-100, -34, -84, 34, 0, 0.25f, 0.25f, 0.75f},
    {-100, 34, -84, 50, 0, 0.75f, 0.25f, 1},      {-84, -50, 84, -34, 0.25f, 0, 0.75f, 0.25f},
    {-84, -34, 84, 34, 0.25f, 0.25f, 0.75f, 0.75f}, {-84, 34, 84, 50, 0.25f, 0.75f, 0.75f, 1},
    {84, -50, 100, -34, 0.75f, 0, 1, 0.25f},      {84, -34, 100, 34, 0.75f, 0.25f, 1, 0.75f},
    {84, 34, 100, 50, 0.75f, 0.75f, 1, 1},
};

TEST_F(TXUINineGridTest, CornersKeepTheirTexelsEdgesAndCentreStretch)
{
	TXUINineGrid* pGrid = Create({.m_uiTexture = m_oTables.String(u"UI\\Frames\\Panel.TGA")});
	ASSERT_NE(pGrid, nullptr);
	// The record's path has a folder and capitals, yet it finds "panel.tga": the part up to the
	// last backslash is dropped and case is ignored.
	EXPECT_EQ(pGrid->GetMaterial()->GetTexture(), m_pPanel);
	EXPECT_EQ(pGrid->GetMargin(TXUINineGrid::MARGIN_RIGHT), 16.0f);
	EXPECT_EQ(Drawn(), s_vecTXUINineGridCells);
	const RecordingGUIRenderer::Call* pDraw = m_oRenderer.GetCalls(TXUINineGridOp::RenderRectangle)[0];
	EXPECT_EQ(pDraw->m_pMaterial, pGrid->GetMaterial());
	EXPECT_EQ(pDraw->m_uiColour, pGrid->GetColour());

	// Without the centre the other eight are drawn in the same order.
	pGrid = Create({.m_uiTexture = m_oTables.String(u"panel.tga"), .m_bNoCenter = true});
	ASSERT_NE(pGrid, nullptr);
	EXPECT_TRUE(pGrid->IsNoCenter());
	std::vector<std::vector<float>> vecEight = s_vecTXUINineGridCells;
	// Cells are stored by column, three to each, so the centre is the second of the second column,
	// at 1 * 3 + 1 = 4.
	vecEight.erase(vecEight.begin() + 4);
	EXPECT_EQ(Drawn(), vecEight);

	// Keys of the nine-grid level change nothing; object 1 is the element level.
	pGrid->ApplyTimelineProp(&m_oResource, 0, XURXUINineGridData::Prop_LeftOffset, 40, 40, 0.0f);
	pGrid->ApplyTimelineProp(&m_oResource, 0, XURXUINineGridData::Prop_NoCenter, 0, 0, 0.0f);
	EXPECT_EQ(Drawn(), vecEight);
	pGrid->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 300.0f, 300.0f, 0.0f);
	// The centre is still left out, so index 6 is the middle cell of the right column. Element 2
	// is the x of its second corner: half of the new width, 300 / 2 = 150.
	EXPECT_EQ(Drawn()[6][2], 150.0f);
}

TEST_F(TXUINineGridTest, ZeroOffsetsShowTheWholeTextureInTheCentreAndUnknownNamesTheFallback)
{
	TXUINineGrid* pGrid = Create({.m_uiTexture = m_oTables.String(u"panel.tga"), .m_uiOffset = 0});
	ASSERT_NE(pGrid, nullptr);
	std::vector<std::vector<float>> vecDrawn = Drawn();
	// All nine cells are still drawn when the margins are 0. The centre covers the element and the
	// whole texture, and the other eight have no width or no height.
	ASSERT_EQ(vecDrawn.size(), 9u);
	EXPECT_EQ(vecDrawn[4], (std::vector<float>{-100, -50, 100, 50, 0, 0, 1, 1}));
	for (int i = 0; i < 9; i++) {
		if (i == 4) continue;
		bool bEmpty = vecDrawn[i][0] == vecDrawn[i][2] || vecDrawn[i][1] == vecDrawn[i][3];
		EXPECT_TRUE(bEmpty) << "cell " << i;
	}

	// Only the last backslash separates: a slash stays part of the name.
	for (const char16_t* wszName : {u"Frames/panel.tga", u"missing.tga", u""}) {
		pGrid = Create({.m_uiTexture = m_oTables.String(wszName)});
		ASSERT_NE(pGrid, nullptr);
		// A name that matches nothing does not make Create fail. The grid is built and shows the
		// manager's invalid texture.
		EXPECT_EQ(pGrid->GetMaterial()->GetTexture(), TTextureManager::GetSingleton()->GetInvalidTexture());
	}
}

TEST_F(TXUINineGridTest, ChildrenAreDrawnAfterTheCells)
{
	TXUINineGrid* pGrid = Create({.m_uiTexture = m_oTables.String(u"panel.tga")});
	ASSERT_NE(pGrid, nullptr);
	TXUIText* pChild = new TXUIText;
	pChild->SetDimensions(10, 10);
	pGrid->AddChildTail(pChild);
	m_oRenderer.ClearCalls();
	pGrid->Render();
	// The child's drawing begins with its placement, pushed after the nine cells.
	const std::vector<RecordingGUIRenderer::Call>& rvecCalls = m_oRenderer.GetCalls();
	int iRectangles = 0;
	bool bPushedAfter = false;
	for (const RecordingGUIRenderer::Call& rCall : rvecCalls) {
		if (rCall.m_eOp == TXUINineGridOp::RenderRectangle) iRectangles++;
		// Assigned anew at every push, so the last one decides. A push made before the cells sets
		// it to false, and the child's push after the ninth rectangle sets it to true.
		if (rCall.m_eOp == TXUINineGridOp::PushTransform) bPushedAfter = iRectangles == 9;
	}
	EXPECT_EQ(iRectangles, 9);
	EXPECT_TRUE(bPushedAfter);
}

TEST_F(TXUINineGridTest, RecordAnswersItsLevelAndRefusesBadValues)
{
	XURXUINineGridData oRecord;
	EXPECT_EQ(oRecord.GetTypeInfo()->m_pBaseTypeInfo, &XURXUIElementData::ms_oTypeInfo);
	const struct
	{
		const char* m_szName;
		TUINT32 m_uiObject, m_uiProp, m_uiSize;
	} aNames[] = {
	    {"TextureFileName", 0, 0, 2}, {"LeftOffset", 0, 1, 4},   {"TopOffset", 0, 2, 4},
	    {"RightOffset", 0, 3, 4},     {"BottomOffset", 0, 4, 4}, {"NoCenter", 0, 5, 1},
	    {"Height", 1, XURXUIElementData::Prop_Height, 4},
	};
	for (const auto& rName : aNames) {
		// Starts at 99, which is no property in the table, so a call that leaves the output
		// untouched is noticed.
		TUINT32 uiObject = 0, uiProp = 99;
		EXPECT_TRUE(oRecord.TranslateTimelineProp(rName.m_szName, uiObject, uiProp)) << rName.m_szName;
		EXPECT_EQ(uiObject, rName.m_uiObject) << rName.m_szName;
		EXPECT_EQ(uiProp, rName.m_uiProp) << rName.m_szName;
		EXPECT_TRUE(oRecord.ValidateTimelineProp(uiObject, uiProp)) << rName.m_szName;
		EXPECT_EQ(oRecord.GetTimelinePropSize(uiObject, uiProp), rName.m_uiSize) << rName.m_szName;
		EXPECT_FALSE(oRecord.IsColourTimelineProp(uiObject, uiProp)) << rName.m_szName;
		// Only the height, on the element level, is a float. The offsets are also 4 bytes but are
		// integers, so size alone does not tell the two apart.
		EXPECT_EQ(oRecord.IsFloatTimelineProp(uiObject, uiProp), uiObject == 1) << rName.m_szName;
	}
	EXPECT_FALSE(oRecord.ValidateTimelineProp(0, 6));

	// Values as read: each offset in its place.
	VarenFormats::XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	// 0x1E sets bits 1 to 4, just the offsets. The texture and the flag are missing from the data,
	// so the record must keep its defaults of 0 and false for them.
	oLevel.m_uiMask = 0x1E;
	oLevel.m_oValues.U32(1).U32(2).U32(3).U32(4);
	XURXUINineGridData* pRead = Read(oLevel);
	ASSERT_NE(pRead, nullptr);
	EXPECT_EQ(pRead->m_auiOffsets[0], 1u);
	EXPECT_EQ(pRead->m_auiOffsets[3], 4u);
	EXPECT_EQ(pRead->m_uiTextureFileName, 0);
	EXPECT_FALSE(pRead->m_bNoCenter);

	// A texture name past the string table and a level cut short are refused with the block.
	EXPECT_EQ(Read(Level({.m_uiTexture = 999})), nullptr);
	VarenFormats::XURLevelSpec oShort = Level({});
	// Drops the flag's byte while the mask still announces it, so the reader runs out of data at
	// byte 18 of 19.
	oShort.m_oValues.Get().pop_back();
	EXPECT_EQ(Read(oShort), nullptr);
}

} // namespace
