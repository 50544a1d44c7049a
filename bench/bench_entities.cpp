// Entity framework costs on the CPU. The factory's tick (the cell and level-of-detail pass, every
// entity's update, the re-hashing of those that moved) over 1,000 entities standing in 9 loaded
// terrain cells, seen from 1 and from 4 viewport cameras; its counter "frame_share" is the
// tick's part of a 16.7 ms frame. And the spatial hash's query mix of one frame (4 pickup touch
// queries and 200 AI queries) against a linear scan of the same entities in a std::vector, whose
// counter "hash_speedup" is the scan's time over the hash's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TVector4;

namespace {

constexpr int NUM_ENTITIES = 1000;
constexpr int GRID = 3;
constexpr float CELL = 150.0f;
constexpr float ORIGIN = -225.0f;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr int NUM_PICKUPS = 100;
constexpr int NUM_TOUCH_QUERIES = 4;
constexpr int NUM_AI_QUERIES = 200;

// Static storage lies below 4 GiB, where the cells' 32-bit list fields can point.
TerrainTypes::Cell s_aCells[GRID * GRID];
TerrainTypes::CellEntityList s_aLists[GRID * GRID];

// One in four entities walks every frame; the others stand.
class ABenchEntity : public ABaseEntity
{
	TDECLARE_CLASS(ABenchEntity, ABaseEntity)

public:
	void OnUpdate(TFLOAT a_fDeltaTime) override
	{
		ABaseEntity::OnUpdate(a_fDeltaTime);
		if (!m_bWalks) return;
		TVector4 vPosition = GetPosition();
		vPosition.x += m_fStep;
		if (std::fabs(vPosition.x) > 200.0f) m_fStep = -m_fStep;
		SetPosition(vPosition);
	}

	bool m_bWalks = false;
	float m_fStep = 0.5f;
};

TDEFINE_CLASS(ABenchEntity, ABaseEntity);

// The 3 x 3 cells, all active and loaded, and the viewport cameras of the game renderer (over an
// engine renderer without a device), each with a frustum of six planes that is tested in full.
class BenchWorld : public AEntityNeighbours
{
public:
	explicit BenchWorld(int a_iViewports)
	{
		for (int i = 0; i < GRID * GRID; i++) {
			s_aCells[i] = {};
			s_aCells[i].m_uiFlags = TerrainTypes::CellRuntimeFlag_Loaded;
			s_aCells[i].m_pUnk38 = &s_aLists[i];
		}
		m_pPrevious = Install(this);
		m_pRenderer = new ARenderer;
		m_pRenderer->AdoptRender(new Varen::TRenderDX11());
		m_pRenderer->CreateViewports();
		static const Varen::TPlane s_aPlanes[6] = {{-1, 0, 0, 300}, {1, 0, 0, 300},  {0, -1, 0, 300},
		                                           {0, 1, 0, 300},  {0, 0, -1, 300}, {0, 0, 1, 100}};
		for (int i = 0; i < a_iViewports; i++) {
			Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
			oMatrix.SetTranslation(TVector4(-150.0f + 100.0f * float(i), -5.0f, -150.0f + 60.0f * float(i), 1.0f));
			m_aCameras[i].SetTransform(oMatrix);
			m_aCameras[i].SetFrustumPlanes(s_aPlanes, ACamera::NUM_FRUSTUM_PLANES);
			m_pRenderer->GetViewportManager()->ActivateViewport(i, &m_aCameras[i]);
		}
	}
	~BenchWorld() override
	{
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
		for (TerrainTypes::CellEntityList& rList : s_aLists) rList.RemoveAll();
		Install(m_pPrevious);
	}

	TerrainTypes::Cell* GetCellFromPos(const TVector4& a_rvPosition) override
	{
		float fX = std::floor((a_rvPosition.x - ORIGIN) / CELL);
		float fZ = std::floor((a_rvPosition.z - ORIGIN) / CELL);
		if (!(fX >= 0 && fX < GRID && fZ >= 0 && fZ < GRID)) return nullptr;
		return &s_aCells[int(fX) + int(fZ) * GRID];
	}
	TINT GetNumActiveCells() override { return GRID * GRID; }
	TerrainTypes::Cell* GetActiveCell(TINT a_iIndex) override { return &s_aCells[a_iIndex]; }

private:
	AEntityNeighbours* m_pPrevious;
	ARenderer* m_pRenderer;
	ACamera m_aCameras[AXYZViewportManager::VIEWPORT_Count];
};

// A level of NUM_ENTITIES entities over the 9 cells, the first NUM_PICKUPS of them pickups.
struct BenchLevel
{
	explicit BenchLevel(int a_iViewports) : m_oWorld(a_iViewports)
	{
		m_pFactory = new AEntityFactory;
		m_pHash = new AEntityHash;
		m_pHash->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		std::mt19937 oRandom(11);
		std::uniform_real_distribution<float> oPos(-220.0f, 220.0f), oSize(0.3f, 3.0f);
		for (int i = 0; i < NUM_ENTITIES; i++) {
			ABenchEntity* pEntity = new ABenchEntity;
			pEntity->OnCreate();
			pEntity->m_bWalks = i % 4 == 0;
			if (i < NUM_PICKUPS) pEntity->SetFlags(pEntity->GetFlags() | ABaseEntity::FLAG_Pickup);
			const float fSize = oSize(oRandom);
			pEntity->SetBoundingExtents(TVector4(fSize, fSize, fSize, 1));
			pEntity->SetPosition(TVector4(oPos(oRandom), -fSize, oPos(oRandom), 1));
			m_pFactory->AddEntity(pEntity);
			m_pHash->Insert(*pEntity);
			m_vecEntities.push_back(pEntity);
		}
		m_pFactory->UpdateCellsAndLOD();
		m_pFactory->UpdateCellsAndLOD();
	}
	~BenchLevel()
	{
		delete m_pFactory;
		delete m_pHash;
	}

	BenchWorld m_oWorld;
	AEntityFactory* m_pFactory;
	AEntityHash* m_pHash;
	std::vector<ABaseEntity*> m_vecEntities;
};

void BM_EntityFactoryTick(benchmark::State& a_rState)
{
	BenchLevel oLevel(int(a_rState.range(0)));
	const auto oStart = std::chrono::steady_clock::now();
	for (auto _ : a_rState) {
		oLevel.m_pFactory->Tick(float(FRAME_SECONDS), false);
		// The renderer's walk clears the transform flags each frame.
		oLevel.m_pFactory->Render();
	}
	const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
	// Seconds per tick over the seconds of a frame.
	a_rState.counters["frame_share"] = fSeconds / double(a_rState.iterations()) / FRAME_SECONDS;
}
BENCHMARK(BM_EntityFactoryTick)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

struct Query
{
	TVector4 m_vCentre;
	float m_fRadius;
	bool m_bPickups;
};

std::vector<Query> FrameQueries()
{
	std::mt19937 oRandom(5);
	std::uniform_real_distribution<float> oPos(-220.0f, 220.0f), oRadius(10.0f, 40.0f);
	std::vector<Query> vecQueries;
	for (int i = 0; i < NUM_TOUCH_QUERIES; i++) vecQueries.push_back({TVector4(oPos(oRandom), 0, oPos(oRandom), 1), 12.0f, true});
	for (int i = 0; i < NUM_AI_QUERIES; i++) vecQueries.push_back({TVector4(oPos(oRandom), 0, oPos(oRandom), 1), oRadius(oRandom), false});
	return vecQueries;
}

int HashFrame(AEntityHash& a_rHash, const std::vector<Query>& a_rQueries)
{
	int iFound = 0;
	for (const Query& rQuery : a_rQueries) {
		TINT iCount = 0;
		a_rHash.GetEntitiesInRange(rQuery.m_vCentre, rQuery.m_fRadius, iCount, nullptr, false, AEntityHash::MAX_RESULTS, false,
		                           !rQuery.m_bPickups, rQuery.m_bPickups);
		iFound += iCount;
	}
	return iFound;
}

int ScanFrame(const std::vector<ABaseEntity*>& a_rEntities, const std::vector<Query>& a_rQueries)
{
	int iFound = 0;
	for (const Query& rQuery : a_rQueries) {
		for (ABaseEntity* pEntity : a_rEntities) {
			if (pEntity->IsFlagged(ABaseEntity::FLAG_Pickup) != rQuery.m_bPickups) continue;
			const TVector4 vDelta = pEntity->GetFootPosition() - rQuery.m_vCentre;
			const float fReach = pEntity->GetBoundingRadius() + rQuery.m_fRadius;
			iFound += vDelta.MagnitudeSqXZ() < fReach * fReach;
		}
	}
	return iFound;
}

double SecondsOf(const std::function<void()>& a_fnWork, int a_iRepeats)
{
	auto oStart = std::chrono::steady_clock::now();
	for (int i = 0; i < a_iRepeats; i++) a_fnWork();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
}

void BM_EntityHashQueryMix(benchmark::State& a_rState)
{
	BenchLevel oLevel(1);
	const std::vector<Query> vecQueries = FrameQueries();
	if (HashFrame(*oLevel.m_pHash, vecQueries) != ScanFrame(oLevel.m_vecEntities, vecQueries))
		a_rState.SkipWithError("the hash and the scan disagree");
	for (auto _ : a_rState) benchmark::DoNotOptimize(HashFrame(*oLevel.m_pHash, vecQueries));
	// The scan of the same frame, timed in the same run.
	const double fHash = SecondsOf([&] { benchmark::DoNotOptimize(HashFrame(*oLevel.m_pHash, vecQueries)); }, 50);
	const double fScan = SecondsOf([&] { benchmark::DoNotOptimize(ScanFrame(oLevel.m_vecEntities, vecQueries)); }, 50);
	a_rState.counters["hash_speedup"] = fScan / fHash;
}
BENCHMARK(BM_EntityHashQueryMix)->Unit(benchmark::kMicrosecond);

void BM_EntityLinearScanQueryMix(benchmark::State& a_rState)
{
	BenchLevel oLevel(1);
	const std::vector<Query> vecQueries = FrameQueries();
	for (auto _ : a_rState) benchmark::DoNotOptimize(ScanFrame(oLevel.m_vecEntities, vecQueries));
}
BENCHMARK(BM_EntityLinearScanQueryMix)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
