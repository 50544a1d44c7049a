// Trigger volumes: one physics step of 20 bodies crossing a field of 300 trigger boxes against the
// same step without the boxes (the ratio is the boxes' cost), and a pulse over 200 targets from
// firing until its last target is reached, against a frame of 16.7 ms.

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APropTrigger.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlacedEntityBuilder.h"

using namespace Varen;

namespace {

constexpr TINT NUM_TRIGGERS = 300;
constexpr TINT NUM_BODIES = 20;
constexpr TINT NUM_PULSE_TARGETS = 200;
constexpr TFLOAT STEP = 1.0f / 60.0f;
// Boxes of 2 x 4 x 2 units every 6 units on a 20 x 15 grid; the bodies run along x through them.
constexpr TINT GRID_X = 20;
constexpr TFLOAT SPACING = 6.0f;

// An entity that hears messages and does nothing with them.
class ABenchEntity : public ABaseEntity
{
public:
	void OnMessage(ABaseEntity*, AEntityIOPacket*) override { m_iMessages++; }
	TINT m_iMessages = 0;
};

// Placed records in a container held for a run.
class PlacedRecords
{
public:
	explicit PlacedRecords(const VarenFormats::PlacedEntityBuilder& a_rBuilder) : m_vecBytes(a_rBuilder.Build().ToVRB())
	{
		VarenTest::UseArena(m_oVRB);
		m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecBytes));
		m_pList = static_cast<const AEntityLoader::ParamList*>(m_oVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
	}
	~PlacedRecords() { m_oVRB.Close(); }
	const AEntityLoader::EntityData& Get(TINT a_iIndex) const { return m_pList->m_pEntities.Get()[a_iIndex]; }

private:
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecBytes;
	TVRB m_oVRB;
	const AEntityLoader::ParamList* m_pList = nullptr;
};

void BM_StepWithTriggers(benchmark::State& a_rState)
{
	const TINT iTriggers = TINT(a_rState.range(0));
	TPhysicsManager* pManager = new TPhysicsManager();
	pManager->Create(nullptr);
	{
		VarenFormats::PlacedEntityBuilder oBuilder;
		for (TINT i = 0; i < iTriggers; i++) {
			VarenFormats::PlacedEntityBuilder::Entity oEntity;
			oEntity.m_strClass = "APropTrigger";
			oEntity.m_iID = 1000;
			oEntity.m_afExtents = {1, 2, 1, 1};
			oEntity.SetPosition(TFLOAT(i % GRID_X) * SPACING, 0.0f, TFLOAT(i / GRID_X) * SPACING);
			oBuilder.m_vecEntities.push_back(oEntity);
		}
		PlacedRecords oRecords(oBuilder);
		std::vector<std::unique_ptr<APropTrigger>> vecTriggers;
		for (TINT i = 0; i < iTriggers; i++) {
			vecTriggers.push_back(std::make_unique<APropTrigger>());
			vecTriggers.back()->ReadParams(oRecords.Get(i));
		}
		// The walkers: dynamic spheres on the hero's layer, each owned by an entity, one per
		// row of boxes (rows repeat past the grid), moved along x every step.
		std::deque<TMatrix44> oMatrices;
		std::vector<std::unique_ptr<ABenchEntity>> vecWalkers;
		std::deque<ACollisionOwner> oOwners;
		std::vector<TPhysicsObjectContainer*> vecBodies;
		for (TINT i = 0; i < NUM_BODIES; i++) {
			vecWalkers.push_back(std::make_unique<ABenchEntity>());
			oOwners.push_back({ACollisionOwnerKind::Entity, vecWalkers.back().get()});
			oMatrices.push_back(TMatrix44::IDENTITY);
			oMatrices.back().SetTranslation(TVector4(0.0f, -2.0f, TFLOAT(i % 15) * SPACING, 1.0f));
			TPhysicsObjectContainer* pBody = pManager->CreatePOC(&oMatrices.back(), &oOwners.back(), TPhysicsManager::MotionType_Dynamic, 1);
			TPhysicsManager::SetSphereShape(pBody, 0.5f);
			pManager->SetCollisionLayer(pBody, 0x4);
			pManager->AddBody(pBody);
			vecBodies.push_back(pBody);
		}
		TFLOAT fX = 0.0f;
		for (auto _ : a_rState) {
			fX += 0.5f;
			if (fX > GRID_X * SPACING) fX = 0.0f;
			for (TINT i = 0; i < NUM_BODIES; i++) {
				oMatrices[size_t(i)].SetTranslation(TVector4(fX + TFLOAT(i) * 0.25f, -2.0f, TFLOAT(i % 15) * SPACING, 1.0f));
				TPhysicsManager::UpdateBodyTransform(vecBodies[size_t(i)]);
				TPhysicsManager::ZeroVelocities(vecBodies[size_t(i)]);
			}
			pManager->Update(STEP);
		}
		TINT iHeard = 0;
		for (const auto& pWalker : vecWalkers) iHeard += pWalker->m_iMessages;
		a_rState.counters["entered"] = benchmark::Counter(iHeard);
		for (TPhysicsObjectContainer* pBody : vecBodies) {
			pManager->RemoveBody(pBody);
			pManager->DestroyPOC(pBody);
		}
		vecTriggers.clear();
	}
	pManager->Destroy();
	delete pManager;
}
BENCHMARK(BM_StepWithTriggers)->Arg(0)->Arg(NUM_TRIGGERS)->Unit(benchmark::kMicrosecond);

// Fired, then updated a frame at a time until the last of 200 targets (1 to 200 units away) is
// reached at speed 50: each iteration is one whole pulse of 4 s of frames.
void BM_Pulse200(benchmark::State& a_rState)
{
	std::vector<std::unique_ptr<ABenchEntity>> vecTargets;
	VarenFormats::PlacedEntityBuilder oBuilder;
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "APropTrigger";
	oEntity.m_iID = 1000;
	oEntity.m_vecParams = {VarenFormats::PlacedEntityBuilder::Param::Int("TriggerOnEntityTouch", 0),
	                       VarenFormats::PlacedEntityBuilder::Param::Float("Pulse Speed", 50.0f)};
	for (TINT i = 0; i < NUM_PULSE_TARGETS; i++) {
		vecTargets.push_back(std::make_unique<ABenchEntity>());
		vecTargets.back()->SetID(i);
		vecTargets.back()->SetPosition(TVector4(TFLOAT(i + 1), 0.0f, 0.0f, 1.0f));
		oEntity.m_vecTargets.push_back(i);
	}
	oBuilder.m_vecEntities.push_back(oEntity);
	PlacedRecords oRecords(oBuilder);
	APropTrigger oTrigger;
	oTrigger.ReadParams(oRecords.Get(0));
	oTrigger.OnLevelLoaded();
	TINT iFrames = 0;
	for (auto _ : a_rState) {
		AEntityIOPacket oFire(AEntityIOPacket::MESSAGE_TRIGGER, 0);
		oTrigger.OnMessage(nullptr, &oFire);
		while (oTrigger.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_PulseRunning) {
			oTrigger.OnUpdate(STEP);
			iFrames++;
		}
	}
	a_rState.counters["frames"] = benchmark::Counter(TFLOAT(iFrames), benchmark::Counter::kAvgIterations);
	a_rState.counters["reached"] = benchmark::Counter(TFLOAT(vecTargets.back()->m_iMessages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Pulse200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv) { return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv); }
