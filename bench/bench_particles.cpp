// Particles written into the system meshes, on the CPU (the meshes lock into host memory).
//
// BM_RenderParticlesQuads: one test-particle object of 2,500 particles drawn through the
// system's material pass: TParticles::RenderParticles writes 10,000 vertices (and 15,000
// indices) into 20 locked 512-vertex meshes; each iteration is one Update (which frees the
// meshes drawn before) and one Render. BM_PlainTestQuadLoop writes the same vertices in a plain
// loop; BM_CopyQuadVertices copies the same 240,000 vertex bytes with memcpy, the floor any
// writer can reach.
//
// BM_ParticleFrame80Nodes: Update and Render of 80 test-particle objects of 125 particles each
// within full-LOD distance: 40,000 vertices asked, scaled to the 10,000 budget, against the
// 16.7 ms of a 60 Hz frame.
//
// BM_GenericParticleFrame/views: a frame of the generic particles effects play: 80 systems of
// 120 particles (40 camera-facing quads, 39 turning rotated-axis quads, one ribbon), each with
// position, velocity, life, size and colour initialisers and move, gravity and drag affectors,
// respawning, as many as the game's pools hold; one Update (1/60 s) and Render for 1 or 4 views.
// Against the 16.7 ms frame (Release, 8 cores shared: 0.28 ms with one view, 0.59 ms with four).
// BM_GenericQuadWriters and BM_PlainQuadLoop: one system of 320 camera-facing quads drawn by
// the generic writers (its Render: the writers with their batching into the system's meshes, and
// the indices), and the same 1,280 vertices written by a plain loop. Run them side by side
// (--benchmark_enable_random_interleaving with repetitions) on a loaded machine: each alone wanders.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleMaterial.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/TParticleSystem/ParticleCapture.h"

using namespace Varen;

namespace {

constexpr TINT QUAD_PARTICLES = 2500;
constexpr TINT FRAME_NODES = 80;
constexpr TINT FRAME_NODE_PARTICLES = 125;

// A renderer whose camera sits at the origin looking along +z, the system shader, the game's
// particle system and one material (blend mode 0) of id 0.
struct ParticleScene
{
	explicit ParticleScene(TINT a_iTestObjects)
	{
		ParticleTest::StartCpuParticleView(oRender, oCamera);
		pShader = new ParticleTest::CaptureShader();
		pSystem = new TParticleSystem(ParticleTest::GameParticleParams());
		pSystem->SetNumTestSystems(a_iTestObjects);

		pMaterial = new TParticleMaterial{};
		pMaterial->m_uiVer = TParticleMaterial::s_LatestVer;
		pMaterial->m_szName = szName;
		pMaterial->m_szTextureName = szName;
		pSystem->GetMaterialManager()->AddMaterial(pMaterial);
		// A library without a container: the writers follow the material count.
		pSystem->LoadEffects(TNULL, "bench", TFALSE);
		pSystem->Update(0.0f);
	}

	~ParticleScene()
	{
		pSystem->ReleaseAll();
		pSystem->GetMaterialManager()->RemoveMaterial(pMaterial);
		delete pMaterial;
		delete pSystem;
		delete pShader;
		delete[] szName;
		oRender.FlushDyingResources();
	}

	TParticles* Take(TINT a_iCount, const TVector3& a_rvCentre)
	{
		TParticles* pParticles = pSystem->GetParticles(PARTICLES_TEST);
		pParticles->Init();
		pParticles->SetNumParticles(a_iCount);
		pParticles->m_oBoundingSphere.m_vOrigin = a_rvCentre;
		pParticles->m_pMaterial = pMaterial;
		return pParticles;
	}

	ParticleTest::CpuParticleRender oRender;
	TCameraObject oCamera;
	ParticleTest::CaptureShader* pShader = TNULL;
	TParticleSystem* pSystem = TNULL;
	TParticleMaterial* pMaterial = TNULL;
	// Texts of the material record, in engine memory (below 4 GiB) like the rest of it.
	TCHAR* szName = new TCHAR[8]{'b', 'e', 'n', 'c', 'h', 0};
};

void BM_RenderParticlesQuads(benchmark::State& a_rState)
{
	ParticleScene oScene(1);
	oScene.Take(QUAD_PARTICLES, TVector3(0.0f, 0.0f, 20.0f));
	for (auto _ : a_rState) {
		oScene.pSystem->Update(0.0f);
		oScene.pSystem->Render();
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * QUAD_PARTICLES * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_RenderParticlesQuads);

void BM_CopyQuadVertices(benchmark::State& a_rState)
{
	const size_t uiBytes = size_t(QUAD_PARTICLES) * TParticles::VERTS_PER_QUAD * sizeof(TSysMesh::Vertex);
	std::vector<TUINT8> vecSource(uiBytes, 0x5A);
	std::vector<TUINT8> vecTarget(uiBytes);
	for (auto _ : a_rState) {
		std::memcpy(vecTarget.data(), vecSource.data(), uiBytes);
		benchmark::DoNotOptimize(vecTarget.data());
		benchmark::ClobberMemory();
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * QUAD_PARTICLES * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_CopyQuadVertices);

// The test particles' vertices (every quad the same four corners about one centre, white, UV
// (0, 1)) in a plain loop.
void BM_PlainTestQuadLoop(benchmark::State& a_rState)
{
	std::vector<TSysMesh::Vertex> vecVertices(size_t(QUAD_PARTICLES) * TParticles::VERTS_PER_QUAD);
	const TFLOAT afCornerX[4] = {-1.5f, -1.5f, 1.5f, 1.5f};
	const TFLOAT afCornerY[4] = {-1.5f, 1.5f, -1.5f, 1.5f};
	for (auto _ : a_rState) {
		for (size_t i = 0; i < vecVertices.size(); i++) {
			TSysMesh::Vertex& rVertex = vecVertices[i];
			rVertex.x = afCornerX[i % 4];
			rVertex.y = afCornerY[i % 4];
			rVertex.z = 20.0f;
			rVertex.uiColour = 0xFFFFFFFFu;
			rVertex.u = 0.0f;
			rVertex.v = 1.0f;
		}
		benchmark::DoNotOptimize(vecVertices.data());
		benchmark::ClobberMemory();
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * QUAD_PARTICLES * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_PlainTestQuadLoop);

void BM_ParticleFrame80Nodes(benchmark::State& a_rState)
{
	ParticleScene oScene(FRAME_NODES);
	for (TINT i = 0; i < FRAME_NODES; i++)
		oScene.Take(FRAME_NODE_PARTICLES, TVector3(TFLOAT(i % 10) * 4.0f - 18.0f, TFLOAT(i / 10) * 4.0f - 14.0f, 60.0f));
	for (auto _ : a_rState) {
		// No time passes, so the objects stay alive from one frame to the next.
		oScene.pSystem->Update(0.0f);
		oScene.pSystem->Render();
	}
	a_rState.counters["vertices"] = TFLOAT(oScene.pSystem->GetNumRenderingParticles() * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_ParticleFrame80Nodes)->Unit(benchmark::kMicrosecond);

// Generic-particle settings in engine memory: initialisers, affectors and style records.
class GenericBenchSettings
{
public:
	GenericBenchSettings(TParticleMaterial* a_pMaterial, TINT32 a_eStyle, TINT a_iMaxParticles)
	{
		m_pSettings = new TGenericParticlesSettings{};
		TGenericParticlesSettings& r = *m_pSettings;
		r.m_uiVer = TGenericParticlesSettings::s_LatestVer;
		r.m_iMaxNumParticles = a_iMaxParticles;
		r.m_fDrawDistance = 300.0f;
		r.m_fRadius = 4.0f;
		r.m_fLightScale = 1.0f;
		r.m_eRenderStyle = a_eStyle;
		Init(TGenericParticlesSettings::INIT_POSITION, TParticleInit::TYPEV4_RANGE, {-1, -1, -1, 0, 1, 1, 1, 0});
		Init(TGenericParticlesSettings::INIT_VELOCITY, TParticleInit::TYPEV4_RANDOMDIR, {2});
		Init(TGenericParticlesSettings::INIT_LIFE, TParticleInit::TYPEFLOAT_RANGE, {0.5f, 1.0f});
		Init(TGenericParticlesSettings::INIT_MASS, TParticleInit::TYPEFLOAT_FIXED, {1});
		Init(TGenericParticlesSettings::INIT_SIZE, TParticleInit::TYPEFLOAT_FIXED, {0.3f});
		Init(TGenericParticlesSettings::INIT_COLOUR, TParticleInit::TYPEFLOAT_FIXED, {0});
		m_pSettings->m_apInits[TGenericParticlesSettings::INIT_COLOUR]->m_pData->m_iType = TParticleInit::TYPECOLOUR_FIXED;
		m_pSettings->m_apInits[TGenericParticlesSettings::INIT_COLOUR]->m_pData->m_auiPayload[0] = 0xFFFFC040u;
		Affector(TParticleAffector::TYPE_MOVE, {});
		Affector(TParticleAffector::TYPE_FORCE, {0, -1, 0, 9.8f, 0});
		Affector(TParticleAffector::TYPE_DRAG, {0.5f});
		if (a_eStyle == TGenericParticlesSettings::RENDERSTYLE_QUAD) {
			auto* pQuad = reinterpret_cast<TQuadRenderSettings*>(Block(TGenericParticlesSettings::QUAD_SETTINGS_SIZE));
			r.m_pQuadSettings = reinterpret_cast<TUINT8*>(pQuad);
		} else if (a_eStyle == TGenericParticlesSettings::RENDERSTYLE_ROTATEDQUAD) {
			auto* pAxis = reinterpret_cast<TAxisRenderSettings*>(Block(TGenericParticlesSettings::AXIS_SETTINGS_SIZE));
			pAxis->m_afAxis1[0] = 1.0f;
			pAxis->m_afAxis2[2] = 1.0f;
			pAxis->m_iNumRotations = 4;
			for (TINT i = 0; i < 3; i++) pAxis->m_afRateRanges[i][1] = 2.0f;
			r.m_pAxisSettings = reinterpret_cast<TUINT8*>(pAxis);
			r.m_uiFlags |= TGenericParticlesSettings::FLAGS_ROTATE;
		} else if (a_eStyle == TGenericParticlesSettings::RENDERSTYLE_RIBBON) {
			auto* pRibbon = reinterpret_cast<TRibbonRenderSettings*>(Block(TGenericParticlesSettings::RIBBON_SETTINGS_SIZE));
			pRibbon->m_afUp[1] = 1.0f;
			r.m_pRibbonSettings = reinterpret_cast<TUINT8*>(pRibbon);
		}
		r.m_pMaterial = a_pMaterial;
		TParticleMaterial* pMaterial = a_pMaterial;
		r.Init();
		// Found by name at load; these records have no name.
		r.m_pMaterial = pMaterial;
	}

	~GenericBenchSettings()
	{
		for (TParticleInit* pInit : m_vecInits) delete pInit;
		for (TParticleAffector* pAffector : m_vecAffectors) delete pAffector;
		for (TUINT32* pBlock : m_vecBlocks) delete[] pBlock;
		delete m_pSettings;
	}

	TGenericParticlesSettings* Get() const { return m_pSettings; }

private:
	TUINT32* Block(TUINT32 a_uiBytes)
	{
		m_vecBlocks.push_back(new TUINT32[a_uiBytes / 4 + 1]());
		return m_vecBlocks.back();
	}
	void Init(TINT a_iSlot, TINT32 a_iType, std::vector<TFLOAT> a_vecPayload)
	{
		const TUINT32 uiSize = PARTICLE_INIT_HEADER_SIZE + 4 * TUINT32(a_vecPayload.size());
		auto* pData = reinterpret_cast<TParticleInitData*>(Block(uiSize));
		pData->m_iType = a_iType;
		pData->m_uiSize = uiSize;
		for (size_t i = 0; i < a_vecPayload.size(); i++) pData->SetFloat(TINT(i), a_vecPayload[i]);
		TParticleInit* pInit = new TParticleInit{};
		pInit->m_pData = pData;
		m_vecInits.push_back(pInit);
		m_pSettings->m_apInits[a_iSlot] = pInit;
	}
	void Affector(TINT32 a_iType, std::vector<TFLOAT> a_vecParams)
	{
		const TUINT32 uiSize = sizeof(TParticleAffectorData) + 4 * TUINT32(a_vecParams.size());
		auto* pData = reinterpret_cast<TParticleAffectorData*>(Block(uiSize));
		pData->m_iType = a_iType;
		pData->m_uiSize = uiSize;
		for (size_t i = 0; i < a_vecParams.size(); i++) reinterpret_cast<TFLOAT*>(pData + 1)[i] = a_vecParams[i];
		TParticleAffector* pAffector = new TParticleAffector{};
		pAffector->m_pData = pData;
		if (!m_vecAffectors.empty()) m_vecAffectors.back()->m_pNext = pAffector;
		else m_pSettings->m_pAffectors = pAffector;
		m_vecAffectors.push_back(pAffector);
	}

	TGenericParticlesSettings* m_pSettings;
	std::vector<TParticleInit*> m_vecInits;
	std::vector<TParticleAffector*> m_vecAffectors;
	std::vector<TUINT32*> m_vecBlocks;
};

constexpr TINT GENERIC_FRAME_PARTICLES = 120;

TGenericParticles* TakeGeneric(ParticleScene& a_rScene, GenericBenchSettings& a_rSettings, TINT a_iCount, const TVector3& a_rvAt)
{
	TGenericParticles* pParticles = static_cast<TGenericParticles*>(a_rScene.pSystem->GetParticles(PARTICLES_GENERIC));
	pParticles->SetSettings(a_rSettings.Get());
	pParticles->m_uiFlags |= TGenericParticles::FLAGS_RESPAWN | TGenericParticles::FLAGS_KEEPALIVE;
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.SetTranslation(TVector4(a_rvAt.x, a_rvAt.y, a_rvAt.z, 1.0f));
	pParticles->SetTransform(oTransform);
	pParticles->Init();
	pParticles->SetNumParticles(a_iCount);
	return pParticles;
}

void BM_GenericParticleFrame(benchmark::State& a_rState)
{
	const TINT iViews = TINT(a_rState.range(0));
	ParticleScene oScene(0);
	GenericBenchSettings oQuads(oScene.pMaterial, TGenericParticlesSettings::RENDERSTYLE_QUAD, GENERIC_FRAME_PARTICLES);
	GenericBenchSettings oTurning(oScene.pMaterial, TGenericParticlesSettings::RENDERSTYLE_ROTATEDQUAD, GENERIC_FRAME_PARTICLES);
	GenericBenchSettings oRibbon(oScene.pMaterial, TGenericParticlesSettings::RENDERSTYLE_RIBBON, GENERIC_FRAME_PARTICLES);
	for (TINT i = 0; i < TParticleSystem::GAME_GENERIC_SYSTEMS; i++) {
		GenericBenchSettings& rSettings = i == 0 ? oRibbon : (i % 2 != 0 ? oQuads : oTurning);
		TakeGeneric(oScene, rSettings, GENERIC_FRAME_PARTICLES,
		            TVector3(TFLOAT(i % 10) * 4.0f - 18.0f, TFLOAT(i / 10) * 4.0f - 14.0f, 60.0f));
	}
	for (auto _ : a_rState) {
		oScene.pSystem->Update(1.0f / 60.0f);
		for (TINT v = 0; v < iViews; v++) oScene.pSystem->Render();
	}
	// The vector pool (500 buffers) holds positions and velocities of about 3,700 of the 9,600.
	a_rState.counters["particles"] = TFLOAT(oScene.pSystem->GetNumParticles());
}
BENCHMARK(BM_GenericParticleFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

constexpr TINT GENERIC_QUAD_PARTICLES = 320;

void BM_GenericQuadWriters(benchmark::State& a_rState)
{
	ParticleScene oScene(0);
	GenericBenchSettings oQuads(oScene.pMaterial, TGenericParticlesSettings::RENDERSTYLE_QUAD, GENERIC_QUAD_PARTICLES);
	TGenericParticles* pParticles = TakeGeneric(oScene, oQuads, GENERIC_QUAD_PARTICLES, TVector3(0.0f, 0.0f, 20.0f));
	oScene.pSystem->Update(0.0f);
	oScene.pSystem->Render();
	// The meshes a draw fills come back after two frames of the system (the first draws them, the
	// second frees them); the pool lasts this many draws besides a frame's own.
	const TINT iMeshVertices = TParticleSystem::MESH_VERTICES;
	const TINT iMeshesPerDraw = (GENERIC_QUAD_PARTICLES * TParticles::VERTS_PER_QUAD + iMeshVertices - 1) / iMeshVertices;
	const TINT iDrawsPerFrames = (oScene.pSystem->GetMaxNumMeshes() - iMeshesPerDraw) / iMeshesPerDraw;
	TINT iDraws = 0;
	for (auto _ : a_rState) {
		if (++iDraws == iDrawsPerFrames) {
			// Update(0) moves nothing; the frames are not timed.
			a_rState.PauseTiming();
			for (TINT i = 0; i < 2; i++) {
				oScene.pSystem->Update(0.0f);
				oScene.pSystem->Render();
			}
			a_rState.ResumeTiming();
			iDraws = 0;
		}
		pParticles->Render();
	}
	a_rState.counters["vertices"] = TFLOAT(pParticles->GetNumRenderingParticles() * TParticles::VERTS_PER_QUAD);
	a_rState.SetItemsProcessed(a_rState.iterations() * GENERIC_QUAD_PARTICLES * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_GenericQuadWriters);

// The same vertices (a quad of size s about each position, one colour, the corner UVs) in a loop.
void BM_PlainQuadLoop(benchmark::State& a_rState)
{
	std::vector<TVector4> vecPositions(GENERIC_QUAD_PARTICLES, TVector4(0.0f, 0.0f, 20.0f, 1.0f));
	std::vector<TSysMesh::Vertex> vecVertices(size_t(GENERIC_QUAD_PARTICLES) * TParticles::VERTS_PER_QUAD);
	const TFLOAT afCornerX[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
	const TFLOAT afCornerY[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
	for (auto _ : a_rState) {
		for (TINT i = 0; i < GENERIC_QUAD_PARTICLES; i++) {
			for (TINT k = 0; k < 4; k++) {
				TSysMesh::Vertex& rVertex = vecVertices[size_t(i) * 4 + size_t(k)];
				rVertex.x = vecPositions[size_t(i)].x + afCornerX[k] * 0.3f;
				rVertex.y = vecPositions[size_t(i)].y + afCornerY[k] * 0.3f;
				rVertex.z = vecPositions[size_t(i)].z;
				rVertex.uiColour = 0xFFFFC040u;
				rVertex.u = afCornerX[k] + 0.5f;
				rVertex.v = afCornerY[k] + 0.5f;
			}
		}
		benchmark::DoNotOptimize(vecVertices.data());
		benchmark::ClobberMemory();
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * GENERIC_QUAD_PARTICLES * TParticles::VERTS_PER_QUAD);
}
BENCHMARK(BM_PlainQuadLoop);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
