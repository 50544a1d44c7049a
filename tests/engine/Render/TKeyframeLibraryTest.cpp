/*
 * Exercises keyframe libraries from their memory layout up to loading them from disk. A library
 * carries its key arrays behind itself, an instance reads a window of those keys and holds a
 * reference meanwhile, and the manager finds libraries by name without regard to case. Container
 * tests build tkey records with AddRecord, load them into an arena and run the asset init and
 * deinit passes, for which the manager has to exist first. The file tests go through LoadLibrary
 * and compare the arena's live count to see that memory is returned.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/VSFBuilder.h"

using namespace Varen;
using VarenFormats::VRBBuilder;

namespace {

// The keys share the library's memory block, so a smart pointer has to release it through Delete
// and not with a plain delete. Delete reports a reference count other than 0, so instances should
// be unbound before the pointer goes.
struct LibraryDeleter
{
	void operator()(TKeyframeLibrary* a_pLibrary) const { a_pLibrary->Delete(); }
};

using LibraryPtr = std::unique_ptr<TKeyframeLibrary, LibraryDeleter>;

// Puts each key's index into its x, so that a value read through a window tells which library key
// it came from. The arrays are addressed as bytes, hence the explicit stride. Scale keys are left
// as they are.
void FillQKeys(TKeyframeLibrary* a_pLibrary)
{
	for (TINT i = 0; i < a_pLibrary->GetQKeyCount(); i++)
	{
		const TQuaternion qKey(TFLOAT(i), 0.0f, 0.0f, 1.0f);
		memcpy(a_pLibrary->GetQKeys() + i * TKeyframeLibrary::QKEY_SIZE, &qKey, TKeyframeLibrary::QKEY_SIZE);
	}
	for (TINT i = 0; i < a_pLibrary->GetTKeyCount(); i++)
	{
		const TVector3 vKey(TFLOAT(i), 1.0f, 2.0f);
		memcpy(a_pLibrary->GetTKeys() + i * TKeyframeLibrary::TKEY_SIZE, &vKey, TKeyframeLibrary::TKEY_SIZE);
	}
}

TEST(KeyframeLibrary, CreateLaysTheKeyArraysOutAfterTheLibrary)
{
	TKeyframeLibrary* pLibrary = TKeyframeLibrary::Create("lib", 2, 3, 4, TVector3(1.0f, 2.0f, 3.0f));
	ASSERT_NE(pLibrary, nullptr);
	const TUINT8* pStart = reinterpret_cast<const TUINT8*>(pLibrary);
	// The order is translations, rotations, scales: 2 translation keys of 12 bytes take 24, then 3
	// quaternions of 16 bytes take 48.
	EXPECT_EQ(pLibrary->GetTKeys() - pStart, TINTPTR(sizeof(TKeyframeLibrary)));
	EXPECT_EQ(pLibrary->GetQKeys() - pStart, TINTPTR(sizeof(TKeyframeLibrary) + 24));
	EXPECT_EQ(pLibrary->GetSKeys() - pStart, TINTPTR(sizeof(TKeyframeLibrary) + 24 + 48));
	EXPECT_EQ(pLibrary->GetRefCount(), 0);
	EXPECT_STREQ(pLibrary->GetName(), "lib");
	// Libraries are referenced from 4-byte record fields.
	EXPECT_TRUE(TPtr32<void>::Fits(pLibrary));
	pLibrary->Delete();

	EXPECT_EQ(TKeyframeLibrary::Create("bad", -1, 0, 0, TVector3(0.0f, 0.0f, 0.0f)), nullptr);
}

TEST(KeyframeLibraryInstance, BindsWindowsAndCountsReferences)
{
	LibraryPtr pLibrary(TKeyframeLibrary::Create("lib", 4, 5, 0, TVector3(0, 0, 0)));
	FillQKeys(pLibrary.get());
	TKeyframeLibraryInstance oInstance;

	EXPECT_EQ(oInstance.CreateFromLibrary(pLibrary.get()), nullptr);
	EXPECT_EQ(oInstance.GetQKeyCount(), 5);
	EXPECT_EQ(oInstance.GetQKey(0).x, 0.0f);
	// Binding again to the same library keeps one reference.
	EXPECT_EQ(oInstance.Create(pLibrary.get(), 2, 3, 0, 1, 2, 0), pLibrary.get());
	EXPECT_EQ(pLibrary->GetRefCount(), 1);
	// Create takes three counts and then three offsets, both in the order translation, rotation,
	// scale. Here the rotation window is 3 keys from key 2, so its key 0 is library key 2 and its
	// key 2 is library key 4; the translation window starts at key 1.
	EXPECT_EQ(oInstance.GetQKey(0).x, 2.0f);
	EXPECT_EQ(oInstance.GetQKey(2).x, 4.0f);
	EXPECT_EQ(oInstance.GetTKey(1).x, 2.0f);

	// Null unbinds and hands back the previous library.
	EXPECT_EQ(oInstance.Create(nullptr, 0, 0, 0, 0, 0, 0), pLibrary.get());
	EXPECT_EQ(oInstance.GetLibrary(), nullptr);
	EXPECT_EQ(pLibrary->GetRefCount(), 0);
}

TEST(KeyframeLibraryInstance, OutOfRangeWindowsAndKeysAreReportedAndContained)
{
	LibraryPtr pLibrary(TKeyframeLibrary::Create("lib", 1, 3, 0, TVector3(0, 0, 0)));
	FillQKeys(pLibrary.get());
	TKeyframeLibraryInstance oInstance;
	{
		VarenTest::AssertCapture oCapture;
		// Two rotation keys from offset 2 would need keys 2 and 3, but the library ends at 2. The
		// bind is refused with a single report and takes no reference.
		oInstance.Create(pLibrary.get(), 0, 2, 0, 0, 2, 0);
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_EQ(oInstance.GetLibrary(), nullptr);
		EXPECT_EQ(pLibrary->GetRefCount(), 0);
	}
	// The same count from offset 1 covers keys 1 and 2 and fits.
	oInstance.Create(pLibrary.get(), 0, 2, 0, 0, 1, 0);
	{
		VarenTest::AssertCapture oCapture;
		// Clamped to the window's last key, library key 2.
		EXPECT_EQ(oInstance.GetQKey(7).x, 2.0f);
		EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iQKeyCount"));
		// An empty window gives zero.
		EXPECT_EQ(oInstance.GetTKey(0).x, 0.0f);
		EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iTKeyCount"));
	}
	{
		VarenTest::AssertCapture oCapture;
		// As if an instance were still bound: reported, deleted anyway.
		TKeyframeLibrary* pOther = TKeyframeLibrary::Create("other", 0, 1, 0, TVector3(0, 0, 0));
		pOther->IncRefCount();
		pOther->Delete();
		EXPECT_TRUE(oCapture.Saw("0 == m_iReferenceCount"));
	}
	// The instance lets go before pLibrary's deleter runs, since deleting a library that is still
	// referenced raises a report.
	oInstance.Destroy();
}

// A "tkey" record in a section, with its name and keys behind it.
uint32_t AddRecord(VRBBuilder& a_rBuilder, int a_iSection, const char* a_szName, int32_t a_iQKeyCount)
{
	// Pads the section to a multiple of 4 before the record. Appending 0 bytes returns the current
	// offset n: n = 10 adds 2 bytes, and n = 12 adds none because of the outer % 4.
	a_rBuilder.AppendZeros(a_iSection, (4 - a_rBuilder.AppendZeros(a_iSection, 0) % 4) % 4);
	const uint32_t uiRecord = a_rBuilder.AppendZeros(a_iSection, sizeof(TKeyframeLibraryRecord));
	a_rBuilder.Pointer(a_iSection, uiRecord, a_iSection, a_rBuilder.Append(a_iSection, a_szName, strlen(a_szName) + 1));
	a_rBuilder.PatchWord(a_iSection, uiRecord + offsetof(TKeyframeLibraryRecord, m_iQKeyCount), uint32_t(a_iQKeyCount));
	const float afKey[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	uint32_t uiKeys = a_rBuilder.AppendZeros(a_iSection, 0);
	// Two keys are written whatever a_iQKeyCount says, so a larger count makes a record that
	// claims keys it does not have.
	for (int i = 0; i < 2; i++) a_rBuilder.Append(a_iSection, afKey, sizeof(afKey));
	a_rBuilder.Pointer(a_iSection, uiRecord + offsetof(TKeyframeLibraryRecord, m_pQKeys), a_iSection, uiKeys);
	return uiRecord;
}

TEST(KeyframeLibraryManager, InitialisesAndDeinitialisesTkeyRecords)
{
	VarenFormatsTest::MemoryFiles oFiles;
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	oBuilder.Symbol("tkey_a", iSection, AddRecord(oBuilder, iSection, "Hero", 2));
	oBuilder.Symbol("tkey_b", iSection, AddRecord(oBuilder, iSection, "hero", 2));
	// Claims more keys than its section holds.
	oBuilder.Symbol("tkey_c", iSection, AddRecord(oBuilder, iSection, "broken", 4000));
	std::vector<uint8_t> vecFile = oBuilder.Finish();
	TVRB oVRB;
	VarenTest::UseArena(oVRB);
	ASSERT_EQ(oVRB.LoadFromFile(oFiles.System().Wrap(vecFile)), TVRB::ERROR_OK);

	// The manager registers itself as the singleton when constructed, so it has to be there before
	// InitAssets turns records into libraries.
	TKeyframeLibraryManager oManager;
	EXPECT_EQ(TKeyframeLibraryManager::GetSingleton(), &oManager);
	{
		VarenTest::AssertCapture oCapture;
		TAssetInit::InitAssets(&oVRB, TTRUE, 0);
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	ASSERT_EQ(oManager.GetNumLibraries(), 2);
	// The one loaded last wins.
	TKeyframeLibrary* pHero = oManager.GetLibrary("HERO");
	ASSERT_NE(pHero, nullptr);
	EXPECT_STREQ(pHero->GetName(), "hero");
	EXPECT_EQ(pHero->GetQKeyCount(), 2);
	EXPECT_EQ(oManager.GetLibrary("broken"), nullptr);

	// "Hero" and "hero" are both registered although lookups treat them as one name. Unloading the
	// newer one uncovers the older.
	oManager.UnloadLibrary(pHero);
	EXPECT_EQ(oManager.GetNumLibraries(), 1);
	EXPECT_STREQ(oManager.GetLibrary("hero")->GetName(), "Hero");

	// Each record unloads only the library made from it.
	TAssetInit::DeinitAssets(&oVRB);
	EXPECT_EQ(oManager.GetNumLibraries(), 0);
	EXPECT_EQ(oManager.GetLibrary("hero"), nullptr);
	oVRB.Close();
}

// A record whose bytes change after its library was made (another record overlapping it wrote
// into them as it loaded) still takes its library with it.
TEST(KeyframeLibraryManager, ARecordOverwrittenAfterLoadingStillUnloadsItsLibrary)
{
	VarenFormatsTest::MemoryFiles oFiles;
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	oBuilder.Symbol("tkey_a", iSection, AddRecord(oBuilder, iSection, "Hero", 2));
	std::vector<uint8_t> vecFile = oBuilder.Finish();
	TVRB oVRB;
	VarenTest::UseArena(oVRB);
	ASSERT_EQ(oVRB.LoadFromFile(oFiles.System().Wrap(vecFile)), TVRB::ERROR_OK);
	TKeyframeLibraryManager oManager;
	TAssetInit::InitAssets(&oVRB, TTRUE, 0);
	ASSERT_EQ(oManager.GetNumLibraries(), 1);

	auto* pRecord = static_cast<TKeyframeLibraryRecord*>(oVRB.GetSymbol("tkey_a"));
	ASSERT_NE(pRecord, nullptr);
	// With its name pointer zeroed the record can no longer lead to the library by name, so the
	// unload has to identify it in another way.
	memset(static_cast<void*>(&pRecord->m_szName), 0, sizeof(pRecord->m_szName));
	TAssetInit::DeinitAssets(&oVRB);
	EXPECT_EQ(oManager.GetNumLibraries(), 0);
	oVRB.Close();
}

class KeyframeLibraryFileTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		FileManagerFixture::SetUp();
		// LoadLibrary creates its own container, which a test cannot pass to UseArena beforehand,
		// so the arena becomes the default for containers made during the test.
		TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
	}

	void TearDown() override
	{
		// These defaults are static; left in place, they would carry the arena over into later
		// tests of the same process.
		TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
		FileManagerFixture::TearDown();
	}

	std::string Write(const std::string& a_strName, const std::vector<uint8_t>& a_rBytes)
	{
		// EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
		// be used in a function that returns a string.
		EXPECT_TRUE(VarenFormats::VSFBuilder::WriteFile(Path(a_strName), a_rBytes));
		return Abs(a_strName);
	}
};

TEST_F(KeyframeLibraryFileTest, LoadsLibraryFilesAndRefusesOthers)
{
	TKeyframeLibraryManager oManager;
	// The baseline is taken before anything is loaded; both a normal unload and a refused load
	// must bring the arena back to it.
	const int iLive = VarenTest::LowArena::Get().Live();

	VRBBuilder oLibrary;
	const int iSection = oLibrary.AddSection();
	oLibrary.Symbol("tkey", iSection, AddRecord(oLibrary, iSection, "walk", 2));
	TKeyframeLibrary* pLibrary = oManager.LoadLibrary(Write("walk.vrb", oLibrary.Finish()).c_str());
	ASSERT_NE(pLibrary, nullptr);
	ASSERT_NE(pLibrary->GetVRB(), nullptr);
	EXPECT_EQ(oManager.GetLibrary("WALK"), pLibrary);
	EXPECT_EQ(oManager.GetNumLibraries(), 1);
	oManager.UnloadLibrary(pLibrary);
	EXPECT_EQ(oManager.GetNumLibraries(), 0);
	EXPECT_EQ(oManager.GetLibrary("walk"), nullptr);
	// The owned container went with the library.
	EXPECT_EQ(VarenTest::LowArena::Get().Live(), iLive);

	VRBBuilder oOther;
	const int iOther = oOther.AddSection();
	oOther.Symbol("tmat", iOther, AddRecord(oOther, iOther, "walk", 2));
	// Three kinds of refusal: a well-formed container whose symbol is not a tkey, four bytes of
	// text, and a path at which nothing was written.
	const std::string astrNames[] = {Write("other.vrb", oOther.Finish()), Write("text.vrb", {'n', 'o', 'p', 'e'}),
	                                 Abs("missing.vrb")};
	for (const std::string& strName : astrNames)
	{
		SCOPED_TRACE(strName);
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(oManager.LoadLibrary(strName.c_str()), nullptr);
		EXPECT_EQ(oManager.GetNumLibraries(), 0);
		EXPECT_EQ(VarenTest::LowArena::Get().Live(), iLive);
	}
}

} // namespace
