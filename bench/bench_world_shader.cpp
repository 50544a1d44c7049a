// World shader program choice per draw: both keys built from the per-draw state and looked
// up in a cache holding a realistic number of programs.

#include <benchmark/benchmark.h>

#include "engine/Platform/DX11/TShaderCache.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"

namespace {

using Programs = Varen::TWorldShaderPrograms;
using Varen::TShaderCache;

void BM_WorldShaderKeysAndLookup(benchmark::State& a_rState)
{
	TShaderCache oCache;
	const TINT32 aiTypes[5] = {19, 1, 2, 1, 1};
	Programs::DrawState oDraw = {};
	oDraw.m_aiTexCoordGen[1] = 1;
	oDraw.m_aiTexCoordGen[3] = 1;
	// Entries without objects or files: only the maps are measured.
	for (TINT iSource = 0; iSource < Programs::NUM_TEXCOORD_SOURCES; iSource++)
	{
		for (TINT iStages = 1; iStages <= 3; iStages++)
		{
			oDraw.m_aiTexCoordGen[0] = iSource;
			oDraw.m_iNumTevStages = iStages;
			oCache.AddVertexShader(Programs::MakeVertexKey(oDraw), nullptr, nullptr, nullptr, 0);
			oCache.AddPixelShader(Programs::MakePixelKey(oDraw, aiTypes), nullptr, nullptr, 0);
		}
	}
	oDraw.m_aiTexCoordGen[0] = 12;
	oDraw.m_iNumTevStages = 2;
	for (auto _ : a_rState)
	{
		D3D11::ID3D11VertexShader* pVertex = nullptr;
		D3D11::ID3D11InputLayout* pLayout = nullptr;
		D3D11::ID3D11PixelShader* pPixel = nullptr;
		benchmark::DoNotOptimize(oCache.FindVertexShader(Programs::MakeVertexKey(oDraw), &pVertex, &pLayout));
		Programs::DrawState oPixelState = oDraw;
		oPixelState.m_iNumTevStages = Programs::CountPixelStages(oDraw.m_iNumTevStages, aiTypes);
		benchmark::DoNotOptimize(oCache.FindPixelShader(Programs::MakePixelKey(oPixelState, aiTypes), &pPixel));
	}
}
BENCHMARK(BM_WorldShaderKeysAndLookup);

} // namespace

BENCHMARK_MAIN();
