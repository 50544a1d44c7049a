// Twenty water pools filling at once, one frame an iteration: each pool's update lowers its
// surface (the entity's transform) and its liquid body follows through the physics manager, as
// a pool moves its collision bodies (the matrix written, then pushed to the world without waking
// it); against the same twenty body moves on Bullet driven directly. The bench's pools carry no
// model, so the bench moves one keyframed box per pool to the pool's surface height. The counter
// "frame_share" is that frame's part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <deque>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropWater.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/IO/GameTestContainers.h"

using namespace Varen;

namespace {

constexpr int kWaterBenchPools = 20;
constexpr float kWaterBenchFrame = 1.0f / 60.0f;
constexpr double kWaterBenchBudget = 1.0 / 60.0;
// Long enough that every pool fills through the whole run.
constexpr float kWaterBenchFillTime = 1.0e6f;
constexpr float kWaterBenchDepth = 2.0f;
constexpr TINT kWaterBenchLayer = 1;

float WaterBenchX(int a_iPool) { return float(a_iPool % 5) * 10.0f; }
float WaterBenchZ(int a_iPool) { return float(a_iPool / 5) * 10.0f; }

// The pools, each triggered to fill, with a keyframed box body per pool in the manager's world.
class WaterBenchLevel
{
public:
	WaterBenchLevel()
	{
		m_pManager = new TPhysicsManager();
		m_pManager->Create(nullptr);
		typedef VarenFormats::PlacedEntityBuilder::Param P;
		for (int i = 0; i < kWaterBenchPools; i++) {
			VarenFormats::PlacedEntityBuilder::Entity oEntity;
			oEntity.m_strClass = "APropWater";
			oEntity.m_iID = 100 + i;
			oEntity.SetPosition(WaterBenchX(i), 0.0f, WaterBenchZ(i));
			oEntity.m_vecParams = {P::Int("AllowFilling", 1), P::Int("AllowDraining", 0), P::Int("Empty", 1),
			                       P::Int("ConvertFromInk", 0), P::Float("FillTime", kWaterBenchFillTime),
			                       P::Float("DrainTime", kWaterBenchFillTime), P::Float("WaterDepth", kWaterBenchDepth),
			                       P::Float("DelayOnTrigger", 0.0f)};
			auto pPool = std::make_unique<APropWater>();
			pPool->SetPosition(TVector4(WaterBenchX(i), 0.0f, WaterBenchZ(i), 1.0f));
			pPool->ReadParams(EntityTest::LoadPlacedRecord(oEntity, m_oFiles, m_vecRecords));
			pPool->OnLevelLoaded();
			AEntityIOPacket oTrigger(AEntityIOPacket::MESSAGE_TRIGGER);
			pPool->OnMessage(nullptr, &oTrigger);
			m_vecPools.push_back(std::move(pPool));

			m_oMatrices.push_back(TMatrix44::IDENTITY);
			m_oMatrices.back().SetTranslation(TVector4(WaterBenchX(i), kWaterBenchDepth, WaterBenchZ(i), 1.0f));
			TPhysicsObjectContainer* pBody =
			    m_pManager->CreatePOC(&m_oMatrices.back(), nullptr, TPhysicsManager::MotionType_Keyframed, 1);
			TPhysicsManager::SetBoxShape(pBody, TVector4(2.0f, 0.1f, 2.0f, 0.0f));
			m_pManager->SetCollisionLayer(pBody, kWaterBenchLayer);
			m_pManager->AddBody(pBody);
			m_vecBodies.push_back(pBody);
		}
	}
	~WaterBenchLevel()
	{
		m_vecPools.clear();
		m_pManager->Destroy();
		delete m_pManager;
	}

	// The bodies alone to a height, as a frame moves them.
	void MoveBodies(float a_fHeight)
	{
		for (int i = 0; i < kWaterBenchPools; i++) {
			TVector4 vAt = m_oMatrices[size_t(i)].GetTranslation();
			vAt.y = a_fHeight;
			m_oMatrices[size_t(i)].SetTranslation(vAt);
			TPhysicsManager::UpdateBodyTransform(m_vecBodies[size_t(i)], TTRUE);
		}
	}
	// One frame: every pool's update, then its body to the pool's surface height.
	void Frame()
	{
		for (int i = 0; i < kWaterBenchPools; i++) {
			m_vecPools[size_t(i)]->OnUpdate(kWaterBenchFrame);
			TVector4 vAt = m_oMatrices[size_t(i)].GetTranslation();
			vAt.y = m_vecPools[size_t(i)]->GetPosition().y;
			m_oMatrices[size_t(i)].SetTranslation(vAt);
			TPhysicsManager::UpdateBodyTransform(m_vecBodies[size_t(i)], TTRUE);
		}
	}
	float Height(int a_iPool) const { return m_vecPools[size_t(a_iPool)]->GetPosition().y; }
	int Filling() const
	{
		int iFilling = 0;
		for (const auto& rpPool : m_vecPools) iFilling += rpPool->GetLevelState() == APropWater::LEVEL_Filling;
		return iFilling;
	}

private:
	GameTest::ContainerFiles m_oFiles;
	std::vector<std::unique_ptr<TVRB>> m_vecRecords;
	std::vector<std::unique_ptr<APropWater>> m_vecPools;
	std::deque<TMatrix44> m_oMatrices;
	std::vector<TPhysicsObjectContainer*> m_vecBodies;
	TPhysicsManager* m_pManager = nullptr;
};

void BM_TwentyPoolsFillingThroughTheManager(benchmark::State& a_rState)
{
	WaterBenchLevel oLevel;
	for (auto _ : a_rState) oLevel.Frame();
	a_rState.counters["filling"] = double(oLevel.Filling());
	a_rState.counters["frame_share"] =
	    benchmark::Counter(1.0 / kWaterBenchBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The twenty body moves alone, through the physics manager.
void BM_TwentyBodyMovesThroughTheManager(benchmark::State& a_rState)
{
	WaterBenchLevel oLevel;
	float fTime = 0.0f;
	for (auto _ : a_rState) {
		fTime += kWaterBenchFrame;
		oLevel.MoveBodies(kWaterBenchDepth * (1.0f - fTime / kWaterBenchFillTime));
		benchmark::ClobberMemory();
	}
}

// The same twenty keyframed boxes in a bare Bullet world, moved by the same heights a frame.
void BM_TwentyBodyMovesOnRawBullet(benchmark::State& a_rState)
{
	btDefaultCollisionConfiguration oConfiguration;
	btCollisionDispatcher oDispatcher(&oConfiguration);
	btDbvtBroadphase oBroadPhase;
	btSequentialImpulseConstraintSolver oSolver;
	btDiscreteDynamicsWorld oWorld(&oDispatcher, &oBroadPhase, &oSolver, &oConfiguration);
	btBoxShape oShape(btVector3(2.0f, 0.1f, 2.0f));
	std::vector<std::unique_ptr<btRigidBody>> vecBodies;
	for (int i = 0; i < kWaterBenchPools; i++) {
		btRigidBody::btRigidBodyConstructionInfo oInfo(0.0f, nullptr, &oShape);
		oInfo.m_startWorldTransform.setOrigin(btVector3(WaterBenchX(i), kWaterBenchDepth, WaterBenchZ(i)));
		vecBodies.push_back(std::make_unique<btRigidBody>(oInfo));
		vecBodies.back()->setCollisionFlags(vecBodies.back()->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
		oWorld.addRigidBody(vecBodies.back().get());
	}
	float fTime = 0.0f;
	for (auto _ : a_rState) {
		fTime += kWaterBenchFrame;
		const float fHeight = kWaterBenchDepth * (1.0f - fTime / kWaterBenchFillTime);
		for (int i = 0; i < kWaterBenchPools; i++) {
			btTransform oTransform = vecBodies[size_t(i)]->getWorldTransform();
			oTransform.setOrigin(btVector3(WaterBenchX(i), fHeight, WaterBenchZ(i)));
			vecBodies[size_t(i)]->setWorldTransform(oTransform);
		}
		benchmark::ClobberMemory();
	}
	for (auto& rpBody : vecBodies) oWorld.removeRigidBody(rpBody.get());
}

BENCHMARK(BM_TwentyPoolsFillingThroughTheManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyBodyMovesThroughTheManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyBodyMovesOnRawBullet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv) { return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv); }
