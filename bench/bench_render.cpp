// Frame cost of the Direct3D 11 renderer on the system's GL driver (llvmpipe headless): an
// empty frame of Update, BeginScene (bind and clear the main target), EndScene (copy or
// letterbox the main target into the back buffer, present) at a 1280 x 720 render size.
// Wall time per frame is the frame time; CPU time is the calling thread's, which holds the
// renderer's own work and the driver's front end but not llvmpipe's rasteriser threads.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/Platform/DX11/TRenderDX11.h"

using Varen::TRender;
using Varen::TRenderDX11;

namespace {

// A window of a_iHeight rows at 1280 columns: 720 copies the target unscaled, 1024 letterboxes.
void BM_EmptyFrame(benchmark::State& a_rState)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	TRenderDX11* pRender = new TRenderDX11();
	const TRender::DisplayParams oParams = {1280, TINT32(a_rState.range(0)), 32, TRender::DEPTHSTENCILFORMAT_D24_S8,
	                                        TTRUE, TFALSE, 1};
	if (!pRender->Create() || !pRender->CreateDisplay(oParams))
	{
		a_rState.SkipWithError("no display");
		delete pRender;
		return;
	}
	for (auto _ : a_rState)
	{
		pRender->Update(1.0f / 60.0f);
		pRender->BeginScene();
		pRender->EndScene();
	}
	a_rState.SetItemsProcessed(a_rState.iterations());
	delete pRender;
}

BENCHMARK(BM_EmptyFrame)->Arg(720)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
