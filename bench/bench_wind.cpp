// Four heroes among ten wind zones and ten open hydrant sprays, one frame an iteration: every
// zone's update pushes each hero it lists (message 28 into the hero, a force through the physics
// manager) and every hydrant's update tests the four heroes against its spray and washes the ones
// inside. The heroes stand still (the world is not stepped), so every frame does the same work. The
// counter "frame_share" is that frame's part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchHeroProperties.h"
#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropWaterHydrant.h"
#include "game/Entities/APropWindZone.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/IO/GameTestContainers.h"

using namespace Varen;

namespace {

// A hero count above 4 still works: zones list every hero in the vector, and hydrants are shared
// out by remainder.
constexpr int kWindBenchHeroes = 4;
constexpr int kWindBenchZones = 10;
constexpr int kWindBenchHydrants = 10;
constexpr float kWindBenchFrame = 1.0f / 60.0f;
constexpr double kWindBenchBudget = 1.0 / 60.0;
// Every zone's box holds every hero.
constexpr float kWindBenchZoneHalf = 40.0f;
constexpr float kWindBenchHeroSpacing = 6.0f;

// Receives assertion reports once installed as the hook and drops them.
void IgnoreWindBenchAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Puts the heroes in a row along x at 0, 6, 12 and 18, all inside a 40 unit half extent measured
// from the origin.
TVector4 WindBenchHeroAt(int a_iHero) { return TVector4(float(a_iHero) * kWindBenchHeroSpacing, -1.0f, 0.0f, 1.0f); }

// The players' heroes for the hydrants and the hero, and every hydrant seen.
class WindBenchHeroes final : public APlomNeighbours
{
public:
	TINT GetNumPlayers() override { return TINT(m_vecHeroes.size()); }
	// An index outside the list gives null. The list grows as heroes are created, so while hero 2
	// is in OnCreate only players 0 and 1 exist.
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < GetNumPlayers() ? m_vecHeroes[size_t(a_iPlayer)] : nullptr;
	}
	// Not owned here: the level creates these heroes and deletes them in its destructor.
	std::vector<APlomEntity*> m_vecHeroes;
};

class WindBenchProps final : public APropNeighbours
{
public:
	// Answers yes for any sphere, so no prop that asks here is culled and the load does not depend
	// on a camera.
	TBOOL IsSphereVisible(const TVector4&, TFLOAT) override { return TTRUE; }
};

class WindBenchLevel
{
public:
	// The order matters: the physics world comes first, then the neighbour interfaces, then the
	// heroes, and last the zones and hydrants, whose touch messages need a hero as sender.
	WindBenchLevel()
	{
		TDebug_SetAssertHook(IgnoreWindBenchAssert);
		TPhysicsManager::InitData oWorld;
		ALoadLevelState::GetPhysicsInitData(TNULL, oWorld);
		m_pPhysics->Create(&oWorld);
		// Setup carries on even when the properties did not load, so the caller must test IsReady
		// before timing frames.
		m_bReady = m_oProperties.IsLoaded();
		// The interfaces replaced here and below are kept so that the destructor can put them
		// back.
		m_pPreviousHeroes = APlomNeighbours::Install(&m_oHeroes);
		m_pPreviousProps = APropNeighbours::Install(&m_oProps);
		for (int i = 0; i < kWindBenchHeroes; i++) {
			APlomEntity* pHero = new APlomEntity();
			pHero->OnCreate();
			pHero->SetBodyPosition(WindBenchHeroAt(i));
			m_oHeroes.m_vecHeroes.push_back(pHero);
		}
		typedef VarenFormats::PlacedEntityBuilder::Param P;
		for (int i = 0; i < kWindBenchZones; i++) {
			VarenFormats::PlacedEntityBuilder::Entity oEntity;
			oEntity.m_strClass = "APropWindZone";
			oEntity.m_iID = 100 + i;
			oEntity.m_afExtents = {kWindBenchZoneHalf, kWindBenchZoneHalf, kWindBenchZoneHalf, 1.0f};
			// Cycles through types 0, 1 and 2: zones 0, 3, 6 and 9 get type 0, and the other two
			// types get three zones each.
			oEntity.m_vecParams = {P::Int("Type", i % 3)};
			auto pZone = std::make_unique<APropWindZone>();
			pZone->ReadParams(EntityTest::LoadPlacedRecord(oEntity, m_oFiles, m_vecRecords));
			pZone->SetBoundingExtents(TVector4(kWindBenchZoneHalf, kWindBenchZoneHalf, kWindBenchZoneHalf, 1.0f));
			// The level bits are cleared before the high one is set, so no earlier level stays
			// mixed in.
			pZone->SetFlags((pZone->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
			for (APlomEntity* pHero : m_oHeroes.m_vecHeroes) {
				AEntityIOPacket oEnter(AEntityIOPacket::MESSAGE_TOUCHED);
				pZone->OnMessage(pHero, &oEnter);
			}
			m_vecZones.push_back(std::move(pZone));
		}
		for (int i = 0; i < kWindBenchHydrants; i++) {
			VarenFormats::PlacedEntityBuilder::Entity oEntity;
			oEntity.m_strClass = "APropWaterHydrant";
			oEntity.m_iID = 200 + i;
			auto pHydrant = std::make_unique<APropWaterHydrant>();
			pHydrant->ReadParams(EntityTest::LoadPlacedRecord(oEntity, m_oFiles, m_vecRecords));
			// Beside a hero, in its spray.
			TVector4 vAt = WindBenchHeroAt(i % kWindBenchHeroes);
			// Hydrants are dealt out by remainder: 0, 4 and 8 stand by hero 0, 1, 5 and 9 by hero
			// 1, and heroes 2 and 3 get two each.
			vAt.x += 1.0f;
			pHydrant->SetPosition(vAt);
			AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED);
			pHydrant->OnMessage(m_oHeroes.m_vecHeroes[size_t(i % kWindBenchHeroes)], &oTouch);
			m_vecHydrants.push_back(std::move(pHydrant));
		}
	}
	// Zones and hydrants go before the heroes they were touched by, and the physics world goes
	// after everything that was created in it.
	~WindBenchLevel()
	{
		m_vecZones.clear();
		m_vecHydrants.clear();
		for (APlomEntity* pHero : m_oHeroes.m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		APropNeighbours::Install(m_pPreviousProps);
		APlomNeighbours::Install(m_pPreviousHeroes);
		// The strengths are static and outlive the zones. The library may run the benchmark
		// function several times, and each run builds a new level that should start from the same
		// state.
		APropWindZone::ResetWindStrengths();
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	void Frame()
	{
		for (auto& rpZone : m_vecZones) rpZone->OnUpdate(kWindBenchFrame);
		for (auto& rpHydrant : m_vecHydrants) rpHydrant->OnUpdate(kWindBenchFrame);
	}
	// Counts pairs of zone and hero, so ten zones listing four heroes each give 40.
	int Listed() const
	{
		int iListed = 0;
		for (const auto& rpZone : m_vecZones) iListed += rpZone->GetNumHeroes();
		return iListed;
	}
	int Open() const
	{
		int iOpen = 0;
		for (const auto& rpHydrant : m_vecHydrants) iOpen += rpHydrant->IsOpen();
		return iOpen;
	}
	bool IsReady() const { return m_bReady; }

private:
	// First, so that it goes last.
	BenchHeroProperties m_oProperties;
	// Created before the constructor's body runs and deleted by hand in the destructor, hence
	// before any member is destroyed.
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	GameTest::ContainerFiles m_oFiles;
	// Declared ahead of the entities, so the records are destroyed after them.
	std::vector<std::unique_ptr<TVRB>> m_vecRecords;
	WindBenchHeroes m_oHeroes;
	WindBenchProps m_oProps;
	APlomNeighbours* m_pPreviousHeroes = nullptr;
	APropNeighbours* m_pPreviousProps = nullptr;
	std::vector<std::unique_ptr<APropWindZone>> m_vecZones;
	std::vector<std::unique_ptr<APropWaterHydrant>> m_vecHydrants;
	bool m_bReady = false;
};

void BM_FourHeroesAmongTenZonesAndTenSprays(benchmark::State& a_rState)
{
	WindBenchLevel oLevel;
	if (!oLevel.IsReady()) {
		a_rState.SkipWithError("no hero properties");
		return;
	}
	for (auto _ : a_rState) oLevel.Frame();
	// Read after the loop as a check on the load: 40 listed and 10 open mean that every zone and
	// hydrant was at work.
	a_rState.counters["listed"] = double(oLevel.Listed());
	a_rState.counters["open"] = double(oLevel.Open());
	// The rate is budget times iterations over time, and inverting it gives time per frame over
	// budget: a frame of 1.67 ms shows as about 0.1.
	a_rState.counters["frame_share"] =
	    benchmark::Counter(kWindBenchBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FourHeroesAmongTenZonesAndTenSprays)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv) { return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv); }
