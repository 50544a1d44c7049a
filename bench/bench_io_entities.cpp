// IO entities at work. "TwoHundredActiveIOEntities": 200 active IO entities, each turning in a
// looping rotation updater and moved by a keyframe component playing for ever, one frame an
// iteration; the counter "frame_share" is that frame's part of a 16.7 ms frame.
// "EventFanOut": one event whose signal action (selector 1) reaches 50 linked IO entities, each
// of which raises the event and runs its one action (set a script flag), against
// "DirectHandlerCalls": the same 50 handler calls made directly. Their ratio is the cost of the
// event path per handler.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/AIOMessageUpdater.h"
#include "game/Entities/AIOTemplateManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

constexpr int kIOBenchActive = 200;
constexpr int kIOBenchLinked = 50;
constexpr int32_t kIOBenchFirstActive = 100;
constexpr int32_t kIOBenchSource = 700;
constexpr int32_t kIOBenchFirstTarget = 701;
constexpr float kIOBenchFrame = 1.0f / 60.0f;
constexpr double kIOBenchBudget = 1.0 / 60.0;
constexpr int32_t kIOBenchSignal = 12;
constexpr int32_t kIOBenchSetFlag = 23;
constexpr int32_t kIOBenchRotate = 59;
constexpr int32_t kIOBenchKeyframeStart = 68;

// Play arguments of the keyframes: loop for ever, forward. Static, so that the record's 32-bit
// pointer field can hold its address.
const int32_t s_aiIOBenchPlay[4] = {1, 0, 0, 0};

void IgnoreIOBenchAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

IOEventSpec IOBenchEvent(int32_t a_iEvent, int32_t a_iAction, IOBlockSpec a_oArguments)
{
	IOEventSpec oEvent;
	oEvent.m_iEvent = a_iEvent;
	IOActionSpec oAction;
	oAction.m_iAction = a_iAction;
	oAction.m_oArguments = a_oArguments;
	oEvent.m_vecActions = {oAction};
	return oEvent;
}

// Templates: "spin" starts a looping 2 s quarter turn about y when the level has loaded;
// "source" signals its links on event 12; "target" sets script flag 0 on event 12.
RecordImage IOBenchTemplates()
{
	IOEventSpec oSpin = IOBenchEvent(0, kIOBenchRotate,
	                                 IOBlockSpec().Float(2.0f).Float(90.0f).Int(1).Int(2).Int(0).Float(0).Float(0).Int(0).Int(0).Int(0).Int(0));
	oSpin.m_oParameters = IOStateBlock(1, 0, 0.0f, true, true);
	RecordImage oImage;
	WriteIOTemplate(oImage, {"spin", {oSpin}});
	WriteIOTemplate(oImage, {"source", {IOBenchEvent(kIOBenchSignal, kIOBenchSignal, IOBlockSpec().Int(1).Int(0))}});
	WriteIOTemplate(oImage, {"target", {IOBenchEvent(kIOBenchSignal, kIOBenchSetFlag, IOBlockSpec().Int(0).Int(1))}});
	return oImage;
}

// Two keys 10 units apart along x, a second apart, moving the entity of a_iId.
IOKeyframeSpec IOBenchKeys(int32_t a_iId)
{
	IOChannelSpec oChannel;
	for (int i = 0; i < 2; i++) {
		IOKeySpec oKey;
		oKey.m_fTime = float(i);
		oKey.m_afTransform[12] = float(a_iId) + 10.0f * float(i);
		oChannel.m_vecKeys.push_back(oKey);
	}
	IOTrackSpec oTrack;
	oTrack.m_iEntityId = a_iId;
	oTrack.m_fEndTime = 1.0f;
	oTrack.m_vecChannels = {oChannel};
	return {"keys" + std::to_string(a_iId), 1.0f, {oTrack}};
}

IOObjectSpec IOBenchObject(int32_t a_iId, const char* a_szTemplate)
{
	IOObjectSpec oObject;
	oObject.m_iId = a_iId;
	oObject.m_strTemplate = a_szTemplate;
	return oObject;
}

RecordImage IOBenchObjects()
{
	IOObjectsSpec oSpec;
	for (int i = 0; i < kIOBenchActive; i++) {
		IOObjectSpec oActive = IOBenchObject(kIOBenchFirstActive + i, "spin.vrb");
		oActive.m_vecComponents = {IOKeyframeComponent("keys" + std::to_string(kIOBenchFirstActive + i))};
		oSpec.m_vecObjects.push_back(oActive);
		oSpec.m_vecKeyframes.push_back(IOBenchKeys(kIOBenchFirstActive + i));
	}
	IOObjectSpec oSource = IOBenchObject(kIOBenchSource, "source.vrb");
	IOLinkSpec oLinks;
	for (int i = 0; i < kIOBenchLinked; i++) {
		oLinks.m_vecIds.push_back(kIOBenchFirstTarget + i);
		oSpec.m_vecObjects.push_back(IOBenchObject(kIOBenchFirstTarget + i, "target.vrb"));
	}
	oSource.m_vecLinks = {oLinks};
	oSpec.m_vecObjects.push_back(oSource);
	RecordImage oImage;
	WriteIOObjects(oImage, oSpec);
	return oImage;
}

// Every object made in set-up order; the active ones' keyframes playing for ever.
class IOBenchLevel
{
public:
	IOBenchLevel()
	{
		TDebug_SetAssertHook(IgnoreIOBenchAssert);
		if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
		m_oFiles.Add("iobench_templates.vrb", IOBenchTemplates());
		m_oFiles.Add("iobench_objects.vrb", IOBenchObjects());
		m_oTemplates.LoadTemplates("iobench_templates.vrb");
		m_bReady = m_oObjects.Load("iobench_objects.vrb", 0) == TVRB::ERROR_OK;
		const AIOObjectList* pList = m_bReady ? AIOData::FindObjects(&m_oObjects) : nullptr;
		m_bReady = pList != nullptr;
		if (!m_bReady) return;
		for (int i = 0; i < pList->numRecords; i++) {
			m_vecEntities.push_back(std::make_unique<AIOEntity>());
			m_vecEntities.back()->InitFromObjectRecord(&pList->records.Get()[i], &m_oObjects);
			m_vecEntities.back()->OnCreate();
		}
		for (auto& rpEntity : m_vecEntities) rpEntity->OnLevelLoaded();
		AIOActionData oForEver{kIOBenchKeyframeStart, 0.0f, {}};
		oForEver.arguments = s_aiIOBenchPlay;
		for (int i = 0; i < kIOBenchActive; i++) {
			AIOEntity& rEntity = *m_vecEntities[size_t(i)];
			rEntity.GetComponents()->HandleAction(&oForEver, &rEntity, nullptr);
		}
	}

	void Frame()
	{
		for (int i = 0; i < kIOBenchActive; i++) m_vecEntities[size_t(i)]->OnUpdate(kIOBenchFrame);
	}

	AIOEntity& Source() { return *m_vecEntities.back(); }
	AIOEntity& Target(int a_iIndex) { return *m_vecEntities[size_t(kIOBenchActive + a_iIndex)]; }
	bool IsReady() const { return m_bReady; }

	// Updaters running over the active entities.
	int Running() const
	{
		int iRunning = 0;
		for (int i = 0; i < kIOBenchActive; i++)
			iRunning += m_vecEntities[size_t(i)]->GetUpdaters() != nullptr && m_vecEntities[size_t(i)]->GetUpdaters()->IsActive();
		return iRunning;
	}

private:
	GameTest::ContainerFiles m_oFiles;
	AIOTemplateManager m_oTemplates;
	TVRB m_oObjects;
	std::vector<std::unique_ptr<AIOEntity>> m_vecEntities;
	bool m_bReady = false;
};

void BM_TwoHundredActiveIOEntities(benchmark::State& a_rState)
{
	IOBenchLevel oLevel;
	if (!oLevel.IsReady()) {
		a_rState.SkipWithError("IO data refused");
		return;
	}
	for (auto _ : a_rState) oLevel.Frame();
	a_rState.counters["running"] = double(oLevel.Running());
	a_rState.counters["frame_share"] =
	    benchmark::Counter(kIOBenchBudget, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EventFanOut(benchmark::State& a_rState)
{
	IOBenchLevel oLevel;
	if (!oLevel.IsReady()) {
		a_rState.SkipWithError("IO data refused");
		return;
	}
	for (auto _ : a_rState) oLevel.Source().RaiseEvent(kIOBenchSignal, nullptr);
	a_rState.counters["flagged"] = double(oLevel.Target(kIOBenchLinked - 1).GetIOFlags() & AIOEntity::IOFLAG_Script0);
}

void BM_DirectHandlerCalls(benchmark::State& a_rState)
{
	IOBenchLevel oLevel;
	if (!oLevel.IsReady()) {
		a_rState.SkipWithError("IO data refused");
		return;
	}
	const AIOEntity::ActionHandler fnHandler = AIOEntity::GetActionHandler(kIOBenchSetFlag);
	AIOEventData* apEvents[kIOBenchLinked];
	for (int i = 0; i < kIOBenchLinked; i++) apEvents[i] = oLevel.Target(i).GetIOData()->events.Get();
	for (auto _ : a_rState) {
		for (int i = 0; i < kIOBenchLinked; i++)
			fnHandler(apEvents[i]->actions.Get(), apEvents[i], &oLevel.Target(i), &oLevel.Source());
		benchmark::ClobberMemory();
	}
}

BENCHMARK(BM_TwoHundredActiveIOEntities)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventFanOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectHandlerCalls)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv) { return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv); }
