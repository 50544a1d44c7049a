/*
 * Follows skinned models from a container in memory to recorded draws, and covers refusal of bad
 * counts, animation poses, LOD choice, culling, instance counting and name lookup. ModelBuilder
 * writes a container, Load reads it into the arena, and InitAssets turns its records into a model
 * and a keyframe library held by their managers. Instances then draw through the fixture's
 * context, and each mesh drawn adds a record to the shared static log. Tests that alter loaded
 * bytes do so between Load and InitAssets. Instances are deleted before their model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using VarenTest::FakeIndexPool;
using VarenTest::FakeSkinMesh;
using VarenTest::FakeVertexPool;
using VarenTest::LODDesc;
using VarenTest::MeshDesc;
using VarenTest::ModelBuilder;

namespace {

// The skin fixture, its renderer's keyframe library and model managers, and containers loaded
// from memory.
class ModelTest : public VarenTest::SkinRenderTest
{
protected:
	// Containers are deinitialised while the renderer and its managers still exist, and before the
	// base class flushes the resources this releases. A container that a test has deinitialised
	// itself comes through here again, so a repeated deinit has to do nothing.
	void TearDown() override
	{
		for (TVRB* pVRB : m_vecContainers)
		{
			TAssetInit::DeinitAssets(pVRB);
			delete pVRB;
		}
		SkinRenderTest::TearDown();
	}

	// Loads (and initialises) a container; null when it does not load.
	TVRB* Load(const ModelBuilder& a_rBuilder)
	{
		// The bytes stay in the fixture, so they live as long as the test and not just as long as
		// this call.
		m_vecFiles.push_back(a_rBuilder.Finish());
		TVRB* pVRB = new TVRB();
		VarenTest::UseArena(*pVRB);
		// Stored before the load is tried, so that TearDown deletes the container even when the
		// load fails and the caller gets null.
		m_vecContainers.push_back(pVRB);
		return pVRB->LoadFromFile(m_oFiles.System().Wrap(m_vecFiles.back())) == TVRB::ERROR_OK ? pVRB : nullptr;
	}

	TVRB* Init(const ModelBuilder& a_rBuilder)
	{
		TVRB* pVRB = Load(a_rBuilder);
		if (pVRB != nullptr) TAssetInit::InitAssets(pVRB, TTRUE, 0);
		return pVRB;
	}

	// Looks the model up by name on each call and gives null when none is registered, which is how
	// the tests see that a header was refused.
	static TModel_DX11* Hero()
	{
		return static_cast<TModel_DX11*>(TModelManager::GetSingleton()->FindModel("hero").Get());
	}

	// The renderer's.
	TKeyframeLibraryManager& m_oLibraries = *m_oRender.GetKeyframeLibraryManager();
	// Both references are bound while the fixture is constructed, after m_oRender but before SetUp
	// calls its Create, so the managers must already exist at that point.
	TModelManager& m_oModels = *TModelManager::GetSingleton();
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<std::vector<uint8_t>> m_vecFiles;
	std::vector<TVRB*> m_vecContainers;
};

// The well-formed starting point that other tests spoil: two default meshes in LOD 0 and one in
// LOD 1. The differing counts let a check tell the levels apart.
std::vector<LODDesc> TwoLODs()
{
	LODDesc oLOD0;
	oLOD0.m_vecMeshes = {MeshDesc(), MeshDesc()};
	oLOD0.m_fRadius = 1.5f;
	LODDesc oLOD1;
	oLOD1.m_vecMeshes = {MeshDesc()};
	return {oLOD0, oLOD1};
}

TEST_F(ModelTest, ContainerInitialisesIntoADrawableModelAndDeinitReleasesIt)
{
	VarenTest::AssertCapture oCapture;
	ModelBuilder oBuilder;
	oBuilder.Model(TwoLODs());
	TVRB* pVRB = Init(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	// Taken after initialisation, so that the lower figure at the end shows the deinit gave the
	// model's resources back.
	const TINT32 iUsedResources = T2ResourceManager::GetSingleton()->GetNumUsedResources();

	TModel_DX11* pModel = Hero();
	ASSERT_NE(pModel, nullptr);
	EXPECT_EQ(pModel->GetAssetRecord(), pVRB->GetSymbol("tmod_hero"));
	EXPECT_TRUE(pModel->IsCreated());
	EXPECT_TRUE(pModel->IsLoaded());
	EXPECT_EQ(pModel->GetLODCount(), 2);
	EXPECT_EQ(pModel->GetHeaderValue(), 2.5f);
	EXPECT_EQ(pModel->GetLOD(0).GetBoundingSphere().m_fRadius, 1.5f);
	ASSERT_EQ(pModel->GetLOD(0).GetMeshCount(), 2);
	ASSERT_EQ(pModel->GetLOD(1).GetMeshCount(), 1);

	// The skeleton reads the library through the window its header gives.
	TKeyframeLibrary* pLibrary = m_oLibraries.GetLibrary("hero");
	ASSERT_NE(pModel->GetSkeleton(), nullptr);
	EXPECT_EQ(pModel->GetSkeleton()->GetKeyLibraryInstance().GetLibrary(), pLibrary);
	EXPECT_EQ(pLibrary->GetRefCount(), 1);

	// Every sub-mesh got its bones, data and index pool; the vertices went into the mesh's pool.
	TSkinMesh* pMesh = TObject::DynamicCast<TSkinMesh>(pModel->GetLOD(0).GetMesh(1));
	ASSERT_NE(pMesh, nullptr);
	EXPECT_TRUE(pMesh->IsCreated());
	ASSERT_EQ(pMesh->GetNumSubMeshes(), 2u);
	ASSERT_NE(pMesh->GetMaterial(), nullptr);
	EXPECT_STREQ(pMesh->GetMaterial()->GetName(), "Skin");
	EXPECT_EQ(pMesh->GetMaterial()->GetShader(), &m_oShader);
	for (TUINT32 j = 0; j < 2; j++)
	{
		TSkinMesh::SubMesh* pSub = pMesh->GetSubMesh(j);
		EXPECT_EQ(pSub->m_uiNumBones, 2u);
		EXPECT_EQ(pSub->m_aBones[1], 1u);
		EXPECT_EQ(pSub->m_uiNumVertices2, 7);
		EXPECT_EQ(pSub->m_aData[0], 0xA0 + j);
		FakeIndexPool* pIndices = static_cast<FakeIndexPool*>(pSub->m_pIndexPool);
		ASSERT_NE(pIndices, nullptr);
		EXPECT_EQ(pIndices->GetMaxIndices(), 6);
		EXPECT_EQ(pIndices->m_uiFlags, TSkinMesh::INDEXPOOL_FLAGS);
		EXPECT_EQ(pIndices->m_uiNumIndices, 6);
		// Six indices end at entry 5, and four vertices of 44 bytes end at byte 175. Checking the
		// last element catches a copy that stops early.
		EXPECT_EQ(pIndices->m_vecIndices[5], ModelBuilder::Index(1, 5));
	}
	FakeVertexPool* pVertices = static_cast<FakeVertexPool*>(pMesh->GetVertexPool());
	EXPECT_EQ(pVertices->m_uiNumVertices, 4);
	EXPECT_EQ(pVertices->m_vecBytes[4 * 44 - 1], ModelBuilder::VertexByte(1, 4 * 44 - 1));

	// An instance ten units ahead draws LOD 1 with its skeleton instance.
	TModelInstance* pInstance = pModel->CreateInstance();
	ASSERT_NE(pInstance, nullptr);
	ASSERT_NE(pInstance->GetSkeletonInstance(), nullptr);
	EXPECT_EQ(pModel->GetInstanceCount(), 1);
	pInstance->GetTransform().SetTranslate(TVector3(0, 0, 10));
	pInstance->Render();
	ASSERT_EQ(FakeSkinMesh::s_vecDraws.size(), 1u);
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[0].m_pMesh, pModel->GetLOD(1).GetMesh(0));
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[0].m_pSkeleton, pInstance->GetSkeletonInstance());
	// The camera sits at the origin and the world-view matrix is the identity, so the z
	// translation in the model-view matrix is the instance's own 10.
	EXPECT_EQ(FakeSkinMesh::s_vecDraws[0].m_oModelView.m_f43, 10.0f);
	delete pInstance;
	EXPECT_EQ(pModel->GetInstanceCount(), 0);

	TAssetInit::DeinitAssets(pVRB);
	EXPECT_FALSE(m_oModels.GetFirstModel().IsValid());
	EXPECT_EQ(m_oLibraries.GetNumLibraries(), 0);
	EXPECT_LT(T2ResourceManager::GetSingleton()->GetNumUsedResources(), iUsedResources);
	// A record whose model is gone deletes nothing.
	TAssetInit::DeinitAssets(pVRB);
	EXPECT_EQ(oCapture.Count(), 0u);
}

// Each case spoils one count of the second mesh of LOD 0 (or of a LOD, or of the header).
TEST_F(ModelTest, BadCountsAreRefusedNotLoaded)
{
	struct Case
	{
		const char* m_szName;
		// Spoils the mesh descriptions, or sets the LOD count to be written through the second
		// argument, where 0 leaves the real count in place. The lambdas below capture nothing, so
		// they convert to this plain pointer.
		void (*m_fnSpoil)(std::vector<LODDesc>&, uint32_t&);
		bool m_bModel;
		int m_iLOD0Meshes;
		int m_iLOD1Meshes;
	};
	// The last two numbers are the meshes expected in LOD 0 and LOD 1. A bad mesh is dropped
	// alone, leaving 1 and 1, while a wrong mesh total empties its own level and leaves the other.
	// The limits are probed just outside: 65536 would become 0 if cut to 16 bits, and 5 vertices
	// or 7 indices are one more than the default mesh's pools of 4 and 6.
	const Case aCases[] = {
	    {"six LODs", [](std::vector<LODDesc>&, uint32_t& a_ruiLODs) { a_ruiLODs = 6; }, false, 0, 0},
	    {"vertex count above 16 bits",
	     [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiVertexCount = 65536; }, true, 1, 1},
	    {"index count above 16 bits",
	     [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiIndexCount = 65536; }, true, 1, 1},
	    {"index count below 3", [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiIndexCount = 2; },
	     true, 1, 1},
	    {"no sub-meshes", [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiSubMeshCount = 0; },
	     true, 1, 1},
	    {"31 bones", [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiBoneCount = 31; }, true, 1,
	     1},
	    {"sub-mesh vertices beyond the pool",
	     [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiSubVertices = 5; }, true, 1, 1},
	    {"sub-mesh indices beyond the pool",
	     [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_vecMeshes[1].m_uiSubIndices = 7; }, true, 1, 1},
	    {"mesh count not the sum", [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_iMeshCountOverride = 5; }, true,
	     0, 1},
	    {"unsupported meshes end the loading", [](std::vector<LODDesc>& a_r, uint32_t&) { a_r[0].m_uiUnsupported = 1; },
	     true, 0, 0},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		std::vector<LODDesc> vecLODs = TwoLODs();
		uint32_t uiLODs = 0;
		rCase.m_fnSpoil(vecLODs, uiLODs);
		ModelBuilder oBuilder;
		oBuilder.Model(vecLODs, uiLODs);
		VarenTest::AssertCapture oCapture;
		TVRB* pVRB = Init(oBuilder);
		ASSERT_NE(pVRB, nullptr);
		TModel_DX11* pModel = Hero();
		ASSERT_EQ(pModel != nullptr, rCase.m_bModel);
		if (pModel != nullptr)
		{
			EXPECT_EQ(pModel->GetLOD(0).GetMeshCount(), rCase.m_iLOD0Meshes);
			EXPECT_EQ(pModel->GetLOD(1).GetMeshCount(), rCase.m_iLOD1Meshes);
			// Whatever meshes remain must be fully created; a refused one may not stay behind half
			// built.
			for (int i = 0; i < pModel->GetLOD(0).GetMeshCount(); i++)
				EXPECT_TRUE(pModel->GetLOD(0).GetMesh(i)->IsCreated());
		}
		// Only the unsupported kind ends the loading quietly.
		EXPECT_EQ(oCapture.Count() > 0, rCase.m_iLOD1Meshes != 0 || !rCase.m_bModel);
		// Released within the loop because every case uses the same model name, and Hero would
		// otherwise find the model of an earlier case.
		TAssetInit::DeinitAssets(pVRB);
		EXPECT_FALSE(m_oModels.GetFirstModel().IsValid());
	}
}

// Found by fuzzing: the skeleton's library instance, run-time fields inside the record, was
// released as it stood in the file when a model bound the skeleton: a library pointer of
// garbage was followed.
TEST_F(ModelTest, SkeletonInstanceFieldsFromTheFileAreNotFollowed)
{
	for (uint32_t uiLibrary : {0xA700FFFFu, 0x00000010u})
	{
		ModelBuilder oBuilder;
		oBuilder.Model(TwoLODs());
		TVRB* pVRB = Load(oBuilder);
		ASSERT_NE(pVRB, nullptr);
		// Load is used in place of Init so that the bytes can be overwritten before initialisation
		// binds the skeleton, just as if the file had held them.
		uint8_t* pSkeleton = static_cast<uint8_t*>(pVRB->GetSymbol("Skeleton"));
		ASSERT_NE(pSkeleton, nullptr);
		memcpy(pSkeleton + offsetof(TSkeleton, m_KeyLibraryInstance), &uiLibrary, 4);
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		ASSERT_NE(Hero(), nullptr) << uiLibrary;
		// The binding must come from the header's library name, whatever the instance's bytes held
		// before.
		EXPECT_EQ(Hero()->GetSkeleton()->GetKeyLibraryInstance().GetLibrary(), m_oLibraries.GetLibrary("hero")) << uiLibrary;
		TAssetInit::DeinitAssets(pVRB);
	}
}

// A skeleton whose library is not loaded stays unbound and the model goes on; the library is
// named once however many models ask for it.
TEST_F(ModelTest, AMissingLibraryIsNamedOnceAndLeavesTheSkeletonUnbound)
{
	VarenTest::LogCapture oLog;
	for (int iLoad = 0; iLoad < 2; iLoad++)
	{
		ModelBuilder oBuilder;
		oBuilder.Model(TwoLODs());
		TVRB* pVRB = Load(oBuilder);
		ASSERT_NE(pVRB, nullptr);
		const TModelSkeletonHeader* pHeader = static_cast<const TModelSkeletonHeader*>(pVRB->GetSymbol("SkeletonHeader"));
		ASSERT_NE(pHeader, nullptr);
		TCHAR* szLibrary = const_cast<TCHAR*>(pHeader->m_szKeyLibraryName.Get());
		ASSERT_STREQ(szLibrary, "Hero");
		// "Gone" is as long as "Hero", so the terminator stays in place and the string keeps its
		// room. The header now asks for a name that no library carries.
		memcpy(szLibrary, "Gone", 4);
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		ASSERT_NE(Hero(), nullptr) << iLoad;
		EXPECT_EQ(Hero()->GetSkeleton()->GetKeyLibraryInstance().GetLibrary(), nullptr) << iLoad;
		TAssetInit::DeinitAssets(pVRB);
	}
	// The list is compared whole: two loads must leave one warning, and no other message of that
	// level.
	EXPECT_EQ(oLog.AtLeast(TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"TModel: animation library 'Gone' not found; the skeleton stays unbound"});
}

// The writer's tracks: a bone that slides, its child that turns as it follows it, the grandchild
// that follows both, and bones without a track resting in another sequence; a time between two
// keys blends them.
TEST_F(ModelTest, WrittenTracksMoveAndTurnTheirBonesAndTheOthersRest)
{
	VarenTest::AssertCapture oCapture;
	// Bone 0 slides from rest to (0, -2, 4) in 2 units of time, so halfway, at time 1, it stands
	// at (0, -1, 2).
	ModelBuilder::Track oSlide;
	oSlide.m_uiBone = 0;
	oSlide.m_bTranslate = true;
	oSlide.m_vecKeys.resize(2);
	oSlide.m_vecKeys[1].m_fTime = 2.0f;
	oSlide.m_vecKeys[1].m_afTranslation = {0.0f, -2.0f, 4.0f};
	ModelBuilder::Track oTurn;
	oTurn.m_uiBone = 1;
	oTurn.m_vecKeys.resize(2);
	oTurn.m_vecKeys[1].m_fTime = 1.0f;
	// A quarter turn about z.
	oTurn.m_vecKeys[1].m_afRotation = {0.0f, 0.0f, 0.70710678f, 0.70710678f};
	ModelBuilder oBuilder;
	// Idle comes first and has no tracks, so sequence 0 serves as the resting pose in the cases
	// below. Open is looked up by name.
	oBuilder.SetSequences({{"Idle", 1.0f}, {"Open", 2.0f, 1, 0, {oSlide, oTurn}}});
	oBuilder.Model(TwoLODs());
	ASSERT_NE(Init(oBuilder), nullptr);
	// The conditional keeps a missing model from being dereferenced before ASSERT_NE can end the
	// test.
	const TSkeleton* pSkeleton = Hero() != nullptr ? Hero()->GetSkeleton() : nullptr;
	ASSERT_NE(pSkeleton, nullptr);
	EXPECT_TRUE(pSkeleton->ValidateKeys(TTRUE)) << "every key inside the library's window";
	const TINT iOpen = pSkeleton->GetSequenceID("Open");
	ASSERT_GE(iOpen, 0);

	struct Case
	{
		TINT m_iBone;
		TINT m_iSequence;
		TFLOAT m_fTime;
		TVector3 m_vTranslation;
		// Row 0 of the bone's model-space matrix: x and y.
		TFLOAT m_fX, m_fY;
	};
	// At time 0.5 the slide is a quarter done, giving (0, -0.5, 1), and the turn is half done: 45
	// degrees, with sine and cosine 0.7071. At time 1 the turn reaches 90 degrees and row 0
	// becomes (0, 1). Bone 2 has no track, so its expected values equal those of bone 1.
	const Case aCases[] = {
	    {0, iOpen, 0.0f, {0, 0, 0}, 1, 0},      {0, iOpen, 1.0f, {0, -1, 2}, 1, 0},
	    {0, iOpen, 2.0f, {0, -2, 4}, 1, 0},     {1, iOpen, 0.5f, {0, -0.5f, 1}, 0.70710678f, 0.70710678f},
	    {1, iOpen, 1.0f, {0, -1, 2}, 0, 1},     {2, iOpen, 1.0f, {0, -1, 2}, 0, 1},
	    {1, 0, 0.5f, {0, 0, 0}, 1, 0},          {2, iOpen, 0.5f, {0, -0.5f, 1}, 0.70710678f, 0.70710678f},
	};
	for (const Case& rCase : aCases)
	{
		TMatrix44 oBone;
		pSkeleton->GetBoneTransform(rCase.m_iBone, rCase.m_iSequence, rCase.m_fTime, oBone);
		const TVector4& rvAt = oBone.GetTranslation();
		const TVector4& rvX = oBone.AsBasisVector4(0);
		const std::string strCase = "bone " + std::to_string(rCase.m_iBone) + " at " + std::to_string(rCase.m_fTime);
		EXPECT_NEAR(rvAt.x, rCase.m_vTranslation.x, 1e-3f) << strCase;
		EXPECT_NEAR(rvAt.y, rCase.m_vTranslation.y, 1e-3f) << strCase;
		EXPECT_NEAR(rvAt.z, rCase.m_vTranslation.z, 1e-3f) << strCase;
		EXPECT_NEAR(rvX.x, rCase.m_fX, 1e-3f) << strCase;
		// The magnitude alone is compared, so this check does not settle which way the bone turns.
		EXPECT_NEAR(std::abs(rvX.y), rCase.m_fY, 1e-3f) << strCase;
	}
	EXPECT_EQ(oCapture.Count(), 0u);
}

// Written rest positions: each bone's bind matrix translates to its model-space position and
// back, its position is the offset from its parent, and a resting pose puts it there.
TEST_F(ModelTest, BonesRestAtTheirWrittenPositions)
{
	ModelBuilder oBuilder;
	// These are model-space positions along the chain 0, 1, 2. Offsets are differences from the
	// parent: bone 1 gets -3 - (-1) = -2 in y, and bone 2 gets (2, 0, -1).
	oBuilder.SetBonePositions({{0.0f, -1.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, {2.0f, -3.0f, -1.0f}});
	oBuilder.SetSequences({{"Idle", 1.0f}});
	oBuilder.Model(TwoLODs());
	ASSERT_NE(Init(oBuilder), nullptr);
	const TSkeleton* pSkeleton = Hero() != nullptr ? Hero()->GetSkeleton() : nullptr;
	ASSERT_NE(pSkeleton, nullptr);
	const struct
	{
		TINT m_iBone;
		TVector3 m_vAt;
		TVector3 m_vOffset;
	} aCases[] = {{0, {0, -1, 0}, {0, -1, 0}}, {1, {0, -3, 0}, {0, -2, 0}}, {2, {2, -3, -1}, {2, 0, -1}}};
	for (const auto& rCase : aCases)
	{
		const TSkeletonBone* pBone = pSkeleton->GetBone(rCase.m_iBone);
		TMatrix44 oRest;
		pSkeleton->GetBoneTransform(rCase.m_iBone, 0, 0.5f, oRest);
		const TVector4& rvBind = pBone->GetTransform().GetTranslation();
		const TVector4& rvInverse = pBone->GetTransformInv().GetTranslation();
		const TVector3& rvOffset = pBone->GetPosition();
		const TVector4& rvRest = oRest.GetTranslation();
		// Four readings per bone: bind translation, inverse bind translation, offset from the
		// parent and resting pose. Without rotation the inverse of a translation is its negative,
		// so the second row is negated to compare with the same position. The row index appears as
		// "field" in a failure message.
		const TFLOAT afGot[4][3] = {{rvBind.x, rvBind.y, rvBind.z},
		                            {-rvInverse.x, -rvInverse.y, -rvInverse.z},
		                            {rvOffset.x, rvOffset.y, rvOffset.z},
		                            {rvRest.x, rvRest.y, rvRest.z}};
		const TVector3 avWant[4] = {rCase.m_vAt, rCase.m_vAt, rCase.m_vOffset, rCase.m_vAt};
		for (TINT i = 0; i < 4; i++)
		{
			const std::string strWhat = "bone " + std::to_string(rCase.m_iBone) + " field " + std::to_string(i);
			EXPECT_NEAR(afGot[i][0], avWant[i].x, 1e-4f) << strWhat;
			EXPECT_NEAR(afGot[i][1], avWant[i].y, 1e-4f) << strWhat;
			EXPECT_NEAR(afGot[i][2], avWant[i].z, 1e-4f) << strWhat;
		}
	}
}

TEST_F(ModelTest, LODFollowsTheCameraDistanceAndFieldOfView)
{
	TModel_DX11* pFive = MakeModel("five", 5, false);
	TModel_DX11* pOne = MakeModel("one", 1, false);
	struct Case
	{
		TModel_DX11* m_pModel;
		float m_fDistance;
		float m_fFOV;
		int m_iLOD;
	};
	const float fWide = m_oCamera.GetFOV();
	// At the default field of view the step from LOD 1 to 2 lies between 20 and 20.5 units. At 25
	// units, narrowing the view from 1.0 to 0.5 brings LOD 2 back to 1, because a narrower view
	// makes the model larger on screen. The model with one level stays at 0 even at 500.
	const Case aCases[] = {
	    {pFive, 5.0f, fWide, 0},   {pFive, 10.0f, fWide, 1}, {pFive, 30.0f, fWide, 2}, {pFive, 100.0f, fWide, 4},
	    {pFive, 20.0f, fWide, 1},  {pFive, 20.5f, fWide, 2}, {pFive, 25.0f, 1.0f, 2},  {pFive, 25.0f, 0.5f, 1},
	    {pFive, 13.0f, 0.5f, 0},   {pOne, 500.0f, fWide, 0},
	};
	VarenTest::AssertCapture oCapture;
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(testing::Message() << rCase.m_pModel->GetName() << " at " << rCase.m_fDistance << ", fov "
		                                << rCase.m_fFOV);
		m_oCamera.SetFOV(rCase.m_fFOV);
		// A new instance per case keeps earlier state out. It also matters for the case at 500
		// units: an instance's first draw is not culled by distance, but a later one there would
		// be.
		TModelInstance* pInstance = rCase.m_pModel->CreateInstance();
		pInstance->GetTransform().SetTranslate(TVector3(0, 0, rCase.m_fDistance));
		ASSERT_TRUE(pInstance->PreRender());
		pInstance->PostRender();
		EXPECT_EQ(pInstance->GetLOD(), rCase.m_iLOD);
		delete pInstance;
	}
	// A one-LOD model never asks for a LOD distance.
	EXPECT_EQ(oCapture.Count(), 0u);
	TModel_DX11::Delete(pFive);
	TModel_DX11::Delete(pOne);
}

TEST_F(ModelTest, FadesAlphaAndFrustumDecideWhatIsDrawn)
{
	TModel_DX11* pModel = MakeModel("fade", 1, true);
	TModelInstance* pInstance = pModel->CreateInstance();
	// The model has one level with one mesh, so a draw adds exactly one record. The log is cleared
	// first, otherwise a record from an earlier call would be counted.
	auto Drawn = [&](float a_fX, float a_fZ) {
		FakeSkinMesh::s_vecDraws.clear();
		pInstance->GetTransform().SetTranslate(TVector3(a_fX, 0, a_fZ));
		pInstance->Render();
		return FakeSkinMesh::s_vecDraws.size() == 1;
	};

	// The first draw never culls by distance; it fixes the fades from the camera's clip range.
	EXPECT_TRUE(Drawn(0, 900));
	// With the clip range 1 to 1000, the fade ends at 1 + 999 * 0.25 = 250.75 and starts at 1 +
	// 999 * 0.2 = 200.8. The second draw at 900 is therefore culled, whereas 240 falls inside the
	// fade band and is still drawn.
	EXPECT_FLOAT_EQ(pInstance->GetFadeEnd(), 1.0f + 999.0f * 0.25f);
	EXPECT_FLOAT_EQ(pInstance->GetFadeStart(), 1.0f + 999.0f * 0.2f);
	EXPECT_FLOAT_EQ(pInstance->GetFadeRangeReciprocal(), 1.0f / (999.0f * 0.05f));
	EXPECT_FALSE(Drawn(0, 900));
	EXPECT_TRUE(Drawn(0, 240));
	pInstance->SetFlag(TModelInstance::FLAG_DISTANCECULL, TFALSE);
	EXPECT_TRUE(Drawn(0, 900));
	pInstance->SetFlag(TModelInstance::FLAG_DISTANCECULL, TTRUE);

	// Alpha blending replaces distance culling; an alpha of 0 is never drawn.
	pInstance->EnableAlphaBlend(TTRUE);
	pInstance->SetAlpha(0.5f);
	EXPECT_TRUE(Drawn(0, 900));
	EXPECT_EQ(m_pContext->GetAlphaBlend(), 0.5f);
	pInstance->SetAlpha(0.0f);
	EXPECT_FALSE(Drawn(0, 10));
	pInstance->EnableAlphaBlend(TFALSE);

	// Outside the frustum, or disabled, nothing is drawn; a sphere of radius 0 always passes.
	EXPECT_FALSE(Drawn(-1000, 10));
	EXPECT_FALSE(pInstance->IsVisible());
	// The instance still stands at x = -1000 from the last draw, so it is the zero radius alone
	// that lets it pass. The scale is put back before the next check.
	pInstance->GetTransform().SetScale(0, 0, 0);
	EXPECT_TRUE(pInstance->IsVisible());
	pInstance->GetTransform().SetScale(1, 1, 1);
	pInstance->SetFlag(TModelInstance::FLAG_ENABLED, TFALSE);
	EXPECT_FALSE(Drawn(0, 10));
	EXPECT_FALSE(pInstance->IsVisible());
	pInstance->SetFlag(TModelInstance::FLAG_ENABLED, TTRUE);

	// A custom render method replaces the mesh loop and sees the instance's light-texture
	// magnitude, which the context gets back afterwards; the transform is pushed around it.
	struct Seen
	{
		TRenderContext* m_pContext;
		float m_fMag;
		float m_fZ;
	} oSeen = {m_pContext, -1.0f, 0.0f};
	// The callback captures nothing and gets its state through the user pointer, so oSeen has to
	// outlive the draws. Its starting values, -1 and 0, differ from the expected 0.75 and 12, so a
	// callback that never ran would fail the test.
	pInstance->SetCustomRenderMethod(
	    [](TModelInstance*, void* a_pUser) {
		    Seen* pSeen = static_cast<Seen*>(a_pUser);
		    pSeen->m_fMag = pSeen->m_pContext->GetLightTexMag();
		    pSeen->m_fZ = pSeen->m_pContext->GetModelViewMatrix().m_f43;
	    },
	    &oSeen);
	m_pContext->SetLightTexMag(0.25f);
	pInstance->SetLightTexMag(0.75f);
	// False is the expected result although the instance is rendered: the custom method takes the
	// place of the mesh loop, so nothing reaches the draw log.
	EXPECT_FALSE(Drawn(0, 12));
	EXPECT_EQ(oSeen.m_fMag, 0.75f);
	EXPECT_EQ(oSeen.m_fZ, 12.0f);
	EXPECT_EQ(m_pContext->GetLightTexMag(), 0.25f);
	// The z translation is back at 0, so the instance's transform was popped after the callback.
	EXPECT_EQ(m_pContext->GetModelViewMatrix().m_f43, 0.0f);

	delete pInstance;
	TModel_DX11::Delete(pModel);
}

TEST_F(ModelTest, InstancesCountAndRefuseBrokenSkeletons)
{
	ModelBuilder oBuilder;
	oBuilder.Model(TwoLODs());
	ASSERT_NE(Init(oBuilder), nullptr);
	TModel_DX11* pModel = Hero();
	ASSERT_NE(pModel, nullptr);
	TModelInstance* pFirst = pModel->CreateInstance();
	TModelInstance* pSecond = pModel->CreateInstance();
	EXPECT_EQ(pModel->GetInstanceCount(), 2);
	EXPECT_EQ(pModel->GetSkeleton()->GetInstanceCount(), 2);
	// The model counts its own instances, and the skeleton keeps a separate count that rises with
	// them; deleting an instance lowers the model's at once.
	delete pFirst;
	EXPECT_EQ(pModel->GetInstanceCount(), 1);

	// A skeleton claiming 200 bones fails its check: no instance, and the count stays.
	TSkeleton* pSkeleton = pModel->GetSkeleton();
	const TINT16 iBones = pSkeleton->m_iBoneCount;
	pSkeleton->m_iBoneCount = 200;
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(pModel->CreateInstance(), nullptr);
		EXPECT_GT(oCapture.Count(), 0u);
	}
	// The real count returns before pSecond and the model are released, so that their clean-up
	// works with the skeleton as it was loaded.
	pSkeleton->m_iBoneCount = iBones;
	EXPECT_EQ(pModel->GetInstanceCount(), 1);
	delete pSecond;
	EXPECT_EQ(pModel->GetInstanceCount(), 0);
}

TEST_F(ModelTest, ManagerKeepsANewestFirstListAndFindsNamesIgnoringCase)
{
	TModel_DX11* pAlpha = MakeModel("alpha", 1, false);
	TModel_DX11* pBeta = MakeModel("beta", 1, false);
	TModel_DX11* pGamma = MakeModel("gamma", 1, false);
	pBeta->SetName("Beta");
	// Walks the manager's list from its head, so the string shows both which models are registered
	// and in which order.
	auto Names = [&]() {
		std::string strNames;
		for (TModel* pModel = m_oModels.GetFirstModel().Get(); pModel; pModel = m_oModels.GetNextModel(pModel).Get())
			strNames += std::string(pModel->GetName()) + " ";
		return strNames;
	};
	EXPECT_EQ(Names(), "gamma Beta alpha ");
	EXPECT_EQ(m_oModels.FindModel("beta").Get(), pBeta);
	// A lookup needs the whole name; a leading part does not match. Asking for the model after
	// null gives an invalid result.
	EXPECT_FALSE(m_oModels.FindModel("bet").IsValid());
	EXPECT_FALSE(m_oModels.GetNextModel(nullptr).IsValid());

	// The order covers three kinds of removal: gamma is the head, alpha the tail, and Beta the
	// sole entry left. Deleting null afterwards must be accepted.
	TModel_DX11::Delete(pGamma);
	EXPECT_EQ(Names(), "Beta alpha ");
	TModel_DX11::Delete(pAlpha);
	EXPECT_EQ(Names(), "Beta ");
	TModel_DX11::Delete(pBeta);
	EXPECT_EQ(Names(), "");
	TModel_DX11::Delete(nullptr);
}

// A model bound to a whole container: skeleton and collision by symbol, meshes by the callback.
TEST_F(ModelTest, LoadingAContainerBindsItsSymbolsAndTrustsOnlyASucceedingCallback)
{
	ModelBuilder oBuilder;
	oBuilder.Model(TwoLODs());
	// The container is loaded but not initialised, so the model made below is the one that binds
	// its symbols.
	TVRB* pVRB = Load(oBuilder);
	ASSERT_NE(pVRB, nullptr);
	TModel_DX11* pModel = MakeModel("loose", 1, false);
	// Static because a lambda used as a plain function pointer cannot capture a local. It is reset
	// at once, as the value would survive if the test were repeated in the same process.
	static TModel* s_pCalledWith;
	s_pCalledWith = nullptr;
	TModel::SetVRBLoadCallback([](TVRB*, TModel* a_pModel) {
		s_pCalledWith = a_pModel;
		return TFALSE;
	});
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(pModel->LoadVRB(pVRB, TFALSE));
		EXPECT_TRUE(oCapture.Saw("!\"Failed To Load Model VRB\""));
	}
	EXPECT_EQ(s_pCalledWith, pModel);
	EXPECT_FALSE(pModel->IsLoaded());
	// The symbols are bound even though the callback failed, so IsLoaded alone does not tell
	// whether a skeleton is attached. UnloadVRB below is what drops them.
	EXPECT_EQ(pModel->GetSkeleton(), pVRB->GetSymbol("Skeleton"));
	ASSERT_EQ(pModel->GetNumCollisionModels(), 1);
	EXPECT_EQ(pModel->GetCollisionModel(0)->m_oLocalMatrix.m_f41, 7.0f);

	pModel->UnloadVRB(TFALSE);
	EXPECT_EQ(pModel->GetSkeleton(), nullptr);
	EXPECT_EQ(pModel->GetNumCollisionModels(), 0);
	TModel::SetVRBLoadCallback([](TVRB*, TModel*) { return TTRUE; });
	EXPECT_TRUE(pModel->LoadVRB(pVRB, TFALSE));
	EXPECT_TRUE(pModel->IsLoaded());
	// The callback is static and shared by all models, so it is removed before it can affect a
	// later test.
	TModel::SetVRBLoadCallback(nullptr);
	// A container the model does not own stays loaded.
	TModel_DX11::Delete(pModel);
	EXPECT_NE(pVRB->GetSymbol("Skeleton"), nullptr);
}

TEST_F(ModelTest, OutOfRangeLookupsAreReportedAndStayInside)
{
	TModel_DX11* pModel = MakeModel("range", 2, true);
	VarenTest::AssertCapture oCapture;
	// An index past the end yields the last slot and not null, so callers get a valid reference.
	// Mesh and collision lookups return null instead.
	EXPECT_EQ(&pModel->GetLOD(7), &pModel->GetLOD(TModel::MAX_LODS - 1));
	EXPECT_EQ(pModel->GetLOD(0).GetMesh(1), nullptr);
	EXPECT_EQ(pModel->GetCollisionModel(0), nullptr);
	// Level 0 has no switching distance; valid levels run from 1 to one below the LOD count.
	// Outside that range the result is 5.
	EXPECT_EQ(pModel->GetLODDistance(0), 5.0f);
	EXPECT_EQ(pModel->GetLODDistance(TModel::MAX_LODS), 5.0f);
	TModelInstance* pInstance = pModel->CreateInstance();
	// The model has levels 0 and 1, so 2 is the first value refused. The instance keeps level 0.
	EXPECT_EQ(pInstance->SetLOD(2), 0);
	EXPECT_EQ(pInstance->GetLOD(), 0);
	// Each string is the condition that failed, so the four checks tie the reports to their
	// lookups: LOD, mesh, SetLOD and LOD distance.
	EXPECT_TRUE(oCapture.Saw("a_iLODLevel < m_iLODCount"));
	EXPECT_TRUE(oCapture.Saw("a_iIndex < m_iMeshCount"));
	EXPECT_TRUE(oCapture.Saw("a_iLOD < m_pModel->GetLODCount()"));
	EXPECT_TRUE(oCapture.Saw("a_iLODLevel > 0 && a_iLODLevel < m_iLODCount"));
	delete pInstance;
	TModel_DX11::Delete(pModel);
}

} // namespace
