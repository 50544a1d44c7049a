/*
 * Checks that gradient and image fills of a figure reach its texture, its material and its texture
 * coordinates. The fixture's Create writes a figure block to memory, reads it back as a record and
 * creates the figure from it. The tests then change the fill, call PreRender where a gradient has
 * to be rebuilt, and compare texels read from the device with the expected colours. The string and
 * data tables are shared by the whole fixture, so anything a figure refers to has to be added
 * before Create loads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
using VarenFormats::XURFigureSpec;

namespace {

// Opaque ARGB words: in 0xFFFF0000 the first FF is alpha and the second is red. Being fully
// saturated, they survive the trip to the texture without rounding and can be compared exactly.
constexpr TUINT32 kXUIFigureGradientRed = 0xFFFF0000;
constexpr TUINT32 kXUIFigureGradientBlue = 0xFF0000FF;
constexpr TUINT32 kXUIFigureGradientGreen = 0xFF00FF00;

// Figures on the GL device: the texture manager with a 50 x 25 texture named "runtime", the 2D
// GUI root around a recording renderer, and the shape cache.
class XUIFigureGradient : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		// The base comes first because it provides the device on which the textures below are
		// made.
		RenderFixture::SetUp();
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		// m_pTextures stays null when a manager already exists, so TearDown deletes only a manager
		// made here.
		if (TTextureManager::GetSingleton() == TNULL) m_pTextures = new TTextureManager();
		TTextureInfo oInfo = {50, 25, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pImage = TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
		m_pCache = new TXUIShapeCache(TNULL);
		m_uiType = m_oTables.String(u"XuiFigure");
	}

	void TearDown() override
	{
		// Goes from user to used: the figure before the resource holding its record, the image
		// before the texture manager, and the device last.
		m_pFigure.reset();
		m_oResource.Release();
		delete m_pCache;
		if (m_pImage != TNULL) TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pImage);
		delete m_pTextures;
		T2GUI::Close();
		RenderFixture::TearDown();
	}

	// A 100 x 50 rectangle figure with the given fill.
	TXUIFigure* Create(const VarenFormats::XURFillSpec& a_rFill)
	{
		XURFigureSpec oFigure;
		oFigure.m_oFill = a_rFill;
		// The points live in the data table and the figure keeps only their offset, so this has to
		// run before the tables are loaded below.
		oFigure.m_oPointsOffset = m_oTables.CustData(VarenFormats::MakeFigurePoints(
		    100.0f, 50.0f, VarenFormats::FigurePolygon({{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 50.0f}, {0.0f, 50.0f}})));
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_uiType;
		// Levels go from base to derived: the element properties first, then those of the figure.
		// The size matches the extent of the points, so the shape is not scaled.
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel({.m_oWidth = 100.0f, .m_oHeight = 50.0f}));
		oBlock.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(oFigure, 1));
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// The old figure goes before the records it was made from. A pointer returned by an
		// earlier Create is invalid from here on.
		m_pFigure.reset();
		m_oResource.Release();
		// Loaded anew on each call, because the release above emptied the resource and the tables
		// may have grown since.
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		m_pFigure = std::make_unique<TXUIFigure>();
		EXPECT_TRUE(m_pFigure->Create(&m_oResource, static_cast<XURXUIElementData*>(pRecord), TTRUE));
		// The fixture keeps ownership; the caller only borrows the pointer.
		return m_pFigure.get();
	}

	// A texel of the figure's device texture, as an ARGB word.
	TUINT32 DeviceTexel(TXUIFigure* a_pFigure, TUINT32 a_uiX, TUINT32 a_uiY)
	{
		D3D11::ID3D11Texture2D* pTexture = TRenderDX11::GetViewTexture(a_pFigure->GetGradientTexture()->GetView());
		const TUINT32 uiTexel = VarenTest::ReadTexel(m_pDevice, m_pContext, pTexture, a_uiX, a_uiY);
		// The lookup hands out a reference of its own, which is given back once the texel has been
		// read.
		if (pTexture != nullptr) pTexture->Release();
		return uiTexel;
	}

	static VarenFormats::XURFillSpec GradientFill(uint32_t a_uiType, bool a_bRadial)
	{
		// The fill type and the radial flag are separate values in the record, so callers have to
		// pass a matching pair. Red sits at position 0 and blue at position 1.
		return VarenFormats::XURFillSpec{
		    .m_oFillType = a_uiType,
		    .m_oGradient = VarenFormats::XURGradientSpec{.m_oRadial = uint8_t(a_bRadial ? 1 : 0),
		                                                 .m_oNumStops = 2,
		                                                 .m_oColours = std::vector<uint32_t>{kXUIFigureGradientRed,
		                                                                                     kXUIFigureGradientBlue},
		                                                 .m_oPositions = std::vector<float>{0.0f, 1.0f}}};
	}

	RecordingGUIRenderer m_oRenderer;
	TTextureManager* m_pTextures = nullptr;
	TTexture* m_pImage = nullptr;
	TXUIShapeCache* m_pCache = nullptr;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUIFigure> m_pFigure;
	uint16_t m_uiType = 0;
};

TEST_F(XUIFigureGradient, ARadialGradientIsA32By32BGRATextureRedAtItsCentreAndBlueAtItsCorners)
{
	TXUIFigure* pFigure = Create(GradientFill(XURXUIFillData::FILLTYPE_RADIAL, true));
	ASSERT_NE(pFigure, nullptr);
	TTexture* pTexture = pFigure->GetGradientTexture();
	ASSERT_NE(pTexture, nullptr);
	EXPECT_EQ(pTexture->GetWidth(), 32u);
	EXPECT_EQ(pTexture->GetHeight(), 32u);
	EXPECT_EQ(pTexture->GetInfo()->m_eFormat, TUINT32(D3D11::DXGI_FORMAT_B8G8R8A8_UNORM));
	EXPECT_EQ(pTexture->GetInfo()->m_uiMipLevels, 1u);
	// Texel (16, 16) is the centre. The corners (0, 0) and (31, 31) lie about 22.6 and 21.2 texels
	// away, more than half the width of 16, so both show the last stop.
	EXPECT_EQ(DeviceTexel(pFigure, 16, 16), kXUIFigureGradientRed);
	EXPECT_EQ(DeviceTexel(pFigure, 0, 0), kXUIFigureGradientBlue);
	EXPECT_EQ(DeviceTexel(pFigure, 31, 31), kXUIFigureGradientBlue);
	// The pixels are stored row by row, 32 to a row, so texel (20, 16) is entry 532. It lies
	// between the stops and shows that blended colours are uploaded unchanged too.
	EXPECT_EQ(DeviceTexel(pFigure, 20, 16), pFigure->GetGradientPixels()[16 * 32 + 20]);

	// The material shows the gradient, wrapped both ways, and every vertex maps into 0..1.
	T2GUIMaterial* pMaterial = pFigure->GetMaterial();
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->GetTexture(), pTexture);
	EXPECT_EQ(pMaterial->GetWrapU(), T2GUIMaterial::WRAP);
	EXPECT_EQ(pMaterial->GetWrapV(), T2GUIMaterial::WRAP);
	ASSERT_NE(pFigure->GetFillUVs(), nullptr);
	for (TUINT32 i = 0; i < pFigure->GetShape()->GetNumVerts(); ++i) {
		const TFLOAT fU = pFigure->GetFillUVs()[i].GetX();
		const TFLOAT fV = pFigure->GetFillUVs()[i].GetY();
		// Exact comparison works because the vertices are the rectangle's corners, where each
		// coordinate is either 0 or the full extent.
		EXPECT_TRUE((fU == 0.0f || fU == 1.0f) && (fV == 0.0f || fV == 1.0f)) << fU << ", " << fV;
	}

	// Drawn textured with those coordinates in white.
	m_oRenderer.ClearCalls();
	pFigure->PreRender();
	pFigure->Render();
	pFigure->PostRender();
	std::vector<const RecordingGUIRenderer::Call*> vecFills =
	    m_oRenderer.GetCalls(RecordingGUIRenderer::Op::RenderIndexedTriList);
	ASSERT_EQ(vecFills.size(), 1u);
	EXPECT_EQ(vecFills[0]->m_pMaterial, pMaterial);
	// White leaves the gradient's own colours untinted.
	EXPECT_EQ(vecFills[0]->m_uiColour, 0xFFFFFFFFu);
	EXPECT_EQ(vecFills[0]->m_vecUVs.size(), pFigure->GetShape()->GetNumVerts());
}

TEST_F(XUIFigureGradient, EveryRebuildOfTheGradientReachesTheDeviceTexture)
{
	TXUIFigure* pFigure = Create(GradientFill(XURXUIFillData::FILLTYPE_LINEAR, false));
	TTexture* pTexture = pFigure->GetGradientTexture();
	ASSERT_NE(pTexture, nullptr);
	// A linear gradient needs only one row, so the texels below are all read at y 0.
	ASSERT_EQ(pTexture->GetHeight(), 1u);
	EXPECT_EQ(DeviceTexel(pFigure, 0, 0), kXUIFigureGradientRed);

	// A new stop colour shows at the next frame.
	pFigure->SetStopColour(0, kXUIFigureGradientGreen);
	pFigure->PreRender();
	EXPECT_EQ(DeviceTexel(pFigure, 0, 0), kXUIFigureGradientGreen);

	// Radial and back: each switch rebuilds the pixels into the same texture.
	pFigure->SetFillType(TXUIFigure::FILL_RADIAL);
	// Checked before PreRender, which does the rebuild; up to then the texture still holds the
	// linear pixels.
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	pFigure->PreRender();
	// The texture keeps its single row while it is radial, which is why row 0 is read here and not
	// row 16.
	EXPECT_EQ(pFigure->GetGradientTexture(), pTexture);
	// Column 16 is the centre of a radial gradient.
	EXPECT_EQ(DeviceTexel(pFigure, 16, 0), kXUIFigureGradientGreen);
	EXPECT_EQ(DeviceTexel(pFigure, 0, 0), pFigure->GetGradientPixels()[0]);
	pFigure->SetFillType(TXUIFigure::FILL_LINEAR);
	EXPECT_NE(pFigure->GetFigureFlags() & TXUIFigure::FLAGS_GRADIENTDIRTY, 0u);
	pFigure->PreRender();
	EXPECT_EQ(DeviceTexel(pFigure, 0, 0), kXUIFigureGradientGreen);
	// Column 16 of 32 lies at 0.5, halfway between the stops. The same texel is plain green when
	// radial, so it tells the two kinds apart.
	const TUINT32 uiLinearCentre = TXUIFigure::LerpColour(kXUIFigureGradientGreen, kXUIFigureGradientBlue, 0.5f);
	EXPECT_EQ(DeviceTexel(pFigure, 16, 0), uiLinearCentre);

	// Through another fill type the texture is still rebuilt for the kind asked for.
	pFigure->SetFillType(TXUIFigure::FILL_RADIAL);
	pFigure->PreRender();
	EXPECT_EQ(DeviceTexel(pFigure, 16, 0), kXUIFigureGradientGreen);
	// A frame without a gradient comes between the two kinds. Had the change from radial to linear
	// been missed on the way, column 16 would still be green.
	pFigure->SetFillType(TXUIFigure::FILL_NONE);
	pFigure->PreRender();
	pFigure->SetFillType(TXUIFigure::FILL_LINEAR);
	pFigure->PreRender();
	EXPECT_EQ(DeviceTexel(pFigure, 16, 0), uiLinearCentre);
}

TEST_F(XUIFigureGradient, AnImageFillRepeatsItsTextureOverTheFigureByItsWrapModes)
{
	// Added before Create, which loads the tables. The folder and the capitals differ from the
	// texture's name "runtime", so the lookup has to ignore both.
	const uint16_t uiName = m_oTables.String(u"Data\\GUI\\RUNTIME");
	// The two wrap modes differ on purpose, so mixing up the axes would fail: 2 becomes WRAP for U
	// and 1 becomes CLAMP for V.
	TXUIFigure* pFigure = Create(VarenFormats::XURFillSpec{
	    .m_oFillType = XURXUIFillData::FILLTYPE_TEXTURE, .m_oTextureFileName = uiName, .m_oWrapX = 2, .m_oWrapY = 1});
	ASSERT_NE(pFigure, nullptr);
	EXPECT_EQ(pFigure->GetFillImageTexture(), m_pImage);
	T2GUIMaterial* pMaterial = pFigure->GetMaterial();
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->GetTexture(), m_pImage);
	EXPECT_EQ(pMaterial->GetWrapU(), T2GUIMaterial::WRAP);
	EXPECT_EQ(pMaterial->GetWrapV(), T2GUIMaterial::CLAMP);
	// 100 x 50 over 50 x 25 texels: coordinates run 0..2 both ways.
	TFLOAT fMaxU = 0.0f, fMaxV = 0.0f;
	for (TUINT32 i = 0; i < pFigure->GetShape()->GetNumVerts(); ++i) {
		fMaxU = std::max(fMaxU, pFigure->GetFillUVs()[i].GetX());
		fMaxV = std::max(fMaxV, pFigure->GetFillUVs()[i].GetY());
	}
	EXPECT_FLOAT_EQ(fMaxU, 2.0f);
	EXPECT_FLOAT_EQ(fMaxV, 2.0f);

	// A name that is not loaded gives the invalid texture; an empty one too.
	pFigure->SetFillTexture(u"Missing.tga");
	EXPECT_EQ(pFigure->GetFillImageTexture(), TTextureManager::GetSingleton()->GetInvalidTexture());
	EXPECT_EQ(pMaterial->GetTexture(), TTextureManager::GetSingleton()->GetInvalidTexture());
	// Going back to a loaded name shows that the invalid texture does not stick.
	pFigure->SetFillTexture(u"runtime");
	EXPECT_EQ(pMaterial->GetTexture(), m_pImage);
	pFigure->SetFillTexture(u"");
	EXPECT_EQ(pFigure->GetFillImageTexture(), TTextureManager::GetSingleton()->GetInvalidTexture());
}

} // namespace
