// Particles written into the system meshes, on the CPU (the meshes lock into host memory).
//
// BM_RenderParticlesQuads: one test-particle object of 2,500 particles drawn through the
// system's material pass: TParticles::RenderParticles writes 10,000 vertices (and 15,000
// indices) into 20 locked 512-vertex meshes; each iteration is one Update (which frees the
// meshes drawn before) and one Render. BM_CopyQuadVertices copies the same 240,000 vertex bytes
// with memcpy, the floor any writer can reach.
//
// BM_ParticleFrame80Nodes: Update and Render of 80 test-particle objects of 125 particles each
// within full-LOD distance: 40,000 vertices asked, scaled to the 10,000 budget, against the
// 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRender.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TParticleMaterial.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticles.h"

using namespace Varen;

namespace {

constexpr TINT QUAD_PARTICLES = 2500;
constexpr TINT FRAME_NODES = 80;
constexpr TINT FRAME_NODE_PARTICLES = 125;

class HostMesh final : public TSysMesh
{
public:
	void SetZBias(TINT) override {}
	TBOOL Render() override { return TTRUE; }

protected:
	TBOOL CreateStorage() override
	{
		m_vecVertices.resize(GetMaxVertices());
		m_vecIndices.resize(GetMaxIndices());
		return TTRUE;
	}
	TBOOL LockStorage(LockBuffer* a_pLockBuffer) override
	{
		a_pLockBuffer->oVertices.uiNumStreams = 1;
		a_pLockBuffer->oVertices.apStreams[0] = m_vecVertices.data();
		a_pLockBuffer->pIndices = m_vecIndices.data();
		return TTRUE;
	}
	void UnlockStorage(TUINT16, TUINT16) override {}

private:
	std::vector<Vertex> m_vecVertices;
	std::vector<TUINT16> m_vecIndices;
};

class HostSysShader final : public TSysShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(TRenderPacket*) override {}
	TSysMaterial* CreateMaterial(const TCHAR*) override { return new TSysMaterial(); }
	TSysMesh* CreateMesh(const TCHAR*) override
	{
		HostMesh* pMesh = new HostMesh();
		pMesh->SetOwnerShader(this);
		return pMesh;
	}
};

class HostRender final : public TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};

protected:
	TRenderContext* CreateRenderContext() override
	{
		return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
		                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
	}
};

// A renderer whose camera sits at the origin looking along +z, the system shader, the game's
// particle system and one material (blend mode 0) of id 0.
struct ParticleScene
{
	explicit ParticleScene(TINT a_iTestObjects)
	{
		oRender.Create();
		TRenderContext* pContext = oRender.GetCurrentRenderContext();
		oCamera.SetNearClip(1.0f);
		oCamera.SetFarClip(1000.0f);
		pContext->SetCamera(&oCamera);
		pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
		pContext->SetModelViewMatrix(TMatrix44::IDENTITY);
		pContext->Update();
		pShader = new HostSysShader();
		TParticleSystemParams oParams;
		oParams.m_iNumGenericSystems = TParticleSystem::GAME_GENERIC_SYSTEMS;
		pSystem = new TParticleSystem(oParams);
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

	HostRender oRender;
	TCameraObject oCamera;
	HostSysShader* pShader = TNULL;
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

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
