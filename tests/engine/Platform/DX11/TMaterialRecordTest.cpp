/*
 * Checks the life of material records: initialisation finds their textures by name and links them
 * into the material manager, and deinitialisation undoes both. Each test describes containers with
 * a RecordBuilder, loads them through the texture fixture and runs TAssetInit over them, or calls
 * a record's Init and Deinit directly where the returned record matters. The cases cover missing
 * textures, containers that leave in either order, names used twice, the creation and destruction
 * hooks, and indices or counts out of range. The managers and the error table are shared state, so
 * the tests compare them before and after a step.
 */
#include "engine/File/T2ResourceManager.h"
#include "engine/File/TAssetInit.h"
#include "tests/engine/Platform/DX11/TextureTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::T2ResourceManager;
using Varen::TAssetInit;
using Varen::TErrorTable;
using Varen::TMaterialManager;
using Varen::TMaterialRecord;
using Varen::TTexture;
using Varen::TVRB;
using VarenTest::MakeSolidDDS;
using VarenTest::RecordBuilder;

class MaterialRecord : public VarenTest::TextureFixture
{
protected:
	// Counts the entries equal to the whole text, starting at index a_iFirst. Passing the error
	// count taken before a step leaves out whatever was recorded earlier.
	TUINT32 ErrorsFrom(TINT a_iFirst, const std::string& a_strText) const
	{
		TUINT32 uiCount = 0;
		for (TINT i = a_iFirst; i < TErrorTable::GetSingleton()->GetErrorCount(); i++)
			uiCount += a_strText == TErrorTable::GetSingleton()->GetErrorString(i);
		return uiCount;
	}
};

TEST_F(MaterialRecord, TexturesResolveByNameAndMissingPassTexturesAreRecorded)
{
	RecordBuilder oBuilder;
	oBuilder.Texture("rock", MakeSolidDDS(0xFF808080));
	// The first list holds the material's own textures, the second one texture per pass. "moss" is
	// missing from the first only, "gone" from the second only and twice, so the two kinds of
	// report can be told apart.
	oBuilder.Material("tmat_wall", "wall", {"rock", "moss"}, {"rock", "gone", "gone"});
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	const TINT iErrors = TErrorTable::GetSingleton()->GetErrorCount();

	VarenTest::LogCapture oLog;
	// The last argument is the source path of the caller; the warnings below carry its file name
	// without folder and extension.
	TAssetInit::InitAssets(pVRB, TTRUE, 0, "game/Terrain2/ACellBucket.cpp");
	// Each missing name once, in the name of the class that asked for the container.
	EXPECT_EQ(oLog.Warnings(),
	          (std::vector<std::string>{"ACellBucket: texture 'moss' not found; the invalid texture stands in",
	                                    "ACellBucket: texture 'gone' not found; the invalid texture stands in"}));
	TMaterialRecord* pWall = Record<TMaterialRecord>(pVRB, "tmat_wall");
	TTexture* pRock = m_pTextures->FindTexture("rock");
	TTexture* pInvalid = m_pTextures->GetInvalidTexture();
	// Were "rock" itself unresolved, both pointers could be equal and the comparisons below would
	// prove nothing.
	ASSERT_NE(pRock, pInvalid);
	EXPECT_EQ(m_pMaterials->FindMaterial("wall"), pWall);
	EXPECT_TRUE(pWall->HasFlag(TMaterialRecord::FLAGS_INMATERIALMANAGER));
	EXPECT_EQ(pWall->GetTexture(0), pRock);
	EXPECT_EQ(pWall->GetTexture(1), pInvalid);
	EXPECT_EQ(pWall->GetPassTextureRef(0)->m_pTexture.Get(), pRock);
	EXPECT_EQ(pWall->GetPassTextureRef(1)->m_pTexture.Get(), pInvalid);
	EXPECT_STREQ(pWall->GetPassTextureName(2), "gone");
	EXPECT_EQ(pWall->GetPassBlendMode(1), 2);
	// One message per missing pass texture; missing entries leave none.
	EXPECT_EQ(ErrorsFrom(iErrors, "Material 'wall' Couldn't find texture 'gone'"), 2u);
	// "moss" is missing from the material's own list, which gives the warning above but no entry
	// in the error table.
	EXPECT_EQ(ErrorsFrom(iErrors, "Material 'wall' Couldn't find texture 'moss'"), 0u);

	// Zero stands for no resource; initialisation gives the record an id that leads back to it,
	// and deinitialisation sets it to zero again.
	const TINT32 iResource = pWall->m_iResourceId;
	ASSERT_NE(iResource, 0);
	EXPECT_EQ(T2ResourceManager::GetSingleton()->GetData(iResource), pWall);

	// Deinitialisation clears every resolved pointer and the manager's list.
	TAssetInit::DeinitAssets(pVRB);
	EXPECT_EQ(m_pMaterials->FindMaterial("wall"), nullptr);
	EXPECT_FALSE(pWall->HasFlag(TMaterialRecord::FLAGS_INMATERIALMANAGER));
	EXPECT_EQ(pWall->GetTexture(0), nullptr);
	EXPECT_EQ(pWall->GetPassTextureRef(0)->m_pTexture.Get(), nullptr);
	EXPECT_EQ(pWall->m_iResourceId, 0);
}

TEST_F(MaterialRecord, ATextureClosedBeforeItsMaterialLeavesTheRecordPointingAtNothing)
{
	// Two containers, so that the texture can leave while the material that uses it stays loaded.
	RecordBuilder oTextures, oMaterials;
	oTextures.Texture("rock", MakeSolidDDS(0xFF808080));
	oMaterials.Material("tmat_wall", "wall", {"rock"}, {"rock"});
	TVRB* pTextures = Load(oTextures);
	TVRB* pMaterials = Load(oMaterials);
	ASSERT_NE(pTextures, nullptr);
	ASSERT_NE(pMaterials, nullptr);
	// The textures must be initialised first: the material looks "rock" up by name during its own
	// initialisation.
	TAssetInit::InitAssets(pTextures, TTRUE, 0);
	TAssetInit::InitAssets(pMaterials, TTRUE, 0);
	TMaterialRecord* pWall = Record<TMaterialRecord>(pMaterials, "tmat_wall");
	ASSERT_EQ(pWall->GetTexture(0), m_pTextures->FindTexture("rock"));

	TAssetInit::DeinitAssets(pTextures);
	// The texture's departure has to clear the material's pointers, or the record would go on
	// pointing at a texture that is gone.
	EXPECT_EQ(pWall->GetTexture(0), nullptr);
	EXPECT_EQ(pWall->GetPassTextureRef(0)->m_pTexture.Get(), nullptr);
	TAssetInit::DeinitAssets(pMaterials);
}

TEST_F(MaterialRecord, ContainersSharingANameShareTheFirstRecord)
{
	RecordBuilder oFirst, oSecond;
	oFirst.Material("tmat_a", "shared", {}, {});
	oSecond.Material("tmat_b", "shared", {}, {});
	oSecond.Material("tmat_c", "other", {}, {});
	TVRB* pFirst = Load(oFirst);
	TVRB* pSecond = Load(oSecond);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	TAssetInit::InitAssets(pFirst, TTRUE, 0);

	TMaterialRecord* pA = Record<TMaterialRecord>(pFirst, "tmat_a");
	TMaterialRecord* pB = Record<TMaterialRecord>(pSecond, "tmat_b");
	TMaterialRecord* pC = Record<TMaterialRecord>(pSecond, "tmat_c");
	// The second container's records are initialised by hand because the result of Init is what is
	// tested. "shared" is taken, so pB yields pA and stays out of the list; "other" is new, so pC
	// yields itself.
	EXPECT_EQ(pB->Init(), pA) << "the record of a managed name gives the managed one";
	EXPECT_EQ(pC->Init(), pC);
	EXPECT_EQ(m_pMaterials->FindMaterial("shared"), pA);
	EXPECT_FALSE(pB->HasFlag(TMaterialRecord::FLAGS_INMATERIALMANAGER));

	// The second container leaving does not unlink the first one's record.
	TAssetInit::DeinitAssets(pSecond);
	EXPECT_EQ(m_pMaterials->FindMaterial("shared"), pA);
	EXPECT_EQ(m_pMaterials->FindMaterial("other"), nullptr);
	// pC was linked next to pA. Once it has left, pA must be the whole list, and pC must keep no
	// link back into it.
	EXPECT_EQ(m_pMaterials->GetHead(), pA);
	EXPECT_EQ(pA->GetNext(), nullptr);
	EXPECT_EQ(pC->GetPrev(), nullptr);
	TAssetInit::DeinitAssets(pFirst);
	EXPECT_EQ(m_pMaterials->GetHead(), nullptr);
}

// Filled by the two hooks through their user pointer. m_pAnswer is what the creation hook returns,
// so a test chooses which record Init gives back.
struct HookLog
{
	std::vector<TMaterialRecord*> m_vecCreated;
	std::vector<TMaterialRecord*> m_vecDestroyed;
	TMaterialRecord* m_pAnswer = nullptr;
};

TEST_F(MaterialRecord, HooksSeeEveryRecordAndTheCreationHookAnswers)
{
	RecordBuilder oBuilder;
	oBuilder.Material("tmat_x", "x", {}, {});
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	TMaterialRecord* pX = Record<TMaterialRecord>(pVRB, "tmat_x");

	HookLog oLog;
	TMaterialRecord oGameRecord = {};
	oLog.m_pAnswer = &oGameRecord;
	TMaterialManager::SetCreateHook(
		[](TMaterialRecord* a_pRecord, void* a_pUser) {
			// The creation hook gets the record first and the user pointer second; the destruction
			// hook below takes them the other way round.
			static_cast<HookLog*>(a_pUser)->m_vecCreated.push_back(a_pRecord);
			return static_cast<HookLog*>(a_pUser)->m_pAnswer;
		},
		&oLog);
	TMaterialManager::SetDestroyHook(
		[](void* a_pUser, TMaterialRecord* a_pRecord) { static_cast<HookLog*>(a_pUser)->m_vecDestroyed.push_back(a_pRecord); },
		&oLog);

	// Init passes on the hook's answer instead of its own record, yet Deinit on pX still reaches
	// the destruction hook with pX.
	EXPECT_EQ(pX->Init(), &oGameRecord);
	pX->Deinit();
	// The hooks hold a pointer to the local oLog, so they must be cleared before it goes out of
	// scope.
	TMaterialManager::SetCreateHook(nullptr, nullptr);
	TMaterialManager::SetDestroyHook(nullptr, nullptr);
	EXPECT_EQ(oLog.m_vecCreated, std::vector<TMaterialRecord*>{pX});
	EXPECT_EQ(oLog.m_vecDestroyed, std::vector<TMaterialRecord*>{pX});
	// The record joined the manager before the hook answered and left it again.
	EXPECT_EQ(m_pMaterials->GetHead(), nullptr);
}

TEST_F(MaterialRecord, ReducedListResolvesAManagedRecordInsteadOfAddingAnother)
{
	RecordBuilder oFirst, oSecond;
	oFirst.Material("tmat_a", "shared", {"late"}, {});
	oSecond.Texture("late", MakeSolidDDS(0xFFFFFFFF));
	oSecond.Material("tmat_b", "shared", {"late"}, {});
	TVRB* pFirst = Load(oFirst);
	TVRB* pSecond = Load(oSecond);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_NE(pSecond, nullptr);
	TAssetInit::InitAssets(pFirst, TTRUE, 0);
	TMaterialRecord* pA = Record<TMaterialRecord>(pFirst, "tmat_a");
	// "late" lives in the second container, which is not initialised yet, so the invalid texture
	// takes its place for now.
	EXPECT_EQ(pA->GetTexture(0), m_pTextures->GetInvalidTexture());

	// With TFALSE, pB does not join the manager. The managed record of the same name, pA, has its
	// textures looked up again instead, and by now "late" can be found.
	TAssetInit::InitAssets(pSecond, TFALSE, 0);
	EXPECT_EQ(pA->GetTexture(0), m_pTextures->FindTexture("late"));
	EXPECT_EQ(Record<TMaterialRecord>(pSecond, "tmat_b")->m_iResourceId, 0) << "not initialised itself";
}

TEST_F(MaterialRecord, OutOfRangeAccessIsReportedAndReadsNothing)
{
	RecordBuilder oBuilder;
	// One texture and one pass, so index 0 is the only valid one and 1 is the first past the end.
	oBuilder.Material("tmat_m", "m", {"t"}, {"t"});
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	TMaterialRecord* pM = Record<TMaterialRecord>(pVRB, "tmat_m");

	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(pM->GetTexture(1), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_iId < TUINT( m_iNumTex )"));
	EXPECT_EQ(pM->GetPass(1), nullptr);
	// A negative index must be caught as well; a check against the upper bound alone would let it
	// through.
	EXPECT_EQ(pM->GetPassTextureName(-1), nullptr);
	EXPECT_EQ(pM->GetPassUVSpeedU(5), 0.0f);
	EXPECT_TRUE(oCapture.Saw("a_iPass < m_iNumPasses"));
}

TEST_F(MaterialRecord, RecordsReachingOutsideTheContainerAreRefusedAndLeftAlone)
{
	struct Case
	{
		const char* m_szWhat;
		uint32_t m_uiOffset;
		uint32_t m_uiValue;
	};
	// The offsets are bytes from the start of the record: the texture count at 16 and the pass
	// count at 36. Read as a signed number, 0xFFFFFFFF is -1.
	const Case aCases[] = {
		{"texture count", 16, 0x10000},
		{"negative pass count", 36, 0xFFFFFFFF},
		{"pass count", 36, 5000},
	};
	for (const Case& rCase : aCases)
	{
		RecordBuilder oBuilder;
		const uint32_t uiRecord = oBuilder.Material("tmat_bad", "bad", {"t"}, {"t"});
		oBuilder.Patch(uiRecord + rCase.m_uiOffset, rCase.m_uiValue);
		TVRB* pVRB = Load(oBuilder);
		ASSERT_NE(pVRB, nullptr) << rCase.m_szWhat;

		TMaterialRecord* pBad = Record<TMaterialRecord>(pVRB, "tmat_bad");
		// A byte copy of exactly one record, taken after loading and before initialisation, so
		// that any later write to the record shows up as a difference.
		const std::vector<uint8_t> vecBefore(reinterpret_cast<uint8_t*>(pBad), reinterpret_cast<uint8_t*>(pBad + 1));
		VarenTest::AssertCapture oCapture;
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		EXPECT_TRUE(oCapture.Saw("material record points outside its container")) << rCase.m_szWhat;
		EXPECT_EQ(m_pMaterials->FindMaterial("bad"), nullptr) << rCase.m_szWhat;
		// Neither its initialisation nor its deinitialisation writes anything.
		TAssetInit::DeinitAssets(pVRB);
		EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(pBad), reinterpret_cast<uint8_t*>(pBad + 1)), vecBefore)
		    << rCase.m_szWhat;
	}
}

} // namespace
