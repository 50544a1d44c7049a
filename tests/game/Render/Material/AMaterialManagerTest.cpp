/*
 * Checks how AMaterialManager turns the passes of a meta material into UV animations and writes
 * their offsets to materials. Meta materials are built in memory; GetOrCreateMaterialInfo takes a
 * record and its animations from the given pools, or from the manager's common ones when the pools
 * are null. A material carries its record as user data, SetUVClock gives the time and tick, and
 * the update calls then move the offsets. Each record must be released while its meta material and
 * pool still exist. The last test swaps two passes of a world material without any manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModel.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TMaterialPass;
using Varen::TMaterialRecord;

// A meta material in memory (below 4 GiB, as containers are): a name and one pass per UV
// function type, each pass a linear ramp of U at the given rate.
struct MetaMaterial
{
	// The record points into this object's own string and vector, so the object must stay where it
	// was built. The fixture therefore keeps each one behind a unique_ptr, and growing its list
	// moves only the pointers.
	MetaMaterial(const char* a_szName, std::vector<TINT32> a_vecTypes, float a_fRate = 0.5f)
	    : m_strName(a_szName), m_vecPasses(a_vecTypes.size())
	{
		std::memset(static_cast<void*>(&m_oRecord), 0, sizeof(m_oRecord));
		for (TMaterialPass& rPass : m_vecPasses) std::memset(static_cast<void*>(&rPass), 0, sizeof(rPass));
		m_oRecord.m_szName = m_strName.c_str();
		m_oRecord.m_iNumPasses = TINT32(m_vecPasses.size());
		m_oRecord.m_pPasses = m_vecPasses.data();
		for (size_t i = 0; i < a_vecTypes.size(); i++) {
			m_vecPasses[i].m_iValue = a_vecTypes[i];
			// Only U is given a mode and a rate; V keeps the zeros from the memset and does not
			// move.
			m_vecPasses[i].m_iUVModeU = 1;
			m_vecPasses[i].m_fUVSpeedU = a_fRate;
		}
	}

	TMaterialRecord m_oRecord;
	std::string m_strName;
	std::vector<TMaterialPass> m_vecPasses;
};

class MaterialManagerTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Runs before the members are destroyed, so the manager and the meta materials are both
		// still there. It also passes metas that never got a record or were already released, and
		// the release has to accept those.
		for (auto& rpMeta : m_vecMetas) m_oManager.ReleaseMaterialInfo(&rpMeta->m_oRecord, nullptr);
	}

	TMaterialRecord* Meta(const char* a_szName, std::vector<TINT32> a_vecTypes, float a_fRate = 0.5f)
	{
		m_vecMetas.push_back(std::make_unique<MetaMaterial>(a_szName, a_vecTypes, a_fRate));
		return &m_vecMetas.back()->m_oRecord;
	}

	AMaterialManager m_oManager;
	std::vector<std::unique_ptr<MetaMaterial>> m_vecMetas;
};

TEST_F(MaterialManagerTest, OnlyPassesWithOffsetsOrSpritesGetAnimations)
{
	typedef AMaterialManager M;
	EXPECT_EQ(m_oManager.GetOrCreateMaterialInfo(Meta("shiny", {M::AUVFunctionType_SphereMap}), nullptr, nullptr), nullptr)
	    << "sphere-map coordinates are not animated";
	EXPECT_EQ(m_oManager.GetOrCreateMaterialInfo(Meta("plain", {M::AUVFunctionType_None}), nullptr, nullptr), nullptr);
	EXPECT_EQ(m_oManager.GetOrCreateMaterialInfo(Meta("none", {}), nullptr, nullptr), nullptr);

	AMaterialInfo* pInfo = m_oManager.GetOrCreateMaterialInfo(
	    Meta("mixed", {M::AUVFunctionType_SphereMap, M::AUVFunctionType_UVOffset, M::AUVFunctionType_Sprite,
	                   M::AUVFunctionType_SpriteRandom}),
	    nullptr, nullptr);
	ASSERT_NE(pInfo, nullptr);
	// Animations are found by pass number, not packed together: the sphere-map pass leaves slot 0
	// empty and the offset pass stays at 1.
	EXPECT_EQ(pInfo->GetUVAnimation(0), nullptr);
	ASSERT_NE(pInfo->GetUVAnimation(1), nullptr);
	EXPECT_EQ(pInfo->GetUVAnimation(1)->GetType(), AUVAnimation::TYPE_UVOFFSET);
	ASSERT_NE(pInfo->GetUVAnimation(2), nullptr);
	EXPECT_EQ(pInfo->GetUVAnimation(2)->GetType(), AUVAnimation::TYPE_SPRITE);
	// Stepped and random sprites share one type; the difference is inside the animation.
	EXPECT_EQ(pInfo->GetUVAnimation(3)->GetType(), AUVAnimation::TYPE_SPRITE);
	// There are four passes, so 4 is past the last and gives null.
	EXPECT_EQ(pInfo->GetUVAnimation(4), nullptr);
	EXPECT_EQ(pInfo->m_pOwnerPool, &m_oManager.GetCommonInfoPool());
}

// Two containers may each carry a meta material of one name: they share the first's record,
// which stays the first's. The second finds no record of its own and its release leaves the
// shared one; the first's release frees it with its animations.
TEST_F(MaterialManagerTest, SameNamedMetaMaterialsShareTheFirstOnesRecord)
{
	TMaterialRecord* pFirst = Meta("water", {AMaterialManager::AUVFunctionType_UVOffset});
	TMaterialRecord* pSecond = Meta("water", {AMaterialManager::AUVFunctionType_UVOffset});
	AMaterialInfo* pInfo = m_oManager.GetOrCreateMaterialInfo(pFirst, nullptr, nullptr);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_EQ(m_oManager.GetOrCreateMaterialInfo(pSecond, nullptr, nullptr), pInfo);
	EXPECT_EQ(m_oManager.FindMaterialInfo(pFirst, nullptr), pInfo);
	EXPECT_EQ(m_oManager.FindMaterialInfo(pSecond, nullptr), nullptr) << "found by the very meta material only";

	m_oManager.ReleaseMaterialInfo(pSecond, nullptr);
	EXPECT_EQ(m_oManager.FindMaterialInfo(pFirst, nullptr), pInfo);
	EXPECT_EQ(pInfo->m_pMaterial, pFirst);
	m_oManager.ReleaseMaterialInfo(pFirst, nullptr);
	EXPECT_TRUE(m_oManager.GetCommonInfoPool().IsUsedEmpty());
	EXPECT_TRUE(m_oManager.GetCommonUVAnimPool().IsUsedEmpty());
	// The pool keeps the memory of a released record, so it can still be read here; the release
	// has cleared its link to the meta material.
	EXPECT_EQ(pInfo->m_pMaterial, nullptr);
}

TEST_F(MaterialManagerTest, PoolsThatRunOutGiveNoRecordAndOnlyFourPassesAnimate)
{
	AMaterialInfoPool oInfos(1, "cell infos");
	AUVAnimationPool oAnimations(2, "cell animations");
	VarenTest::AssertCapture oCapture;
	// Six animated passes: the record holds four, and the cell's pool has two.
	TMaterialRecord* pWide = Meta("wide", std::vector<TINT32>(6, AMaterialManager::AUVFunctionType_UVOffset));
	AMaterialInfo* pInfo = m_oManager.GetOrCreateMaterialInfo(pWide, &oInfos, &oAnimations);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_NE(pInfo->GetUVAnimation(0), nullptr);
	EXPECT_NE(pInfo->GetUVAnimation(1), nullptr);
	// A record is still returned when animations run out: the first two passes move, and the third
	// has none.
	EXPECT_EQ(pInfo->GetUVAnimation(2), nullptr) << "the animation pool ran out";
	EXPECT_TRUE(oCapture.Saw("!m_lFree.IsEmpty()"));
	// The only record of oInfos is held by pWide, so a second meta material gets null.
	EXPECT_EQ(m_oManager.GetOrCreateMaterialInfo(Meta("other", {1}), &oInfos, &oAnimations), nullptr)
	    << "the record pool ran out";
	// Only the record pool is passed in. The animations return to oAnimations because each one
	// knows the pool that owns it.
	m_oManager.ReleaseMaterialInfo(pWide, &oInfos);
	EXPECT_TRUE(oInfos.IsUsedEmpty());
	EXPECT_TRUE(oAnimations.IsUsedEmpty());

	// With room enough, the passes past the fourth are reported and stay still.
	AUVAnimationPool oMore(8, "cell animations");
	pInfo = m_oManager.GetOrCreateMaterialInfo(pWide, &oInfos, &oMore);
	ASSERT_NE(pInfo, nullptr);
	for (int i = 0; i < AMaterialInfo::MAX_UV_ANIMATIONS; i++) EXPECT_NE(pInfo->GetUVAnimation(i), nullptr) << i;
	EXPECT_TRUE(oCapture.Saw("i < AMaterialInfo::MAX_UV_ANIMATIONS"));
	m_oManager.ReleaseMaterialInfo(pWide, &oInfos);
	EXPECT_TRUE(oMore.IsUsedEmpty());
}

// A lightmapped material keeps its light map in pass 0, so an animated pass i moves pass i + 1;
// pass 3 would move pass 4, which is not done.
TEST_F(MaterialManagerTest, LightmappedMaterialsShiftTheirOffsetsUpAPassButNotPastTheFourth)
{
	typedef AMaterialManager M;
	TMaterialRecord* pMeta = Meta("glow", {M::AUVFunctionType_UVOffset, M::AUVFunctionType_None,
	                                       M::AUVFunctionType_None, M::AUVFunctionType_UVOffset});
	Varen::TWorldMaterialHAL oWorld;
	// User data is the only link from a material to its record; the update call is given nothing
	// but the material and its lightmapped flag.
	oWorld.SetUserData(m_oManager.GetOrCreateMaterialInfo(pMeta, nullptr, nullptr));
	m_oManager.SetUVClock(1.0f, 1);
	const AMaterialManager::InstanceMesh aLightmapped[] = {{&oWorld, TTRUE}};
	m_oManager.UpdateInstanceUVs(aLightmapped, 1);
	// At time 1 and rate 0.5 the ramp gives 0.5. Pass 0 of the meta material writes it to pass 1;
	// pass 3 would write to pass 4, which stays 0.
	const float afShifted[5] = {0.0f, 0.5f, 0.0f, 0.0f, 0.0f};
	for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(oWorld.GetUOffset(i), afShifted[i]) << "pass " << i;

	Varen::TWorldMaterialHAL oPlain;
	oPlain.SetUserData(oWorld.GetUserData());
	// The tick has to change with the time, as an animation already updated in a tick may give its
	// earlier offsets again. At 1.5 the ramp gives 0.75, now written to passes 0 and 3 themselves.
	m_oManager.SetUVClock(1.5f, 2);
	const AMaterialManager::InstanceMesh aPlain[] = {{&oPlain, TFALSE}};
	m_oManager.UpdateInstanceUVs(aPlain, 1);
	const float afInPlace[5] = {0.75f, 0.0f, 0.0f, 0.75f, 0.0f};
	for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(oPlain.GetUOffset(i), afInPlace[i]) << "pass " << i;
}

// While paused, models keep the offsets they have; a skin material takes offsets as scrolled
// mesh UVs of its pass.
TEST_F(MaterialManagerTest, ModelsKeepTheirOffsetsWhilePaused)
{
	ASkinMaterialHAL oMaterial;
	oMaterial.SetUserData(m_oManager.GetOrCreateMaterialInfo(Meta("lava", {1}), nullptr, nullptr));
	ASkinMeshHAL oMesh;
	oMesh.SetMaterial(&oMaterial);
	Varen::TMesh* apMeshes[1] = {&oMesh};
	Varen::TModel oModel;
	oModel.GetLOD(0).m_ppMeshes = apMeshes;
	oModel.GetLOD(0).m_iMeshCount = 1;

	m_oManager.SetUVClock(1.0f, 1);
	m_oManager.UpdateModelUVs(&oModel);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.5f);
	EXPECT_EQ(oMaterial.GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_SCROLL);
	m_oManager.SetPaused(TTRUE);
	m_oManager.SetUVClock(1.5f, 2);
	m_oManager.UpdateModelUVs(&oModel);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.5f) << "paused";
	m_oManager.SetPaused(TFALSE);
	// The clock went on during the pause, so the offset goes straight from 0.5 to 1.5 x 0.5 = 0.75
	// with no new SetUVClock.
	m_oManager.UpdateModelUVs(&oModel);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.75f);

	// A record released while the material still names it is reported and not read.
	m_oManager.ReleaseMaterialInfo(&m_vecMetas.back()->m_oRecord, nullptr);
	VarenTest::AssertCapture oCapture;
	m_oManager.SetUVClock(1.75f, 3);
	m_oManager.UpdateModelUVs(&oModel);
	// Had the released record been read, time 1.75 would have given 0.875; the offset stays at the
	// last one written.
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.75f);
	EXPECT_TRUE(oCapture.Saw("pInfo->m_pOwnerPool->m_lUsed.IsInList( pInfo )"));
	// The mesh array is a local, so it is taken out of the model before the model's destructor
	// runs.
	oModel.GetLOD(0).m_ppMeshes = nullptr;
	oModel.GetLOD(0).m_iMeshCount = 0;
}

TEST(MaterialInfo, SwappingTheFirstTwoPassesMovesTextureStreamOffsetsTypeAndSource)
{
	Varen::TWorldMaterialHAL oMaterial;
	// These addresses belong to no texture. They serve for comparison only and are taken out of
	// the material again at the end of the test.
	Varen::TTexture* apTextures[2] = {reinterpret_cast<Varen::TTexture*>(0x1000), reinterpret_cast<Varen::TTexture*>(0x2000)};
	oMaterial.SetTexture(0, apTextures[0]);
	oMaterial.SetTexture(1, apTextures[1]);
	oMaterial.SetTextureNum(2);
	oMaterial.SetUVStream(1, 1);
	oMaterial.SetTexOffset(0.25f, -0.5f, 1);
	oMaterial.SetMultiPassBlendType(0, 5);
	oMaterial.SetTexCoordGen(0, Varen::TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);

	AMaterialInfo::SwapFirstTwoPasses(&oMaterial);
	EXPECT_EQ(oMaterial.GetTexture(0), apTextures[1]);
	EXPECT_EQ(oMaterial.GetTexture(1), apTextures[0]);
	EXPECT_EQ(oMaterial.GetUVStream(0), 1);
	EXPECT_EQ(oMaterial.GetUVStream(1), 0);
	// Pass 1's offsets arrive in pass 0, and pass 0's untouched zeros go the other way, so this is
	// an exchange and not a copy.
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.25f);
	EXPECT_FLOAT_EQ(oMaterial.GetVOffset(0), -0.5f);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(1), 0.0f);
	EXPECT_EQ(oMaterial.GetMultiPassBlendType(1), 5);
	EXPECT_EQ(oMaterial.GetTexCoordGen(0), Varen::TWorldMaterialHAL::TEXCOORDGEN_OFFSET);
	EXPECT_EQ(oMaterial.GetTexCoordGen(1), Varen::TWorldMaterialHAL::TEXCOORDGEN_ENVIRONMENT);

	// With one texture there is no second pass to exchange. The call reports it and must leave the
	// order from the first swap as it is.
	oMaterial.SetTextureNum(1);
	VarenTest::AssertCapture oCapture;
	AMaterialInfo::SwapFirstTwoPasses(&oMaterial);
	EXPECT_TRUE(oCapture.Saw("a_pMat->GetTextureNum() > 1"));
	EXPECT_EQ(oMaterial.GetTexture(0), apTextures[1]) << "nothing swapped";
	oMaterial.SetTexture(0, nullptr);
	oMaterial.SetTexture(1, nullptr);
}

} // namespace
