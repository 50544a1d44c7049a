// 1,000 run-time timelines a frame, the timeline control's per-frame pair (SetTime, Update) on
// each, against the 16.7 ms frame budget. Four owners of 25 children hold 250 timelines each;
// every timeline drives a child's width, opacity and position over four keyframes (linear, eased,
// hold, linear) and loops at its own length, so the clock wraps and the
// next-key search restarts as it would in play. The counter "budget_share" is the frame's cost
// as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// Each owner's 250 timelines are spread over its 25 children, ten to a child, and the four owners
// together make the 1,000.
constexpr int OWNERS = 4;
constexpr int CHILDREN_PER_OWNER = 25;
constexpr int TIMELINES_PER_OWNER = 250;
constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;

class BenchTimelineElement : public TXUIElement
{
public:
	// A timeline names the child it drives by id, so these ids are made from the same strings that
	// go into the records' string table.
	explicit BenchTimelineElement(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// Writes four owner records into memory, reads them back with the engine's reader and creates the
// live timelines from them. A refused record leaves its owner out, so the benchmark checks the
// number of timelines before it measures.
struct XUITimelinesInput
{
	TXUIResource m_oResource;
	std::vector<std::u16string> m_vecIds;
	std::vector<std::unique_ptr<XURXUIObjectData>> m_vecRecords;
	std::vector<std::unique_ptr<BenchTimelineElement>> m_vecOwners;
	std::vector<std::unique_ptr<TXUITimeline>> m_vecTimelines;

	XUITimelinesInput()
	{
		T2GUI::Open(TNULL);
		// The data class for "XuiGroup" has to be registered before ReadBlock below meets blocks
		// of that type.
		TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiGroup");
		VarenFormats::XURTables oTables;
		const uint16_t uiGroup = oTables.String(u"XuiGroup");
		std::vector<uint16_t> vecIdIndices;
		for (int i = 0; i < CHILDREN_PER_OWNER; ++i) {
			std::u16string strId = u"Child";
			for (char c : std::to_string(i)) strId += char16_t(c);
			m_vecIds.push_back(strId);
			vecIdIndices.push_back(oTables.String(strId));
		}
		const uint32_t uiFrom = oTables.Vector(0.0f, 0.0f), uiTo = oTables.Vector(100.0f, 40.0f);

		std::vector<std::vector<uint8_t>> vecOwnerBlocks;
		for (int o = 0; o < OWNERS; ++o) {
			VarenFormats::XURBlockSpec oOwner;
			oOwner.m_uiType = uiGroup;
			oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
			// Copied while the owner has neither children nor timelines. Copying oOwner inside the
			// loop instead would nest the siblings added so far in each new child.
			const VarenFormats::XURBlockSpec oChildBase = oOwner;
			for (uint16_t uiId : vecIdIndices) {
				VarenFormats::XURElementProps oProps;
				oProps.m_oId = uiId;
				VarenFormats::XURBlockSpec oChild = oChildBase;
				oChild.m_vecLevels[0] = VarenFormats::MakeElementLevel(oProps);
				oOwner.m_vecChildren.push_back(oChild);
			}
			for (int t = 0; t < TIMELINES_PER_OWNER; ++t)
				oOwner.m_vecTimelines.push_back(
				    VarenFormats::WriteTimeline(Timeline(vecIdIndices[size_t(t % CHILDREN_PER_OWNER)], t, uiFrom, uiTo)));
			vecOwnerBlocks.push_back(VarenFormats::WriteBlock(oOwner));
		}
		// The sections are taken after the last string and vector has been added, and loaded
		// before any block is read, because the blocks refer to both tables by index.
		const std::vector<uint8_t> vecStrings = oTables.StringSection();
		const std::vector<uint8_t> vecVectors = oTables.VectorSection();
		TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
		TXUIReader oVectors(vecVectors.data(), TUINT32(vecVectors.size()));
		m_oResource.LoadStringTable(oStrings);
		m_oResource.LoadVectorTable(oVectors);

		for (const std::vector<uint8_t>& rvecBlock : vecOwnerBlocks) {
			TXUIReader oReader(rvecBlock.data(), TUINT32(rvecBlock.size()));
			m_vecRecords.emplace_back(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL));
			// The null record stays in the vector but gets no owner and no timelines, so the total
			// falls short of 1,000.
			if (!m_vecRecords.back()) continue;
			auto pOwner = std::make_unique<BenchTimelineElement>(u"Owner");
			for (const std::u16string& rstrId : m_vecIds) pOwner->AddChildTail(new BenchTimelineElement(rstrId.c_str()));
			const XURXUIObjectData* pRecord = m_vecRecords.back().get();
			// The children are already attached here. Create is handed addresses inside the record
			// and of the owner, which is why both are kept as members.
			for (TUINT32 t = 0; t < pRecord->GetNumTimelines(); ++t) {
				m_vecTimelines.push_back(std::make_unique<TXUITimeline>());
				m_vecTimelines.back()->Create(&m_oResource, &pRecord->GetTimelines()[t], pOwner.get());
			}
			// Moving the unique_ptr leaves the element where it is, so the owner address given to
			// the timelines stays valid.
			m_vecOwners.push_back(std::move(pOwner));
		}
	}

	~XUITimelinesInput()
	{
		// Torn down from user to used: timelines before the owners and records they were created
		// from, and all of them before the GUI closes.
		m_vecTimelines.clear();
		m_vecOwners.clear();
		m_vecRecords.clear();
		TXUIResource::SetObjectDataClass(u"XuiGroup", TNULL, 0);
		T2GUI::Close();
	}

	// Width, opacity and position over four keys; the length differs per timeline.
	static VarenFormats::XURTimelineSpec Timeline(uint16_t a_uiChild, int a_iIndex, uint32_t a_uiFrom, uint32_t a_uiTo)
	{
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = a_uiChild;
		// This order has to match the order in which each keyframe writes its values below.
		oTimeline.m_vecProps = {{XURXUIElementData::Prop_Width << 8, std::nullopt},
		                        {XURXUIElementData::Prop_Opacity << 8, std::nullopt},
		                        {XURXUIElementData::Prop_Position << 8, std::nullopt}};
		// The step runs from 20 to 59: index 0 has its last key at 60, index 39 at 177, and index
		// 40 repeats index 0.
		const uint32_t uiStep = 20 + uint32_t(a_iIndex % 40);
		const uint8_t auiInterpolation[] = {0, 2, 1, 0};
		for (uint32_t k = 0; k < 4; ++k) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = k * uiStep;
			oKey.m_uiInterpolation = auiInterpolation[k];
			oKey.m_iEaseIn = int8_t(a_iIndex % 50);
			oKey.m_iEaseOut = int8_t(-(a_iIndex % 30));
			oKey.m_uiEaseScale = uint8_t(40 + k * 10);
			// Keys 0 to 3 give widths 10, 30, 50 and 70, while opacity alternates between 0.25 and
			// 1. Position is written as an index into the vector table, alternating between (0, 0)
			// and (100, 40).
			oKey.m_oValues.Float(10.0f + float(k) * 20.0f).Float(k % 2 ? 1.0f : 0.25f).U32(k % 2 ? a_uiTo : a_uiFrom);
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		return oTimeline;
	}
};

void BM_XUITimelinesFrame(benchmark::State& a_rState)
{
	XUITimelinesInput oInput;
	if (oInput.m_vecTimelines.size() != size_t(OWNERS * TIMELINES_PER_OWNER)) {
		a_rState.SkipWithError("timelines refused");
		return;
	}
	// One clock serves all the timelines and is not reset between iterations.
	TFLOAT fTime = 0.0f;
	for (auto _ : a_rState) {
		fTime += FRAME_TIME;
		for (const std::unique_ptr<TXUITimeline>& rpTimeline : oInput.m_vecTimelines) {
			rpTimeline->SetTime(fTime, TTRUE);
			rpTimeline->Update();
		}
	}
	a_rState.counters["timelines"] = double(oInput.m_vecTimelines.size());
	// The rate is simulated seconds per measured second, and kInvert turns it round: a frame
	// costing 1.67 ms gives about 0.1.
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(FRAME_TIME),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_XUITimelinesFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
