// Projectiles impacting in a dense cell: 62 shells (two pools of 6 and one of 50, as the boss,
// the turrets and an IO entity's fire action make them) fired into a 10 x 10 block of character
// boxes, each flying, sweeping, striking and splashing (radius 3, the spatial hash) until every
// flight has ended. Against the frame budget: "frame_budget_pct" is that work's part of one
// 16.7 ms frame, taken from the slowest frame of a volley (most impacts fall in one frame),
// averaged over the volleys. Then one shell's sphere sweep through the collision layer and the physics
// manager against the same convex sweep on a raw Bullet world of the same boxes:
// "over_direct" is the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "bench/BenchMain.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "tests/game/Entities/AIPhysicsWorld.h"

using Varen::TVector4;

namespace {

constexpr int GRID = 10;
constexpr float SPACING = 1.5f;
constexpr int NUM_SHELLS = 6 + 6 + 50;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr float DT = 1.0f / 60.0f;
const TVector4 HALF_EXTENTS(0.5f, 1.0f, 0.5f, 0.0f);

double MicrosecondsOf(std::chrono::steady_clock::duration a_oDuration)
{
	return std::chrono::duration<double, std::micro>(a_oDuration).count();
}

TVector4 CellCentre(int a_iX, int a_iZ)
{
	return TVector4((a_iX - GRID / 2) * SPACING, -1.0f, (a_iZ - GRID / 2) * SPACING, 1.0f);
}

// The shooter: a plain entity outside the block.
class Shooter : public ABaseEntity
{
public:
	Shooter()
	{
		m_uiGroupFlags = 0x40;
		SetHashed(TFALSE);
	}
};

struct Block
{
	Block()
	{
		StartEntitySystem();
		AEntityHash* pHash = new AEntityHash;
		pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		for (int x = 0; x < GRID; x++) {
			for (int z = 0; z < GRID; z++) {
				m_vecTargets.push_back(std::make_unique<AITest::Walker>(CellCentre(x, z), HALF_EXTENTS));
				m_oWorld.GiveBody(*m_vecTargets.back());
				pHash->Insert(*m_vecTargets.back());
			}
		}
		m_oData.m_fSweepRadius = 0.25f;
		m_oData.m_fSplashRadius = 3.0f;
		m_oData.m_iDamage = 1;
		m_oData.m_fSpeed = 65.0f;
		m_oData.m_fGravity = 30.0f;
		m_oData.m_fLifetime = 5.0f;
		for (int i = 0; i < NUM_SHELLS; i++) m_vecShells.push_back(std::make_unique<AProjectile>(PROJECTILE_TurretBullet, &m_oData));
	}
	~Block()
	{
		m_vecShells.clear();
		m_vecTargets.clear();
		StopEntitySystem();
	}

	// Every shell from a ring 12 out, aimed at a box of the block; the frames until all have hit,
	// and the slowest frame's time in microseconds.
	int Volley(double& a_rfSlowestUs)
	{
		a_rfSlowestUs = 0.0;
		for (int i = 0; i < NUM_SHELLS; i++) {
			const float fAngle = 6.2831853f * float(i) / NUM_SHELLS;
			const TVector4 vFrom(std::sin(fAngle) * 12.0f, -1.0f, std::cos(fAngle) * 12.0f, 1.0f);
			m_vecShells[i]->FireAt(&m_oShooter, vFrom, CellCentre(i % GRID, (i / GRID) % GRID), AProjectile::FLAGS_Fire);
		}
		int iFrames = 0;
		for (bool bFlying = true; bFlying && iFrames < 60; iFrames++) {
			bFlying = false;
			const auto oStart = std::chrono::steady_clock::now();
			for (auto& rpShell : m_vecShells) {
				if (!rpShell->IsActive()) continue;
				rpShell->Update(DT);
				bFlying = bFlying || rpShell->IsFlying();
			}
			const double fUs = MicrosecondsOf(std::chrono::steady_clock::now() - oStart);
			if (fUs > a_rfSlowestUs) a_rfSlowestUs = fUs;
		}
		return iFrames;
	}

	AITest::PhysicsWorld m_oWorld;
	Shooter m_oShooter;
	AProjectileData m_oData;
	std::vector<std::unique_ptr<AITest::Walker>> m_vecTargets;
	std::vector<std::unique_ptr<AProjectile>> m_vecShells;
};

void BM_ProjectilesImpactingInADenseCell(benchmark::State& a_rState)
{
	Block oBlock;
	int iFrames = 0;
	double fSlowestUs = 0.0;
	double fSumUs = 0.0;
	long lVolleys = 0;
	for (auto _ : a_rState) {
		iFrames = oBlock.Volley(fSlowestUs);
		fSumUs += fSlowestUs;
		lVolleys++;
	}
	const double fMeanUs = fSumUs / double(lVolleys > 0 ? lVolleys : 1);
	a_rState.counters["frames"] = iFrames;
	a_rState.counters["slowest_frame_us"] = fMeanUs;
	a_rState.counters["frame_budget_pct"] = fMeanUs / (FRAME_MS * 1000.0) * 100.0;
}

void BM_OneSweepAgainstRawBullet(benchmark::State& a_rState)
{
	Block oBlock;
	// The same boxes in a bare Bullet collision world.
	btDefaultCollisionConfiguration oConfig;
	btCollisionDispatcher oDispatcher(&oConfig);
	btDbvtBroadphase oBroadphase;
	btCollisionWorld oRaw(&oDispatcher, &oBroadphase, &oConfig);
	btBoxShape oBox(btVector3(HALF_EXTENTS.x, HALF_EXTENTS.y, HALF_EXTENTS.z));
	std::vector<std::unique_ptr<btCollisionObject>> vecObjects;
	for (int x = 0; x < GRID; x++) {
		for (int z = 0; z < GRID; z++) {
			vecObjects.push_back(std::make_unique<btCollisionObject>());
			btTransform oTransform;
			oTransform.setIdentity();
			const TVector4 vCentre = CellCentre(x, z);
			oTransform.setOrigin(btVector3(vCentre.x, vCentre.y - HALF_EXTENTS.y, vCentre.z));
			vecObjects.back()->setWorldTransform(oTransform);
			vecObjects.back()->setCollisionShape(&oBox);
			oRaw.addCollisionObject(vecObjects.back().get());
		}
	}
	oRaw.updateAabbs();
	btSphereShape oSphere(0.25f);
	const TVector4 vFrom(-12.0f, -1.5f, 0.3f, 1.0f);
	const TVector4 vDirection(1.0f, 0.0f, 0.0f, 0.0f);
	const float fTravel = 65.0f * DT + 5.0f;

	int iHits = 0;
	const auto oStart = std::chrono::steady_clock::now();
	long lCount = 0;
	for (auto _ : a_rState) {
		TFLOAT fDistance = fTravel;
		TVector4 vNormal;
		TFLOAT fStep = ACollisionManager2::STEP_NONE;
		iHits += ACollisionManager2::SweptSphereTest(vFrom, 0.25f, vDirection, fDistance, vNormal, 0.0f, fStep, nullptr, nullptr,
		                                             AProjectile::LAYERS_Sweep) != nullptr;
		lCount++;
	}
	const double fLayerUs = MicrosecondsOf(std::chrono::steady_clock::now() - oStart) / double(lCount > 0 ? lCount : 1);

	btTransform oFrom, oTo;
	oFrom.setIdentity();
	oTo.setIdentity();
	oFrom.setOrigin(btVector3(vFrom.x, vFrom.y, vFrom.z));
	oTo.setOrigin(btVector3(vFrom.x + fTravel, vFrom.y, vFrom.z));
	const int iDirect = 2000;
	const auto oDirectStart = std::chrono::steady_clock::now();
	int iDirectHits = 0;
	for (int i = 0; i < iDirect; i++) {
		btCollisionWorld::ClosestConvexResultCallback oResult(oFrom.getOrigin(), oTo.getOrigin());
		oRaw.convexSweepTest(&oSphere, oFrom, oTo, oResult);
		iDirectHits += oResult.hasHit();
	}
	const double fDirectUs = MicrosecondsOf(std::chrono::steady_clock::now() - oDirectStart) / iDirect;
	for (auto& rpObject : vecObjects) oRaw.removeCollisionObject(rpObject.get());
	a_rState.counters["layer_us"] = fLayerUs;
	a_rState.counters["direct_us"] = fDirectUs;
	a_rState.counters["hit"] = iHits > 0 && iDirectHits > 0;
	if (fDirectUs > 0.0) a_rState.counters["over_direct"] = fLayerUs / fDirectUs;
}

} // namespace

BENCHMARK(BM_ProjectilesImpactingInADenseCell)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_OneSweepAgainstRawBullet)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
