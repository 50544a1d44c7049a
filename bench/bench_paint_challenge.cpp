// The paint challenge's per-frame update over 82 building and landmark targets (every glint slot
// from 89 down to 8; a third of the buildings painted already, their slots free for the trees)
// and 40 trees, against the 16.7 ms frame budget. The camera sweeps along the
// street and back, so that trees enter and leave its view frustum and the 200-unit glint range
// and take and give back glint slots every frame. Records, terrain instances, buildings and trees
// are built in memory; a stand-in answers for the camera manager and the game status's glint
// pool, and tests each tree's sphere against the camera's six frustum planes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Math/TMatrix44.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Challenges/APaintChallenge.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

constexpr TINT NUM_BUILDINGS = 72;
constexpr TINT NUM_LANDMARKS = 10;
constexpr TINT NUM_TREES = 40;
constexpr TINT NUM_TARGETS = NUM_BUILDINGS + NUM_LANDMARKS + NUM_TREES;
constexpr double FRAME_BUDGET_MS = 16.7;
constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;
// The street the targets stand along, and the camera's sweep over it per frame.
constexpr TFLOAT STREET_LENGTH = 1200.0f;
constexpr TFLOAT CAMERA_STEP = 7.0f;
// The camera looks along +x: 300 units deep, 150 to either side, 100 up and down.
constexpr TFLOAT VIEW_DEPTH = 300.0f;
constexpr TFLOAT VIEW_HALF_WIDTH = 150.0f;
constexpr TFLOAT VIEW_HALF_HEIGHT = 100.0f;
constexpr TFLOAT TREE_RADIUS = 6.0f;

class BenchPaintNeighbours : public AChallengeKindNeighbours
{
public:
	TerrainTypes::Instance* GetTerrainInstance(TINT a_iIndex) override { return m_vecInstances[a_iIndex].get(); }
	ACamera* GetCurrentCamera() override { return &m_oCamera; }
	TINT PopFreeGlint() override
	{
		if (m_vecPool.empty()) return -1;
		const TINT iSlot = m_vecPool.back();
		m_vecPool.pop_back();
		return iSlot;
	}
	void PushFreeGlint(TINT a_iSlot) override { m_vecPool.push_back(a_iSlot); }
	void ClearFreeGlints() override { m_vecPool.clear(); }
	TINT GetTreeColour(ATreeInstance*) override { return 16; }
	TBOOL IsTreePainted(ATreeInstance*) override { return TFALSE; }
	Varen::TVector4 GetTreePosition(ATreeInstance* a_pTree) override { return m_mapTreePositions[a_pTree]; }
	TBOOL IsTreeInView(ATreeInstance* a_pTree, ACamera* a_pCamera) override
	{
		const TVector4& rvCentre = m_mapTreePositions[a_pTree];
		const TPlane* pPlanes = a_pCamera->GetFrustumPlanes();
		for (TINT i = 0; i < 6; i++) {
			const TVector3& rvNormal = pPlanes[i].AsNormal();
			if (rvNormal.x * rvCentre.x + rvNormal.y * rvCentre.y + rvNormal.z * rvCentre.z - pPlanes[i].GetD() > TREE_RADIUS)
				return TFALSE;
		}
		return TTRUE;
	}

	// The camera at x looking along +x.
	void PlaceCamera(TFLOAT a_fX)
	{
		TMatrix44 oMatrix = TMatrix44::IDENTITY;
		oMatrix.SetTranslation(TVector4(a_fX, 10.0f, 0.0f, 1.0f));
		m_oCamera.SetTransform(oMatrix);
		const TPlane aPlanes[6] = {TPlane(-1, 0, 0, -a_fX),
		                           TPlane(1, 0, 0, a_fX + VIEW_DEPTH),
		                           TPlane(0, 0, 1, VIEW_HALF_WIDTH),
		                           TPlane(0, 0, -1, VIEW_HALF_WIDTH),
		                           TPlane(0, 1, 0, VIEW_HALF_HEIGHT),
		                           TPlane(0, -1, 0, VIEW_HALF_HEIGHT)};
		m_oCamera.SetFrustumPlanes(aPlanes, 6);
	}

	std::vector<std::unique_ptr<TerrainTypes::Instance>> m_vecInstances;
	std::map<ATreeInstance*, TVector4> m_mapTreePositions;
	std::vector<TINT> m_vecPool;
	ACamera m_oCamera;
};

std::unique_ptr<TerrainTypes::Instance> NewInstance(TUINT32 a_uiType, AModelInstance2* a_pModel)
{
	auto pInstance = std::make_unique<TerrainTypes::Instance>();
	std::memset(static_cast<void*>(pInstance.get()), 0, sizeof(TerrainTypes::Instance));
	pInstance->m_uiFlags = a_uiType;
	pInstance->modelInstance = a_pModel;
	return pInstance;
}

// The records of one paint challenge over the targets, as the challenge data holds them.
struct PaintRecords
{
	TMatrix44 m_oPlacement = TMatrix44::IDENTITY;
	PaintChallengeData m_oData;
	PaintChallengeData::Target m_aTargets[NUM_TARGETS];
};

void BM_PaintChallengeUpdate(benchmark::State& a_rState)
{
	BenchPaintNeighbours oNeighbours;
	AChallengeKindNeighbours* pPrevious = AChallengeKindNeighbours::Install(&oNeighbours);
	std::vector<std::unique_ptr<ABuildingInstance>> vecBuildings;
	std::vector<std::unique_ptr<ATreeInstance>> vecTrees;
	for (TINT i = 0; i < NUM_BUILDINGS + NUM_LANDMARKS; i++) {
		const TBOOL bLandmark = i >= NUM_BUILDINGS;
		vecBuildings.push_back(bLandmark ? std::make_unique<ALandmarkInstance>(nullptr, TFALSE)
		                                 : std::make_unique<ABuildingInstance>(nullptr, TFALSE));
		oNeighbours.m_vecInstances.push_back(NewInstance(bLandmark ? TerrainTypes::InstanceType_Landmark
		                                                           : TerrainTypes::InstanceType_Building,
		                                                 vecBuildings.back().get()));
		vecBuildings.back()->m_pTerrainInstance = oNeighbours.m_vecInstances.back().get();
		// A third of the buildings wear their wanted colour already: their slots go to the trees.
		if (!bLandmark && i % 3 == 0) vecBuildings.back()->m_uiCurrentColour = TUINT8(1 + i % 15);
	}
	for (TINT i = 0; i < NUM_TREES; i++) {
		vecTrees.push_back(std::make_unique<ATreeInstance>(nullptr, TFALSE));
		oNeighbours.m_vecInstances.push_back(NewInstance(TerrainTypes::InstanceType_Tree, vecTrees.back().get()));
		const TFLOAT fSide = (i % 2) == 0 ? 40.0f : -40.0f;
		oNeighbours.m_mapTreePositions[vecTrees.back().get()] = TVector4(STREET_LENGTH * TFLOAT(i) / NUM_TREES, 0.0f, fSide, 1.0f);
	}

	auto pRecords = std::make_unique<PaintRecords>();
	std::memset(static_cast<void*>(&pRecords->m_oData), 0, sizeof(PaintChallengeData));
	ChallengeData& rHeader = pRecords->m_oData.m_oHeader;
	rHeader.m_pTransform = &pRecords->m_oPlacement;
	rHeader.m_uiFlags = ChallengeData::DATA_FreePainting;
	rHeader.m_iDescriptionText = rHeader.m_iSummaryText = rHeader.m_iAlreadyDoneText = -1;
	rHeader.m_iGUID = 1;
	rHeader.m_iTime = -1;
	rHeader.m_iIntroShot = rHeader.m_iOutroShot = -1;
	for (TINT i = 0; i < NUM_TARGETS; i++) {
		pRecords->m_aTargets[i].m_oInstance.m_iID = i;
		pRecords->m_aTargets[i].m_iWantedColour = TINT16(1 + i % 15);
		pRecords->m_aTargets[i].m_iDone = 0;
	}
	pRecords->m_oData.m_pTargets = pRecords->m_aTargets;
	pRecords->m_oData.m_uiNumTargets = NUM_TARGETS;

	auto pPaint = std::make_unique<APaintChallenge>();
	pPaint->Create(&pRecords->m_oData);
	oNeighbours.PlaceCamera(0.0f);
	pPaint->Start();

	TFLOAT fCameraX = 0.0f;
	TFLOAT fStep = CAMERA_STEP;
	TINT iTreeGlints = 0;
	for (auto _ : a_rState) {
		fCameraX += fStep;
		if (fCameraX < 0.0f || fCameraX > STREET_LENGTH) fStep = -fStep;
		oNeighbours.PlaceCamera(fCameraX);
		pPaint->Update(FRAME_TIME);
	}
	for (const auto& rpTree : vecTrees)
		if (rpTree->GetGlintSlot() >= 0) iTreeGlints++;
	a_rState.counters["targets"] = benchmark::Counter(NUM_TARGETS);
	a_rState.counters["tree_glints_last_frame"] = benchmark::Counter(iTreeGlints);
	a_rState.counters["budget_ms"] = benchmark::Counter(FRAME_BUDGET_MS);

	pPaint->Reset(TFALSE);
	pPaint.reset();
	AChallengeKindNeighbours::Install(pPrevious);
}
BENCHMARK(BM_PaintChallengeUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
