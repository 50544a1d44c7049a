// Placed enemy wrappers crossing the medium-detail line: 200 wrappers over a pool of 200 soldiers
// whose AI is switched off. Every frame all of them cross: on even frames each rises to medium
// detail and spawns its soldier, on odd frames each hears that its soldier went out of range and
// drops to low detail, which takes the soldier back; the enemy manager's frame runs after them.
// Counters: the frame against the 16.7 ms budget, the time per spawn and take-back pair, and the
// engine heap's live blocks and bytes after the frames less before them (no allocation stays).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchSoldierLevel.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TVRB.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "tools/formats/PlacedEntityBuilder.h"

using Varen::TVector4;

namespace {

constexpr double FRAME_BUDGET_MS = 16.7;
constexpr float FRAME_TIME = 1.0f / 60.0f;

class AWrapperBenchSoldier : public AEnemy
{
	TDECLARE_CLASS(AWrapperBenchSoldier, AEnemy)

public:
	TINT GetMaxHitPoints() override { return 3; }
};

TDEFINE_CLASS(AWrapperBenchSoldier, AEnemy);

struct WrapperLevel
{
	explicit WrapperLevel(int a_iWrappers) : m_oLevel("AWrapperBenchSoldier")
	{
		VarenFormats::PlacedEntityBuilder oPlaced;
		VarenFormats::PlacedEntityBuilder::Entity oWrapper;
		oWrapper.m_strClass = "AEnemyWrapper";
		oWrapper.m_vecParams = {VarenFormats::PlacedEntityBuilder::Param::Int("EnemyType", ENEMYTYPE_Baton)};
		oPlaced.m_vecEntities.push_back(oWrapper);
		m_oLevel.Files().Add("wrappers.vrb", oPlaced.Build());
		m_oPlaced.Load("wrappers.vrb", 0);
		m_pManager = m_oLevel.Load(a_iWrappers);

		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_oPlaced.GetSymbol(AEntityLoader::LIST_SYMBOL));
		for (int i = 0; i < a_iWrappers; i++) {
			m_vecWrappers.push_back(std::make_unique<AEnemyWrapper>());
			m_vecWrappers.back()->ReadParams(pList->m_pEntities.Get()[0]);
			m_vecWrappers.back()->SetPosition(TVector4(float(i % 20) * 3.0f, 0.0f, float(i / 20) * 3.0f, 1.0f));
		}
	}
	~WrapperLevel()
	{
		m_vecWrappers.clear();
		m_oLevel.Unload();
	}

	// Every wrapper crosses the medium-detail line, up or down.
	void Cross(TBOOL a_bUp)
	{
		const TUINT32 uiLOD = a_bUp ? ABaseEntity::FLAG_MediumLOD : ABaseEntity::FLAG_LowLOD;
		for (const std::unique_ptr<AEnemyWrapper>& pWrapper : m_vecWrappers) {
			if (!a_bUp && pWrapper->GetSpawnedEnemy() != TNULL) {
				AEntityIOPacket oOut(AEntityIOPacket::MESSAGE_OUTOFRANGE, 0);
				pWrapper->OnMessage(pWrapper->GetSpawnedEnemy(), &oOut);
			}
			pWrapper->OnLODChanged(uiLOD);
			pWrapper->SetFlags((pWrapper->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | uiLOD);
		}
	}

	BenchSoldiers::Level m_oLevel;
	Varen::TVRB m_oPlaced;
	AEnemyManager* m_pManager;
	std::vector<std::unique_ptr<AEnemyWrapper>> m_vecWrappers;
};

double Microseconds(std::chrono::steady_clock::duration a_oTime)
{
	return std::chrono::duration<double, std::micro>(a_oTime).count();
}

void BM_WrappersCrossMediumDetail(benchmark::State& a_rState)
{
	const int iWrappers = int(a_rState.range(0));
	WrapperLevel oLevel(iWrappers);
	// One warm-up pair: the first spawn of each soldier settles its components.
	oLevel.Cross(TTRUE);
	oLevel.Cross(TFALSE);
	Varen::TMemoryHeapStats oBefore{};
	Varen::TMemory::GetHeapStats(Varen::TMemory::GetGlobalHeap(), &oBefore);
	std::chrono::steady_clock::duration oCrossing{}, oFrames{};
	long lFrames = 0;
	TBOOL bUp = TTRUE;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oLevel.Cross(bUp);
		const auto oMiddle = std::chrono::steady_clock::now();
		oLevel.m_pManager->Update(FRAME_TIME);
		const auto oEnd = std::chrono::steady_clock::now();
		oCrossing += oMiddle - oStart;
		oFrames += oEnd - oStart;
		bUp = !bUp;
		lFrames++;
	}
	if (!bUp) oLevel.Cross(TFALSE);
	Varen::TMemoryHeapStats oAfter{};
	Varen::TMemory::GetHeapStats(Varen::TMemory::GetGlobalHeap(), &oAfter);
	const double fFrameUs = Microseconds(oFrames) / double(lFrames);
	a_rState.counters["frame_us"] = fFrameUs;
	a_rState.counters["budget_fraction"] = fFrameUs / (FRAME_BUDGET_MS * 1000.0);
	// Each wrapper spawns on one frame and takes back on the next.
	a_rState.counters["pair_us"] = Microseconds(oCrossing) * 2.0 / (double(lFrames) * double(iWrappers));
	a_rState.counters["live_blocks_delta"] = double(TINT64(oAfter.m_uiNumAllocs) - TINT64(oBefore.m_uiNumAllocs));
	a_rState.counters["live_bytes_delta"] = double(TINT64(oAfter.m_uiUsed) - TINT64(oBefore.m_uiUsed));
}
BENCHMARK(BM_WrappersCrossMediumDetail)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
