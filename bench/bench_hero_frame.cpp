// A frame of four heroes seen in four split-screen viewports, on the Direct3D 11 renderer of
// the offscreen GL device, with the sample hero's models built by the game's model loader.
//
// BM_HeroFrameFourViewports: each hero's animation component updates once (flash, skeleton
// look, fade, colours, eyes, the character's animation), the heroes' stencil shadow updates once
// (for each hero a ray in each of the two physics worlds onto their floors, the shadow's
// animations copied from the character), then in each of the four viewports every hero draws
// through the component, the shadow queues its two passes of each hero's shadow model, and the
// skin order tables are flushed. Two heroes in the air show their ball (body and ears), two
// standing their character. The frame's share of the 16.7 ms frame is reported as
// "frame_share", the shadows shown as "shadows_shown".
//
// BM_PlainModelsFourViewports: the same models as plain model instances of the factory, the
// characters updated, each drawn in each viewport and the tables flushed. The ratio of the two
// is the component's own cost on top of drawing the models.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/BenchMain.h"
#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "platform/d3d11/D3D11.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/sampledata/SampleHero.h"

using namespace Varen;
using namespace D3D11;

// The hero's state, which its physics sets in the game: in the air its animation keeps the ball.
class APlomEntityTestAccess
{
public:
	static void SetState(APlomEntity& a_rHero, TINT a_eState) { a_rHero.m_eState = a_eState; }
};

namespace {

constexpr int SIZE = 64;
constexpr TINT NUM_HEROES = 4;
constexpr TINT NUM_VIEWPORTS = 4;
constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr TFLOAT HERO_SPACING = 3.0f;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// The player manager as the heroes' shadow asks for it: one player for each hero.
class HeroPlayers : public APlomNeighbours
{
public:
	explicit HeroPlayers(const std::vector<APlomEntity*>& a_rHeroes) : m_rHeroes(a_rHeroes), m_pPrevious(Install(this)) {}
	~HeroPlayers() override { Install(m_pPrevious); }

	TBOOL HasPlayerManager() override { return TTRUE; }
	TINT GetNumPlayers() override { return TINT(m_rHeroes.size()); }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < TINT(m_rHeroes.size()) ? m_rHeroes[a_iPlayer] : nullptr;
	}

private:
	const std::vector<APlomEntity*>& m_rHeroes;
	APlomNeighbours* m_pPrevious;
};

// The device with a colour target, a 3D context, order tables, textures, the skin shader, the
// model loader and factory, the sample hero's models, the physics manager and the hero's
// properties.
class HeroFrameScene
{
public:
	HeroFrameScene()
	{
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		TDebug_SetAssertHook(IgnoreAssert);
		ID3D11Device* pDevice = nullptr;
		ID3D11DeviceContext* pContext = nullptr;
		if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
		                             &pDevice, nullptr, &pContext)))
			return;
		m_pRender = new TRenderDX11();
		m_pRender->AttachDevice(pDevice, pContext);
		pDevice->Release();
		pContext->Release();
		m_pRender->CreateStates();
		m_pTargetView = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
		                                         TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
		m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
		m_pRender->GetDeviceContext()->OMSetRenderTargets(1, &m_pTarget, nullptr);
		const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f, 1.0f};
		m_pRender->GetDeviceContext()->RSSetViewports(1, &oViewport);
		if (!TOrderTable::CreateStaticData(4500, 2500)) return;
		m_pContext = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), float(SIZE), float(SIZE));
		m_pRender->SetCurrentRenderContext(m_pContext);
		m_pTextures = new TTextureManager();
		std::filesystem::remove_all(m_strCache);
		ASkinShaderHAL::SetCacheFolder(m_strCache.c_str());
		m_pShader = new ASkinShaderHAL();
		if (!m_pShader->Create()) return;
		m_pMaterials = new AMaterialManager();
		m_pLoader = new AModelLoader();
		m_vecModels = SampleData::WriteHeroModels(false);
		VarenTest::UseArena(m_oModels);
		if (m_oModels.LoadFromFile(m_oFiles.System().Wrap(m_vecModels)) != TVRB::ERROR_OK) return;
		TAssetInit::InitAssets(&m_oModels, TTRUE, 0);
		m_bModelsInitialised = true;
		m_pFactory = new AModelFactory();

		m_pPhysics->Create(nullptr);
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, VarenFormats::DefaultPlomProperties());
		m_vecProperties = oImage.ToVRB();
		VarenTest::UseArena(m_oProperties);
		m_bReady = m_oProperties.LoadFromFile(m_oFiles.System().Wrap(m_vecProperties)) == TVRB::ERROR_OK &&
		           APlomProperties::Load(&m_oProperties);
	}

	~HeroFrameScene()
	{
		delete m_pShadow;
		m_pPlayers.reset();
		for (APlomEntity* pHero : m_vecHeroes) {
			pHero->OnDestroy();
			delete pHero;
		}
		for (AModelInstance2* pModel : m_vecPlain) m_pFactory->DestroyInstance(pModel);
		if (APlomProperties::IsLoaded()) APlomProperties::Unload();
		m_oProperties.Close();
		m_pPhysics->Destroy();
		delete m_pPhysics;
		delete m_pFactory;
		if (m_bModelsInitialised) TAssetInit::DeinitAssets(&m_oModels);
		m_oModels.Close();
		delete m_pLoader;
		delete m_pMaterials;
		if (m_pShader != nullptr) {
			m_pShader->OnDestroy();
			delete m_pShader;
		}
		ASkinShaderHAL::SetCacheFolder(ASkinShaderHAL::CACHE_FOLDER);
		std::filesystem::remove_all(m_strCache);
		delete m_pTextures;
		TOrderTable::DestroyStaticData();
		if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext;
		if (m_pRender != nullptr) m_pRender->GetDeviceContext()->ClearState();
		if (m_pTarget != nullptr) m_pTarget->Release();
		if (m_pTargetView != nullptr) m_pTargetView->Release();
		delete m_pRender;
	}

	// Four heroes side by side before the camera: the first two in the air show their ball,
	// the last two stand as their character.
	void AddHeroes()
	{
		for (TINT i = 0; i < NUM_HEROES; i++) {
			APlomEntity* pHero = new APlomEntity();
			pHero->OnCreate();
			m_vecHeroes.push_back(pHero);
			APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent();
			if (i < NUM_HEROES / 2)
				APlomEntityTestAccess::SetState(*pHero, APlomEntity::STATE_BALLISTIC);
			else
				pAnimation->SetState(APlomAnimationComponent::STATE_CHAR);
			const TMatrix44 oAt = Placement(i);
			pAnimation->SetBallTransform(oAt);
			pAnimation->SetCharacterTransform(oAt);
			pHero->SetPosition(oAt.GetTranslation());
		}
	}

	// The heroes' stencil shadow over a floor in each physics world below them: the game-play
	// world's 2 units down, the second world's (nearer, so the shadows lie on it) 1.5.
	void AddShadow()
	{
		AddFloor(AStencilShadow::GAMEPLAY_WORLD, 1, 2.0f);
		AddFloor(AStencilShadow::SECOND_WORLD, TINT(AStencilShadow::SECOND_LAYERS), 1.5f);
		m_pPlayers = std::make_unique<HeroPlayers>(m_vecHeroes);
		m_pShadow = new AStencilShadow();
	}

	// The same models made plainly: ball body and ears for the first two, the character for the
	// last two.
	void AddPlainModels()
	{
		for (TINT i = 0; i < NUM_HEROES; i++) {
			const TMatrix44 oAt = Placement(i);
			if (i < NUM_HEROES / 2) {
				for (const TCHAR* szName : {"plomball_body.vrb", "plomball_ears.vrb"})
					m_vecPlain.push_back(m_pFactory->CreateUnmanagedInstance(szName, TTRUE, 0, TTRUE));
			} else {
				m_vecPlain.push_back(m_pFactory->CreateUnmanagedInstance("plom_bodya.vrb", TTRUE, 0, TTRUE));
			}
			for (size_t j = m_vecPlain.size() - (i < NUM_HEROES / 2 ? 2 : 1); j < m_vecPlain.size(); j++)
				m_vecPlain[j]->SetTransform(oAt);
		}
	}

	void Flush()
	{
		for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != nullptr; pTable = pTable->GetNextTable()) {
			if (pTable->GetShader() == m_pShader) pTable->Flush();
		}
	}

	static TMatrix44 Placement(TINT a_iHero)
	{
		TMatrix44 oAt = TMatrix44::IDENTITY;
		const TFLOAT fScale = 1.0f / 3.6f;
		oAt.Scale(fScale, fScale, fScale);
		oAt.SetTranslation(TVector4(HERO_SPACING * (TFLOAT(a_iHero) - 1.5f), 0.0f, 0.0f, 1.0f));
		return oAt;
	}

	bool m_bReady = false;
	std::vector<APlomEntity*> m_vecHeroes;
	std::vector<AModelInstance2*> m_vecPlain;
	AStencilShadow* m_pShadow = nullptr;

private:
	// A static box of the world whose top is at y (down is +y), wide enough for every hero.
	void AddFloor(TINT a_iWorld, TINT a_iLayer, TFLOAT a_fTopY)
	{
		const TINT iOld = m_pPhysics->SetCurrentWorld(a_iWorld);
		m_vecFloorMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
		m_vecFloorMatrices.back()->SetTranslation(TVector4(0.0f, a_fTopY + 1.0f, 0.0f, 1.0f));
		TPhysicsObjectContainer* pFloor =
		    m_pPhysics->CreatePOC(m_vecFloorMatrices.back().get(), nullptr, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetBoxShape(pFloor, TVector4(20.0f, 1.0f, 20.0f, 0.0f));
		m_pPhysics->SetCollisionLayer(pFloor, a_iLayer);
		m_pPhysics->AddBody(pFloor);
		m_pPhysics->SetCurrentWorld(iOld);
	}

	std::unique_ptr<HeroPlayers> m_pPlayers;
	// The floors' transforms, which the physics manager keeps pointers to.
	std::vector<std::unique_ptr<TMatrix44>> m_vecFloorMatrices;
	TRenderDX11* m_pRender = nullptr;
	ID3D11ShaderResourceView* m_pTargetView = nullptr;
	ID3D11RenderTargetView* m_pTarget = nullptr;
	TRenderContextDX11* m_pContext = nullptr;
	TTextureManager* m_pTextures = nullptr;
	ASkinShaderHAL* m_pShader = nullptr;
	// The skin shader's programs, in a folder of the process.
	std::string m_strCache =
	    (std::filesystem::temp_directory_path() / ("bench_hero_frame_" + std::to_string(getpid()))).string();
	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	AModelFactory* m_pFactory = nullptr;
	VarenFormatsTest::MemoryFiles m_oFiles;
	TVRB m_oModels;
	std::vector<uint8_t> m_vecModels;
	bool m_bModelsInitialised = false;
	TPhysicsManager* m_pPhysics = new TPhysicsManager();
	TVRB m_oProperties;
	std::vector<uint8_t> m_vecProperties;
};

// Runs a_fnFrame per iteration, after two frames that compile the skin shader's variants; the
// counters are the frame's share of the 16.7 ms frame and the model instances a frame draws.
template <typename F>
void TimeFrames(benchmark::State& a_rState, F a_fnFrame)
{
	for (int i = 0; i < 2; i++) a_fnFrame();
	AModelInstance2::ResetNumRendered();
	a_fnFrame();
	a_rState.counters["models_drawn"] = AModelInstance2::GetNumRendered();
	double fTotalMs = 0.0;
	for (auto _ : a_rState) {
		auto tStart = std::chrono::steady_clock::now();
		a_fnFrame();
		fTotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
	}
	a_rState.counters["frame_share"] = fTotalMs / double(a_rState.iterations()) / FRAME_BUDGET_MS;
}

void BM_HeroFrameFourViewports(benchmark::State& a_rState)
{
	HeroFrameScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no device or models");
		return;
	}
	oScene.AddHeroes();
	oScene.AddShadow();
	AStencilShadow* pShadow = oScene.m_pShadow;
	TimeFrames(a_rState, [&] {
		for (APlomEntity* pHero : oScene.m_vecHeroes) pHero->GetAnimationComponent()->Update(FRAME);
		pShadow->Update(FRAME);
		for (TINT v = 0; v < NUM_VIEWPORTS; v++) {
			for (APlomEntity* pHero : oScene.m_vecHeroes) pHero->GetAnimationComponent()->Render();
			pShadow->Render();
			oScene.Flush();
		}
	});
	TINT iShown = 0;
	for (TINT i = 0; i < AStencilShadow::MAX_SHADOWS; i++) iShown += pShadow->GetInstance(i) != nullptr && !pShadow->IsHidden(i);
	a_rState.counters["shadows_shown"] = iShown;
}
BENCHMARK(BM_HeroFrameFourViewports)->Unit(benchmark::kMicrosecond);

void BM_PlainModelsFourViewports(benchmark::State& a_rState)
{
	HeroFrameScene oScene;
	if (!oScene.m_bReady) {
		a_rState.SkipWithError("no device or models");
		return;
	}
	oScene.AddPlainModels();
	TimeFrames(a_rState, [&] {
		for (AModelInstance2* pModel : oScene.m_vecPlain) pModel->Update(FRAME);
		for (TINT v = 0; v < NUM_VIEWPORTS; v++) {
			for (AModelInstance2* pModel : oScene.m_vecPlain) pModel->Render();
			oScene.Flush();
		}
	});
}
BENCHMARK(BM_PlainModelsFourViewports)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
