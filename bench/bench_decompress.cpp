// "ZAPK" decompression straight from a cached file into the final buffer, against the floor
// of the same job: a plain read of the compressed file plus a memcpy of the output size.
// The memory route (the decoder alone, the source already in memory) shows what reading the
// stream through the file in blocks costs; the file route should stay within 1.3 times it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TCompress_Decompress.h"
#include "engine/File/TFile.h"
#include "engine/File/TFileManager.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"

using namespace Varen;

namespace {

constexpr size_t DATA_SIZE = 16u << 20;

// Asset-like data: vertex-sized records with few changing fields, names, and some noise.
std::vector<uint8_t> MakeData()
{
	std::mt19937 oRandom(99);
	std::vector<uint8_t> vecData;
	vecData.reserve(DATA_SIZE);
	for (uint32_t i = 0; vecData.size() < DATA_SIZE; i++) {
		float aVertex[11] = {float(i % 1000) * 0.25f, 1.0f, float(i / 1000), 0.0f, 1.0f, 0.0f,
		                     float(i % 17) / 16.0f, 0.5f, 1.0f, 1.0f, 1.0f};
		const uint8_t* pVertex = reinterpret_cast<const uint8_t*>(aVertex);
		vecData.insert(vecData.end(), pVertex, pVertex + sizeof(aVertex));
		if (i % 64 == 0) {
			std::string strName = "mesh_" + std::to_string(i % 300) + "_lod0";
			vecData.insert(vecData.end(), strName.begin(), strName.end());
			for (int j = 0; j < 32; j++)
				vecData.push_back(uint8_t(oRandom()));
		}
	}
	vecData.resize(DATA_SIZE);
	return vecData;
}

struct Fixture
{
	Fixture()
	{
		std::vector<uint8_t> vecData = MakeData();
		m_vecBlock = VarenFormats::Zapk::CompressBlock(vecData);
		m_strPath = (std::filesystem::temp_directory_path() / "varen_bench_decompress.zapk").string();
		VarenFormats::VSFBuilder::WriteFile(m_strPath, m_vecBlock);
		m_strName = "abs:" + m_strPath;
		m_vecOut.resize(vecData.size());
		m_vecCompressed.resize(m_vecBlock.size());
	}

	~Fixture() { std::filesystem::remove(m_strPath); }

	std::vector<uint8_t> m_vecBlock;
	std::vector<uint8_t> m_vecOut;
	std::vector<uint8_t> m_vecCompressed;
	std::string m_strPath;
	std::string m_strName;
};

Fixture* s_pFixture = nullptr;

void BM_DecompressFromFile(benchmark::State& a_rState)
{
	Fixture& rFixture = *s_pFixture;
	for (auto _ : a_rState) {
		TFile* pFile = TFile::Create(rFixture.m_strName.c_str(), TFile::MODE_READ);
		TCompress::Header oHeader;
		TINT iResult = TCompress::GetHeader(pFile, &oHeader);
		if (iResult == TCompress::RESULT_OK)
			iResult = TCompress::Decompress(pFile, &oHeader, rFixture.m_vecOut.data(), TUINT32(rFixture.m_vecOut.size()));
		pFile->Destroy();
		if (iResult != TINT(rFixture.m_vecOut.size()))
			a_rState.SkipWithError("decompression failed");
		benchmark::DoNotOptimize(rFixture.m_vecOut.data());
	}
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(rFixture.m_vecOut.size()));
}

void BM_ReadPlusMemcpy(benchmark::State& a_rState)
{
	Fixture& rFixture = *s_pFixture;
	for (auto _ : a_rState) {
		TFile* pFile = TFile::Create(rFixture.m_strName.c_str(), TFile::MODE_READ);
		TINT iRead = pFile->Read(rFixture.m_vecCompressed.data(), TINT(rFixture.m_vecCompressed.size()));
		pFile->Destroy();
		if (iRead != TINT(rFixture.m_vecCompressed.size()))
			a_rState.SkipWithError("read failed");
		// Stands in for producing the output: one pass over the output size.
		for (size_t uiDone = 0; uiDone < rFixture.m_vecOut.size(); uiDone += rFixture.m_vecCompressed.size()) {
			size_t uiCount = std::min(rFixture.m_vecCompressed.size(), rFixture.m_vecOut.size() - uiDone);
			memcpy(rFixture.m_vecOut.data() + uiDone, rFixture.m_vecCompressed.data(), uiCount);
		}
		benchmark::DoNotOptimize(rFixture.m_vecOut.data());
	}
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(rFixture.m_vecOut.size()));
}

void BM_DecompressFromMemory(benchmark::State& a_rState)
{
	Fixture& rFixture = *s_pFixture;
	for (auto _ : a_rState) {
		TINT iResult = TCompress::DecompressBlock(rFixture.m_vecBlock.data(), TUINT32(rFixture.m_vecBlock.size()),
		                                          rFixture.m_vecOut.data(), TUINT32(rFixture.m_vecOut.size()));
		if (iResult != TINT(rFixture.m_vecOut.size()))
			a_rState.SkipWithError("decompression failed");
		benchmark::DoNotOptimize(rFixture.m_vecOut.data());
	}
	a_rState.SetBytesProcessed(int64_t(a_rState.iterations()) * int64_t(rFixture.m_vecOut.size()));
}

BENCHMARK(BM_DecompressFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlusMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	if (TMemory::Initialise({0, 256u * 1024 * 1024}) != 0) {
		fprintf(stderr, "memory manager failed to start\n");
		return 1;
	}
	TFileManager::Create();
	s_pFixture = new Fixture();
	printf("data %zu bytes, compressed %zu bytes\n", s_pFixture->m_vecOut.size(), s_pFixture->m_vecBlock.size());

	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();

	delete s_pFixture;
	TFileManager::Destroy();
	// The memory manager is left running: the benchmark library destroys blocks of the engine heap
	// at exit (bench/BenchMain.h).
	return 0;
}
