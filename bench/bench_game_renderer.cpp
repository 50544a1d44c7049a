// The game renderer's own work in a level frame with four split-screen viewports (camera
// objects, render contexts, fog, lights, frustum planes into each camera) and its projection
// of world points for markers, with the device and every manager answering at once: what the
// renderer adds to a frame before any draw.

#include <benchmark/benchmark.h>

#include "engine/Core/TMemory.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRenderParamTable.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

namespace {

// A level with a camera manager, whose device and managers do nothing.
class SilentServices : public ARendererServices
{
public:
	void UpdateRender(TFLOAT) override {}
	TBOOL BeginScene() override { return TTRUE; }
	void EndScene() override {}
	void UpdateWorldShader(TFLOAT) override {}
	void BeginViewport(TViewport*, TBOOL) override {}
	void EndViewport(TViewport*) override {}
	void FlushOrderTables() override {}
	void ApplyGlow() override {}
	void ApplyFXAA(FXAATARGET) override {}
	void UpdateScene() override {}
	TUINT32 GetMultisampleCount() override { return 1; }
	TBOOL IsWorldActive() override { return TTRUE; }
	TBOOL IsMoviePlaying() override { return TFALSE; }
	TBOOL HasCameraManager() override { return TTRUE; }
	void RenderGameState() override {}
	void RenderUI(UISTEP) override {}
	TBOOL IsFadeBehindUI() override { return TFALSE; }
};

struct Setup
{
	Setup()
	{
		pRender = new TRenderDX11();
		pRender->GetCurrentDisplayParams()->m_iWidth = 1920;
		pRender->GetCurrentDisplayParams()->m_iHeight = 1080;
		for (TINT i = TRenderParamTable::V4PARAM_DIRLIGHT0; i <= TRenderParamTable::V4PARAM_DIRLIGHT2COLOUR; i++)
			pRender->GetParamTable()->SetParameterV4(i, TVector4(0.0f, 0.0f, 0.0f, 0.0f));
		pRenderer = new ARenderer;
		pRenderer->AdoptRender(pRender);
		pRenderer->CreateViewports();
		pRenderer->SetFogEnabled(TTRUE);
		AXYZViewportManager* pViewports = pRenderer->GetViewportManager();
		pViewports->DeactivateAllViewports();
		for (TINT i = 0; i < 4; i++) {
			TMatrix44 oMatrix = TMatrix44::IDENTITY;
			oMatrix.SetTranslation(TVector4(10.0f * i, 0.0f, -50.0f, 1.0f));
			aCameras[i].SetTransform(oMatrix);
			pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_TopLeft + i, &aCameras[i]);
		}
		pPrevious = ARendererServices::Install(&oServices);
	}
	~Setup()
	{
		ARendererServices::Install(pPrevious);
		pRenderer->DestroyRenderAssets();
		delete pRenderer;
	}

	SilentServices oServices;
	ARendererServices* pPrevious;
	TRenderDX11* pRender;
	ARenderer* pRenderer;
	ACamera aCameras[4];
};

void BM_FourViewportFrame(benchmark::State& a_rState)
{
	Setup oSetup;
	for (auto _ : a_rState) oSetup.pRenderer->Update(1.0f / 60.0f);
}

void BM_WorldToGUI(benchmark::State& a_rState)
{
	Setup oSetup;
	oSetup.pRenderer->Update(1.0f / 60.0f);
	TViewport* pViewport = oSetup.pRenderer->GetViewportManager()->GetViewport(AXYZViewportManager::VIEWPORT_TopLeft);
	TFLOAT f = 0.0f;
	for (auto _ : a_rState) {
		TVector4 vPoint(f, 2.0f, 30.0f, 1.0f);
		oSetup.pRenderer->WorldToGUI(vPoint, pViewport);
		benchmark::DoNotOptimize(vPoint);
		f += 0.01f;
	}
}

} // namespace

BENCHMARK(BM_FourViewportFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldToGUI)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
	if (TMemory::Initialise({0, 256u << 20}) != 0) return 1;
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
