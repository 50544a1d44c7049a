#include <stb/stb_image_write.h>

#include "engine/File/TAssetInit.h"
#include "tests/engine/Platform/DX11/TextureTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::TAssetInit;
using Varen::TTexture;
using Varen::TTextureInfo;
using Varen::TVRB;
using VarenTest::MakeDDS;
using VarenTest::MakeSolidDDS;
using VarenTest::RecordBuilder;

constexpr uint32_t TEXTURE_RED = 0xFF0000FF;
constexpr uint32_t TEXTURE_GREEN = 0xFF00FF00;
constexpr uint32_t TEXTURE_BLUE = 0xFFFF0000;

std::vector<uint8_t> MakeTGA(uint32_t a_uiColour)
{
	const uint32_t aPixels[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
	std::vector<uint8_t> vecFile;
	stbi_write_tga_to_func(
		[](void* a_pContext, void* a_pData, int a_iSize) {
			auto* pFile = static_cast<std::vector<uint8_t>*>(a_pContext);
			pFile->insert(pFile->end(), static_cast<uint8_t*>(a_pData), static_cast<uint8_t*>(a_pData) + a_iSize);
		},
		&vecFile, 2, 2, 4, aPixels);
	return vecFile;
}

class Texture : public VarenTest::TextureFixture
{
};

TEST_F(Texture, ContainerTexturesJoinTheManagerAndLeaveItOnDeinit)
{
	// One BC1 block: colour 0 pure blue (565), every texel index 0.
	const uint8_t aBlock[8] = {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};
	RecordBuilder oBuilder;
	oBuilder.Texture("rgba", MakeSolidDDS(TEXTURE_RED));
	oBuilder.Texture("bc1", MakeDDS(4, 4, true, aBlock, sizeof(aBlock)), 4, 4, 71);
	oBuilder.Texture("junk", std::vector<uint8_t>(16, 0xAB));
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);

	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	EXPECT_EQ(oCapture.Count(), 1u) << "only the record no loader accepts is reported";

	TTexture* pRGBA = Record<TTexture>(pVRB, "ttex_rgba");
	TTexture* pBC1 = Record<TTexture>(pVRB, "ttex_bc1");
	TTexture* pJunk = Record<TTexture>(pVRB, "ttex_junk");
	EXPECT_EQ(m_pTextures->FindTexture("rgba"), pRGBA);
	EXPECT_EQ(m_pTextures->FindTexture("bc1"), pBC1);
	EXPECT_EQ(m_pTextures->FindTexture("junk"), m_pTextures->GetInvalidTexture());
	EXPECT_EQ(pJunk->GetView(), nullptr);

	EXPECT_EQ(FirstTexel(pRGBA), TEXTURE_RED);
	EXPECT_EQ(ReadLevel(pBC1->GetView(), 0), std::vector<TUINT8>(aBlock, aBlock + 8));
	EXPECT_EQ(pRGBA->GetSamplerId(), TTexture::SAMPLER_ANISO_WRAP);

	// Newest first, the invalid texture last.
	EXPECT_EQ(m_pTextures->GetHead(), pBC1);
	EXPECT_EQ(pBC1->GetNext(), pRGBA);
	EXPECT_EQ(pRGBA->GetNext(), m_pTextures->GetInvalidTexture());

	TAssetInit::DeinitAssets(pVRB);
	EXPECT_EQ(m_pTextures->FindTexture("rgba"), m_pTextures->GetInvalidTexture());
	EXPECT_EQ(m_pTextures->GetHead(), m_pTextures->GetInvalidTexture());
	EXPECT_EQ(m_pTextures->GetInvalidTexture()->GetNext(), nullptr);
	EXPECT_EQ(m_pTextures->GetInvalidTexture()->GetPrev(), nullptr);
	EXPECT_EQ(pRGBA->GetView(), nullptr);
	EXPECT_EQ(pRGBA->GetNext(), nullptr);
}

TEST_F(Texture, OverrideFileReplacesTheEmbeddedImage)
{
	struct Case
	{
		const char* m_szName;
		const char* m_szOverride;
		std::vector<uint8_t> m_vecOverride;
		uint32_t m_uiExpected;
	};
	const Case aCases[] = {
		// The folder part of the name plays no role.
		{"levels/ovr.tga", "ovr.tga", MakeTGA(TEXTURE_GREEN), TEXTURE_GREEN},
		// Only ".tga" in lower case goes to the TGA decoder; "TGA" goes to the DDS loader.
		{"caps.TGA", "caps.TGA", MakeSolidDDS(TEXTURE_BLUE), TEXTURE_BLUE},
		// A file the decoder does not accept falls back to the embedded image silently.
		{"notga.tga", "notga.tga", MakeSolidDDS(TEXTURE_BLUE), TEXTURE_RED},
		{"plain.dds", "plain.dds", MakeSolidDDS(TEXTURE_BLUE), TEXTURE_BLUE},
		{"none.dds", nullptr, {}, TEXTURE_RED},
	};

	RecordBuilder oBuilder;
	for (const Case& rCase : aCases)
	{
		oBuilder.Texture(rCase.m_szName, MakeSolidDDS(TEXTURE_RED));
		if (rCase.m_szOverride != nullptr) WriteOverride(rCase.m_szOverride, rCase.m_vecOverride);
	}
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	EXPECT_EQ(oCapture.Count(), 0u);

	for (const Case& rCase : aCases)
	{
		std::string strLower(rCase.m_szName);
		for (char& c : strLower)
			c = char(tolower(c));
		TTexture* pTexture = Record<TTexture>(pVRB, (std::string("ttex_") + rCase.m_szName).c_str());
		ASSERT_NE(pTexture, nullptr) << rCase.m_szName;
		ASSERT_NE(pTexture->GetView(), nullptr) << rCase.m_szName;
		EXPECT_EQ(FirstTexel(pTexture), rCase.m_uiExpected) << rCase.m_szName;
	}
}

TEST_F(Texture, RecordsPointingOutsideTheContainerAreRefused)
{
	// Each case patches one word of the "bad" record: its image size, or its description
	// pointer (an offset in the section before relocation).
	enum Patch
	{
		IMAGE_SIZE,
		DESCRIPTION_AT_END,
		DESCRIPTION_MISALIGNED,
	};
	for (Patch ePatch : {IMAGE_SIZE, DESCRIPTION_AT_END, DESCRIPTION_MISALIGNED})
	{
		const std::vector<uint8_t> vecImage = MakeSolidDDS(TEXTURE_RED);
		RecordBuilder oBuilder;
		const uint32_t uiBad = oBuilder.Texture("bad", vecImage);
		oBuilder.Texture("fine", vecImage);
		if (ePatch == IMAGE_SIZE) oBuilder.Patch(uiBad + 12, 0x100000);
		if (ePatch == DESCRIPTION_AT_END) oBuilder.Patch(uiBad + 8, oBuilder.Size() - 4);
		if (ePatch == DESCRIPTION_MISALIGNED) oBuilder.Patch(uiBad + 8, uiBad + 48 + 5);
		TVRB* pVRB = Load(oBuilder);
		ASSERT_NE(pVRB, nullptr) << ePatch;

		VarenTest::AssertCapture oCapture;
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		EXPECT_TRUE(oCapture.Saw("texture record points outside its container")) << ePatch;
		EXPECT_EQ(m_pTextures->FindTexture("bad"), m_pTextures->GetInvalidTexture()) << ePatch;
		EXPECT_EQ(FirstTexel(m_pTextures->FindTexture("fine")), TEXTURE_RED) << ePatch;
		TAssetInit::DeinitAssets(pVRB);
		EXPECT_EQ(m_pTextures->GetHead(), m_pTextures->GetInvalidTexture()) << ePatch;
	}
}

TEST_F(Texture, ARecordCutByTheSectionsEndIsRefusedBeforeItsFieldsAreRead)
{
	RecordBuilder oBuilder;
	oBuilder.Texture("fine", MakeSolidDDS(TEXTURE_RED));
	// The last eight bytes: the image size and data words lie past the section.
	oBuilder.Symbol("ttex_tail", oBuilder.Size() - 8);
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);

	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	EXPECT_TRUE(oCapture.Saw("texture record points outside its container"));
	EXPECT_EQ(FirstTexel(m_pTextures->FindTexture("fine")), TEXTURE_RED);
	TAssetInit::DeinitAssets(pVRB);
}

// A record's run-time fields (links, view) must not lie on another record or on what the list
// reads (names): a description laid on another texture record once left a cleared record
// linked after removal, and the next lookup by name crashed.
TEST_F(Texture, OverlappingRecordsAreRefusedAndRemovalKeepsTheListWhole)
{
	enum Overlap
	{
		DESCRIPTION_ON_NEXT_RECORD,
		DESCRIPTION_ON_OWN_RECORD,
		DESCRIPTION_ON_EARLIER_RECORD,
		RECORD_TWICE,
		NAME_ON_EARLIER_RECORD,
		NAME_ON_OWN_DESCRIPTION,
	};
	for (Overlap eOverlap : {DESCRIPTION_ON_NEXT_RECORD, DESCRIPTION_ON_OWN_RECORD, DESCRIPTION_ON_EARLIER_RECORD,
	                         RECORD_TWICE, NAME_ON_EARLIER_RECORD, NAME_ON_OWN_DESCRIPTION})
	{
		RecordBuilder oBuilder;
		const uint32_t uiFirst = oBuilder.Texture("first", MakeSolidDDS(TEXTURE_RED));
		const uint32_t uiSecond = oBuilder.Texture("second", MakeSolidDDS(TEXTURE_GREEN));
		switch (eOverlap)
		{
			case DESCRIPTION_ON_NEXT_RECORD: oBuilder.Patch(uiFirst + 8, uiSecond); break;
			case DESCRIPTION_ON_OWN_RECORD: oBuilder.Patch(uiSecond + 8, uiSecond + 4); break;
			case DESCRIPTION_ON_EARLIER_RECORD: oBuilder.Patch(uiSecond + 8, uiFirst + 24); break;
			case RECORD_TWICE: oBuilder.Symbol("ttex_again", uiFirst); break;
			// The name would change as the earlier record's links do.
			case NAME_ON_EARLIER_RECORD: oBuilder.Patch(uiSecond + 4, uiFirst + 20); break;
			case NAME_ON_OWN_DESCRIPTION:
				oBuilder.Patch(uiSecond + 4, oBuilder.Size() - 4);
				oBuilder.Patch(uiSecond + 8, oBuilder.Size() - 24);
				break;
		}
		TVRB* pVRB = Load(oBuilder);
		ASSERT_NE(pVRB, nullptr) << eOverlap;
		{
			VarenTest::AssertCapture oCapture;
			TAssetInit::InitAssets(pVRB, TTRUE, 0);
			EXPECT_TRUE(oCapture.Saw("texture record overlaps another record")) << eOverlap;
		}
		TAssetInit::DeinitAssets(pVRB);
		EXPECT_EQ(m_pTextures->GetHead(), m_pTextures->GetInvalidTexture()) << eOverlap;
		EXPECT_EQ(m_pTextures->GetInvalidTexture()->GetNext(), nullptr) << eOverlap;
		EXPECT_EQ(m_pTextures->GetInvalidTexture()->GetPrev(), nullptr) << eOverlap;

		// The next container's records are found through the whole list.
		RecordBuilder oNext;
		oNext.Texture("third", MakeSolidDDS(TEXTURE_BLUE));
		oNext.Material("tmat_next", "next", {"third", "first"}, {});
		TVRB* pNext = Load(oNext);
		ASSERT_NE(pNext, nullptr) << eOverlap;
		TAssetInit::InitAssets(pNext, TTRUE, 0);
		const Varen::TMaterialRecord* pMaterial = Record<Varen::TMaterialRecord>(pNext, "tmat_next");
		EXPECT_EQ(pMaterial->GetTexture(0), m_pTextures->FindTexture("third")) << eOverlap;
		EXPECT_EQ(pMaterial->GetTexture(1), m_pTextures->GetInvalidTexture()) << eOverlap;
		TAssetInit::DeinitAssets(pNext);
	}
}

// Found by fuzzing: a texture record in a section freed after initialisation stayed in the list
// over freed memory, as nothing could deinitialise it.
TEST_F(Texture, RecordsInASectionFreedAfterInitialisationStayOutOfTheList)
{
	RecordBuilder oBuilder(TVRB::SECFLAG_FREEAFTERINIT);
	oBuilder.Texture("gone", MakeSolidDDS(TEXTURE_RED));
	oBuilder.Material("tmat_gone", "gone", {"gone"}, {});
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	EXPECT_EQ(pVRB->GetSection(0), nullptr);
	EXPECT_EQ(m_pTextures->GetHead(), m_pTextures->GetInvalidTexture());
	EXPECT_EQ(m_pMaterials->FindMaterial("gone"), nullptr);
	// Their records are gone with the section: the deinitialisation reports them and skips them.
	Unload(pVRB);
	EXPECT_TRUE(oCapture.Saw("pRecord != TNULL"));
}

TEST_F(Texture, SamplerFollowsAddressModesAndFilter)
{
	struct Case
	{
		TUINT32 m_uiU, m_uiV, m_uiFilter;
		TUINT32 m_uiSampler;
		bool m_bReported;
		TUINT32 m_uiFinalU, m_uiFinalV, m_uiFinalFilter;
	};
	const Case aCases[] = {
		{3, 3, 0, 0, false, 3, 3, 0},     {3, 3, 5, 1, false, 3, 3, 5},     {3, 3, 21, 1, false, 3, 3, 21},
		{3, 3, 20, 5, false, 3, 3, 20},   {1, 1, 0, 2, false, 1, 1, 0},     {1, 1, 21, 3, false, 1, 1, 21},
		{1, 1, 20, 6, false, 1, 1, 20},   {3, 1, 0, 9, false, 3, 1, 0},     {3, 1, 21, 10, false, 3, 1, 21},
		{3, 1, 20, 11, false, 3, 1, 20},
		// No sampler for the combination: reported, sampler unchanged (7 from the start).
		{1, 1, 5, 7, true, 1, 1, 5},      {3, 1, 5, 7, true, 3, 1, 5},      {3, 3, 2, 7, true, 3, 3, 2},
		// Unsupported pair: clamp modes, trilinear filter, the wrapping anisotropic sampler.
		{1, 3, 20, 3, true, 3, 3, 21},    {2, 2, 0, 3, true, 3, 3, 21},
	};
	for (const Case& rCase : aCases)
	{
		TTexture oTexture = {};
		oTexture.m_uiSamplerId = 7;
		oTexture.m_eFilter = rCase.m_uiFilter;
		VarenTest::AssertCapture oCapture;
		oTexture.SetWrap(rCase.m_uiU, rCase.m_uiV);
		const std::string strCase = std::to_string(rCase.m_uiU) + "," + std::to_string(rCase.m_uiV) + " filter " +
		                            std::to_string(rCase.m_uiFilter);
		EXPECT_EQ(oTexture.GetSamplerId(), rCase.m_uiSampler) << strCase;
		EXPECT_EQ(oCapture.Count() > 0, rCase.m_bReported) << strCase;
		EXPECT_EQ(oTexture.GetAddressU(), rCase.m_uiFinalU) << strCase;
		EXPECT_EQ(oTexture.GetAddressV(), rCase.m_uiFinalV) << strCase;
		EXPECT_EQ(oTexture.GetFilter(), rCase.m_uiFinalFilter) << strCase;
	}
}

TEST_F(Texture, ManagerOwnsWhiteAndInvalidTextures)
{
	TTexture* pWhite = m_pTextures->GetWhiteTexture();
	TTexture* pInvalid = m_pTextures->GetInvalidTexture();
	EXPECT_STREQ(pWhite->GetName(), "white");
	EXPECT_STREQ(pInvalid->GetName(), "invalid");
	EXPECT_EQ(pWhite->GetWidth(), 8u);
	EXPECT_EQ(pInvalid->GetWidth(), 128u);

	const std::vector<TUINT8> vecWhite = ReadLevel(pWhite->GetView(), 0);
	EXPECT_EQ(vecWhite, std::vector<TUINT8>(8 * 8 * 4, 255));
	const std::vector<TUINT8> vecInvalid = ReadLevel(pInvalid->GetView(), 0);
	ASSERT_EQ(vecInvalid.size(), 128u * 128u * 4u);
	// Pixel 0 lies in a black square; pixel 16 of row 0 (byte 64) in a noise square.
	EXPECT_EQ(std::vector<TUINT8>(vecInvalid.begin(), vecInvalid.begin() + 4), (std::vector<TUINT8>{0, 0, 0, 255}));

	// The white texture is in no list: its name finds the invalid texture.
	EXPECT_EQ(m_pTextures->FindTexture("white"), pInvalid);
	EXPECT_EQ(m_pTextures->FindTexture("invalid"), pInvalid);
	EXPECT_EQ(m_pTextures->FindTexture("nothing"), pInvalid);
	EXPECT_TRUE(pInvalid->HasAlpha());
}

// A name the manager does not hold is named once in the log, with the class that asked (this
// file's); a probe (null requester) and a name found are not. The invalid texture that stands in
// for every missing name keeps its sampler settings whatever a caller sets on it.
TEST_F(Texture, AMissingNameIsNamedOnceAndItsStandInKeepsItsSampler)
{
	TTexture* pInvalid = m_pTextures->GetInvalidTexture();
	const TUINT32 uiU = pInvalid->GetAddressU(), uiV = pInvalid->GetAddressV();
	const TUINT32 uiFilter = pInvalid->GetFilter(), uiSampler = pInvalid->GetSamplerId();
	const struct
	{
		const char* m_szName;
		const char* m_szRequester;
		const char* m_szWarning;
	} aCases[] = {
	    {"spheremap_windows.tga", __FILE__, "TTextureTest: texture 'spheremap_windows.tga' not found; the invalid texture stands in"},
	    {"spheremap_windows.tga", "game/Terrain2/ACellBucket.cpp", nullptr},
	    {"absent.tga", nullptr, nullptr},
	    {"absent.tga", "ACellBucket", "ACellBucket: texture 'absent.tga' not found; the invalid texture stands in"},
	    {"invalid", __FILE__, nullptr},
	};
	for (const auto& rCase : aCases) {
		VarenTest::LogCapture oLog;
		TTexture* pFound = m_pTextures->FindTexture(rCase.m_szName, rCase.m_szRequester);
		EXPECT_EQ(pFound, pInvalid) << rCase.m_szName;
		pFound->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);
		pFound->SetFilter(TTexture::FILTER_LINEAR);
		const std::vector<std::string> vecExpected =
		    rCase.m_szWarning != nullptr ? std::vector<std::string>{rCase.m_szWarning} : std::vector<std::string>{};
		EXPECT_EQ(oLog.Warnings(), vecExpected) << rCase.m_szName;
	}
	// The default requester is the caller's file.
	VarenTest::LogCapture oLog;
	EXPECT_EQ(m_pTextures->FindTexture("water_noise.tga"), pInvalid);
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"TTextureTest: texture 'water_noise.tga' not found; the invalid texture stands in"});
	EXPECT_EQ(pInvalid->GetAddressU(), uiU);
	EXPECT_EQ(pInvalid->GetAddressV(), uiV);
	EXPECT_EQ(pInvalid->GetFilter(), uiFilter);
	EXPECT_EQ(pInvalid->GetSamplerId(), uiSampler);
}

TEST_F(Texture, RuntimeTexturesAndListMembership)
{
	TTextureInfo oInfo = {};
	oInfo.m_uiWidth = 4;
	oInfo.m_uiHeight = 2;
	oInfo.m_eFormat = 71;
	TTexture* pFirst = m_pTextures->CreateRuntimeTexture(oInfo);
	TTexture* pSecond = m_pTextures->CreateRuntimeTexture(oInfo);
	EXPECT_STREQ(pFirst->GetName(), "runtime");
	EXPECT_EQ(pFirst->GetWidth(), 4u);
	EXPECT_FALSE(pFirst->HasAlpha());
	EXPECT_EQ(pFirst->GetSamplerId(), TTexture::SAMPLER_ANISO_WRAP);
	EXPECT_EQ(m_pTextures->GetHead(), pSecond);

	// A texture outside the list (here the white one) must not move the head when removed.
	m_pTextures->RemoveTexture(m_pTextures->GetWhiteTexture());
	EXPECT_EQ(m_pTextures->GetHead(), pSecond);

	m_pTextures->DestroyRuntimeTexture(pSecond);
	EXPECT_EQ(m_pTextures->GetHead(), pFirst);
	EXPECT_EQ(pFirst->GetPrev(), nullptr);
	m_pTextures->DestroyRuntimeTexture(pFirst);
	EXPECT_EQ(m_pTextures->GetHead(), m_pTextures->GetInvalidTexture());
}

} // namespace
