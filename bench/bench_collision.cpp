// One frame's collision load on the Bullet stand-in: 50 characters moved by the move helper (a
// sweep and up to four slide sweeps each) among 64 pillars on a mesh floor, 20 pickup sphere
// sweeps and 128 shadow rays, through the collision layer. Against it, the same sweeps and rays
// (recorded from the layer in the same run) issued straight to Bullet with convexSweepTest and
// rayTest over the same geometry. Counters: "frame_budget_pct" is the frame's part of a
// 16.7 ms frame, "over_direct" the layer's time over Bullet's for the same queries, "queries"
// how many sweeps and rays the frame made.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AMoveHelper.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// The floor runs from -2 to 62 on x and z with cells of one unit. The pillars take up 0 to 28 of
// it, and the farthest pickup starts at x = 1 + 3.1 * 19 = 59.9, so a change to the counts or
// spacings below has to keep the queries above the floor.
constexpr int FLOOR_CELLS = 64;
constexpr int PILLAR_GRID = 8;
constexpr float PILLAR_SPACING = 4.0f;
constexpr float PILLAR_HALF[3] = {0.5f, 1.0f, 0.5f};
constexpr int NUM_WALKERS = 50;
constexpr int NUM_PICKUPS = 20;
constexpr int NUM_SHADOW_RAYS = 128;
constexpr float SHADOW_RAY_LENGTH = 12.0f;
// Both query masks below share bits with this value: 0x99 & 0x83 and 0x99 & 0x81 are both 0x81.
constexpr TUINT32 WORLD_LAYER = 0x099;
constexpr TUINT32 WORLD_MASK = 0x046;
constexpr TUINT32 SHADOW_LAYERS = 0x83;
constexpr TUINT32 PICKUP_LAYERS = 0x81;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int MAX_HITS = ACollisionManager2::MAX_HITS;

// What a query was, to be issued again straight to Bullet.
struct Query
{
	// Issue tests for 0 before it looks at shape types, so 0 must stay reserved for rays.
	int m_iShape; // 0 ray, else the engine shape type
	// Half extents for a box, the radius in x for a sphere, all zero for a ray.
	TVector4 m_vParams;
	// Positions only: a sweep's start rotation is not kept, and the replay sweeps with the
	// identity rotation.
	TVector4 m_vStart;
	TVector4 m_vEnd;
};

// Forwards to the physics manager and notes every sweep and ray while recording.
class RecordingPhysics : public ACollisionPhysics
{
public:
	// The ray is noted before it is forwarded, so rays that hit nothing are replayed as well.
	TINT CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		Note({0, TVector4(0, 0, 0, 0), a_rRay.m_vStart, a_rRay.m_vEnd});
		return ACollisionPhysics::CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper);
	}
	TINT SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget, TUINT32 a_uiLayers,
	                TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper) override
	{
		TVector4 vParams(0, 0, 0, 0);
		// Whatever is not a box is read as a sphere, and this happens even while nothing is
		// recorded. A third shape type sent through the layer needs its own branch here and in
		// Issue.
		if (a_rShape.m_iShapeType == TShapeBaseClass::SHAPE_BOX) vParams = static_cast<const TBoxData&>(a_rShape).m_vHalfExtents;
		else vParams.x = static_cast<const TSphereData&>(a_rShape).m_fRadius;
		Note({a_rShape.m_iShapeType, vParams, a_rStart.GetTranslation(), a_rvTarget});
		return ACollisionPhysics::SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper);
	}

	// Off during the timed frames, so that the list neither grows nor costs allocations while the
	// layer is measured.
	bool m_bRecording = false;
	// Appended to and never cleared here, so a second recording on the same object would hold both
	// frames.
	std::vector<Query> m_vecQueries;

private:
	void Note(const Query& a_rQuery)
	{
		if (m_bRecording) m_vecQueries.push_back(a_rQuery);
	}
};

// A character with its own collision object, which lives exactly as long as the entity it is
// constructed with. The start and step are kept apart from the entity's transform so that each
// frame can repeat the same move.
class Walker : public ABaseEntity
{
public:
	Walker() : m_oObject(this, ACollisionObject::OwnerType::Entity, 255) { SetBoundingExtents(TVector4(0.4f, 0.9f, 0.4f, 0)); }
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }

	ACollisionObject m_oObject;
	TMatrix44 m_oStart;
	TVector4 m_vStep;
};

// Flat grid at y = 0 used by both worlds, so that they hold identical triangles: 65 * 65 = 4225
// vertices and 64 * 64 * 2 = 8192 triangles.
struct Floor
{
	std::vector<TFLOAT> m_afVertices;
	std::vector<TINT32> m_aiIndices;

	Floor()
	{
		const int iSide = FLOOR_CELLS + 1;
		for (int z = 0; z < iSide; z++)
			for (int x = 0; x < iSide; x++) {
				m_afVertices.push_back(float(x) - 2.0f);
				m_afVertices.push_back(0.0f);
				m_afVertices.push_back(float(z) - 2.0f);
			}
		for (int z = 0; z < FLOOR_CELLS; z++)
			for (int x = 0; x < FLOOR_CELLS; x++) {
				// Vertices lie row by row along x, so adding iSide steps one row in z. Cell (0, 0)
				// gives the triangles 0, 1, 66 and 0, 66, 65, which share the diagonal from 0 to
				// 66.
				const TINT32 i = z * iSide + x;
				for (TINT32 v : {i, i + 1, i + iSide + 1, i, i + iSide + 1, i + iSide}) m_aiIndices.push_back(v);
			}
	}
	int NumVertices() const { return int(m_afVertices.size() / 3); }
	int NumTriangles() const { return int(m_aiIndices.size() / 3); }
};

// Index to grid cell, x running fastest: i = 10 gives column 2, row 1, so x = 8 and z = 4. With y
// pointing down, a centre at y = -1 and a half height of 1 put the pillar between y = -2 and the
// floor at 0.
TVector4 PillarPosition(int i)
{
	return TVector4(PILLAR_SPACING * float(i % PILLAR_GRID), -PILLAR_HALF[1], PILLAR_SPACING * float(i / PILLAR_GRID), 1);
}

// Static storage lies below 4 GiB, where terrain records' 32-bit collision-object words point.
TerrainTypes::Instance s_aOwners[1 + PILLAR_GRID * PILLAR_GRID];

// The world through the physics manager, the characters, and the frame's work.
class Scene
{
public:
	// The physics manager has to exist before the mesh and bodies are made. The recorder takes the
	// place of the installed physics, which is remembered for the destructor to put back.
	Scene()
	{
		m_pPhysics = new TPhysicsManager();
		m_pPhysics->Create(nullptr);
		m_pCollision = new ACollisionManager2;
		m_pPrevious = ACollisionPhysics::Install(&m_oRecorder);
		m_pMesh = TPhysicsMeshContainer::Create(m_oFloor.m_afVertices.data(), m_oFloor.NumVertices(), m_oFloor.m_aiIndices.data(),
		                                         m_oFloor.NumTriangles(), nullptr);
		// Owner slot 0 belongs to the floor; the pillars take slots 1 to 64.
		AddBody(0, TVector4(0, 0, 0, 1), [this](TPhysicsObjectContainer* p) { TPhysicsManager::SetMeshShape(p, m_pMesh); });
		for (int i = 0; i < PILLAR_GRID * PILLAR_GRID; i++)
			AddBody(1 + i, PillarPosition(i), [](TPhysicsObjectContainer* p) {
				TPhysicsManager::SetBoxShape(p, TVector4(PILLAR_HALF[0], PILLAR_HALF[1], PILLAR_HALF[2], 0));
			});
		for (int i = 0; i < NUM_WALKERS; i++) {
			m_vecWalkers.push_back(std::make_unique<Walker>());
			Walker& rWalker = *m_vecWalkers.back();
			// Beside a pillar, walking into it slantwise; feet just above the floor (y-down).
			TVector4 vPillar = PillarPosition(i % (PILLAR_GRID * PILLAR_GRID));
			TMatrix44 mStart = TMatrix44::IDENTITY;
			mStart.LookAtDirection(TVector4(0, 0, 1, 0), TVector4(0, -1, 0, 0));
			// The walker's half width of 0.4 and the pillar's 0.5 leave a gap of 1.2 - 0.9 = 0.3
			// on x. The z offsets of 0, 0.3 and 0.6 keep the two overlapping on z, so each walker
			// strikes its pillar's side.
			mStart.SetTranslation(TVector4(vPillar.x + 1.2f, -0.01f, vPillar.z + 0.3f * float(i % 3), 1));
			rWalker.m_oStart = mStart;
			// The 0.9 step on x closes the gap of 0.3 after a third of the move, which leaves the
			// rest for sliding. The 0.05 downwards is more than the 0.01 of clearance, so the
			// floor is met too.
			rWalker.m_vStep = TVector4(-0.9f, 0.05f, 0.35f, 0);
		}
	}
	// The order matters: the recorder is a member, so the previous physics goes back in before it
	// dies. The mesh is destroyed after the physics manager whose floor body uses it. The
	// transforms, owners and collision objects are members and outlive this whole body.
	~Scene()
	{
		ACollisionPhysics::Install(m_pPrevious);
		m_vecWalkers.clear();
		delete m_pCollision;
		m_pPhysics->Destroy();
		delete m_pPhysics;
		TPhysicsMeshContainer::Destroy(m_pMesh);
	}

	// The frame's queries; the count.
	int RunFrame()
	{
		for (std::unique_ptr<Walker>& rpWalker : m_vecWalkers) {
			// Back to the start, or the walkers would wander from frame to frame and the timed
			// frames would no longer match the recorded one.
			rpWalker->SetTransform(rpWalker->m_oStart);
			TVector4 vPosition;
			AMoveHelper::Move(rpWalker.get(), rpWalker->m_vStep, &m_oContacts, TFALSE, TVector4(0, 0, 0, 0), nullptr, TFALSE, nullptr,
			                  vPosition);
			// One contact list serves all walkers, so it is emptied before the next one moves.
			m_oContacts.Clear();
		}
		for (int i = 0; i < NUM_PICKUPS; i++) {
			TFLOAT fDistance = 1.0f;
			TVector4 vNormal;
			TFLOAT fStep;
			// The sphere's lowest point starts at y = -0.8 + 0.5 = -0.3, so over open floor it
			// touches after 0.3 of its reach of 1.
			const TVector4 vStart(1.0f + 3.1f * float(i), -0.8f, 2.0f + 1.7f * float(i % 7), 1);
			ACollisionManager2::SweptSphereTest(vStart, 0.5f, TVector4(0, 1, 0, 0), fDistance, vNormal, 0.0f, fStep, nullptr, nullptr,
			                                    PICKUP_LAYERS);
		}
		for (int i = 0; i < NUM_SHADOW_RAYS; i++) {
			// Set anew inside the loop, so every ray starts with the full length whatever the
			// previous call did to the variable.
			TFLOAT fDistance = SHADOW_RAY_LENGTH;
			TVector4 vNormal;
			// The integer division puts rays in pairs on one z: 0 and 1 lie at z = 0, 2 and 3 at
			// 0.45. From y = -3 a ray downwards meets a pillar's top after 1 unit or the floor
			// after 3, well within its length of 12.
			const TVector4 vStart(0.5f * float(i % 60), -3.0f, 0.45f * float(i / 2), 1);
			ACollisionManager2::RayTest(vStart, TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr, nullptr, SHADOW_LAYERS, nullptr);
		}
		// This is the size of the recorded list, not a count made during the call; it stays the
		// same once recording is off.
		return int(m_oRecorder.m_vecQueries.size());
	}

	// Plays one frame with recording on and returns a copy of the list. Call it once per scene,
	// before the timed frames.
	std::vector<Query> Record()
	{
		m_oRecorder.m_bRecording = true;
		RunFrame();
		m_oRecorder.m_bRecording = false;
		return m_oRecorder.m_vecQueries;
	}

private:
	// Makes one static body: a_fnShape gives it its shape after creation and before it joins the
	// world, and the layer and test flags are set in between. a_iOwner picks the static owner slot
	// and must be unique to the body.
	template <class F>
	void AddBody(int a_iOwner, const TVector4& a_rvPosition, F a_fnShape)
	{
		TerrainTypes::Instance& rOwner = s_aOwners[a_iOwner];
		m_vecObjects.push_back(std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::World, 255));
		rOwner.collisionObject = m_vecObjects.back().get();
		m_vecOwners.push_back({ACollisionOwnerKind::TerrainInstance, &rOwner});
		m_vecTransforms.push_back(TMatrix44::IDENTITY);
		m_vecTransforms.back().SetTranslation(a_rvPosition);
		TPhysicsObjectContainer* pBody =
		    m_pPhysics->CreatePOC(&m_vecTransforms.back(), &m_vecOwners.back(), TPhysicsManager::MotionType_Static, 1);
		a_fnShape(pBody);
		m_pPhysics->SetCollisionLayer(pBody, WORLD_LAYER);
		m_pPhysics->SetCollisionTestFlags(pBody, WORLD_MASK);
		m_pPhysics->AddBody(pBody);
	}

	TPhysicsManager* m_pPhysics;
	ACollisionManager2* m_pCollision;
	ACollisionPhysics* m_pPrevious;
	RecordingPhysics m_oRecorder;
	Floor m_oFloor;
	TPhysicsMeshContainer* m_pMesh;
	// Deques, because CreatePOC is given the addresses of their elements: push_back on a deque
	// leaves existing elements in place, where a vector would move them as it grows.
	std::deque<TMatrix44> m_vecTransforms;
	std::deque<ACollisionOwner> m_vecOwners;
	std::vector<std::unique_ptr<ACollisionObject>> m_vecObjects;
	std::vector<std::unique_ptr<Walker>> m_vecWalkers;
	AMoveHelper::ContactList m_oContacts;
};

// The same geometry as a plain Bullet collision world.
class DirectWorld
{
public:
	// Members are initialised in the order they are declared, so the floor's arrays are filled
	// before m_oArray takes pointers into them, and the tree is built from m_oArray last.
	DirectWorld()
	    : m_oDispatcher(&m_oConfiguration), m_oWorld(&m_oDispatcher, &m_oBroadPhase, &m_oConfiguration),
	      m_oArray(m_oFloor.NumTriangles(), m_oFloor.m_aiIndices.data(), 3 * sizeof(int), m_oFloor.NumVertices(),
	               m_oFloor.m_afVertices.data(), 3 * sizeof(float)),
	      m_oTree(&m_oArray, true, true), m_oPillar(btVector3(PILLAR_HALF[0], PILLAR_HALF[1], PILLAR_HALF[2]))
	{
		// Bullet would otherwise thicken the triangles by its default collision margin in convex
		// sweeps, and contacts would come early.
		m_oTree.setMargin(0.0f);
		Add(&m_oTree, TVector4(0, 0, 0, 1));
		// All 64 pillars share one box shape; only their transforms differ.
		for (int i = 0; i < PILLAR_GRID * PILLAR_GRID; i++) Add(&m_oPillar, PillarPosition(i));
	}
	// Each object leaves the world before it is deleted, while the world, a member, is still
	// alive. The shapes are members too and are not deleted here.
	~DirectWorld()
	{
		for (btCollisionObject* pObject : m_vecObjects) {
			m_oWorld.removeCollisionObject(pObject);
			delete pObject;
		}
	}

	// Hits are kept as the layer keeps them: every hit is looked at, the 8 nearest kept.
	struct HitList
	{
		// Fills the array first, then lets a nearer hit replace the farthest. With eight kept and
		// 0.9 the largest, a hit at 0.2 takes its place and one at 0.95 is dropped. The count
		// stays at MAX_HITS and the fractions are not sorted.
		void Keep(btScalar a_fFraction)
		{
			if (m_iHits < MAX_HITS) {
				m_afFractions[m_iHits++] = a_fFraction;
				return;
			}
			btScalar* pFarthest = std::max_element(m_afFractions, m_afFractions + MAX_HITS);
			if (a_fFraction < *pFarthest) *pFarthest = a_fFraction;
		}
		int m_iHits = 0;
		// Only the first m_iHits entries have been set.
		btScalar m_afFractions[MAX_HITS];
	};
	struct Sweep : btCollisionWorld::ConvexResultCallback
	{
		// Returning the untouched m_closestHitFraction, which starts at 1, keeps Bullet from
		// shortening the sweep, so farther hits are still reported. Returning the hit's own
		// fraction would cull them and make the direct side do less work.
		btScalar addSingleResult(btCollisionWorld::LocalConvexResult& a_rResult, bool) override
		{
			Keep(a_rResult.m_hitFraction);
			return m_closestHitFraction;
		}
		HitList m_oHits;
		void Keep(btScalar a_fFraction) { m_oHits.Keep(a_fFraction); }
	};
	struct Ray : btCollisionWorld::RayResultCallback
	{
		btScalar addSingleResult(btCollisionWorld::LocalRayResult& a_rResult, bool) override
		{
			m_oHits.Keep(a_rResult.m_hitFraction);
			return m_closestHitFraction;
		}
		HitList m_oHits;
	};

	// Replays the queries in their recorded order and returns the sum of the hits kept, at most
	// MAX_HITS a query. Building the sweep's shape from its parameters is part of the measured
	// time.
	int Issue(const std::vector<Query>& a_rQueries)
	{
		int iHits = 0;
		for (const Query& rQuery : a_rQueries) {
			const btVector3 vFrom(rQuery.m_vStart.x, rQuery.m_vStart.y, rQuery.m_vStart.z);
			const btVector3 vTo(rQuery.m_vEnd.x, rQuery.m_vEnd.y, rQuery.m_vEnd.z);
			if (rQuery.m_iShape == 0) {
				Ray oRay;
				m_oWorld.rayTest(vFrom, vTo, oRay);
				iHits += oRay.m_oHits.m_iHits;
				continue;
			}
			std::unique_ptr<btConvexShape> pShape;
			if (rQuery.m_iShape == TShapeBaseClass::SHAPE_BOX)
				pShape = std::make_unique<btBoxShape>(btVector3(rQuery.m_vParams.x, rQuery.m_vParams.y, rQuery.m_vParams.z));
			else
				pShape = std::make_unique<btSphereShape>(rQuery.m_vParams.x);
			Sweep oSweep;
			m_oWorld.convexSweepTest(pShape.get(), btTransform(btQuaternion::getIdentity(), vFrom),
			                         btTransform(btQuaternion::getIdentity(), vTo), oSweep);
			iHits += oSweep.m_oHits.m_iHits;
		}
		return iHits;
	}

private:
	// Shape and transform are set before the object is added, since Bullet computes its broadphase
	// box from them at that moment. The destructor deletes the object.
	void Add(btCollisionShape* a_pShape, const TVector4& a_rvPosition)
	{
		btCollisionObject* pObject = new btCollisionObject();
		pObject->setCollisionShape(a_pShape);
		pObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z)));
		m_oWorld.addCollisionObject(pObject);
		m_vecObjects.push_back(pObject);
	}

	// Must stay declared before m_oArray and m_oTree: Bullet's index array keeps pointers to these
	// vertices and indices instead of copying them.
	Floor m_oFloor;
	btDefaultCollisionConfiguration m_oConfiguration;
	btCollisionDispatcher m_oDispatcher;
	btDbvtBroadphase m_oBroadPhase;
	btCollisionWorld m_oWorld;
	btTriangleIndexVertexArray m_oArray;
	btBvhTriangleMeshShape m_oTree;
	btBoxShape m_oPillar;
	std::vector<btCollisionObject*> m_vecObjects;
};

// Carries the layer's mean frame time to BM_BulletDirect. It stays 0 if the layer's benchmark is
// filtered out, and the ratio is then not reported.
double s_fLayerMs = 0.0;
std::vector<Query> s_vecQueries;

double MillisecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::milli>(a_oDuration).count();
}

// The library may call this several times with growing iteration counts. Each call builds a new
// scene and overwrites the two globals, so the last call's values are the ones the direct run
// sees. The clock is read by hand because the mean is needed as a number here.
void BM_CollisionFrame(benchmark::State& a_rState)
{
	Scene oScene;
	s_vecQueries = oScene.Record();
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oScene.RunFrame());
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	s_fLayerMs = MillisecondsOf(oTotal) / double(a_rState.iterations());
	// A mean of 0.5 ms, for example, gives 100 * 0.5 / 16.67 = 3 percent.
	a_rState.counters["frame_budget_pct"] = 100.0 * s_fLayerMs / FRAME_MS;
	a_rState.counters["queries"] = double(s_vecQueries.size());
	// Counting boxes alone leaves out the pickups' spheres; 150 box sweeps for the 50 walkers
	// would give 3.
	a_rState.counters["sweeps_per_move"] =
	    double(std::count_if(s_vecQueries.begin(), s_vecQueries.end(), [](const Query& q) { return q.m_iShape == TShapeBaseClass::SHAPE_BOX; })) /
	    NUM_WALKERS;
}

void BM_BulletDirect(benchmark::State& a_rState)
{
	DirectWorld oWorld;
	std::chrono::steady_clock::duration oTotal{};
	for (auto _ : a_rState) {
		auto oStart = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(oWorld.Issue(s_vecQueries));
		oTotal += std::chrono::steady_clock::now() - oStart;
	}
	const double fDirectMs = MillisecondsOf(oTotal) / double(a_rState.iterations());
	a_rState.counters["frame_budget_pct"] = 100.0 * fDirectMs / FRAME_MS;
	a_rState.counters["queries"] = double(s_vecQueries.size());
	// A value of 2 means the layer took twice as long as plain Bullet. The test avoids a division
	// by zero and a ratio without a layer time.
	if (fDirectMs > 0.0 && s_fLayerMs > 0.0) a_rState.counters["layer_over_direct"] = s_fLayerMs / fDirectMs;
}

} // namespace

// The direct run replays what the layer's run recorded, so it comes second.
BENCHMARK(BM_CollisionFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BulletDirect)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
