// Loading a whole scene file as the packed road does: a synthetic ".xur" of 5,000 elements
// (scenes and visuals below the root canvas, random element properties, named frames, nesting
// up to 30 blocks) carried as a "txui" asset of a container. One iteration initialises the
// container's assets (the size pass, the pile, the parse and the registration), looks the
// scenes up and asks each to be created, then deinitialises them; against the size pass alone
// over the same bytes. The counter "elements_per_ms" is the packed load's throughput.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XURBuilder.h"

using namespace Varen;

namespace {

constexpr int XUR_LOAD_ELEMENTS = 5000;

struct XURLoadInput
{
	std::vector<uint8_t> m_vecFile;
	VarenFormatsTest::MemoryFiles m_oFiles;
	TVRB m_oContainer;
	std::vector<std::u16string> m_vecScenes;

	XURLoadInput()
	{
		// Scenes stand for the records of their own issue: element records.
		TXUIResource::SetObjectDataClass<XURXUIElementData>(u"XuiScene");
		VarenFormats::XURBuilder oBuilder;
		const std::vector<uint16_t> vecTypes = {oBuilder.Type(u"XuiCanvas"), oBuilder.Type(u"XuiVisual"),
		                                        oBuilder.Type(u"XuiScene")};
		VarenFormats::XURBlockSpec oTree =
		    VarenFormats::GenerateXURTree(oBuilder.Tables(), vecTypes, 5000, XUR_LOAD_ELEMENTS, 30);
		// The generator writes the element level alone: canvases and visuals read one more.
		std::function<void(VarenFormats::XURBlockSpec&)> fnLevels = [&](VarenFormats::XURBlockSpec& a_rBlock) {
			if (a_rBlock.m_uiType != vecTypes[2]) a_rBlock.m_vecLevels.resize(2);
			for (VarenFormats::XURBlockSpec& rChild : a_rBlock.m_vecChildren) fnLevels(rChild);
		};
		fnLevels(oTree);
		oBuilder.SetRoot(oTree);
		m_vecFile = oBuilder.Build();

		VarenFormats::VRBBuilder oContainer;
		const int iSection = oContainer.AddSection();
		const uint32_t uiRecord = oContainer.AppendZeros(iSection, sizeof(TXUIResourceAsset));
		const uint32_t uiName = oContainer.Append(iSection, "bench.xur", 10);
		oContainer.AppendZeros(iSection, 2);
		const uint32_t uiData = oContainer.Append(iSection, m_vecFile.data(), m_vecFile.size());
		oContainer.Pointer(iSection, uiRecord + 4, iSection, uiName);
		oContainer.Pointer(iSection, uiRecord + 8, iSection, uiData);
		oContainer.Symbol("txui_bench", iSection, uiRecord);
		m_oFiles.System().Bytes("bench.vrb") = oContainer.Finish();
		m_oContainer.Load("mem:bench.vrb", 0);
		TXUIResource::SetAssetHandlers(TTRUE);
	}

	~XURLoadInput() { TXUIResource::SetAssetHandlers(TFALSE); }
};

void BM_XURPackedLoad(benchmark::State& a_rState)
{
	XURLoadInput oInput;
	for (auto _ : a_rState) {
		TAssetInit::InitAssets(&oInput.m_oContainer, TTRUE, 0);
		TXUIResource* pResource = TXUIResource::FindResource("bench.xur");
		if (pResource == TNULL) {
			a_rState.SkipWithError("load refused");
			break;
		}
		const XURXUIObjectData* pRoot = pResource->GetRoot();
		for (TUINT32 i = 0; i < pRoot->GetNumChildren(); ++i) {
			pResource->CreateScene(pResource->GetString(pRoot->GetChild(i)->GetIdIndex()));
			pResource->CreateSceneByIndex(i);
		}
		TAssetInit::DeinitAssets(&oInput.m_oContainer);
	}
	a_rState.counters["elements_per_ms"] = benchmark::Counter(
	    double(XUR_LOAD_ELEMENTS) * double(a_rState.iterations()) / 1000.0, benchmark::Counter::kIsRate);
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(oInput.m_vecFile.size()));
}
BENCHMARK(BM_XURPackedLoad)->Unit(benchmark::kMicrosecond);

void BM_XURSizePassOnly(benchmark::State& a_rState)
{
	XURLoadInput oInput;
	TXUIResource oResource;
	TUINT32 uiSize = 0;
	for (auto _ : a_rState) {
		uiSize = oResource.GetTotalSize(oInput.m_vecFile.data(), TUINT32(oInput.m_vecFile.size()));
		if (uiSize == 0) {
			a_rState.SkipWithError("file refused");
			break;
		}
	}
	a_rState.counters["measured_bytes"] = double(uiSize);
	a_rState.counters["file_bytes"] = double(oInput.m_vecFile.size());
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(oInput.m_vecFile.size()));
}
BENCHMARK(BM_XURSizePassOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
