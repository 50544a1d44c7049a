/*
 * Drives a TParticleSystem through whole frames and checks its bookkeeping: pools of nodes and
 * meshes, detail levels, loaded libraries, particle counts by distance and budget, and the order
 * of draws. The tests take nodes from the system, run Update and Render, then read the system's
 * counters or the draws and meshes that the fixture's shader has recorded. Update and Render are
 * not interchangeable halves: Update ages nodes, settles material ids and returns meshes to the
 * pool, while Render picks counts, fills meshes and draws them. Tests that need ids or free meshes
 * therefore call Update first, if only with a step of zero.
 */
#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "engine/Render/TRenderContext.h"
#include "engine/TParticleSystem/TParticleBuffers.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TTestParticles.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using ParticleTest::AllocationCounter;
using ParticleTest::CaptureMesh;
using ParticleTest::ParticleSystemFixture;

class ParticleSystemTest : public ParticleSystemFixture
{
protected:
	// Update and Render of one frame.
	void Frame(float a_fDeltaTime = 1.0f / 60.0f)
	{
		m_pSystem->Update(a_fDeltaTime);
		m_pSystem->Render();
	}

	// Loads one material for each sort key, named "m0", "m1" and so on by position in the list,
	// and returns "m0" whatever place its key gives it in the order.
	TParticleMaterial* LoadMaterials(std::initializer_list<int> a_aiSortKeys)
	{
		EXPECT_EQ(m_pSystem->LoadEffects(NewLibrary(Materials(a_aiSortKeys)), "lib", TTRUE), int(a_aiSortKeys.size()));
		// Ids follow the sort order from the next update on.
		m_pSystem->Update(0.0f);
		return m_pSystem->GetMaterialManager()->FindMaterial("m0");
	}
};

TEST_F(ParticleSystemTest, ConstructionBuildsTheGamePoolsAndASecondLevelTwoRebuildsNothing)
{
	EXPECT_EQ(m_pSystem->GetDetailLevel(), 2);
	EXPECT_EQ(m_pSystem->GetNumGenericSystems(), 80);
	EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC), 80);
	EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_TEST), 0);
	EXPECT_EQ(m_pSystem->GetMaxNumMeshes(), 50);
	EXPECT_EQ(m_pSystem->GetMaxRenderVertices(), 10000);
	EXPECT_FLOAT_EQ(m_pSystem->GetLODThreshold(), 0.7f);
	ASSERT_EQ(m_pSystem->GetNumFreeMeshes(), 50);
	for (auto it = m_pSystem->GetFreeMeshes().Begin(); it != m_pSystem->GetFreeMeshes().End(); ++it) {
		EXPECT_EQ(it->m_pMesh->GetMaxVertices(), 512);
		EXPECT_EQ(it->m_pMesh->GetMaxIndices(), 768);
	}
	EXPECT_EQ(TParticleFloatBuffer::GetNumBuffers(), 500);
	EXPECT_EQ(TParticleV4Buffer::GetNumBuffers(), 500);
	EXPECT_EQ(TParticleQuatBuffer::GetNumBuffers(), 128);
	EXPECT_EQ(TParticleUCharBuffer::GetNumBuffers(), 500);
	EXPECT_EQ(TParticleUIntBuffer::GetNumBuffers(), 378);
	// Every pool lends whole buffers of 32 elements.
	TParticleFloatBuffer oFloats;
	// 33 elements need a second buffer of 32, so the size becomes 64.
	EXPECT_TRUE(oFloats.SetSize(33));
	EXPECT_EQ(oFloats.GetSize(), 64);
	oFloats.SetSize(0);

	// Remembered so that the last check can tell a kept pool from a rebuilt one of the same size.
	const TSysMesh* pFirstMesh = m_pSystem->GetFreeMeshes().Begin()->m_pMesh;
	TParticleSystemParams oParams = GameParams();
	// The new count of 60 is reported at once, yet the 80 nodes stay: asking for the level already
	// set stores the parameters without touching the pools.
	oParams.m_iNumGenericSystems = 60;
	m_pSystem->SetDetailLevel(2, &oParams);
	EXPECT_EQ(m_pSystem->GetNumGenericSystems(), 60);
	EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC), 80);
	EXPECT_EQ(m_pSystem->GetFreeMeshes().Begin()->m_pMesh, pFirstMesh);
}

TEST_F(ParticleSystemTest, DetailLevelsSetThresholdBudgetAndMeshes)
{
	struct Case
	{
		int m_iLevel;
		float m_fThreshold;
		int m_iVertices;
		int m_iMeshes;
	};
	// Levels 7 and -3 lie outside 0 to 2 and get the figures of level 2. The fixture starts at
	// level 2, so the first case is already a real change.
	const Case aCases[] = {{0, 1.0f, 2000, 20}, {1, 0.85f, 5000, 35}, {7, 0.7f, 10000, 50}, {-3, 0.7f, 10000, 50}};
	for (const Case& rCase : aCases) {
		m_pSystem->SetDetailLevel(rCase.m_iLevel, nullptr);
		EXPECT_FLOAT_EQ(m_pSystem->GetLODThreshold(), rCase.m_fThreshold) << rCase.m_iLevel;
		EXPECT_EQ(m_pSystem->GetMaxRenderVertices(), rCase.m_iVertices) << rCase.m_iLevel;
		EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), rCase.m_iMeshes) << rCase.m_iLevel;
		// Without parameters: 50 generic objects, rebuilt with the level.
		EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC), 50) << rCase.m_iLevel;
	}
}

TEST_F(ParticleSystemTest, MeshesThatCannotBeMadeLeaveASmallerPool)
{
	m_pSystem->SetDetailLevel(0, nullptr);
	// Level 0 has made 20 meshes. Level 1 wants 35, and with new ones refused the count stays at
	// 20, which shows that a change of level keeps the meshes it has and adds to them.
	m_pShader->SetRefuseMeshes(true);
	m_pSystem->SetDetailLevel(1, nullptr);
	EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), 20);
}

TEST_F(ParticleSystemTest, LibraryWithoutMaterialsAnswersZeroWithoutWriters)
{
	// An empty library is answered with 0 materials and no array of writers, so GetLockedMeshes
	// must be checked for null before it is indexed by a material id.
	EXPECT_EQ(m_pSystem->LoadEffects(NewLibrary(Materials({})), "lib", TTRUE), 0);
	EXPECT_EQ(m_pSystem->GetLockedMeshes(), nullptr);
	EXPECT_EQ(m_pSystem->LoadEffects(NewLibrary(Materials({3, 4})), "lib", TTRUE), 2);
	EXPECT_NE(m_pSystem->GetLockedMeshes(), nullptr);
	// Unloading takes down all that loading set up: the writers, the materials and the library
	// pointer.
	m_pSystem->UnloadEffects();
	EXPECT_EQ(m_pSystem->GetLockedMeshes(), nullptr);
	EXPECT_EQ(m_pSystem->GetMaterialManager()->GetMaterialCount(), 0);
	EXPECT_EQ(m_pSystem->GetVRB(), nullptr);
}

TEST_F(ParticleSystemTest, ExtraLibrariesTakeFreeSlotsAndIgnoreBadRemovals)
{
	// The number of extra slots comes from the construction parameters, so the fixture's system is
	// replaced. The old one is deleted before the new one exists, and the new one goes into the
	// fixture's own pointer for its helpers to use.
	delete m_pSystem;
	TParticleSystemParams oParams = GameParams();
	oParams.m_iNumExtraVRBs = 2;
	m_pSystem = new TParticleSystem(oParams);

	TVRB* pFirst = NewLibrary(Materials({1}));
	TVRB* pSecond = NewLibrary(Materials({2}));
	EXPECT_EQ(m_pSystem->AddEffectsVRB(pFirst), 0);
	EXPECT_EQ(m_pSystem->AddEffectsVRB(pSecond), 1);
	EXPECT_EQ(m_pSystem->GetMaterialManager()->GetMaterialCount(), 2);
	TVRB* pThird = NewLibrary(Materials({3}));
	// Both slots are taken, so the answer is -1 in place of a slot number.
	EXPECT_EQ(m_pSystem->AddEffectsVRB(pThird), -1);
	// Not initialised: its material is not there.
	EXPECT_EQ(m_pSystem->GetMaterialManager()->GetMaterialCount(), 2);
	// A refused library still belongs to the caller, who has to close and delete it.
	pThird->Close();
	delete pThird;

	// One below the first slot, one just past the last (2 with two slots) and one far beyond: each
	// leaves both libraries in place.
	for (int iSlot : {-1, 2, 99}) m_pSystem->RemoveEffectsVRB(iSlot);
	EXPECT_EQ(m_pSystem->GetExtraVRB(0), pFirst);
	EXPECT_EQ(m_pSystem->GetExtraVRB(1), pSecond);
	m_pSystem->RemoveEffectsVRB(0);
	EXPECT_EQ(m_pSystem->GetExtraVRB(0), nullptr);
	EXPECT_EQ(m_pSystem->GetMaterialManager()->GetMaterialCount(), 1);
	// Removing from a slot that is already empty must not disturb its neighbour.
	m_pSystem->RemoveEffectsVRB(0);
	EXPECT_EQ(m_pSystem->GetExtraVRB(1), pSecond);
	// The freed slot is taken again.
	EXPECT_EQ(m_pSystem->AddEffectsVRB(NewLibrary(Materials({4}))), 0);
}

TEST_F(ParticleSystemTest, TestNodeLivesThreeSecondsAndIsFreeBeforeTheUpdateReturns)
{
	m_pSystem->SetNumTestSystems(2);
	TParticles* pParticles = TakeTestParticles(5, TVector3(0, 0, 10), nullptr);
	ASSERT_NE(pParticles, nullptr);
	// Exactly 3.0 s in binary fractions.
	for (int i = 0; i < 6; i++) m_pSystem->Update(0.5f);
	// Six steps of 0.5 bring the sum to 3.0 and the node is still in use; the seventh frees it
	// within that same Update.
	EXPECT_EQ(m_pSystem->GetNumUsedNodes(), 1);
	EXPECT_EQ(m_pSystem->GetNumParticles(), 5);
	m_pSystem->Update(0.5f);
	EXPECT_EQ(m_pSystem->GetNumUsedNodes(), 0);
	EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_TEST), 2);
	// The object belongs to the pool and outlives its release, so the pointer can still be read;
	// both of its counts are back at zero.
	EXPECT_EQ(pParticles->GetNumParticles(), 0);
	EXPECT_EQ(pParticles->GetNumRenderingParticles(), 0);
	// Free at the front of its list: the next taken.
	EXPECT_EQ(m_pSystem->GetParticles(PARTICLES_TEST), pParticles);
}

TEST_F(ParticleSystemTest, NodeTakenWhileEffectsUpdateIsUpdatedInTheSameFrame)
{
	m_pSystem->SetNumTestSystems(1);
	// Carries the node out of the callback, which captures nothing and gets this struct through
	// its data pointer.
	struct Taken
	{
		TParticles* m_pParticles = nullptr;
	} oTaken;
	// An effect without systems ends on its first update; its finish callback takes a node.
	TParticleEffect oEffect{};
	Varen::TParticleEffectHandle hInstance = m_pSystem->GetEffectManager()->CreateInstance(&oEffect);
	ASSERT_NE(hInstance, nullptr);
	hInstance->SetCallback(
	    [](TParticleEffectInstance*, void* a_pData) {
		    TParticles* pParticles = TParticleSystem::GetSingleton()->GetParticles(PARTICLES_TEST);
		    if (pParticles != nullptr) pParticles->Init();
		    static_cast<Taken*>(a_pData)->m_pParticles = pParticles;
	    },
	    &oTaken);
	// Effects are updated before nodes within one Update. The node taken by the callback is
	// therefore already in the used list when the nodes' turn comes.
	m_pSystem->Update(0.25f);
	ASSERT_NE(oTaken.m_pParticles, nullptr);
	// An age of one full step shows that the node was updated in the frame that took it; with the
	// nodes first it would still be 0.
	EXPECT_FLOAT_EQ(static_cast<TTestParticles*>(oTaken.m_pParticles)->GetAge(), 0.25f);
	EXPECT_EQ(m_pSystem->GetNumUsedNodes(), 1);
}

TEST_F(ParticleSystemTest, RenderingCountFollowsDistance)
{
	m_pSystem->SetNumTestSystems(1);
	TParticles* pParticles = TakeTestParticles(100, TVector3(0, 0, 0), nullptr);
	ASSERT_NE(pParticles, nullptr);
	// The lower end of the linear part. At 200 units f = 1 - 40000 / 90000 = 0.556, and 10 + 90 x
	// 0.556 / 0.7 = 81.4, cut to 81. At 299 units the same sum gives 10.9, so 10.
	pParticles->m_iMinNumParticles = 10;
	struct Case
	{
		float m_fZ;
		int m_iExpected;
	};
	// f = 1 - d^2 / 90000: all at f >= 0.7 (about 164 units), then linear down to the minimum,
	// none beyond 300 units or outside the view.
	const Case aCases[] = {{50, 100}, {164, 100}, {200, 81}, {250, 49}, {299, 10}, {301, 0}, {-50, 0}};
	for (const Case& rCase : aCases) {
		// Only the bounding sphere moves; the particles stay where they were. Distance and
		// visibility are both judged by the sphere.
		pParticles->m_oBoundingSphere.m_vOrigin = TVector3(0, 0, rCase.m_fZ);
		m_pSystem->Render();
		EXPECT_EQ(pParticles->GetNumRenderingParticles(), rCase.m_iExpected) << rCase.m_fZ;
	}
}

TEST_F(ParticleSystemTest, VerticesOverTheBudgetScaleEveryMaterialledNode)
{
	m_pSystem->SetNumTestSystems(4);
	// A material of id 0 that no manager draws: only the budget sees it.
	TParticleMaterial oMaterial{};
	oMaterial.m_iID = 0;
	// Four vertices a particle: 1500 + 1000 + 500 particles ask for 12,000. The last object has no
	// material, so it neither counts towards the sum nor is scaled.
	TParticles* apParticles[] = {TakeTestParticles(1500, TVector3(0, 0, 10), &oMaterial),
	                             TakeTestParticles(1000, TVector3(0, 0, 10), &oMaterial),
	                             TakeTestParticles(500, TVector3(0, 0, 10), &oMaterial),
	                             TakeTestParticles(1000, TVector3(0, 0, 10), nullptr)};
	m_pSystem->Render();
	// 12,000 vertices asked, 10,000 allowed: each materialled count x 10000 / 12000, truncated.
	EXPECT_EQ(apParticles[0]->GetNumRenderingParticles(), 1250);
	// 833.3 and 416.7 are both cut down. Truncation keeps the total inside the budget: 1250 + 833
	// + 416 = 2499 particles, or 9,996 vertices.
	EXPECT_EQ(apParticles[1]->GetNumRenderingParticles(), 833);
	EXPECT_EQ(apParticles[2]->GetNumRenderingParticles(), 416);
	EXPECT_EQ(apParticles[3]->GetNumRenderingParticles(), 1000);
}

TEST_F(ParticleSystemTest, MaterialsDrawInSortOrderAndMeshesReturnOnlyAfterAnUpdate)
{
	// Ids rise with the sort key, and equal keys keep their order in the library: "m1" (key 1)
	// gets 0, then "m0" and "m2" (both key 5) get 1 and 2.
	LoadMaterials({5, 1, 5});
	TParticleMaterialManager* pMaterials = m_pSystem->GetMaterialManager();
	TParticleMaterial* apMaterials[] = {pMaterials->FindMaterial("m0"), pMaterials->FindMaterial("m1"),
	                                    pMaterials->FindMaterial("m2")};
	m_pSystem->SetNumTestSystems(3);
	for (TParticleMaterial* pMaterial : apMaterials) {
		ASSERT_NE(pMaterial, nullptr);
		// One particle for each material, so each pass takes exactly one mesh per material.
		TakeTestParticles(1, TVector3(0, 0, 10), pMaterial);
	}
	m_pSystem->Render();
	// Highest id first: ids 2 ("m2"), 1 ("m0"), 0 ("m1").
	ASSERT_EQ(m_pShader->GetNumDraws(), 3);
	EXPECT_EQ(m_pShader->GetDraw(0).m_pMaterial, apMaterials[2]->GetRenderMaterial());
	EXPECT_EQ(m_pShader->GetDraw(1).m_pMaterial, apMaterials[0]->GetRenderMaterial());
	EXPECT_EQ(m_pShader->GetDraw(2).m_pMaterial, apMaterials[1]->GetRenderMaterial());
	// Three of the 50 meshes are out. Drawing does not bring them back.
	EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), 47);

	// A second pass with no Update between takes three further meshes, leaving 44, and must not
	// write into those of the first pass.
	m_pSystem->Render();
	EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), 44);
	for (int i = 3; i < 6; i++)
		for (int j = 0; j < 3; j++) EXPECT_NE(m_pShader->GetDraw(i).m_pMesh, m_pShader->GetDraw(j).m_pMesh);

	// The step of zero returns all six meshes, after which the pass takes three again: 50 - 3 =
	// 47.
	m_pSystem->Update(0.0f);
	m_pSystem->Render();
	EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), 47);
}

TEST_F(ParticleSystemTest, TwoHundredParticlesFillOneMeshAndWriteTheRestIntoTheNext)
{
	TParticleMaterial* pMaterial = LoadMaterials({0});
	ASSERT_NE(pMaterial, nullptr);
	m_pSystem->SetNumTestSystems(1);
	// 200 particles make 800 vertices. A mesh of 512 holds 128 quads with 768 indices, so 72 quads
	// go on into the next: 288 vertices and 432 indices.
	TakeTestParticles(200, TVector3(2, 3, 10), pMaterial);
	m_pSystem->Render();
	ASSERT_EQ(m_pShader->GetNumDraws(), 2);
	// Locked meshes are drawn newest first.
	const CaptureMesh* pFull = m_pShader->GetDraw(1).m_pMesh;
	const CaptureMesh* pRest = m_pShader->GetDraw(0).m_pMesh;
	EXPECT_EQ(pFull->GetUnlockedVertices(), 512u);
	EXPECT_EQ(pFull->GetUnlockedIndices(), 768u);
	EXPECT_EQ(pRest->GetUnlockedVertices(), 288u);
	EXPECT_EQ(pRest->GetUnlockedIndices(), 432u);

	// Each particle a white quad around the centre, 3 units from it along the half axes.
	const TSysMesh::Vertex* pVertices = pRest->GetVertices().data();
	// Corner order of a quad: lower left, upper left, lower right, upper right.
	const float afCorners[4][2] = {{-1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f}};
	// The last of the 72 quads, number 71, starts at vertex 71 x 4 = 284.
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(pVertices[284 + i].x, 2.0f + afCorners[i][0]) << i;
		EXPECT_FLOAT_EQ(pVertices[284 + i].y, 3.0f + afCorners[i][1]) << i;
		EXPECT_FLOAT_EQ(pVertices[284 + i].z, 10.0f) << i;
		EXPECT_EQ(pVertices[284 + i].uiColour, 0xFFFFFFFFu) << i;
		EXPECT_EQ(pVertices[284 + i].u, 0.0f);
		EXPECT_EQ(pVertices[284 + i].v, 1.0f);
	}
	// Quad 71 has indices 426 to 431 (71 x 6 onwards); the first and last of them name its first
	// and last vertices.
	EXPECT_EQ(pRest->GetIndices()[426], 284);
	EXPECT_EQ(pRest->GetIndices()[431], 287);
}

TEST_F(ParticleSystemTest, NewModelViewDrawsWhatWasWrittenUnderTheOldOne)
{
	TParticleMaterial* pMaterial = LoadMaterials({0});
	ASSERT_NE(pMaterial, nullptr);
	TParticleMesh* pWriter = m_pSystem->LockMesh(8, 4, pMaterial);
	ASSERT_NE(pWriter, nullptr);
	TParticles::WriteQuadIndices(pWriter, 1);
	// Counts one quad as written. Its vertex values are never set, because only the number of
	// vertices and the matrix of the draw are checked.
	pWriter->Commit(4, 6);
	TMatrix44 oScaled = TMatrix44::IDENTITY;
	oScaled.m_f11 = oScaled.m_f22 = oScaled.m_f33 = 2.0f;
	m_pSystem->SetModelViewMatrix(oScaled);
	// Setting a new matrix closes the open writer. Otherwise vertices of both spaces would share
	// one mesh and be drawn under one matrix.
	EXPECT_FALSE(pWriter->IsLocked());
	// Half axes of the new space: half of a unit of view space is a quarter here.
	EXPECT_FLOAT_EQ(m_pSystem->GetCorner(0).x, -0.25f);
	EXPECT_FLOAT_EQ(m_pSystem->GetCorner(3).y, 0.25f);
	m_pSystem->Render();
	ASSERT_EQ(m_pShader->GetNumDraws(), 1);
	// The closed mesh keeps the matrix it was written under, not the one in force when Render
	// runs.
	EXPECT_EQ(m_pShader->GetDraw(0).m_oModelView, TMatrix44::IDENTITY);
	EXPECT_EQ(m_pShader->GetDraw(0).m_uiVertices, 4u);
	EXPECT_EQ(m_pContext->GetModelViewMatrix(), oScaled) << "the pass puts the context's matrix back";
}

TEST_F(ParticleSystemTest, FramesAllocateNothing)
{
	TParticleMaterial* pMaterial = LoadMaterials({0});
	m_pSystem->SetNumTestSystems(4);
	for (int i = 0; i < 4; i++) TakeTestParticles(300, TVector3(float(i), 0, 20), pMaterial);
	// A first frame outside the count, so that whatever is allocated once on first use is not held
	// against the later frames.
	Frame();
	m_pShader->ClearDraws();
	AllocationCounter oCounter;
	// Without this, a counter that is not working would report 0 and the test would pass for
	// nothing.
	ASSERT_TRUE(oCounter.IsCounting());
	Frame();
	Frame();
	EXPECT_EQ(oCounter.Count(), 0);
	// Guards against an empty success: the counted frames must have drawn something.
	EXPECT_GT(m_pShader->GetNumDraws(), 0);
}

TEST_F(ParticleSystemTest, ReleaseAllFreesEveryNodeAndKillsInstances)
{
	m_pSystem->SetNumTestSystems(3);
	TParticles* pFirst = TakeTestParticles(4, TVector3(0, 0, 10), nullptr);
	TakeTestParticles(4, TVector3(0, 0, 10), nullptr);
	TParticleEffect oEffect{};
	ASSERT_NE(m_pSystem->GetEffectManager()->CreateInstance(&oEffect), nullptr);
	m_pSystem->ReleaseParticles(pFirst);
	// A second release of the same object changes nothing.
	m_pSystem->ReleaseParticles(pFirst);
	// Null is accepted and ignored. Of the two nodes taken, one has been released, so one is left
	// in use.
	m_pSystem->ReleaseParticles(nullptr);
	EXPECT_EQ(m_pSystem->GetNumUsedNodes(), 1);
	m_pSystem->ReleaseAll();
	EXPECT_EQ(m_pSystem->GetNumUsedNodes(), 0);
	EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_TEST), 3);
	EXPECT_EQ(m_pSystem->GetEffectManager()->GetNumUsedInstances(), 0);
}

} // namespace
