// The spawned-civilian manager's frame with 1,000 records, half of them walking a loop of the
// level's waypoints, seen by 1 and by 4 viewport cameras, against a brute-force pass over a
// std::vector that tests every record against every camera and advances the unseen walkers. The
// manager's records have no civilians (no pool), so the frame is the culling, the lists and the
// off-screen walking. The pruned pass must find exactly the records the brute force finds; the
// setup checks that before timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AWaypointData.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

namespace {

constexpr TINT NUM_RECORDS = 1000;
constexpr TFLOAT AREA = 600.0f;
constexpr TFLOAT DT = 1.0f / 60.0f;
// Link-parameter units per second on the loop's 600-unit sides: 2.5 world units per second.
constexpr TFLOAT WALK_SPEED = 2.5f / AREA;

// A square loop of four nodes round the area, each with one forward link to the next. Made on the
// engine heap: its 32-bit node and link pointers need addresses below 4 GiB.
struct LoopSet
{
	LoopSet()
	{
		const TFLOAT afCorners[4][2] = {{0.0f, 0.0f}, {AREA, 0.0f}, {AREA, AREA}, {0.0f, AREA}};
		for (TINT i = 0; i < 4; i++) {
			m_aLinks[i].m_uiNode = TUINT16((i + 1) % 4);
			m_aLinks[i].m_uiFlags = AWaypointLink::FLAG_Forward;
			AWaypointNode& rNode = m_aNodes[i];
			rNode = AWaypointNode();
			rNode.m_vPosition = TVector4(afCorners[i][0], 0.0f, afCorners[i][1], 1.0f);
			rNode.m_uiLinkCount = 1;
			rNode.m_pLinks = &m_aLinks[i];
		}
		m_oSet.iNodeCount = 4;
		m_oSet.m_pNodes = m_aNodes;
	}
	AWaypointLink m_aLinks[4];
	AWaypointNode m_aNodes[4];
	AWaypointSet m_oSet;
};

struct Record
{
	TVector4 m_vPosition;
	TFLOAT m_fRadius;
	APropPlatform::RespawnData m_oData;
};

class Scene
{
public:
	explicit Scene(TINT a_iCameras)
	{
		m_pRenderer = new ARenderer;
		if (TRender::GetSingleton() == TNULL) m_pRenderer->AdoptRender(new TRenderDX11());
		m_pRenderer->CreateViewports();
		const TINT aiViewports[4] = {AXYZViewportManager::VIEWPORT_TopLeft, AXYZViewportManager::VIEWPORT_TopRight,
		                             AXYZViewportManager::VIEWPORT_BottomLeft, AXYZViewportManager::VIEWPORT_BottomRight};
		const TFLOAT afCameras[4][2] = {{150.0f, 100.0f}, {450.0f, 100.0f}, {150.0f, 350.0f}, {450.0f, 350.0f}};
		AXYZViewportManager* pViewports = m_pRenderer->GetViewportManager();
		for (TINT i = 0; i < a_iCameras; i++) {
			TMatrix44 oMatrix = TMatrix44::IDENTITY;
			oMatrix.SetTranslation(TVector4(afCameras[i][0], -2.0f, afCameras[i][1], 1.0f));
			m_aCameras[i].SetTransform(oMatrix);
			pViewports->ActivateViewport(a_iCameras == 1 ? TINT(AXYZViewportManager::VIEWPORT_FullScreen) : aiViewports[i],
			                             &m_aCameras[i]);
		}
		m_iCameras = a_iCameras;

		m_pManager = new ASpawnedCivManager;
		m_pManager->AddCapacity(NUM_RECORDS);
		m_pManager->Init(TNULL);
		std::mt19937 oRandom(7);
		std::uniform_real_distribution<TFLOAT> oAlong(0.0f, 1.0f);
		for (TINT i = 0; i < NUM_RECORDS; i++) {
			Record oRecord;
			oRecord.m_oData = APropPlatform::RespawnData();
			if (i % 2 == 0) {
				// A walker somewhere on side s of the loop.
				const TINT iSide = (i / 2) % 4;
				const TFLOAT fT = oAlong(oRandom);
				const TVector4& rvFrom = m_pLoop->m_aNodes[iSide].m_vPosition;
				const TVector4& rvTo = m_pLoop->m_aNodes[(iSide + 1) % 4].m_vPosition;
				oRecord.m_vPosition = TVector4(rvFrom.x + (rvTo.x - rvFrom.x) * fT, 0.0f, rvFrom.z + (rvTo.z - rvFrom.z) * fT, 1.0f);
				APropPlatform::RespawnData& rData = oRecord.m_oData;
				rData.m_vPosition = rvFrom;
				rData.m_fSpeed = WALK_SPEED;
				rData.m_fLinkSpeedScale = 1.0f;
				rData.m_fLongestLinkLength = AREA;
				rData.m_pWaypointSet = &m_pLoop->m_oSet;
				rData.m_fLinkParam = fT;
				rData.m_iCurPoint = TINT16(iSide);
				rData.m_iNextPoint = TINT16((iSide + 1) % 4);
				rData.m_iStartPoint = 0;
				rData.m_uiFlags = APropPlatform::RespawnData::FLAG_Advance;
			} else {
				oRecord.m_vPosition = TVector4(oAlong(oRandom) * AREA, 0.0f, oAlong(oRandom) * AREA, 1.0f);
			}
			const TVector4 vFacing(0.0f, 0.0f, 1.0f, 1.0f);
			ACivWrapper* pWrapper = m_pManager->AddCiv(&oRecord.m_vPosition, &vFacing, TNULL);
			pWrapper->m_oRespawnData = oRecord.m_oData;
			oRecord.m_fRadius = pWrapper->GetRadius();
			m_vecRecords.push_back(oRecord);
			m_vecWrappers.push_back(pWrapper);
		}
		m_vecSeen.resize(NUM_RECORDS);
	}

	~Scene()
	{
		delete m_pManager;
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
	}

	// One frame of the brute force: every record against every camera, then every walker advances
	// (none has a civilian to walk for it). Returns the number seen.
	TINT BruteForce(TFLOAT a_fDeltaTime)
	{
		TINT iSeen = 0;
		for (size_t r = 0; r < m_vecRecords.size(); r++) {
			Record& rRecord = m_vecRecords[r];
			bool bSeen = false;
			for (TINT c = 0; c < m_iCameras && !bSeen; c++) {
				const TMatrix44& rCamera = m_aCameras[c].GetMatrix().m_mTransform;
				const TVector4 vTo = rRecord.m_vPosition - rCamera.GetTranslation();
				const TFLOAT fReach = ASpawnedCivManager::VIEW_RADIUS + rRecord.m_fRadius;
				bSeen = vTo.MagnitudeSq() < fReach * fReach && TVector4::DotProduct3(vTo, rCamera.AsBasisVector4(2)) >= 0.0f;
			}
			m_vecSeen[r] = bSeen;
			if (bSeen) iSeen++;
			if (rRecord.m_oData.m_uiFlags & APropPlatform::RespawnData::FLAG_Advance)
				APropPlatform::SimulateRespawnData(a_fDeltaTime, &rRecord.m_oData, &rRecord.m_vPosition);
		}
		return iSeen;
	}

	// Whether the manager's near records are exactly those the brute force saw.
	bool SameAsBruteForce() const
	{
		for (size_t r = 0; r < m_vecWrappers.size(); r++)
			if (m_pManager->IsNear(m_vecWrappers[r]) != m_vecSeen[r]) return false;
		return true;
	}

	ASpawnedCivManager* m_pManager = TNULL;

private:
	ARenderer* m_pRenderer = TNULL;
	ACamera m_aCameras[4];
	TINT m_iCameras = 0;
	std::unique_ptr<LoopSet> m_pLoop = std::make_unique<LoopSet>();
	std::vector<Record> m_vecRecords;
	std::vector<ACivWrapper*> m_vecWrappers;
	std::vector<bool> m_vecSeen;
};

void BM_SpawnedCivManagerUpdate(benchmark::State& a_rState)
{
	Scene oScene(TINT(a_rState.range(0)));
	oScene.m_pManager->Update(DT);
	oScene.BruteForce(DT);
	if (!oScene.SameAsBruteForce()) {
		a_rState.SkipWithError("the manager and the brute force see different records");
		return;
	}
	for (auto _ : a_rState) oScene.m_pManager->Update(DT);
	a_rState.counters["near"] = oScene.m_pManager->GetNumNear();
	a_rState.counters["walking"] = oScene.m_pManager->GetNumWalking();
}

void BM_SpawnedCivBruteForce(benchmark::State& a_rState)
{
	Scene oScene(TINT(a_rState.range(0)));
	TINT iSeen = 0;
	for (auto _ : a_rState) benchmark::DoNotOptimize(iSeen = oScene.BruteForce(DT));
	a_rState.counters["near"] = iSeen;
}

BENCHMARK(BM_SpawnedCivManagerUpdate)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnedCivBruteForce)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
