/*
 * Builds small "texturesections" tables in memory, serves them as the file mem:sections.vrb and
 * checks how the static section manager loads, rejects, looks up and closes them. One group runs
 * without the GUI root, so it sees table handling alone; the other opens the root, a texture
 * manager and a 256 x 128 texture, so sections also get materials and texture coordinates. The
 * manager is static and keeps its table between calls, so both fixtures close it before they take
 * away what it was loaded with. The byte offsets patched by the tests rest on the layout that the
 * image builder writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using VarenFormats::RecordImage;

namespace {

// The source values of one section record, before they are laid out as words and pointers.
struct TextureSectionSpec
{
	std::string m_strName;
	std::string m_strTexture;
	// Left, top, right and bottom in texels, in the order in which the record stores them.
	int32_t m_aiEdges[4];
};

// The first two names differ only in case, so a lookup that ignored case would mix them up; their
// right edges, 74 and 16, tell them apart.
const std::vector<TextureSectionSpec> kTextureSectionSpecs = {
    {"Button", "atlas", {10, 20, 74, 52}},
    {"button", "atlas", {0, 0, 16, 16}},
    {"Frame", "UI\\Frames\\Panel.TGA", {0, 0, 256, 128}},
};

// The "texturesections" symbol: the table, the section array, then the names.
RecordImage MakeTextureSectionImage(const std::vector<TextureSectionSpec>& a_rvecSpecs)
{
	// The table takes 8 bytes, with the array pointer at 0 and the count at 4, so the section
	// array starts at 8. Each record takes 60 bytes: the name pointer at 0, the texture name
	// pointer at 4, the edges from 8 and the material word at 24. Section 1 therefore starts at 68
	// and its material word lies at 92. Tests patch these offsets as plain numbers, so a change of
	// layout here must be carried over to them.
	RecordImage oImage;
	// The array's offset is not known yet, so a null pointer holds the place until it is patched
	// below.
	const uint32_t uiTable = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.AppendWord(uint32_t(a_rvecSpecs.size()));
	oImage.Symbol("texturesections", uiTable);
	const uint32_t uiArray = oImage.Size();
	oImage.PatchPointer(uiTable, uiArray);
	// Remembers where each record's name pointer lies, because the texts are written only after
	// the last record.
	std::vector<uint32_t> vecNameFields;
	for (const TextureSectionSpec& rSpec : a_rvecSpecs) {
		vecNameFields.push_back(oImage.AppendPointer(RecordImage::NULL_TARGET));
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		for (int32_t iEdge : rSpec.m_aiEdges)
			oImage.AppendWord(uint32_t(iEdge));
		// The material word and the last 32 bytes start as zeros; they bring the record from 24 to
		// its full 60 bytes.
		oImage.AppendZeros(4 + 32);
	}
	// The names follow in a second pass so that no text comes between two records and the array
	// keeps its even stride of 60.
	for (size_t i = 0; i < a_rvecSpecs.size(); i++) {
		oImage.PatchPointer(vecNameFields[i], oImage.AppendText(a_rvecSpecs[i].m_strName));
		// The texture name pointer is the word right after the name pointer, hence the 4.
		oImage.PatchPointer(vecNameFields[i] + 4, oImage.AppendText(a_rvecSpecs[i].m_strTexture));
	}
	return oImage;
}

// Fixture for the table tests that run without the GUI root. It swaps the memory functions used
// for loading and leaves the manager closed after each test.
class T2GUITextureSections : public testing::Test
{
protected:
	void SetUp() override
	{
		// Tests count the logged errors, so the count has to start from nothing.
		m_oLog.Clear();
		TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
	}
	void TearDown() override
	{
		// Comes before the memory functions change, so that a table a test left open is released
		// while the arena functions it was loaded with are still set. It does no harm when nothing
		// is open.
		T2GUITextureSectionManager::Close();
		TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
	}

	// Replaces the whole content of the file, so a test can write a new table and open the same
	// path again.
	void Write(const RecordImage& a_rImage) { m_oFiles.System().Bytes("sections.vrb") = a_rImage.ToVRB(); }

	VarenFormatsTest::MemoryFiles m_oFiles;
	VarenTest::LogCapture m_oLog;
};

// Needs no manager or file: the section is filled by hand, and SetTextureSize alone derives the
// coordinates. With a 256 x 128 texture, left is 10 / 256 = 0.0390625, top 20 / 128 = 0.15625,
// right 74 / 256 = 0.2890625 and bottom 52 / 128 = 0.40625.
TEST(T2GUITextureSection, CornerCoordinatesAndSizeFollowTheTexelEdges)
{
	T2GUITextureSection oSection = {};
	oSection.m_iLeft = 10;
	oSection.m_iTop = 20;
	oSection.m_iRight = 74;
	oSection.m_iBottom = 52;
	oSection.SetTextureSize(256.0f, 128.0f);
	// Each array holds two corners as x, y pairs. The top runs from left to right but the bottom
	// from right to left, so the four corners go round the rectangle.
	const TFLOAT afTop[4] = {0.0390625f, 0.15625f, 0.2890625f, 0.15625f};
	const TFLOAT afBottom[4] = {0.2890625f, 0.40625f, 0.0390625f, 0.40625f};
	for (TINT i = 0; i < 4; i++) {
		EXPECT_EQ(oSection.GetUVsTop()[i], afTop[i]) << i;
		EXPECT_EQ(oSection.GetUVsBottom()[i], afBottom[i]) << i;
	}
	// The size stays in texels, 74 - 10 and 52 - 20, and is not divided by the texture size.
	EXPECT_EQ(oSection.GetWidth(), 64.0f);
	EXPECT_EQ(oSection.GetHeight(), 32.0f);
}

TEST_F(T2GUITextureSections, OpenLoadsTheTableAndLooksNamesUpExactly)
{
	// Close and the refresh pass on a manager never opened do nothing.
	T2GUITextureSectionManager::Close();
	T2GUITextureSectionManager::UpdateMaterials();
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("Button"), nullptr);

	Write(MakeTextureSectionImage(kTextureSectionSpecs));
	ASSERT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	EXPECT_TRUE(T2GUITextureSectionManager::IsOpen());
	EXPECT_EQ(T2GUITextureSectionManager::GetNumSections(), 3);

	const T2GUITextureSection* pButton = T2GUITextureSectionManager::GetTextureSection("Button");
	ASSERT_NE(pButton, nullptr);
	EXPECT_STREQ(pButton->GetTextureName(), "atlas");
	EXPECT_EQ(pButton->GetRight(), 74);
	// A separate record must come back here, which shows that the case of a section name counts.
	const T2GUITextureSection* pLower = T2GUITextureSectionManager::GetTextureSection("button");
	ASSERT_NE(pLower, nullptr);
	EXPECT_NE(pLower, pButton);
	EXPECT_EQ(pLower->GetRight(), 16);
	// Neither another case nor a mere beginning of a name is a match.
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("BUTTON"), nullptr);
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("Butto"), nullptr);
	// Without the GUI root no material is made.
	EXPECT_EQ(pButton->GetMaterial(), nullptr);
	EXPECT_TRUE(m_oLog.Errors().empty());

	// A second Open while one is open is refused and keeps the first.
	{
		// Catches the assertion that the refused Open raises, so that the test can check its text.
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
		EXPECT_TRUE(oCapture.Saw("s_pVRB == TNULL"));
	}
	// The same address as before shows that the first table was neither released nor loaded again.
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("Button"), pButton);

	T2GUITextureSectionManager::Close();
	EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("Button"), nullptr);
}

// Covers two ways to fail: a file that cannot be loaded raises an assertion, while a loaded file
// with a bad table logs one error. Both must leave the manager closed.
TEST_F(T2GUITextureSections, AMissingFileOrABadTableIsRefusedWithNothingLoaded)
{
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(T2GUITextureSectionManager::Open("mem:absent.vrb"));
		ASSERT_EQ(oCapture.Reports().size(), 1u);
		EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "T2GUITextureSectionManager::Open: Failed to load vrb");
	}
	EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());

	// Each entry spoils one thing in an otherwise sound image. Offset 4 is the count, 68 the name
	// pointer of section 1 and 12 the texture name pointer of section 0. A count of 100 would need
	// 6000 bytes of records, far more than the image has, and 0x7FFFFFFF times 60 no longer fits
	// 32 bits, so a size worked out in 32 bits would wrap. The last entry points a name at offset
	// 92, where the text would change once a material is stored.
	const struct
	{
		const char* m_szWhat;
		void (*m_fnBreak)(RecordImage& a_rImage);
	} kTextureSectionBadTables[] = {
	    {"no symbol", [](RecordImage& a_rImage) { a_rImage = RecordImage(); a_rImage.AppendWord(0); }},
	    {"negative count", [](RecordImage& a_rImage) { a_rImage.PatchWord(4, 0xFFFFFFFFu); }},
	    {"count past the section", [](RecordImage& a_rImage) { a_rImage.PatchWord(4, 100); }},
	    {"huge count", [](RecordImage& a_rImage) { a_rImage.PatchWord(4, 0x7FFFFFFFu); }},
	    {"null array", [](RecordImage& a_rImage) { a_rImage.PatchPointer(0, RecordImage::NULL_TARGET); }},
	    {"null section name", [](RecordImage& a_rImage) { a_rImage.PatchPointer(8 + 60, RecordImage::NULL_TARGET); }},
	    {"null texture name", [](RecordImage& a_rImage) { a_rImage.PatchPointer(8 + 4, RecordImage::NULL_TARGET); }},
	    // Section 1's material field, which the run time writes.
	    {"a name inside the section array", [](RecordImage& a_rImage) { a_rImage.PatchPointer(8, 8 + 60 + 24); }},
	};
	for (const auto& rCase : kTextureSectionBadTables) {
		SCOPED_TRACE(rCase.m_szWhat);
		// Cleared for each case, so that the single error expected below belongs to this table.
		m_oLog.Clear();
		// Built anew each time, because the break function changes the image in place.
		RecordImage oImage = MakeTextureSectionImage(kTextureSectionSpecs);
		rCase.m_fnBreak(oImage);
		Write(oImage);
		EXPECT_FALSE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
		EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());
		EXPECT_EQ(T2GUITextureSectionManager::GetNumSections(), 0);
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
	}

	// An empty table is a sound one.
	Write(MakeTextureSectionImage({}));
	// The array pointer here targets offset 8, the very end of the image, and the count is 0. Such
	// a table has to pass the range check, and the manager counts as open although it holds no
	// sections.
	EXPECT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	EXPECT_EQ(T2GUITextureSectionManager::GetNumSections(), 0);
}

// CheckTable works on a container that the caller loaded itself, without the manager being open.
// The table it returns lies in that container, so the caller may use it only until the container
// is closed.
TEST_F(T2GUITextureSections, CheckTableAnswersForALoadedContainer)
{
	Write(MakeTextureSectionImage(kTextureSectionSpecs));
	TVRB oVRB;
	ASSERT_EQ(oVRB.Load("mem:sections.vrb", 0), TVRB::ERROR_OK);
	const T2GUITextureSectionTable* pTable = T2GUITextureSectionManager::CheckTable(&oVRB);
	ASSERT_NE(pTable, nullptr);
	EXPECT_EQ(pTable->m_iNumSections, 3);
	EXPECT_STREQ(pTable->m_pSections.Get()[2].GetName(), "Frame");
	// A null container is answered with null.
	EXPECT_EQ(T2GUITextureSectionManager::CheckTable(TNULL), nullptr);
	oVRB.Close();
}

// Without the GUI root no material is made, and closing finds none to destroy.
TEST_F(T2GUITextureSections, TheFilesMaterialWordIsNoMaterialWithoutTheRoot)
{
	RecordImage oImage = MakeTextureSectionImage(kTextureSectionSpecs);
	// Puts a value that is not zero into the material words at 32, 92 and 152. If loading kept it,
	// GetMaterial would return it as a pointer.
	for (uint32_t uiSection = 0; uiSection < 3; uiSection++) oImage.PatchWord(8 + uiSection * 60 + 24, 0x41414141u);
	Write(oImage);
	ASSERT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	for (const TextureSectionSpec& rSpec : kTextureSectionSpecs)
		EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection(rSpec.m_strName.c_str())->GetMaterial(), nullptr);
	// Both calls walk over the sections again; a word left over from the file would be taken for a
	// material here.
	T2GUITextureSectionManager::UpdateMaterials();
	T2GUITextureSectionManager::Close();
	EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());
}

// The sections' textures through the GUI root and the texture manager on the GL device: a
// 256 x 128 texture named "runtime".
class T2GUITextureSectionMaterials : public VarenTest::RenderFixture
{
protected:
	// The render fixture comes first because the texture needs its device. The GUI root and the
	// texture manager must exist before a test calls Open, as Open makes the materials. The two
	// sections name the same texture in different ways, one with a folder and in capitals.
	void SetUp() override
	{
		RenderFixture::SetUp();
		TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
		T2GUI::Open(TNULL);
		MakeTextureManager();
		m_oFiles.System().Bytes("sections.vrb") =
		    MakeTextureSectionImage({{"Atlas", "UI\\RUNTIME", {10, 20, 74, 52}}, {"Other", "runtime", {0, 0, 64, 64}}})
		        .ToVRB();
	}
	void TearDown() override
	{
		// The sections go first, while the GUI root and the textures that their materials use
		// still exist; the rest is taken down in the reverse order of SetUp.
		T2GUITextureSectionManager::Close();
		DestroyTextureManager();
		T2GUI::Close();
		TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
		RenderFixture::TearDown();
	}

	// Can be called again after DestroyTextureManager, which lets a test take the textures away
	// and bring them back.
	void MakeTextureManager()
	{
		// Makes a manager only if there is none, and m_pTextures then stays null, so an existing
		// manager is never deleted by this fixture.
		if (TTextureManager::GetSingleton() == nullptr) m_pTextures = new TTextureManager();
		TTextureInfo oInfo = {256, 128, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pTexture = TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
	}
	void DestroyTextureManager()
	{
		// The texture has to be returned while its manager is alive. The pointers are cleared
		// afterwards, so the second call from TearDown finds nothing to do.
		if (m_pTexture != nullptr) TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pTexture);
		m_pTexture = nullptr;
		delete m_pTextures;
		m_pTextures = nullptr;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	TTextureManager* m_pTextures = nullptr;
	TTexture* m_pTexture = nullptr;
};

TEST_F(T2GUITextureSectionMaterials, OpenGivesEachSectionAMaterialAndCoordinatesOfItsTexture)
{
	ASSERT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	T2GUITextureSection* pAtlas = T2GUITextureSectionManager::GetTextureSection("Atlas");
	ASSERT_NE(pAtlas, nullptr);
	ASSERT_NE(pAtlas->GetMaterial(), nullptr);
	// Folder and case of the texture name do not matter.
	EXPECT_EQ(pAtlas->GetMaterial()->GetTexture(), m_pTexture);
	EXPECT_EQ(pAtlas->GetUVsTop()[0], 0.0390625f);
	EXPECT_EQ(pAtlas->GetUVsTop()[1], 0.15625f);
	EXPECT_EQ(pAtlas->GetUVsBottom()[0], 0.2890625f);
	EXPECT_EQ(pAtlas->GetUVsBottom()[1], 0.40625f);
	T2GUITextureSection* pOther = T2GUITextureSectionManager::GetTextureSection("Other");
	ASSERT_NE(pOther, nullptr);
	// Two sections on one texture still get a material each.
	EXPECT_NE(pOther->GetMaterial(), pAtlas->GetMaterial());
	// 64 / 128, the bottom edge over the texture's height.
	EXPECT_EQ(pOther->GetUVsBottom()[1], 0.5f);

	// A refresh keeps materials whose texture is still found.
	T2GUIMaterial* pMaterial = pAtlas->GetMaterial();
	T2GUITextureSectionManager::UpdateMaterials();
	EXPECT_EQ(pAtlas->GetMaterial(), pMaterial);
}

// The section pointer stays valid throughout, since UpdateMaterials changes the materials inside
// the loaded table and does not load it again.
TEST_F(T2GUITextureSectionMaterials, UpdateMaterialsDropsMaterialsWhoseTextureIsGoneAndRemakesThem)
{
	ASSERT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	T2GUITextureSection* pAtlas = T2GUITextureSectionManager::GetTextureSection("Atlas");
	ASSERT_NE(pAtlas, nullptr);
	ASSERT_NE(pAtlas->GetMaterial(), nullptr);

	// Without a texture manager no texture is found.
	DestroyTextureManager();
	T2GUITextureSectionManager::UpdateMaterials();
	EXPECT_EQ(pAtlas->GetMaterial(), nullptr);
	EXPECT_EQ(T2GUITextureSectionManager::GetTextureSection("Other")->GetMaterial(), nullptr);

	// Back, with the texture at a new size: a new material and new coordinates.
	MakeTextureManager();
	// Only the width is halved, so the left edge moves from 10 / 256 to 10 / 128. UpdateMaterials
	// has to read the size again to notice.
	m_pTexture->GetInfo()->m_uiWidth = 128;
	T2GUITextureSectionManager::UpdateMaterials();
	ASSERT_NE(pAtlas->GetMaterial(), nullptr);
	EXPECT_EQ(pAtlas->GetMaterial()->GetTexture(), m_pTexture);
	EXPECT_EQ(pAtlas->GetUVsTop()[0], 10.0f / 128.0f);

	// Close destroys them; a manager opened again starts without.
	T2GUITextureSectionManager::Close();
	EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());
}

// The material word of a section is the run time's: what the file holds there is no material,
// and each section gets its own. A texture the manager does not hold is reported once.
TEST_F(T2GUITextureSectionMaterials, TheFilesMaterialWordIsClearedOnLoad)
{
	RecordImage oImage = MakeTextureSectionImage({{"Atlas", "UI\\RUNTIME", {10, 20, 74, 52}}, {"Gone", "absent", {0, 0, 8, 8}}});
	for (uint32_t uiSection = 0; uiSection < 2; uiSection++) oImage.PatchWord(8 + uiSection * 60 + 24, 0x41414141u);
	m_oFiles.System().Bytes("sections.vrb") = oImage.ToVRB();
	// Set up before Open so that it also sees the warnings raised during loading.
	VarenTest::LogCapture oLog;
	ASSERT_TRUE(T2GUITextureSectionManager::Open("mem:sections.vrb"));
	T2GUITextureSection* pAtlas = T2GUITextureSectionManager::GetTextureSection("Atlas");
	T2GUITextureSection* pGone = T2GUITextureSectionManager::GetTextureSection("Gone");
	ASSERT_NE(pAtlas, nullptr);
	ASSERT_NE(pGone, nullptr);
	ASSERT_NE(pAtlas->GetMaterial(), nullptr);
	EXPECT_EQ(pAtlas->GetMaterial()->GetTexture(), m_pTexture);
	EXPECT_EQ(pAtlas->GetUVsTop()[0], 0.0390625f);
	ASSERT_NE(pGone->GetMaterial(), nullptr);
	// A missing texture does not leave the section without a material; it gets one that shows the
	// manager's invalid texture.
	EXPECT_EQ(pGone->GetMaterial()->GetTexture(), TTextureManager::GetSingleton()->GetInvalidTexture());

	// A second pass meets the same missing texture. The whole list of warnings is compared, so a
	// repeated message would fail the test.
	T2GUITextureSectionManager::UpdateMaterials();
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{
	                               "T2GUITextureSectionManager: texture 'absent' not found; the invalid texture stands in"});
	T2GUITextureSectionManager::Close();
	EXPECT_FALSE(T2GUITextureSectionManager::IsOpen());
}

} // namespace
