// Loading the record tree of a scene file: a generated tree of 2,000 element blocks (random
// properties, named frames, nesting up to 32 blocks) read by the loader alone, against the
// sizing pass over the same bytes followed by the load, as a packed resource is read. The
// records live on the engine heap and are deleted after each iteration. The counter
// "blocks_per_ms" is the load's throughput.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

constexpr int BLOCKS = 2000;

struct XUILoadInput
{
	TXUIResource m_oResource;
	std::vector<uint8_t> m_vecBlock;

	XUILoadInput()
	{
		for (const TWCHAR* wszType : {u"XuiCanvas", u"XuiScene", u"XuiGroup", u"XuiText"})
			TXUIResource::SetObjectDataClass<XURXUIElementData>(wszType);
		VarenFormats::XURTables oTables;
		const std::vector<uint16_t> vecTypes = {oTables.String(u"XuiCanvas"), oTables.String(u"XuiScene"),
		                                        oTables.String(u"XuiGroup"), oTables.String(u"XuiText")};
		m_vecBlock = VarenFormats::WriteBlock(VarenFormats::GenerateXURTree(oTables, vecTypes, 2000, BLOCKS, 32));
		const std::vector<uint8_t> vecStrings = oTables.StringSection();
		const std::vector<uint8_t> vecVectors = oTables.VectorSection();
		const std::vector<uint8_t> vecRotations = oTables.QuaternionSection();
		TXUIReader oStrings(vecStrings.data(), TUINT32(vecStrings.size()));
		TXUIReader oVectors(vecVectors.data(), TUINT32(vecVectors.size()));
		TXUIReader oRotations(vecRotations.data(), TUINT32(vecRotations.size()));
		m_oResource.LoadStringTable(oStrings);
		m_oResource.LoadVectorTable(oVectors);
		m_oResource.LoadQuaternionTable(oRotations);
	}

	XURXUIObjectData* Read(TUINT32* a_puiSize)
	{
		TXUIReader oReader(m_vecBlock.data(), TUINT32(m_vecBlock.size()));
		return XURXUIObjectData::ReadBlock(&m_oResource, oReader, a_puiSize);
	}
};

void BM_XUILoadOnly(benchmark::State& a_rState)
{
	XUILoadInput oInput;
	for (auto _ : a_rState) {
		XURXUIObjectData* pRoot = oInput.Read(TNULL);
		if (pRoot == TNULL) a_rState.SkipWithError("load refused");
		delete pRoot;
	}
	a_rState.counters["blocks_per_ms"] =
	    benchmark::Counter(double(BLOCKS) * double(a_rState.iterations()) / 1000.0, benchmark::Counter::kIsRate);
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(oInput.m_vecBlock.size()));
}
BENCHMARK(BM_XUILoadOnly)->Unit(benchmark::kMicrosecond);

void BM_XUISizeThenLoad(benchmark::State& a_rState)
{
	XUILoadInput oInput;
	TUINT32 uiSize = 0;
	for (auto _ : a_rState) {
		uiSize = 0;
		delete oInput.Read(&uiSize);
		XURXUIObjectData* pRoot = oInput.Read(TNULL);
		if (pRoot == TNULL || uiSize == 0) a_rState.SkipWithError("load refused");
		delete pRoot;
	}
	a_rState.counters["measured_bytes"] = double(uiSize);
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(oInput.m_vecBlock.size()));
}
BENCHMARK(BM_XUISizeThenLoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
