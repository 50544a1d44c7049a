/*
 * Tests how XUI images and image presenters find a texture by path, fit it to their size and draw
 * it. The fixture gives the texture manager three named textures and puts a recording renderer
 * under the GUI. Its helpers write a block to bytes, read it back through the type table into a
 * record and create the element from that record. They share one resource, so a new read drops the
 * previous element together with its record. Strings reach the resource when a block is read, so a
 * path has to be in the table before the element that uses it is created.
 */
#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/XUI/TXUIImage.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIImageData.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;
typedef RecordingGUIRenderer::Op TXUIImageOp;

namespace {

// The own level of an image or presenter block; unset values stay out of the mask.
struct TXUIImageLevelProps
{
	std::optional<uint32_t> m_oSizeMode{};
	// ImagePath (u16 string index) of an image, DataAssoc (u32) of a presenter.
	std::optional<uint32_t> m_oSource{};
	std::optional<uint32_t> m_oBrushFlags{};
};

// Textures of the loaded set by name and size: "a.tga" 200 x 100, "square.tga" 100 x 100,
// "small.tga" 64 x 32.
struct TXUIImageTextureSpec
{
	const char* m_szName;
	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
};
// The sizes make the fits easy to follow: "a.tga" is twice as wide as high, so a 100 x 50 element
// covers half of it each way, and the square one shows which side a fit fills.
constexpr TXUIImageTextureSpec s_aTXUIImageTextures[] = {
    {"a.tga", 200, 100},
    {"square.tga", 100, 100},
    {"small.tga", 64, 32},
};

// The texture manager on the GL device with the textures above, the 2D GUI root drawing on a
// recording renderer, and image and presenter blocks read through the resource's type table.
class TXUIImageTest : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		// The base fixture goes first, because the textures below are made on its device.
		RenderFixture::SetUp();
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		// A manager that already exists is used as it is. m_pTextures then stays null and the
		// delete in TearDown does nothing, so that manager outlives the test.
		if (TTextureManager::GetSingleton() == TNULL) m_pTextures = new TTextureManager();
		for (const TXUIImageTextureSpec& rSpec : s_aTXUIImageTextures) {
			TTextureInfo oInfo = {rSpec.m_uiWidth, rSpec.m_uiHeight, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
			TTexture* pTexture = TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
			ASSERT_NE(pTexture, nullptr);
			// CreateRuntimeTexture is given no name, so it is set here; the path lookup and
			// Texture() both go by it.
			pTexture->m_szName = rSpec.m_szName;
			m_vecTextures.push_back(pTexture);
		}
	}

	void TearDown() override
	{
		// Elements go first, then the records they were created from, then the textures, which
		// need the manager to destroy them, and last the GUI and the device.
		m_pImage.reset();
		m_pPresenter.reset();
		m_oResource.Release();
		for (TTexture* pTexture : m_vecTextures) TTextureManager::GetSingleton()->DestroyRuntimeTexture(pTexture);
		delete m_pTextures;
		T2GUI::Close();
		RenderFixture::TearDown();
	}

	TTexture* Texture(const char* a_szName) const
	{
		for (TTexture* pTexture : m_vecTextures)
			if (std::string(pTexture->GetName()) == a_szName) return pTexture;
		// An unknown name gives null, not the fallback, so a test that expects the fallback must
		// ask for it with Fallback().
		return nullptr;
	}
	TTexture* Fallback() const { return TTextureManager::GetSingleton()->GetInvalidTexture(); }

	static VarenFormats::XURLevelSpec Level(const TXUIImageLevelProps& a_rProps, bool a_bStringSource)
	{
		VarenFormats::XURLevelSpec oLevel;
		oLevel.m_bPresent = true;
		oLevel.m_uiMaskBytes = 1;
		// The values must be written in the order of their mask bits, 1, 2 and 4, since the bytes
		// themselves do not say which property they belong to.
		if (a_rProps.m_oSizeMode) oLevel.m_uiMask |= 1, oLevel.m_oValues.U32(*a_rProps.m_oSizeMode);
		if (a_rProps.m_oSource) {
			oLevel.m_uiMask |= 2;
			// Both types use bit 2 for the source but with different widths. A size mode with a
			// source has mask 3 in either case, followed by 6 bytes for an image and 8 for a
			// presenter.
			if (a_bStringSource)
				oLevel.m_oValues.U16(uint16_t(*a_rProps.m_oSource));
			else
				oLevel.m_oValues.U32(*a_rProps.m_oSource);
		}
		if (a_rProps.m_oBrushFlags) oLevel.m_uiMask |= 4, oLevel.m_oValues.U32(*a_rProps.m_oBrushFlags);
		return oLevel;
	}

	// The record of a block of a_wszType, a_fWidth x a_fHeight, read through the type table;
	// null when refused.
	XURXUIElementData* Read(const char16_t* a_wszType, float a_fWidth, float a_fHeight,
	                        const VarenFormats::XURLevelSpec& a_rLevel, float a_fOpacity = 1.0f)
	{
		VarenFormats::XURBlockSpec oBlock;
		oBlock.m_uiType = m_oTables.String(a_wszType);
		oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel(
		    {.m_oWidth = a_fWidth, .m_oHeight = a_fHeight, .m_oOpacity = a_fOpacity}));
		oBlock.m_vecLevels.push_back(a_rLevel);
		std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oBlock);
		// The elements were created from the resource, so they go before it is released. Pointers
		// from an earlier CreateImage or CreatePresenter are dead after this.
		m_pImage.reset();
		m_pPresenter.reset();
		m_oResource.Release();
		// The table is loaded anew for each read, which brings in the strings added since the last
		// one.
		EXPECT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pRecord = XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL);
		// A refused block leaves the resource with its strings but without a new root.
		if (pRecord == TNULL) return nullptr;
		m_oResource.SetRoot(pRecord);
		return static_cast<XURXUIElementData*>(pRecord);
	}

	TXUIImage* CreateImage(float a_fWidth, float a_fHeight, const TXUIImageLevelProps& a_rProps,
	                       float a_fOpacity = 1.0f)
	{
		XURXUIElementData* pRecord = Read(u"XuiImage", a_fWidth, a_fHeight, Level(a_rProps, true), a_fOpacity);
		if (pRecord == nullptr) return nullptr;
		// The element is made directly below, so this confirms that the record names the same
		// class. It is an EXPECT because the fatal assertions of gtest work only in functions
		// returning void.
		EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUIImage));
		m_pImage = std::make_unique<TXUIImage>();
		EXPECT_TRUE(m_pImage->Create(&m_oResource, pRecord, TTRUE));
		return m_pImage.get();
	}

	TXUIImagePresenter* CreatePresenter(float a_fWidth, float a_fHeight, const TXUIImageLevelProps& a_rProps)
	{
		XURXUIElementData* pRecord = Read(u"XuiImagePresenter", a_fWidth, a_fHeight, Level(a_rProps, false));
		if (pRecord == nullptr) return nullptr;
		EXPECT_EQ(pRecord->GetClass(), &TGetClass(TXUIImagePresenter));
		m_pPresenter = std::make_unique<TXUIImagePresenter>();
		EXPECT_TRUE(m_pPresenter->Create(&m_oResource, pRecord, TTRUE));
		return m_pPresenter.get();
	}

	// The rectangles drawn since the last clear.
	std::vector<const RecordingGUIRenderer::Call*> Drawn(T2GUIElement* a_pElement)
	{
		// Clearing first limits the result to this one Render. The returned pointers refer to the
		// recorder's calls, so read them before calling Drawn again.
		m_oRenderer.ClearCalls();
		a_pElement->Render();
		return m_oRenderer.GetCalls(TXUIImageOp::RenderRectangle);
	}

	TTextureManager* m_pTextures = nullptr;
	std::vector<TTexture*> m_vecTextures;
	RecordingGUIRenderer m_oRenderer;
	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<TXUIImage> m_pImage;
	std::unique_ptr<TXUIImagePresenter> m_pPresenter;
};

void ExpectTXUIImageUV(const TVector2& a_rvActual, float a_fU, float a_fV, const char* a_szWhat)
{
	// The tolerance absorbs rounding in the divisions. The helper also serves for corner
	// positions, as it compares just two floats.
	EXPECT_NEAR(a_rvActual.x, a_fU, 1e-5f) << a_szWhat;
	EXPECT_NEAR(a_rvActual.y, a_fV, 1e-5f) << a_szWhat;
}

struct TXUIImageSizeModeCase
{
	TUINT32 m_uiMode;
	float m_fWidth, m_fHeight;
	const char* m_szTexture;
	// In the order U0, V0, U1, V1.
	float m_afUV[4];
};

TEST_F(TXUIImageTest, SizeModesFitTheTextureAndTheImageDrawsOneCentredRectangle)
{
	// Mode 0 keeps the texture's size from the top left: 100 / 200 and 50 / 100 give 0.5. Mode 2
	// centres the same span, 0.25 to 0.75. Mode 8 keeps the aspect and fills one side, so 200 x
	// 100 over the square texture runs U to 2; mode 16 centres that span, -0.5 to 1.5. Modes 4 and
	// 7 stretch the whole texture over the element.
	const TXUIImageSizeModeCase aCases[] = {
	    {0, 100, 50, "a.tga", {0.0f, 0.0f, 0.5f, 0.5f}},
	    {2, 100, 50, "a.tga", {0.25f, 0.25f, 0.75f, 0.75f}},
	    // Wider than the texture: the height is filled.
	    {8, 200, 100, "square.tga", {0.0f, 0.0f, 2.0f, 1.0f}},
	    // Taller than the texture: the width is filled.
	    {8, 50, 100, "square.tga", {0.0f, 0.0f, 1.0f, 2.0f}},
	    {16, 200, 100, "square.tga", {-0.5f, 0.0f, 1.5f, 1.0f}},
	    {16, 100, 200, "square.tga", {0.0f, -0.5f, 1.0f, 1.5f}},
	    {4, 30, 70, "a.tga", {0.0f, 0.0f, 1.0f, 1.0f}},
	    {7, 30, 70, "a.tga", {0.0f, 0.0f, 1.0f, 1.0f}},
	};
	for (const TXUIImageSizeModeCase& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "mode " << rCase.m_uiMode << ", " << rCase.m_fWidth << " x "
		                                << rCase.m_fHeight);
		// Widens the name unit by unit, which is enough for these ASCII names.
		const std::u16string strName(rCase.m_szTexture, rCase.m_szTexture + strlen(rCase.m_szTexture));
		// The index is made before CreateImage, which loads the table. The folder part also shows
		// that the file name alone picks the texture.
		uint16_t uiPath = m_oTables.String(u"UI\\Buttons\\" + strName);
		TXUIImage* pImage =
		    CreateImage(rCase.m_fWidth, rCase.m_fHeight, {.m_oSizeMode = rCase.m_uiMode, .m_oSource = uiPath});
		ASSERT_NE(pImage, nullptr);
		EXPECT_EQ(pImage->GetTexture(), Texture(rCase.m_szTexture));
		ExpectTXUIImageUV(pImage->GetUV0(), rCase.m_afUV[0], rCase.m_afUV[1], "UV0");
		ExpectTXUIImageUV(pImage->GetUV1(), rCase.m_afUV[2], rCase.m_afUV[3], "UV1");

		auto vecDrawn = Drawn(pImage);
		ASSERT_EQ(vecDrawn.size(), 1u);
		EXPECT_EQ(vecDrawn[0]->m_pMaterial, pImage->GetMaterial());
		EXPECT_EQ(pImage->GetMaterial()->GetTexture(), Texture(rCase.m_szTexture));
		// Full opacity gives the alpha FF, over a tint of EB in each colour channel.
		EXPECT_EQ(vecDrawn[0]->m_uiColour, 0xFFEBEBEBu);
		// The corners are relative to the element's centre: 100 x 50 is drawn from (-50, -25) to
		// (50, 25).
		ExpectTXUIImageUV(vecDrawn[0]->m_avArgs[0], -rCase.m_fWidth / 2, -rCase.m_fHeight / 2, "corner A");
		ExpectTXUIImageUV(vecDrawn[0]->m_avArgs[1], rCase.m_fWidth / 2, rCase.m_fHeight / 2, "corner B");
		ExpectTXUIImageUV(vecDrawn[0]->m_avArgs[2], rCase.m_afUV[0], rCase.m_afUV[1], "drawn UV0");
		ExpectTXUIImageUV(vecDrawn[0]->m_avArgs[3], rCase.m_afUV[2], rCase.m_afUV[3], "drawn UV1");
	}
}

TEST_F(TXUIImageTest, FitFollowsSizeChangesAtTheNextTick)
{
	TXUIImage* pImage = CreateImage(100, 50, {.m_oSizeMode = 0, .m_oSource = m_oTables.String(u"a.tga")});
	ASSERT_NE(pImage, nullptr);
	// The new size equals that of the texture, so the fit should go from half of it to the whole.
	pImage->SetDimensions(200, 100);
	// Until the tick the fit is the old one.
	ExpectTXUIImageUV(pImage->GetUV1(), 0.5f, 0.5f, "before the tick");
	pImage->Tick(1.0f / 60.0f);
	ExpectTXUIImageUV(pImage->GetUV1(), 1.0f, 1.0f, "after the tick");

	// Auto-size: the element takes the texture's size in sixths, and keeps taking it.
	pImage = CreateImage(100, 50, {.m_oSizeMode = 1, .m_oSource = m_oTables.String(u"Small.TGA")});
	ASSERT_NE(pImage, nullptr);
	EXPECT_EQ(pImage->GetWidth(), 64.0f);
	EXPECT_EQ(pImage->GetHeight(), 32.0f);
	ExpectTXUIImageUV(pImage->GetUV0(), 0.0f, 0.0f, "auto-size UV0");
	ExpectTXUIImageUV(pImage->GetUV1(), 1.0f, 1.0f, "auto-size UV1");
	// Repeated ticks must not make the size drift.
	for (int i = 0; i < 3; i++) pImage->Tick(1.0f / 60.0f);
	EXPECT_EQ(pImage->GetWidth(), 64.0f);
	// In auto-size mode a size set from outside lasts just until the next tick.
	pImage->SetDimensions(10, 10);
	pImage->Tick(1.0f / 60.0f);
	EXPECT_EQ(pImage->GetWidth(), 64.0f);
	EXPECT_EQ(pImage->GetHeight(), 32.0f);

	// A half-transparent image draws with half alpha; a zero scale draws nothing.
	pImage = CreateImage(100, 50, {.m_oSource = m_oTables.String(u"a.tga")}, 0.5f);
	ASSERT_NE(pImage, nullptr);
	// The tint is compared through the opacity the element itself reports, so rounding in how it
	// is kept does not matter here.
	EXPECT_EQ(pImage->GetColour(), TXUIImage::MakeTintColour(pImage->GetFlags_Opacity()));
	// Alpha is the top byte. Half of 255 is 127.5, so a difference of 1 is allowed.
	EXPECT_NEAR(float(pImage->GetColour() >> 24), 127.0f, 1.0f);
	// A zero on one axis is enough, as the rectangle then has no area.
	pImage->SetScale(0.0f, 1.0f);
	EXPECT_TRUE(Drawn(pImage).empty());
}

TEST_F(TXUIImageTest, PathsNameTexturesByTheirLowerCasedFileName)
{
	// The name is what follows the last backslash, or the last slash if there is no backslash.
	// Thus "ui\x/a.tga" leaves "x/a.tga", which no texture has, and "UI\Buttons\" leaves nothing.
	// The 300 unit name shows that a very long one also ends at the fallback.
	const struct
	{
		std::u16string m_strPath;
		const char* m_szTexture; // null: the fallback
	} aCases[] = {
	    {u"UI\\Buttons\\A.tga", "a.tga"},
	    {u"a.tga", "a.tga"},
	    {u"ui/buttons/A.TGA", "a.tga"},
	    // Slashes count only where there is no backslash.
	    {u"ui\\x/a.tga", nullptr},
	    {u"UI\\Buttons\\", nullptr},
	    {u"missing.tga", nullptr},
	    // The low byte of each unit: U+0161 is 'a' there.
	    {u"\u0161.tga", "a.tga"},
	    {u"UI\\" + std::u16string(300, u'a'), nullptr},
	};
	for (const auto& rCase : aCases) {
		TTexture* pExpected = rCase.m_szTexture != nullptr ? Texture(rCase.m_szTexture) : Fallback();
		EXPECT_EQ(TXUIImage::FindPathTexture(reinterpret_cast<const TWCHAR*>(rCase.m_strPath.c_str())), pExpected)
		    << rCase.m_strPath.size();
	}
	EXPECT_EQ(TXUIImage::FindPathTexture(nullptr), Fallback());

	// Without a path the material shows the fallback and no fit is made.
	TXUIImage* pImage = CreateImage(100, 50, {.m_oSizeMode = 0});
	ASSERT_NE(pImage, nullptr);
	// The image reports no texture of its own here, although its material has the fallback to
	// show.
	EXPECT_EQ(pImage->GetTexture(), nullptr);
	EXPECT_EQ(pImage->GetMaterial()->GetTexture(), Fallback());
	ExpectTXUIImageUV(pImage->GetUV1(), 0.0f, 0.0f, "no path");
}

TEST_F(TXUIImageTest, ImagePathChangesThroughTheSetterAndTimelines)
{
	// Added before the image is created, so that the loaded resource knows the index in the calls
	// below.
	uint16_t uiSmall = m_oTables.String(u"UI\\small.tga");
	TXUIImage* pImage =
	    CreateImage(100, 50, {.m_oSizeMode = 0, .m_oSource = m_oTables.String(u"a.tga"), .m_oBrushFlags = 9});
	ASSERT_NE(pImage, nullptr);
	EXPECT_EQ(pImage->GetBrushFlags(), 9u);
	// Kept to show that a new path changes the texture inside the same material and does not make
	// another one.
	T2GUIMaterial* pMaterial = pImage->GetMaterial();

	const TWCHAR* wszSmall = m_oResource.GetString(uiSmall);
	pImage->SetImagePath(wszSmall);
	EXPECT_EQ(pImage->GetMaterial(), pMaterial);
	EXPECT_EQ(pMaterial->GetTexture(), Texture("small.tga"));
	// The setter refits at once, without a tick: 100 x 50 over 64 x 32 gives 1.5625 both ways.
	ExpectTXUIImageUV(pImage->GetUV1(), 100.0f / 64.0f, 50.0f / 32.0f, "refit");

	// The same string pointer changes nothing, even once the material shows another texture.
	pMaterial->SetTexture(Fallback());
	pImage->SetImagePath(wszSmall);
	EXPECT_EQ(pMaterial->GetTexture(), Fallback());

	// Keys of the image level step: the first value below 1, the second at 1.
	pImage->ApplyTimelineProp(&m_oResource, 0, XURXUIImageData::Prop_Source, m_oTables.String(u"a.tga"), uiSmall, 0.5f);
	EXPECT_EQ(pImage->GetTexture(), Texture("a.tga"));
	// At 1 the second value is taken and the first, here 0, plays no part.
	pImage->ApplyTimelineProp(&m_oResource, 0, XURXUIImageData::Prop_Source, 0, uiSmall, 1.0f);
	EXPECT_EQ(pImage->GetTexture(), Texture("small.tga"));
	// A key naming no string of the file is passed by.
	pImage->ApplyTimelineProp(&m_oResource, 0, XURXUIImageData::Prop_Source, 5000, 5000, 0.0f);
	EXPECT_EQ(pImage->GetTexture(), Texture("small.tga"));
	pImage->ApplyTimelineProp(&m_oResource, 0, XURXUIImageData::Prop_SizeMode, 4, 4, 0.0f);
	EXPECT_EQ(pImage->GetSizeMode(), 4u);
	// The key refits at once as well: stretching ends at 1, where the fit of mode 0 ended at
	// 1.5625.
	ExpectTXUIImageUV(pImage->GetUV1(), 1.0f, 1.0f, "stretched");
	pImage->ApplyTimelineProp(&m_oResource, 0, XURXUIImageData::Prop_BrushFlags, 1, 2, 1.0f);
	EXPECT_EQ(pImage->GetBrushFlags(), 2u);
	// Object 1 is the element level.
	pImage->ApplyTimelineFloatProp(&m_oResource, 1, XURXUIElementData::Prop_Width, 64.0f, 64.0f, 0.0f);
	EXPECT_EQ(pImage->GetWidth(), 64.0f);
	// The index of Width sent to object 0 must not reach the element level, so the width stays at
	// 64.
	pImage->ApplyTimelineFloatProp(&m_oResource, 0, XURXUIElementData::Prop_Width, 10.0f, 10.0f, 0.0f);
	EXPECT_EQ(pImage->GetWidth(), 64.0f);
}

TEST_F(TXUIImageTest, PresenterShowsTheImageItIsHandedAndKeepsItForNoPath)
{
	// The association fills all 32 bits, so reading it with the two byte width of an image path
	// would show up as a wrong value.
	TXUIImagePresenter* pPresenter =
	    CreatePresenter(100, 50, {.m_oSizeMode = 2, .m_oSource = 0x12345678u, .m_oBrushFlags = 3});
	ASSERT_NE(pPresenter, nullptr);
	EXPECT_EQ(pPresenter->GetDataAssoc(), 0x12345678u);
	EXPECT_EQ(pPresenter->GetBrushFlags(), 3u);
	EXPECT_EQ(pPresenter->GetColour(), 0xFFEBEBEBu);
	// A presenter has no material until it gets its first image, and without one it draws nothing.
	EXPECT_EQ(pPresenter->GetMaterial(), nullptr);
	EXPECT_TRUE(Drawn(pPresenter).empty());
	// Neither null nor an empty path counts as an image, so no material is made for them.
	pPresenter->SetImage(nullptr);
	pPresenter->SetImage(u"");
	EXPECT_EQ(pPresenter->GetMaterial(), nullptr);

	pPresenter->SetImage(u"UI\\Buttons\\A.tga");
	T2GUIMaterial* pMaterial = pPresenter->GetMaterial();
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->GetTexture(), Texture("a.tga"));
	ExpectTXUIImageUV(pPresenter->GetUV0(), 0.25f, 0.25f, "centred UV0");
	ExpectTXUIImageUV(pPresenter->GetUV1(), 0.75f, 0.75f, "centred UV1");
	auto vecDrawn = Drawn(pPresenter);
	ASSERT_EQ(vecDrawn.size(), 1u);
	EXPECT_EQ(vecDrawn[0]->m_pMaterial, pMaterial);
	ExpectTXUIImageUV(vecDrawn[0]->m_avArgs[3], 0.75f, 0.75f, "drawn UV1");

	// Once an image is shown, the same two calls leave it in place; they do not clear it.
	pPresenter->SetImage(nullptr);
	pPresenter->SetImage(u"");
	EXPECT_EQ(pMaterial->GetTexture(), Texture("a.tga"));

	// Another image reuses the material; keys and size changes refit as the image's do.
	pPresenter->SetImage(u"small.tga");
	EXPECT_EQ(pPresenter->GetMaterial(), pMaterial);
	EXPECT_EQ(pMaterial->GetTexture(), Texture("small.tga"));
	// Auto-size takes the 64 x 32 of "small.tga" as soon as the key is applied, without a tick.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUIImagePresenterData::Prop_SizeMode, 1, 1, 0.0f);
	EXPECT_EQ(pPresenter->GetWidth(), 64.0f);
	EXPECT_EQ(pPresenter->GetHeight(), 32.0f);
	// Back to mode 0, since auto-size would undo the resize below at the tick. Then 32 / 64 gives
	// 0.5 and 32 / 32 gives 1.
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUIImagePresenterData::Prop_SizeMode, 0, 0, 0.0f);
	pPresenter->SetDimensions(32, 32);
	pPresenter->Tick(1.0f / 60.0f);
	ExpectTXUIImageUV(pPresenter->GetUV1(), 0.5f, 1.0f, "refit after resize");
	pPresenter->ApplyTimelineProp(&m_oResource, 0, XURXUIImagePresenterData::Prop_Source, 1, 7, 1.0f);
	EXPECT_EQ(pPresenter->GetDataAssoc(), 7u);
}

TEST_F(TXUIImageTest, RecordsAnswerTheirLevelAndRefuseBadValues)
{
	// These records are built without reading a block, as the answers checked first depend on the
	// type and not on values.
	XURXUIImageData oImage;
	XURXUIImagePresenterData oPresenter;
	EXPECT_EQ(oImage.GetClass(), &TGetClass(TXUIImage));
	EXPECT_EQ(oPresenter.GetClass(), &TGetClass(TXUIImagePresenter));
	EXPECT_EQ(oImage.GetTypeInfo()->m_pBaseTypeInfo, &XURXUIElementData::ms_oTypeInfo);
	EXPECT_EQ(oPresenter.GetTypeInfo()->m_pBaseTypeInfo, &XURXUIElementData::ms_oTypeInfo);

	// Property 1 is the source in both types, yet its key takes 2 bytes for the image's string
	// index and 4 for the presenter's number. Width belongs to the base level and so has object 1.
	const struct
	{
		const XURXUIImageLevel* m_pRecord;
		const char* m_szName;
		TUINT32 m_uiObject, m_uiProp, m_uiSize;
	} aNames[] = {
	    {&oImage, "SizeMode", 0, 0, 4},     {&oImage, "ImagePath", 0, 1, 2},         {&oImage, "BrushFlags", 0, 2, 4},
	    {&oPresenter, "SizeMode", 0, 0, 4}, {&oPresenter, "DataAssoc", 0, 1, 4},     {&oPresenter, "BrushFlags", 0, 2, 4},
	    {&oImage, "Width", 1, XURXUIElementData::Prop_Width, 4},
	};
	for (const auto& rName : aNames) {
		// Starts at 99, which no row expects, so a translation that leaves the property unwritten
		// fails.
		TUINT32 uiObject = 0, uiProp = 99;
		EXPECT_TRUE(rName.m_pRecord->TranslateTimelineProp(rName.m_szName, uiObject, uiProp)) << rName.m_szName;
		EXPECT_EQ(uiObject, rName.m_uiObject) << rName.m_szName;
		EXPECT_EQ(uiProp, rName.m_uiProp) << rName.m_szName;
		EXPECT_TRUE(rName.m_pRecord->ValidateTimelineProp(uiObject, uiProp)) << rName.m_szName;
		EXPECT_EQ(rName.m_pRecord->GetTimelinePropSize(uiObject, uiProp), rName.m_uiSize) << rName.m_szName;
		EXPECT_FALSE(rName.m_pRecord->IsColourTimelineProp(uiObject, uiProp)) << rName.m_szName;
		// Width, the one row of object 1, is also the one float; the properties of the own level
		// are whole numbers.
		EXPECT_EQ(rName.m_pRecord->IsFloatTimelineProp(uiObject, uiProp), uiObject == 1) << rName.m_szName;
	}
	TUINT32 uiObject = 0, uiProp = 0;
	// The two types share a layout but not the name of their source.
	EXPECT_FALSE(oPresenter.TranslateTimelineProp("ImagePath", uiObject, uiProp));
	// The own level has properties 0 to 2, so 3 is the first index past it.
	EXPECT_FALSE(oImage.ValidateTimelineProp(0, 3));

	// An image path past the string table and a value cut short are refused with the block.
	EXPECT_EQ(Read(u"XuiImage", 10, 10, Level({.m_oSource = 999}, true)), nullptr);
	VarenFormats::XURLevelSpec oShort = Level({.m_oSizeMode = 1}, true);
	// Bit 4 announces brush flags that were not written. The reader needs eight bytes for mask 5
	// and the level holds four, so both types must refuse the block.
	oShort.m_uiMask |= 4;
	EXPECT_EQ(Read(u"XuiImage", 10, 10, oShort), nullptr);
	EXPECT_EQ(Read(u"XuiImagePresenter", 10, 10, oShort), nullptr);
}

} // namespace
