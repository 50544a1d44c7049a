// Model instances and FX compositions of the game.
//
// BM_ModelFactoryRender: the model factory's pass (cull, light, submit) over 2,000 instances of
// 20 models placed in front of the camera, on the Direct3D 11 renderer of the offscreen GL
// device; each visible instance queues its world mesh's packet, and the order table is flushed
// with the draws skipped. BM_EngineInstancesRender draws engine instances of the same models at
// the same places through the engine's own instance draw, for the ratio of the game's layer.
// BM_FXCompositionUpdate: one frame (1/60 s) of 100 playing compositions of seven commands
// each (a looping show, smooth scale, translate, rotate, alpha, spin and bone-less particle
// loop) on bound models; the frame budget is 16.7 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRenderContext.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Render/TWorldVISTestSupport.h"
#include "tools/formats/FXDataWriter.h"

using namespace Varen;

namespace {

constexpr int NUM_MODELS = 20;
constexpr int NUM_INSTANCES = 2000;
constexpr int NUM_COMPOSITIONS = 100;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Stands in for the draw of a packet during a flush, so the measured time holds the queueing and
// the flush but no draw calls.
TBOOL SkipDraw(TRenderPacket*)
{
	return TTRUE;
}

// The renderer, world shader and 20 models of one quad each, with 2,000 places in view.
struct ModelScene
{
	// The pointers start as null so that the destructor can also clean up after a Create that
	// stopped half way.
	TRenderDX11* m_pRender = nullptr;
	TWorldShaderHAL* m_pShader = nullptr;
	TWorldMaterialHAL* m_pMaterial = nullptr;
	TCameraObject m_oCamera;
	VarenTest::WorldArena m_oArena;
	std::vector<TModel_DX11*> m_vecModels;
	// The models keep a pointer to their name.
	std::vector<std::string> m_vecNames;
	std::vector<TMatrix44> m_vecPlaces;
	std::string m_strCache;

	bool Create()
	{
		// The last argument, 0, leaves a driver already set in the environment alone. This has to
		// come before the display is created.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		m_pRender = new TRenderDX11();
		const TRender::DisplayParams oParams = {1280, 720, 32, TRender::DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
		if (!m_pRender->Create() || !m_pRender->CreateDisplay(oParams)) return false;
		// The second size grows with the instance count, 2000 + 100 = 2100 here, because a pass
		// can queue one packet for each instance before the flush.
		TOrderTable::CreateStaticData(4500, NUM_INSTANCES + 100);
		m_strCache = "/tmp/varen_bench_models_cache." + std::to_string(getpid());
		TWorldShaderHAL::SetCacheFolder(m_strCache.c_str());
		m_pShader = new TWorldShaderHAL();
		m_pShader->Create();
		m_pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial("bench"));
		m_pMaterial->Create(0);
		m_pMaterial->SetOrderTable(m_pShader->GetOrderTable(0), TTRUE);

		// All 20 meshes share these six vertices and indices, which belong to the arena. The
		// vertex bytes are not filled in here, since the draws are skipped.
		auto* pVertices = static_cast<TUINT8*>(m_oArena.Alloc(6 * TWorldMeshRecord::VERTEX_SIZE));
		auto* pIndices = m_oArena.New<TUINT16>(6 * sizeof(TUINT16));
		for (TUINT16 i = 0; i < 6; i++) pIndices[i] = i;
		// All names are stored before the first model takes a pointer to one; adding names in the
		// loop below could move the earlier strings.
		for (int m = 0; m < NUM_MODELS; m++) m_vecNames.push_back("model" + std::to_string(m) + ".txs");
		for (int m = 0; m < NUM_MODELS; m++) {
			auto* pRecord = m_oArena.New<TWorldMeshRecord>();
			pRecord->m_uiIndexCount = 6;
			pRecord->m_uiVertexCount = 6;
			pRecord->m_pVertices = pVertices;
			pRecord->m_pIndices = pIndices;
			auto* pMesh = static_cast<TWorldMeshHAL*>(m_pShader->CreateMesh(nullptr));
			pMesh->Create(pRecord);
			pMesh->SetMaterial(m_pMaterial, TFALSE);
			TModel_DX11* pModel = new TModel_DX11();
			pModel->Create(m_vecNames[m].c_str(), TFALSE);
			pModel->SetLODCount(1);
			pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 1.0f);
			pModel->GetLOD(0).m_ppMeshes = new TMesh*[1]{pMesh};
			pModel->GetLOD(0).m_iMeshCount = 1;
			m_vecModels.push_back(pModel);
		}
		// Spread over a wide cone in front of the camera, a few outside the view.
		std::mt19937 oRandom(7);
		// The fixed seed gives both benchmarks the same places, so their times can be compared.
		// Heights are scaled by 0.3 to between -36 and 36, and depths end at 190, well inside the
		// far clip of 1000.
		std::uniform_real_distribution<float> oSide(-120.0f, 120.0f), oDepth(5.0f, 190.0f);
		for (int i = 0; i < NUM_INSTANCES; i++) {
			TMatrix44 oPlace = TMatrix44::IDENTITY;
			oPlace.SetTranslation(TVector4(oSide(oRandom), oSide(oRandom) * 0.3f, oDepth(oRandom), 1.0f));
			m_vecPlaces.push_back(oPlace);
		}
		TRenderContext* pContext = m_pRender->GetCurrentRenderContext();
		m_oCamera.SetFarClip(1000.0f);
		pContext->SetCamera(&m_oCamera);
		pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
		pContext->Update();
		TWorldShaderHAL::s_pfnRenderPacketCallback = SkipDraw;
		return true;
	}

	// Runs after a failed Create too, which is why the material, shader and cache folder are
	// checked. The static packet hook outlives the scene and is reset first; then models, material
	// and shader go, and the renderer after them.
	~ModelScene()
	{
		TWorldShaderHAL::s_pfnRenderPacketCallback = nullptr;
		for (TModel_DX11* pModel : m_vecModels) {
			// The material is shared by all the meshes and destroyed after them, so each mesh lets
			// go of it first.
			pModel->GetLOD(0).GetMesh(0)->SetMaterial(nullptr);
			TModel_DX11::Delete(pModel);
		}
		if (m_pMaterial != nullptr) m_pMaterial->DestroyMaterial();
		if (m_pShader != nullptr) {
			m_pShader->OnDestroy();
			delete m_pShader;
		}
		delete m_pRender;
		if (!m_strCache.empty()) std::filesystem::remove_all(m_strCache);
	}

	// Must follow each pass over the instances, otherwise packets pile up in the table from one
	// iteration to the next.
	void Flush() { m_pShader->GetOrderTable(0)->Flush(); }
};

void BM_ModelFactoryRender(benchmark::State& a_rState)
{
	TDebug_SetAssertHook(IgnoreAssert);
	ModelScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no display");
		return;
	}
	auto* pFactory = new AModelFactory();
	std::vector<AModelInstance2*> vecInstances;
	for (int i = 0; i < NUM_INSTANCES; i++) {
		vecInstances.push_back(pFactory->CreateInstance(("model" + std::to_string(i % NUM_MODELS) + ".vrb").c_str(),
		                                                TFALSE, TFALSE));
		vecInstances.back()->SetTransform(oScene.m_vecPlaces[i]);
	}
	for (auto _ : a_rState) {
		// Reset on each iteration, so the counter read after the loop holds the last pass and not
		// a sum.
		AModelInstance2::ResetNumRendered();
		pFactory->Render();
		oScene.Flush();
	}
	a_rState.counters["drawn"] = AModelInstance2::GetNumRendered();
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_INSTANCES);
	for (AModelInstance2* pInstance : vecInstances) pFactory->DestroyInstance(pInstance);
	delete pFactory;
}
BENCHMARK(BM_ModelFactoryRender)->Unit(benchmark::kMicrosecond);

void BM_EngineInstancesRender(benchmark::State& a_rState)
{
	TDebug_SetAssertHook(IgnoreAssert);
	ModelScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no display");
		return;
	}
	std::vector<TModelInstance*> vecInstances;
	for (int i = 0; i < NUM_INSTANCES; i++) {
		// Made straight from the model, without the factory, and owned by this function, which
		// deletes it before the scene deletes the models.
		TModelInstance* pInstance = oScene.m_vecModels[i % NUM_MODELS]->CreateInstance();
		pInstance->GetTransform().SetMatrix(oScene.m_vecPlaces[i]);
		vecInstances.push_back(pInstance);
	}
	for (auto _ : a_rState) {
		for (TModelInstance* pInstance : vecInstances) pInstance->Render();
		oScene.Flush();
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_INSTANCES);
	for (TModelInstance* pInstance : vecInstances) delete pInstance;
}
BENCHMARK(BM_EngineInstancesRender)->Unit(benchmark::kMicrosecond);

// The FX container comes in as the level's data block, read from memory.
std::vector<uint8_t> s_vecFXData;
VarenFormatsTest::MemoryFiles* s_pFiles = nullptr;
// ReadFX accepts the path data/bench/fxdata.vrb, so this folder name and that string must change
// together.
const char s_szFolder[] = "bench";
ALevelInformation::LevelProperties s_oLevel;
TParticleEffect s_oEffect;
TParticleEffectSystem s_oEffectSystem;
const char s_szEffect[] = "spark";

// Serves one file from memory and refuses any other name with ERROR_CANNOTOPEN. It needs s_pFiles
// and s_vecFXData to be set before a load starts.
TINT ReadFX(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (std::string(a_szFileName) != "data/bench/fxdata.vrb") return TVRB::ERROR_CANNOTOPEN;
	VarenTest::UseArena(a_rVRB);
	return a_rVRB.LoadFromFile(s_pFiles->System().Wrap(s_vecFXData));
}

std::vector<uint8_t> WriteComposition()
{
	using VarenFormats::FXDataWriter;
	// Parameters are stored as 32-bit words, so floats go through F, while plain integers such as
	// a leading 0 or 1 go in as they are.
	const auto F = FXDataWriter::Float;
	const auto C = [](float a_fStart, int16_t a_iKind, uint8_t a_uiFlags, std::vector<uint32_t> a_vecParams) {
		return FXDataWriter::Command{a_fStart, a_iKind, a_uiFlags, std::move(a_vecParams), -1, ""};
	};
	FXDataWriter oWriter;
	// These names are used again below: bench by each instance's Create, spark by the effect added
	// to the particle system, and fxmodel by the model made as fxmodel.txs. The seven working
	// commands stand between kind 19 at 0.0 and kind 20 at 1.5, which take no parameters.
	oWriter.Add({"bench",
	             {"fxmodel.vrb", "fxmodel.vrb"},
	             {"spark"},
	             {C(0.0f, 19, 0, {}), C(0.0f, 0, 0, {0}), C(0.0f, 2, 1, {0, F(0.5f), F(1.5f), F(1.0f)}),
	              C(0.0f, 6, 0, {1, F(0), F(0), F(0), F(1), F(2), F(3), F(1.0f)}),
	              C(0.1f, 11, 0, {1, F(0), F(3.14f), F(1.0f)}), C(0.2f, 13, 0, {0, F(1), F(0.2f), F(0.8f)}),
	              C(0.3f, 22, 0, {1, F(0.5f)}), C(0.3f, 24, 0, {0}), C(1.5f, 20, 0, {})}});
	return oWriter.Finish();
}

// The library may call this several times while it settles the iteration count, so the managers,
// model and instances are built and torn down within one call.
void BM_FXCompositionUpdate(benchmark::State& a_rState)
{
	TDebug_SetAssertHook(IgnoreAssert);
	s_pFiles = new VarenFormatsTest::MemoryFiles();
	s_vecFXData = WriteComposition();
	TVRB::SetReadFunc(&ReadFX);
	s_oLevel.m_directory = s_szFolder;
	auto* pModels = new TModelManager();
	auto* pModel = new TModel_DX11();
	pModel->Create("fxmodel.txs", TFALSE);
	// One detail level without meshes is enough, since the timed loop updates the compositions and
	// never renders them.
	pModel->SetLODCount(1);
	auto* pParticles = new TParticleSystem(256);
	s_oEffect.m_uiVer = TParticleEffect::s_LatestVer;
	s_oEffect.m_szName = s_szEffect;
	s_oEffect.m_iNumSystems = 1;
	s_oEffect.m_pSystems = &s_oEffectSystem;
	pParticles->GetEffectManager()->AddEffect(&s_oEffect);
	auto* pFactory = new AModelFactory();
	auto* pManager = new AFXCompositionManager();
	auto* pLevel = new ACurrentLevelInformation(&s_oLevel);
	pLevel->StartStreaming(TFALSE);
	// Reads the level's data block, so streaming has to be started first; the instances created
	// below then ask for bench by name.
	pManager->LoadFromLevel(ACurrentLevelInformation::DATABLOCK_FxData);

	std::vector<std::unique_ptr<AFXCompositionInstance>> vecInstances;
	for (int i = 0; i < NUM_COMPOSITIONS; i++) {
		vecInstances.push_back(std::make_unique<AFXCompositionInstance>());
		vecInstances.back()->Create("bench");
		TMatrix44 oPlace = TMatrix44::IDENTITY;
		oPlace.SetTranslation(TVector4(float(i), 0.0f, 10.0f, 1.0f));
		vecInstances.back()->Start(oPlace);
	}
	int iRunning = 0;
	for (auto _ : a_rState) {
		for (auto& rpInstance : vecInstances) rpInstance->Update(1.0f / 60.0f);
		pParticles->Update(1.0f / 60.0f);
	}
	// Taken after the timing. Less than 100 would mean that some compositions ended and part of
	// the measured updates had less to do.
	for (auto& rpInstance : vecInstances) iRunning += !rpInstance->IsFinished();
	a_rState.counters["running"] = iRunning;
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_COMPOSITIONS);

	// The instances go while the managers still exist; those are then deleted in the reverse of
	// their order of creation.
	vecInstances.clear();
	pParticles->GetEffectManager()->KillAll();
	pManager->Unload();
	pLevel->UnloadDataBlocks();
	delete pLevel;
	delete pManager;
	delete pFactory;
	delete pParticles;
	TModel_DX11::Delete(pModel);
	delete pModels;
	// ReadFX goes through s_pFiles, so the hook is removed before the files are deleted.
	TVRB::SetReadFunc(nullptr);
	delete s_pFiles;
}
BENCHMARK(BM_FXCompositionUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
