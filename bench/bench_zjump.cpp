// The hero's Z-jump gathering pass, as a press of the target button runs it: the chain nodes, 500
// targetable entities within the lock range in front of the hero and 15 landmark triggers,
// against the bare entity-hash query of the same 500 entities. The pass's counter is its share
// of the 16.7 ms frame. Then a second of targeting in the same scene, from the press on, whose
// counter is the worst frame's share of the 16.7 ms budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/AZJumpData.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;

namespace {

constexpr TINT NUM_ENTITIES = 500;
constexpr TINT NUM_TRIGGERS = 15;
constexpr TINT TARGET_CLASS = 4;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

class BenchTarget : public ABaseEntity
{
public:
	explicit BenchTarget(const TVector4& a_rvPosition)
	{
		SetPosition(a_rvPosition);
		m_uiGroupFlags = TUINT16(TARGET_CLASS << 8);
		m_fBoundingRadius = 0.5f;
	}
	TBOOL IsTargetable() override { return TTRUE; }
};

class BenchNeighbours final : public APlomNeighbours
{
public:
	ACamera* GetPlayerCamera(APlomEntity*) override { return &m_oCamera; }
	ACamera m_oCamera;
};

// The hero with its properties, the camera behind it looking along +z, the entities in the hash
// and one landmark of NUM_TRIGGERS triggers facing the hero.
class ZJumpScene
{
public:
	ZJumpScene()
	{
		TDebug_SetAssertHook(IgnoreAssert);
		m_pPhysics->Create(nullptr);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, VarenFormats::DefaultPlomProperties());
		m_vecBytes = oImage.ToVRB();
		VarenTest::UseArena(m_oVRB);
		m_bReady = m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes)) == TVRB::ERROR_OK && APlomProperties::Load(&m_oVRB);
		m_pPrevious = APlomNeighbours::Install(&m_oNeighbours);
		m_pHero = new APlomEntity();
		m_pHero->OnCreate();
		m_pHero->SetPaintPoints(10);
		m_vHero = m_pHero->GetBodyPosition();
		TMatrix44& rView = m_oNeighbours.m_oCamera.GetMatrix().m_mTransform;
		rView.SetTranslation(TVector4(m_vHero.x, m_vHero.y, m_vHero.z - 20.0f, 1.0f));
		m_oNeighbours.m_oCamera.GetMatrix().m_fFOV = 2.5f;

		m_pFactory = new AEntityFactory;
		m_pHash = new AEntityHash;
		m_pHash->Init(m_pFactory, -500.0f, -500.0f, 500.0f, 500.0f, 64, 64);
		const TFLOAT fRange = m_bReady ? APlomEntity::GetCommonProperties()->m_fZTargetRadius : 40.0f;
		std::mt19937 oRandom(5);
		std::uniform_real_distribution<float> oAcross(-0.3f, 0.3f), oAlong(2.0f, 0.95f * fRange);
		for (TINT i = 0; i < NUM_ENTITIES; i++) {
			const TFLOAT fZ = oAlong(oRandom);
			m_vecTargets.push_back(std::make_unique<BenchTarget>(
			    TVector4(m_vHero.x + oAcross(oRandom) * fZ, m_vHero.y, m_vHero.z + fZ, 1.0f)));
			m_pHash->Insert(*m_vecTargets.back());
		}
		BuildLandmark(fRange);
		m_pZ = std::make_unique<APlomZJumpComponent>(m_pHero);
	}
	~ZJumpScene()
	{
		m_pZ.reset();
		m_pManager->Init(0, 1);
		m_pLandmark.reset();
		m_pManager.reset();
		for (auto& pTarget : m_vecTargets) m_pHash->Remove(*pTarget);
		m_vecTargets.clear();
		delete m_pHash;
		delete m_pFactory;
		m_pHero->OnDestroy();
		delete m_pHero;
		APlomNeighbours::Install(m_pPrevious);
		APlomProperties::Unload();
		m_oVRB.Close();
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	void BuildLandmark(TFLOAT a_fRange)
	{
		m_aMatrices.resize(NUM_TRIGGERS, TMatrix44::IDENTITY);
		m_aTriggers.resize(NUM_TRIGGERS);
		for (TINT i = 0; i < NUM_TRIGGERS; i++) {
			TMatrix44& rMatrix = m_aMatrices[size_t(i)];
			rMatrix.AsBasisVector4(0) = TVector4(0, 0, -1, 0);
			rMatrix.AsBasisVector4(2) = TVector4(1, 0, 0, 0);
			rMatrix.SetTranslation(TVector4(m_vHero.x - 7.0f + TFLOAT(i), m_vHero.y, m_vHero.z + 0.5f * a_fRange, 1.0f));
			m_aTriggers[size_t(i)] = ALandmarkTriggerData{};
			m_aTriggers[size_t(i)].matrix = reinterpret_cast<const TFLOAT*>(&rMatrix);
		}
		m_oData.triggers = m_aTriggers.data();
		m_oData.numTriggers = NUM_TRIGGERS;
		m_oData.paintsPerTrigger = 1;
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&TMatrix44::IDENTITY);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
		m_oInstance.typeData = TUINT32(reinterpret_cast<TUINTPTR>(&m_oData));
		m_pManager = std::make_unique<ABuildingManager>();
		m_pManager->Init(0, 1);
		m_pLandmark = std::make_unique<ALandmarkInstance>(nullptr, TFALSE);
		m_oInstance.modelInstance = static_cast<AModelInstance2*>(m_pLandmark.get());
		m_pLandmark->SetUp(&m_oInstance);
		m_pManager->AddBuilding(m_pLandmark.get());
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	TVRB m_oVRB;
	std::vector<uint8_t> m_vecBytes;
	BenchNeighbours m_oNeighbours;
	APlomNeighbours* m_pPrevious = nullptr;
	APlomEntity* m_pHero = nullptr;
	TVector4 m_vHero;
	AEntityFactory* m_pFactory = nullptr;
	AEntityHash* m_pHash = nullptr;
	std::vector<std::unique_ptr<BenchTarget>> m_vecTargets;
	std::vector<TMatrix44> m_aMatrices;
	std::vector<ALandmarkTriggerData> m_aTriggers;
	ALandmarkData m_oData{};
	TerrainTypes::Instance m_oInstance{};
	std::unique_ptr<ABuildingManager> m_pManager;
	std::unique_ptr<ALandmarkInstance> m_pLandmark;
	std::unique_ptr<APlomZJumpComponent> m_pZ;
	bool m_bReady = false;
};

// A press starts from an empty pool and gathers: nodes, entities, landmark triggers.
void BM_ZJumpGatherPass(benchmark::State& a_rState)
{
	// On the engine heap, below 4 GiB, where the records' 32-bit fields can point.
	auto pScene = std::make_unique<ZJumpScene>();
	ZJumpScene& oScene = *pScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	APlomZJumpComponent& rZ = *oScene.m_pZ;
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		rZ.FreeCandidates();
		rZ.FreeGroups();
		rZ.PruneGroups();
		rZ.GatherZJumpNodeTargets();
		rZ.GatherEntityTargets();
		rZ.GatherLandmarkTargets();
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	TINT iFound = 0;
	oScene.m_pHash->GetEntitiesInRange(oScene.m_vHero, APlomEntity::GetCommonProperties()->m_fZTargetRadius, iFound,
	                                   nullptr, TTRUE, AEntityHash::MAX_RESULTS, TFALSE, TTRUE, TFALSE);
	a_rState.counters["entities_found"] = TFLOAT(iFound);
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
}
BENCHMARK(BM_ZJumpGatherPass)->Unit(benchmark::kMicrosecond);

// A press and one second of targeting frames; the counter is the slowest frame of each second,
// averaged over the runs, as a share of the budget (the press and the periodic gathers are the
// heavy frames; the average keeps a rare preemption of a busy machine out).
void BM_ZJumpTargetingSecond(benchmark::State& a_rState)
{
	auto pScene = std::make_unique<ZJumpScene>();
	ZJumpScene& oScene = *pScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	// Z-jump data without points: the targeting runs, no entry point is near.
	AZJumpData* pData = new AZJumpData(nullptr);
	APlomZJumpComponent& rZ = *oScene.m_pZ;
	constexpr TINT FRAMES = 60;
	constexpr TFLOAT FRAME = 1.0f / 60.0f;
	double fWorstSumMs = 0.0;
	for (auto _ : a_rState) {
		double fWorstMs = 0.0;
		rZ.Reset();
		for (TINT i = 0; i <= FRAMES; i++) {
			auto tStart = std::chrono::steady_clock::now();
			if (i == 0) rZ.OnButtonPressed();
			else rZ.Update(FRAME);
			const double fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
			if (fMs > fWorstMs) fWorstMs = fMs;
		}
		rZ.OnButtonReleased();
		fWorstSumMs += fWorstMs;
	}
	a_rState.counters["worst_frame_share"] = fWorstSumMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
	delete pData;
}
BENCHMARK(BM_ZJumpTargetingSecond)->Unit(benchmark::kMicrosecond);

// The same query the pass starts with, alone.
void BM_EntityHashQuery(benchmark::State& a_rState)
{
	// On the engine heap, below 4 GiB, where the records' 32-bit fields can point.
	auto pScene = std::make_unique<ZJumpScene>();
	ZJumpScene& oScene = *pScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no properties");
		return;
	}
	const TFLOAT fRange = APlomEntity::GetCommonProperties()->m_fZTargetRadius;
	TINT iFound = 0;
	for (auto _ : a_rState) {
		ABaseEntity** ppEntities = oScene.m_pHash->GetEntitiesInRange(oScene.m_vHero, fRange, iFound, nullptr, TTRUE,
		                                                              AEntityHash::MAX_RESULTS, TFALSE, TTRUE, TFALSE);
		benchmark::DoNotOptimize(ppEntities);
	}
	a_rState.counters["entities_found"] = TFLOAT(iFound);
}
BENCHMARK(BM_EntityHashQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
