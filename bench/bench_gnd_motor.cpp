// The ground motors' frame on the Bullet stand-in: 100 characters on a mesh floor of 10,000
// triangles, either all at rest (the motor list wakes one a frame for its contact probe) or all
// walking to move targets (ground probe, frame move through the move helper). Against the
// walking frame, the same box sweeps (recorded from it in the same run) issued straight to the
// physics manager; and the walking frame without the ground cache. Counters: "queries" the physics queries a frame makes, "sweeps" the box
// sweeps among them, "motor_over_direct" the walking frame's time over the direct sweeps'.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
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
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// 100 x 50 squares of two triangles each, one unit wide.
constexpr int FLOOR_X = 100;
constexpr int FLOOR_Z = 50;
constexpr int NUM_MOTORS = 100;
constexpr float DT = 1.0f / 60.0f;
constexpr int MAX_HITS = ACollisionManager2::MAX_HITS;

struct Sweep
{
	TVector4 m_vHalfExtents;
	TMatrix44 m_oStart;
	TVector4 m_vTarget;
	TUINT32 m_uiLayers;
};

// Forwards to the physics manager, counting every query and noting the box sweeps while
// recording.
class CountingPhysics : public ACollisionPhysics
{
public:
	TINT CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget, TUINT32 a_uiLayers,
	                TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		if (a_rShape.m_iShapeType == TShapeBaseClass::SHAPE_BOX) {
			m_iSweeps++;
			if (m_bRecording)
				m_vecSweeps.push_back({static_cast<const TBoxData&>(a_rShape).m_vHalfExtents, a_rStart, a_rvTarget, a_uiLayers});
		}
		return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT CollideShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiLayers, TPhysicsContact* a_pOut,
	                  TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		m_iQueries++;
		return ACollisionPhysics::CollideShape(a_rShape, a_rTransform, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}

	long m_iQueries = 0;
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
		m_oPathfinding.SetNavigatorState(APathfindingComponent::NAVSTATE_Moving);
	}
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }

	ACollisionObject m_oObject;
	AGndMotorComponent m_oMotor;
	APathfindingComponent m_oPathfinding;
	AIMoveGoal_t m_oGoal;
	TVector4 m_avEnds[2];
	int m_iEnd = 0;
};

// Static storage lies below 4 GiB, where the terrain record's 32-bit collision-object word points.
TerrainTypes::Instance s_oFloorOwner;

class Scene
{
public:
	Scene(bool a_bWalking, bool a_bCacheGround) : m_bWalking(a_bWalking)
	{
		m_pPhysics = new TPhysicsManager();
		m_pPhysics->Create(nullptr);
		m_pCollision = new ACollisionManager2;
		m_pList = new AGndMotorList;
		m_pPrevious = ACollisionPhysics::Install(&m_oCounter);
		BuildFloor();
		for (int i = 0; i < NUM_MOTORS; i++) {
			const TVector4 vStart(2.0f + 9.5f * float(i % 10), 0.0f, 4.0f + 4.5f * float(i / 10), 1.0f);
			m_vecWalkers.push_back(std::make_unique<Walker>(vStart));
			Walker& rWalker = *m_vecWalkers.back();
			rWalker.m_avEnds[0] = vStart;
			rWalker.m_avEnds[1] = TVector4(vStart.x + 6.0f, 0.0f, vStart.z + 1.5f, 1.0f);
			rWalker.m_oMotor.SetMaxSpeed(3.0f);
			rWalker.m_oMotor.OnReset();
			if (!a_bCacheGround) rWalker.m_oMotor.RemoveFlags(AGndMotorComponent::FLAG_CacheGround);
			rWalker.m_oMotor.SetPhysicsActive(TTRUE);
			m_pList->Add(&rWalker.m_oMotor);
		}
		// Let them settle: the resting ones come to rest.
		for (int i = 0; i < 10; i++) RunFrame();
	}
	~Scene()
	{
		m_vecWalkers.clear();
		ACollisionPhysics::Install(m_pPrevious);
		delete m_pList;
		delete m_pCollision;
		m_pPhysics->Destroy();
		delete m_pPhysics;
		TPhysicsMeshContainer::Destroy(m_pMesh);
	}

	void RunFrame()
	{
		m_pList->WakeNext();
		for (std::unique_ptr<Walker>& rpWalker : m_vecWalkers) {
			Walker& rWalker = *rpWalker;
			if (m_bWalking) {
				if (TVector4::DistanceXZ(rWalker.GetPosition(), rWalker.m_avEnds[rWalker.m_iEnd]) < 0.1f) rWalker.m_iEnd ^= 1;
				rWalker.m_oGoal.m_vGoal = rWalker.m_avEnds[rWalker.m_iEnd];
				rWalker.m_oMotor.SetMoveTarget(rWalker.m_oGoal, DT, AGndMotorComponent::MOVEMODE_Walk);
			}
			rWalker.m_oMotor.OnUpdate(DT);
		}
	}

	std::vector<Sweep> Record()
	{
		m_oCounter.m_bRecording = true;
		RunFrame();
		m_oCounter.m_bRecording = false;
		return m_oCounter.m_vecSweeps;
	}

	int Resting() const
	{
		int iResting = 0;
		for (const std::unique_ptr<Walker>& rpWalker : m_vecWalkers)
			iResting += (rpWalker->m_oMotor.GetFlags() & AGndMotorComponent::FLAG_AtRest) != 0;
		return iResting;
	}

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
		m_oFloorObject = std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::World, 255);
		s_oFloorOwner.collisionObject = m_oFloorObject.get();
		m_oOwner = {ACollisionOwnerKind::TerrainInstance, &s_oFloorOwner};
		m_oTransform = TMatrix44::IDENTITY;
		TPhysicsObjectContainer* pBody = m_pPhysics->CreatePOC(&m_oTransform, &m_oOwner, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pBody, m_pMesh);
		m_pPhysics->SetCollisionLayer(pBody, 0x001);
		m_pPhysics->SetCollisionTestFlags(pBody, 0x002);
		m_pPhysics->AddBody(pBody);
	}

	bool m_bWalking;
	ACollisionManager2* m_pCollision;
	AGndMotorList* m_pList;
	ACollisionPhysics* m_pPrevious;
	std::vector<float> m_vecVertices;
	std::vector<TINT32> m_vecIndices;
	TPhysicsMeshContainer* m_pMesh = nullptr;
	std::unique_ptr<ACollisionObject> m_oFloorObject;
	ACollisionOwner m_oOwner;
	TMatrix44 m_oTransform;
	std::vector<std::unique_ptr<Walker>> m_vecWalkers;
};

double s_fWalkingUs = 0.0;
std::vector<Sweep> s_vecSweeps;

double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

void RunMotors(benchmark::State& a_rState, bool a_bWalking, bool a_bCacheGround = true)
{
	Scene oScene(a_bWalking, a_bCacheGround);
	if (a_bWalking && a_bCacheGround) s_vecSweeps = oScene.Record();
	oScene.m_oCounter.m_iQueries = 0;
	oScene.m_oCounter.m_iSweeps = 0;
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		oScene.RunFrame();
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fFrames = double(a_rState.iterations());
	const double fUs = MicrosecondsOf(oTotal) / fFrames;
	if (a_bWalking && a_bCacheGround) s_fWalkingUs = fUs;
	a_rState.counters["us_per_frame"] = fUs;
	a_rState.counters["queries"] = double(oScene.m_oCounter.m_iQueries) / fFrames;
	a_rState.counters["sweeps"] = double(oScene.m_oCounter.m_iSweeps) / fFrames;
	a_rState.counters["resting"] = oScene.Resting();
}

void BM_RestingMotors(benchmark::State& a_rState)
{
	RunMotors(a_rState, false);
}

void BM_WalkingMotors(benchmark::State& a_rState)
{
	RunMotors(a_rState, true);
}

// Walking with every ground probe a sweep of the world instead of the cached triangle.
void BM_WalkingMotorsNoGroundCache(benchmark::State& a_rState)
{
	RunMotors(a_rState, true, false);
}

// The walking frame's box sweeps, straight to the physics manager (no phantom).
void BM_WalkingSweepsDirect(benchmark::State& a_rState)
{
	Scene oScene(false, true);
	TPhysicsContact aHits[MAX_HITS];
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		int iHits = 0;
		for (const Sweep& rSweep : s_vecSweeps) {
			TBoxData oBox;
			oBox.m_vHalfExtents = rSweep.m_vHalfExtents;
			iHits += oScene.m_pPhysics->SweepShape(oBox, rSweep.m_oStart, rSweep.m_vTarget, rSweep.m_uiLayers, aHits, MAX_HITS);
		}
		benchmark::DoNotOptimize(iHits);
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fUs = MicrosecondsOf(oTotal) / double(a_rState.iterations());
	a_rState.counters["us_per_frame"] = fUs;
	a_rState.counters["sweeps"] = double(s_vecSweeps.size());
	if (fUs > 0.0 && s_fWalkingUs > 0.0) a_rState.counters["motor_over_direct"] = s_fWalkingUs / fUs;
}

} // namespace

// The direct run replays what the walking run recorded, so it comes after it.
BENCHMARK(BM_RestingMotors)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingMotors)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingSweepsDirect)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_WalkingMotorsNoGroundCache)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
