// Terrain instances drawn one at a time.
//
// BM_RenderLightmappedInstances: 500 lightmapped building instances of four meshes each, all in
// view, through RenderLightmappedInstance (culling, counting, skeleton, lighting from the level
// record, transform, alpha, scale, the context restored) on a renderer without a device whose
// meshes only count their draws. BM_DrawMeshesOnly draws the same meshes under the same transforms, for the
// ratio of the per-instance set-up.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

constexpr int NUM_INSTANCES = 500;
constexpr int MESHES_PER_MODEL = 4;
constexpr int NUM_MODELS = 10;

// Shared by both benchmarks, so each sets it to zero after building its scene and before its timed
// loop.
int s_iDraws = 0;

class CountingMesh : public TMesh
{
	TDECLARE_CLASS(CountingMesh, TMesh)

public:
	TBOOL Render() override
	{
		s_iDraws++;
		return TTRUE;
	}
};

TDEFINE_CLASS(CountingMesh, TMesh);

// Scene calls Create() but not CreateDisplay(), so no display is opened; the context from
// CreateRenderContext is still there to take the view matrix and the transforms.
class BenchRender final : public TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	TRenderContext* CreateRenderContext() override
	{
		return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
		                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
	}

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

struct Scene
{
	// Declared first, so it is destroyed last, after the destructor body and the other members
	// have finished with it.
	BenchRender m_oRender;
	std::unique_ptr<AModelFactory> m_pFactory;
	std::vector<std::string> m_vecNames;
	std::vector<TModel_DX11*> m_vecModels;
	std::vector<AModelInstance2*> m_vecInstances;
	std::vector<TerrainTypes::Instance*> m_vecTerrain;
	std::vector<TMatrix44> m_vecTransforms;

	Scene()
	{
		m_oRender.Create();
		TRenderContext* pContext = m_oRender.GetCurrentRenderContext();
		pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
		pContext->Update();
		m_pFactory = std::make_unique<AModelFactory>();
		// Growing the vector would move the strings, and a short string can carry its characters
		// inside itself, so pointers held by earlier models could dangle. Reserving the full count
		// keeps every name in place.
		m_vecNames.reserve(NUM_MODELS);
		for (int m = 0; m < NUM_MODELS; m++) {
			// Models keep a pointer to their name.
			m_vecNames.push_back("building" + std::to_string(m) + ".txs");
			TModel_DX11* pModel = new TModel_DX11();
			pModel->Create(m_vecNames.back().c_str(), TFALSE);
			pModel->SetLODCount(1);
			pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 2.0f);
			pModel->GetLOD(0).m_ppMeshes = new TMesh*[MESHES_PER_MODEL];
			for (int i = 0; i < MESHES_PER_MODEL; i++) pModel->GetLOD(0).m_ppMeshes[i] = new CountingMesh();
			pModel->GetLOD(0).m_iMeshCount = MESHES_PER_MODEL;
			m_vecModels.push_back(pModel);
		}
		for (int i = 0; i < NUM_INSTANCES; i++) {
			// The models were created under .txs names and are asked for here as .vrb; the number
			// must stay below NUM_MODELS to name one of them. Each model serves 500 / 10 = 50
			// instances.
			AModelInstance2* pModel =
			    m_pFactory->CreateInstance(("building" + std::to_string(i % NUM_MODELS) + ".vrb").c_str(), TFALSE, TFALSE);
			TMatrix44 oPlace = TMatrix44::IDENTITY;
			// A grid of 25 columns and 20 rows, 8 units apart. Instance 499 has column 499 % 25 =
			// 24 and row 499 / 25 = 19, so x = 24 * 8 - 100 = 92 and z = 120 + 19 * 8 = 272.
			oPlace.SetTranslation(TVector4(float(i % 25) * 8.0f - 100.0f, 0.0f, 120.0f + float(i / 25) * 8.0f, 1.0f));
			pModel->SetTransform(oPlace);
			m_vecInstances.push_back(pModel);
			m_vecTransforms.push_back(oPlace);
			TerrainTypes::Instance* pInstance = new TerrainTypes::Instance{};
			pInstance->m_uiFlags = TerrainTypes::InstanceType_Building | LightmappedInstances::FLAG_Visible |
			                       LightmappedInstances::FLAG_PlainScale;
			pInstance->modelInstance = pModel;
			pInstance->worldVisIndex = 255;
			m_vecTerrain.push_back(pInstance);
		}
	}

	// Users go before what they use: the terrain instances point at model instances, these go back
	// to the factory that made them, and the models follow once no instance is left. The renderer
	// is flushed last, after the models are deleted.
	~Scene()
	{
		for (TerrainTypes::Instance* pInstance : m_vecTerrain) delete pInstance;
		for (AModelInstance2* pModel : m_vecInstances) m_pFactory->DestroyInstance(pModel);
		m_pFactory.reset();
		for (TModel_DX11* pModel : m_vecModels) TModel_DX11::Delete(pModel);
		m_oRender.FlushDyingResources();
	}
};

void BM_RenderLightmappedInstances(benchmark::State& a_rState)
{
	Scene oScene;
	ALightingData oLighting;
	s_iDraws = 0;
	for (auto _ : a_rState) {
		LightmappedInstances::ResetCounts();
		for (TerrainTypes::Instance* pInstance : oScene.m_vecTerrain)
			RenderLightmappedInstance(nullptr, pInstance, TTRUE, nullptr, 100.0f, nullptr);
	}
	// With nothing culled this is 500 * 4 = 2000; a smaller figure means that instances were left
	// out and the time does not compare with BM_DrawMeshesOnly.
	a_rState.counters["draws/iter"] = double(s_iDraws) / double(a_rState.iterations());
}
BENCHMARK(BM_RenderLightmappedInstances);

void BM_DrawMeshesOnly(benchmark::State& a_rState)
{
	Scene oScene;
	s_iDraws = 0;
	for (auto _ : a_rState) {
		for (AModelInstance2* pModel : oScene.m_vecInstances) {
			TModelInstance* pInstance = pModel->GetModelInstance();
			// Paired with the Pop below for every instance, so the transform stack is as deep
			// after the loop as before it.
			pInstance->GetTransform().Push();
			const TModelLOD& rLOD = pInstance->GetModel()->GetLOD(0);
			for (int i = 0; i < rLOD.m_iMeshCount; i++) rLOD.m_ppMeshes[i]->Render();
			pInstance->GetTransform().Pop();
		}
	}
	a_rState.counters["draws/iter"] = double(s_iDraws) / double(a_rState.iterations());
}
BENCHMARK(BM_DrawMeshesOnly);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
