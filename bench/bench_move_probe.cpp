// The walk move probe on the Bullet stand-in: a character-sized box walked over a mesh floor of
// 10,000 one-unit triangles, for goals 2, 5 and 10 units away (the farthest stops at its ninth
// triangle), with and without the probe's phantom. Against each, the same box sweeps (recorded
// from one test) issued straight to the physics manager. Counters: "sweeps" per test,
// "probe_over_direct" the test's time over its bare sweeps'.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

constexpr int FLOOR_X = 100;
constexpr int FLOOR_Z = 50;
constexpr int MAX_HITS = ACollisionManager2::MAX_HITS;

struct Sweep
{
	TVector4 m_vHalfExtents;
	TMatrix44 m_oStart;
	TVector4 m_vTarget;
	TUINT32 m_uiLayers;
};

// Forwards to the physics manager, counting the box sweeps and noting them while recording.
class CountingPhysics : public ACollisionPhysics
{
public:
	TINT SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget, TUINT32 a_uiLayers,
	                TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iSweeps++;
		if (m_bRecording && a_rShape.m_iShapeType == TShapeBaseClass::SHAPE_BOX)
			m_vecSweeps.push_back({static_cast<const TBoxData&>(a_rShape).m_vHalfExtents, a_rStart, a_rvTarget, a_uiLayers});
		return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}

	long m_iSweeps = 0;
	bool m_bRecording = false;
	std::vector<Sweep> m_vecSweeps;
};

class Walker : public ABaseEntity
{
public:
	explicit Walker(const TVector4& a_rvPosition)
	    : m_oObject(this, ACollisionObject::OwnerType::Entity, 255), m_oMotor(this), m_oPathfinding(this, &m_oMotor)
	{
		SetTransform(TMatrix44::IDENTITY);
		SetBoundingExtents(TVector4(0.4f, 0.9f, 0.4f, 0));
		SetPosition(a_rvPosition);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }
	TFLOAT GetProbeHeight() const override { return GetBoundingExtents().y; }

	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
};

// Static storage lies below 4 GiB, where the terrain record's 32-bit collision-object word points.
TerrainTypes::Instance s_oFloorOwner;

class Scene
{
public:
	explicit Scene(bool a_bPhantom)
	{
		m_pPhysics = new TPhysicsManager();
		m_pPhysics->Create(nullptr);
		m_pCollision = new ACollisionManager2;
		m_pPrevious = ACollisionPhysics::Install(&m_oCounter);
		BuildFloor();
		m_pWalker = std::make_unique<Walker>(START);
		if (a_bPhantom) Probe().SetPhantomActive(TTRUE);
	}
	~Scene()
	{
		m_pWalker.reset();
		ACollisionPhysics::Install(m_pPrevious);
		delete m_pCollision;
		m_pPhysics->Destroy();
		delete m_pPhysics;
		TPhysicsMeshContainer::Destroy(m_pMesh);
	}

	AAIMoveProbe& Probe() { return *m_pWalker->m_oPathfinding.GetMoveProbe(); }
	TINT Walk(TFLOAT a_fDistance) { return Probe().TestWalk(START, TVector4(START.x + a_fDistance, 0, START.z + 0.3f * a_fDistance, 1), 0); }

	static constexpr TVector4 START = TVector4(10.3f, -0.05f, 20.6f, 1);
	TPhysicsManager* m_pPhysics;
	CountingPhysics m_oCounter;

private:
	void BuildFloor()
	{
		for (int z = 0; z <= FLOOR_Z; z++)
			for (int x = 0; x <= FLOOR_X; x++) m_vecVertices.insert(m_vecVertices.end(), {float(x), 0.0f, float(z)});
		const int iRow = FLOOR_X + 1;
		for (int z = 0; z < FLOOR_Z; z++)
			for (int x = 0; x < FLOOR_X; x++) {
				const TINT32 i = z * iRow + x;
				m_vecIndices.insert(m_vecIndices.end(), {i, i + 1, i + iRow + 1, i, i + iRow + 1, i + iRow});
			}
		m_pMesh = TPhysicsMeshContainer::Create(m_vecVertices.data(), int(m_vecVertices.size() / 3), m_vecIndices.data(),
		                                         int(m_vecIndices.size() / 3), nullptr);
		m_pFloorObject = std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::World, 255);
		s_oFloorOwner.collisionObject = m_pFloorObject.get();
		m_oOwner = {ACollisionOwnerKind::TerrainInstance, &s_oFloorOwner};
		m_oTransform = TMatrix44::IDENTITY;
		TPhysicsObjectContainer* pBody = m_pPhysics->CreatePOC(&m_oTransform, &m_oOwner, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pBody, m_pMesh);
		m_pPhysics->SetCollisionLayer(pBody, 0x001);
		m_pPhysics->SetCollisionTestFlags(pBody, 0x002);
		m_pPhysics->AddBody(pBody);
	}

	ACollisionManager2* m_pCollision;
	ACollisionPhysics* m_pPrevious;
	std::vector<float> m_vecVertices;
	std::vector<TINT32> m_vecIndices;
	TPhysicsMeshContainer* m_pMesh = nullptr;
	std::unique_ptr<ACollisionObject> m_pFloorObject;
	ACollisionOwner m_oOwner;
	TMatrix44 m_oTransform;
	std::unique_ptr<Walker> m_pWalker;
};

double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

// Arguments: the goal's distance, and 1 with the phantom.
void BM_WalkProbe(benchmark::State& a_rState)
{
	const TFLOAT fDistance = TFLOAT(a_rState.range(0));
	Scene oScene(a_rState.range(1) != 0);
	oScene.m_oCounter.m_bRecording = true;
	const TINT iResult = oScene.Walk(fDistance);
	oScene.m_oCounter.m_bRecording = false;
	const std::vector<Sweep> vecSweeps = oScene.m_oCounter.m_vecSweeps;

	std::chrono::steady_clock::duration oProbe{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oScene.Walk(fDistance));
		oProbe += std::chrono::steady_clock::now() - oStart;
	}
	const double fTests = double(a_rState.iterations());

	// The same sweeps, bare.
	TPhysicsContact aHits[MAX_HITS];
	std::chrono::steady_clock::duration oDirect{};
	for (long i = 0; i < long(fTests); i++) {
		auto oStart = std::chrono::steady_clock::now();
		int iHits = 0;
		for (const Sweep& rSweep : vecSweeps) {
			TBoxData oBox;
			oBox.m_vHalfExtents = rSweep.m_vHalfExtents;
			iHits += oScene.m_pPhysics->SweepShape(oBox, rSweep.m_oStart, rSweep.m_vTarget, rSweep.m_uiLayers, aHits, MAX_HITS);
		}
		benchmark::DoNotOptimize(iHits);
		oDirect += std::chrono::steady_clock::now() - oStart;
	}
	const double fProbeUs = MicrosecondsOf(oProbe) / fTests;
	const double fDirectUs = MicrosecondsOf(oDirect) / fTests;
	a_rState.counters["us_per_test"] = fProbeUs;
	a_rState.counters["result"] = iResult;
	a_rState.counters["sweeps"] = double(vecSweeps.size());
	a_rState.counters["direct_us"] = fDirectUs;
	if (fDirectUs > 0.0) a_rState.counters["probe_over_direct"] = fProbeUs / fDirectUs;
}

} // namespace

BENCHMARK(BM_WalkProbe)->ArgsProduct({{2, 5, 10}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
