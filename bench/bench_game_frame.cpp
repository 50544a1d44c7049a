// One in-game frame of the real game states, the physics step among its systems, over 500
// bodies resting and falling on a triangle-mesh floor, against the physics manager's Update
// (and its end-of-frame bookkeeping) alone for the same scene. The ratio of the two is the
// cost of the frame's game-state work around the physics.

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/APlomInputMap.h"

using namespace Varen;

namespace {

constexpr TINT GRID = 64; // 2 x 64 x 64 triangles
constexpr TFLOAT CELL = 1.0f;
constexpr TINT NUM_BODIES = 500;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr TINT WARM_FRAMES = 30;
constexpr TINT MEASURED_FRAMES = 600;
constexpr TINT LAYER = 1;

// The level's physics world with a floor and NUM_BODIES spheres and boxes above it in a block.
class Scene
{
public:
	Scene()
	{
		TINT iSide = GRID + 1;
		for (TINT z = 0; z < iSide; z++) {
			for (TINT x = 0; x < iSide; x++) {
				for (TFLOAT f : {(x - GRID / 2) * CELL, 0.0f, (z - GRID / 2) * CELL}) m_afVertices.push_back(f);
			}
		}
		for (TINT z = 0; z < GRID; z++) {
			for (TINT x = 0; x < GRID; x++) {
				TINT32 i = z * iSide + x;
				for (TINT32 v : {i, i + 1, i + iSide + 1, i, i + iSide + 1, i + iSide}) m_aiIndices.push_back(v);
			}
		}
		m_pPhysics = TPhysicsManager::GetSingleton();
		TPhysicsManager::InitData oData;
		ALoadLevelState::GetPhysicsInitData("tutorial", oData);
		m_pPhysics->Create(&oData);
		m_pMesh = TPhysicsMeshContainer::Create(m_afVertices.data(), TINT(m_afVertices.size() / 3), m_aiIndices.data(),
		                                        TINT(m_aiIndices.size() / 3), nullptr);
		TPhysicsObjectContainer* pFloor = m_pPhysics->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pFloor, m_pMesh);
		Add(pFloor);
		for (TINT i = 0; i < NUM_BODIES; i++) {
			TFLOAT x = TFLOAT(i % 10) * 1.5f - 7.0f;
			TFLOAT z = TFLOAT((i / 10) % 10) * 1.5f - 7.0f;
			TFLOAT y = -2.0f - TFLOAT(i / 100) * 1.5f;
			TPhysicsObjectContainer* pBody = m_pPhysics->CreatePOC(At(x, y, z), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
			if (i % 2 == 0)
				TPhysicsManager::SetSphereShape(pBody, 0.5f);
			else
				TPhysicsManager::SetBoxShape(pBody, TVector4(0.5f, 0.5f, 0.5f, 0));
			Add(pBody);
		}
	}

	~Scene()
	{
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pMesh;
	}

private:
	TMatrix44* At(TFLOAT x, TFLOAT y, TFLOAT z)
	{
		m_oMatrices.emplace_back(TMatrix44::IDENTITY);
		m_oMatrices.back().SetTranslation(TVector4(x, y, z, 1));
		return &m_oMatrices.back();
	}

	void Add(TPhysicsObjectContainer* a_pBody)
	{
		m_pPhysics->SetCollisionLayer(a_pBody, LAYER);
		m_pPhysics->SetCollisionTestFlags(a_pBody, LAYER);
		m_pPhysics->AddBody(a_pBody);
	}

	std::vector<TFLOAT> m_afVertices;
	std::vector<TINT32> m_aiIndices;
	std::deque<TMatrix44> m_oMatrices;
	TPhysicsManager* m_pPhysics;
	TPhysicsMeshContainer* m_pMesh;
};

// The state stack with an in-game state past its start delay, over the scene.
void BM_InGameFrame(benchmark::State& a_rState)
{
	TPhysicsManager* pPhysics = TPhysicsManager::CreateSingleton();
	{
		AGameStateController oController(nullptr);
		oController.Create();
		Scene oScene;
		oController.PushState(new AInGameState);
		// Past the start delay, and to the same step of the scene as the other side.
		while (pPhysics->GetTotalSteps() < WARM_FRAMES) {
			oController.Update(FRAME);
			pPhysics->EndFrame();
		}
		for (auto _ : a_rState) {
			oController.Update(FRAME);
			pPhysics->EndFrame();
		}
		a_rState.counters["steps"] = TFLOAT(pPhysics->GetTotalSteps());
		oController.ResetToBase();
		oController.Destroy();
	}
	delete pPhysics;
}

void BM_PhysicsUpdate(benchmark::State& a_rState)
{
	TPhysicsManager* pPhysics = TPhysicsManager::CreateSingleton();
	{
		Scene oScene;
		pPhysics->SetBatchDeferral(TTRUE, AInGameState::PHYSICS_FLUSH_LIMIT);
		for (TINT i = 0; i < WARM_FRAMES; i++) {
			pPhysics->Update(FRAME);
			pPhysics->EndFrame();
		}
		for (auto _ : a_rState) {
			pPhysics->Update(FRAME);
			pPhysics->EndFrame();
		}
		a_rState.counters["steps"] = TFLOAT(pPhysics->GetTotalSteps());
	}
	delete pPhysics;
}

} // namespace

BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES)->Repetitions(3);
BENCHMARK(BM_PhysicsUpdate)->Unit(benchmark::kMicrosecond)->Iterations(MEASURED_FRAMES)->Repetitions(3);

int main(int argc, char** argv)
{
	// The game's input map reads no setup file here.
	APlomInputMap::SetSetupFileName("no-such-setup.ini");
	return RunBenchmarksOnEngineHeap(argc, argv, 512u << 20);
}
