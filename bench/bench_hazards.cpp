// Hazards switching: 100 hot plates of two mesh bodies with ten sub-parts each (2,000 sub-parts,
// 200 bodies) switched off and on again, their live flag taken from and restored to every body
// and sub-part, against one plain pass over the same 2,200 flag words in a std::vector (clear,
// then restore from a saved copy). The ratio is the cost of the hazards' records over the bare
// flag work.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APropHazard/APropHazard.h"

using namespace Varen;

namespace {

constexpr TINT NUM_HAZARDS = 100;
constexpr TINT BODIES_PER_HAZARD = 2;
constexpr TINT PARTS_PER_BODY = 10;
constexpr TINT RECORDS_PER_HAZARD = BODIES_PER_HAZARD * (1 + PARTS_PER_BODY);
// Hot sub-parts alternate with plain ones; the bodies hold the union.
constexpr TUINT32 PLAIN_SURFACE = 0x4;

// A hot plate whose surface records name bodies and sub-parts the bench owns.
class ABenchHazard : public APropHazard
{
public:
	ABenchHazard(TPhysicsObjectContainer* a_pBodies, TPhysicsMeshMaterial* a_pParts)
	{
		SetType(TYPE_HOTPLATE);
		m_pSurfaceRecords = new SurfaceRecord[RECORDS_PER_HAZARD];
		for (TINT b = 0; b < BODIES_PER_HAZARD; b++) {
			m_pSurfaceRecords[m_iNumSurfaceRecords++] = {&a_pBodies[b], TNULL, a_pBodies[b].m_uiSurfaceFlags};
			for (TINT p = 0; p < PARTS_PER_BODY; p++) {
				TPhysicsMeshMaterial& rPart = a_pParts[b * PARTS_PER_BODY + p];
				m_pSurfaceRecords[m_iNumSurfaceRecords++] = {TNULL, &rPart, rPart.m_uiSurfaceFlags};
			}
		}
	}
};

struct HazardField
{
	HazardField()
	{
		for (TINT h = 0; h < NUM_HAZARDS; h++) {
			vecBodies.emplace_back(new TPhysicsObjectContainer[BODIES_PER_HAZARD]);
			vecParts.emplace_back(new TPhysicsMeshMaterial[BODIES_PER_HAZARD * PARTS_PER_BODY]());
			for (TINT b = 0; b < BODIES_PER_HAZARD; b++) {
				vecBodies.back()[b].m_uiSurfaceFlags = APropHazard::SURFACE_HOT | PLAIN_SURFACE;
				for (TINT p = 0; p < PARTS_PER_BODY; p++)
					vecParts.back()[b * PARTS_PER_BODY + p].m_uiSurfaceFlags = p % 2 == 0 ? APropHazard::SURFACE_HOT : PLAIN_SURFACE;
			}
			vecHazards.emplace_back(new ABenchHazard(vecBodies.back().get(), vecParts.back().get()));
		}
	}

	std::vector<std::unique_ptr<TPhysicsObjectContainer[]>> vecBodies;
	std::vector<std::unique_ptr<TPhysicsMeshMaterial[]>> vecParts;
	std::vector<std::unique_ptr<ABenchHazard>> vecHazards;
};

void BM_Switch100Hazards(benchmark::State& a_rState)
{
	HazardField oField;
	TUINT32 uiCheck = 0;
	for (auto _ : a_rState) {
		for (auto& pHazard : oField.vecHazards) pHazard->FinishTurningOff();
		uiCheck += oField.vecParts[0][0].m_uiSurfaceFlags;
		for (auto& pHazard : oField.vecHazards) pHazard->FinishTurningOn();
		uiCheck += oField.vecParts[0][0].m_uiSurfaceFlags;
		benchmark::ClobberMemory();
	}
	benchmark::DoNotOptimize(uiCheck);
	a_rState.counters["subparts"] = NUM_HAZARDS * BODIES_PER_HAZARD * PARTS_PER_BODY;
}
BENCHMARK(BM_Switch100Hazards)->Unit(benchmark::kMicrosecond);

void BM_PlainFlagPass(benchmark::State& a_rState)
{
	const size_t uiWords = size_t(NUM_HAZARDS) * RECORDS_PER_HAZARD;
	std::vector<TUINT32> vecSaved(uiWords);
	for (size_t i = 0; i < uiWords; i++) {
		const size_t r = i % RECORDS_PER_HAZARD;
		const bool bBody = r % (1 + PARTS_PER_BODY) == 0;
		vecSaved[i] = bBody ? (APropHazard::SURFACE_HOT | PLAIN_SURFACE) : ((r % (1 + PARTS_PER_BODY)) % 2 == 1 ? APropHazard::SURFACE_HOT : PLAIN_SURFACE);
	}
	std::vector<TUINT32> vecFlags = vecSaved;
	TUINT32 uiCheck = 0;
	for (auto _ : a_rState) {
		for (size_t i = 0; i < uiWords; i++) vecFlags[i] = vecSaved[i] & ~APropHazard::SURFACE_HOT;
		uiCheck += vecFlags[1];
		benchmark::ClobberMemory();
		for (size_t i = 0; i < uiWords; i++) vecFlags[i] = vecSaved[i];
		uiCheck += vecFlags[1];
		benchmark::ClobberMemory();
	}
	benchmark::DoNotOptimize(uiCheck);
	a_rState.counters["words"] = TFLOAT(uiWords);
}
BENCHMARK(BM_PlainFlagPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv) { return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv); }
