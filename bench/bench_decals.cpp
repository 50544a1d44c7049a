// Paint decals and paint drops in a frame.
//
// BM_FiveDecals places one frame's five worst-case decals on the headless device: each sphere
// query of the render world returns its 21 triangles, spread over three bins (a floor and two
// walls meeting at a corner), which are clipped and written to the ring one no-overwrite map
// per triangle. BM_FiveShapeQueries runs the same five queries alone.
//
// BM_DecalDropsThroughPhantoms updates 50 drops that leave decals and cast a ray each frame,
// each through a query phantom whose box holds its path, among 1,600 static boxes;
// BM_DecalDropsWholeWorld casts the same rays against the whole world.

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "platform/d3d11/D3D11.h"

using namespace Varen;

namespace {

constexpr TINT NUM_DECALS = 5;
constexpr TINT RENDER_WORLD = 1;
// A corner cell of 1 x 1 floor and walls, each face cut into this many triangles a side.
constexpr TINT CUTS = 4;

// Three faces meeting at the origin: the floor y = 0 and the walls x = 0 and z = 0, all
// facing into the octant x, y, z > 0, each a grid of CUTS x CUTS squares of 0.25.
struct Corner
{
	std::vector<TFLOAT> m_afVertices;
	std::vector<TINT32> m_aiIndices;

	Corner()
	{
		const TFLOAT fStep = 1.0f / CUTS;
		for (TINT iFace = 0; iFace < 3; iFace++) {
			const TINT32 iBase = TINT32(m_afVertices.size() / 3);
			for (TINT a = 0; a <= CUTS; a++)
				for (TINT b = 0; b <= CUTS; b++) {
					TFLOAT afPoint[3] = {0, 0, 0};
					afPoint[(iFace + 1) % 3] = a * fStep;
					afPoint[(iFace + 2) % 3] = b * fStep;
					m_afVertices.insert(m_afVertices.end(), afPoint, afPoint + 3);
				}
			for (TINT a = 0; a < CUTS; a++)
				for (TINT b = 0; b < CUTS; b++) {
					const TINT32 i = iBase + a * (CUTS + 1) + b;
					for (TINT32 v : {i, i + CUTS + 2, i + 1, i, i + CUTS + 1, i + CUTS + 2})
						m_aiIndices.push_back(v);
				}
		}
	}
};

struct DecalScene
{
	DecalScene()
	{
		TMemory::InitParams oParams{TMemory::TMEMORY_USECRT, 0};
		TMemory::Initialise(oParams);
		D3D11::ID3D11Device* pDevice = TNULL;
		D3D11::ID3D11DeviceContext* pContext = TNULL;
		D3D11::D3D11CreateDevice(TNULL, D3D11::D3D_DRIVER_TYPE_HARDWARE, TNULL, 0, TNULL, 0, D3D11::D3D11_SDK_VERSION,
		                         &pDevice, TNULL, &pContext);
		pRender = new TRenderDX11();
		pRender->AttachDevice(pDevice, pContext);
		pRender->CreateStates();
		pDevice->Release();
		pContext->Release();

		pPhysics = new TPhysicsManager();
		pPhysics->Create(TNULL);
		pMesh = TPhysicsMeshContainer::Create(oCorner.m_afVertices.data(), TINT(oCorner.m_afVertices.size() / 3),
		                                      oCorner.m_aiIndices.data(), TINT(oCorner.m_aiIndices.size() / 3), TNULL);
		const TINT iOldWorld = pPhysics->SetCurrentWorld(RENDER_WORLD);
		pBody = pPhysics->CreatePOC(&oAt, TNULL, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pBody, pMesh);
		pPhysics->SetCollisionLayer(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		pPhysics->SetCollisionTestFlags(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		pPhysics->AddBody(pBody);
		pPhysics->SetCurrentWorld(iOldWorld);

		pDecals = new ADecalManager;
		pDecals->Create();
	}

	// What a decal's placement asks of the physics: the render world's triangles in a sphere.
	TINT Query(TPhysicsContact* a_pResults)
	{
		const TSphereData oSphere(SEARCH_RADIUS * 1.4142135f);
		TMatrix44 oTransform = TMatrix44::IDENTITY;
		oTransform.SetTranslation(vCentre);
		const TINT iOldWorld = pPhysics->SetCurrentWorld(RENDER_WORLD);
		const TINT iCount = pPhysics->CollideShape(oSphere, oTransform, ADecalManager::COLLISION_TEST_FLAGS, a_pResults,
		                                           ADecalManager::MAX_CONTACTS);
		pPhysics->SetCurrentWorld(iOldWorld);
		return iCount;
	}

	static constexpr TFLOAT SEARCH_RADIUS = 0.6f;
	const TVector4 vCentre{0.35f, 0.35f, 0.35f, 1.0f};
	Corner oCorner;
	TMatrix44 oAt = TMatrix44::IDENTITY;
	TRenderDX11* pRender;
	TPhysicsManager* pPhysics;
	TPhysicsMeshContainer* pMesh;
	TPhysicsObjectContainer* pBody;
	ADecalManager* pDecals;
};

DecalScene& Scene()
{
	static DecalScene* s_pScene = new DecalScene;
	return *s_pScene;
}

void BM_FiveDecals(benchmark::State& a_rState)
{
	DecalScene& rScene = Scene();
	TPhysicsContact aResults[ADecalManager::MAX_CONTACTS];
	TINT iTriangles = 0;
	TINT iVertices = 0;
	for (auto _ : a_rState) {
		for (TINT i = 0; i < NUM_DECALS; i++)
			rScene.pDecals->AddDecal(rScene.vCentre, 0.3f, DecalScene::SEARCH_RADIUS, 0xFFFF00FFu, TNULL, 1);
		for (TINT i = 0; i < NUM_DECALS; i++) {
			iTriangles = rScene.Query(aResults);
			rScene.pDecals->PlaceFromContacts(i, aResults, iTriangles);
			iVertices = rScene.pDecals->GetNumOutVerts();
		}
		// As the frame's placement does, the queue empties.
		rScene.pDecals->ClearDecals();
	}
	a_rState.counters["triangles"] = iTriangles;
	a_rState.counters["vertices"] = iVertices;
	TINT iBins = 0;
	for (TINT i = 0; i < ADecalManager::NUM_BINS; i++)
		iBins += rScene.pDecals->GetNumBinTriangles(i) > 0;
	a_rState.counters["bins"] = iBins;
}
BENCHMARK(BM_FiveDecals);

void BM_FiveShapeQueries(benchmark::State& a_rState)
{
	DecalScene& rScene = Scene();
	TPhysicsContact aResults[ADecalManager::MAX_CONTACTS];
	for (auto _ : a_rState)
		for (TINT i = 0; i < NUM_DECALS; i++)
			benchmark::DoNotOptimize(rScene.Query(aResults));
}
BENCHMARK(BM_FiveShapeQueries);

// ---- Paint drops

constexpr TINT GRID = 40;
constexpr TFLOAT SPACING = 10.0f;
// Drops are thrown again after this many frames (half a second), before they fall far.
constexpr TINT FRAMES_PER_THROW = 30;

struct DropScene
{
	DropScene()
	{
		Scene();
		TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
		for (TINT x = 0; x < GRID; x++)
			for (TINT z = 0; z < GRID; z++) {
				oMatrices.emplace_back(TMatrix44::IDENTITY);
				oMatrices.back().SetTranslation(TVector4((x - GRID / 2) * SPACING, 50.0f, (z - GRID / 2) * SPACING, 1));
				TPhysicsObjectContainer* pBox =
				    pPhysics->CreatePOC(&oMatrices.back(), TNULL, TPhysicsManager::MotionType_Static, 1);
				TPhysicsManager::SetBoxShape(pBox, TVector4(2, 2, 2, 0));
				pPhysics->SetCollisionLayer(pBox, 1);
				pPhysics->SetCollisionTestFlags(pBox, 1);
				pPhysics->AddBody(pBox);
			}
		for (TINT i = 0; i < APaintParticleSystem::MAX_PARTICLES; i++) {
			TPhysicsPhantomContainer* pPhantom = pPhysics->CreateAABBPhantom();
			TPhysicsManager::SetCollisionTestFlags(pPhantom, APaintParticleSystem::RAY_LAYER);
			pPhysics->AddPhantom(pPhantom, Start(i));
			TPhysicsManager::UpdateQueryHelperAABB(pPhantom, Start(i), TVector4(8, 20, 8, 0));
			apPhantoms[i] = pPhantom;
		}
	}

	// Between the boxes, so that the drops fly on.
	static TVector4 Start(TINT a_iDrop)
	{
		return TVector4((a_iDrop % 10 - 5) * SPACING + 5.0f, 20.0f, (a_iDrop / 10 - 2) * SPACING + 5.0f, 1.0f);
	}

	void Throw(TBOOL a_bPhantoms)
	{
		oSystem.Reset();
		for (TINT i = 0; i < APaintParticleSystem::MAX_PARTICLES; i++)
			oSystem.SpawnParticle(Start(i), TVector4(1.0f, 5.0f, -1.0f, 1.0f), 0xFF00FF00u, 1.0f, &oMaterial, TNULL,
			                      a_bPhantoms ? apPhantoms[i] : TNULL, TNULL);
	}

	std::deque<TMatrix44> oMatrices;
	TPhysicsPhantomContainer* apPhantoms[APaintParticleSystem::MAX_PARTICLES];
	APaintParticleSystem oSystem{80.0f};
	APaintParticleSystem::DummyMaterial oMaterial;
};

DropScene& Drops()
{
	static DropScene* s_pDrops = new DropScene;
	return *s_pDrops;
}

void RunDrops(benchmark::State& a_rState, TBOOL a_bPhantoms)
{
	DropScene& rDrops = Drops();
	TINT iFrame = 0;
	for (auto _ : a_rState) {
		if (iFrame++ % FRAMES_PER_THROW == 0) rDrops.Throw(a_bPhantoms);
		rDrops.oSystem.Update(1.0f / 60.0f);
	}
	a_rState.counters["flying"] = rDrops.oSystem.GetNumDecal();
}

void BM_DecalDropsThroughPhantoms(benchmark::State& a_rState)
{
	RunDrops(a_rState, TTRUE);
}
BENCHMARK(BM_DecalDropsThroughPhantoms);

void BM_DecalDropsWholeWorld(benchmark::State& a_rState)
{
	RunDrops(a_rState, TFALSE);
}
BENCHMARK(BM_DecalDropsWholeWorld);

} // namespace

BENCHMARK_MAIN();
