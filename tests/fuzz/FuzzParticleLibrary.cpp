// libFuzzer target: a particle library taken as the main effect library
// (TParticleSystem::LoadEffects, owned): its materials, settings and effects checked and
// initialised; every effect played for a few frames and every material's UV table read; then
// the library unloaded. Afterwards no material, effect or container block may be left.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

// A system shader whose meshes have storage in host memory, so that materials and meshes are
// made as in the game without a device.
class FuzzParticleMesh final : public TSysMesh
{
public:
	void SetZBias(TINT) override {}

protected:
	TBOOL CreateStorage() override
	{
		m_vecVertices.assign(GetMaxVertices(), Vertex{});
		m_vecIndices.assign(GetMaxIndices(), 0);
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

class FuzzParticleShader final : public TSysShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(TRenderPacket*) override {}
	TSysMaterial* CreateMaterial(const TCHAR*) override { return new TSysMaterial(); }
	TSysMesh* CreateMesh(const TCHAR*) override { return new FuzzParticleMesh(); }
};

std::vector<uint8_t> s_vecInput;

// Frames each round of instances plays: long enough for systems to start, respawn and end.
constexpr TINT PARTICLE_FUZZ_FRAMES = 100;

void PlayParticleLibrary(TParticleSystem& a_rSystem)
{
	TParticleEffectManager* pEffects = a_rSystem.GetEffectManager();
	TParticleMaterialManager* pMaterials = a_rSystem.GetMaterialManager();
	for (TParticleMaterial* pMaterial = pMaterials->GetFirstMaterial(); pMaterial != TNULL; pMaterial = pMaterial->GetNext()) {
		volatile TFLOAT fSum = 0.0f;
		for (TINT i = 0; i < pMaterial->GetNumUVRects(); i++) fSum = fSum + pMaterial->GetUVRect(i)->m_fUMax;
		pMaterials->FindMaterial(pMaterial->GetName());
	}
	// Every listed effect, as many as the pool holds.
	for (TINT iRound = 0; iRound < 2; iRound++) {
		for (TParticleEffect* pEffect = pEffects->GetFirstEffect(); pEffect != TNULL; pEffect = pEffect->m_pNext)
			if (pEffects->CreateInstance(pEffect) == TNULL) break;
		for (TINT iFrame = 0; iFrame < PARTICLE_FUZZ_FRAMES; iFrame++) {
			a_rSystem.Update(1.0f / 30.0f);
			a_rSystem.Render();
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// Render materials and copies are kept in 4-byte record fields: the engine heap keeps them
	// below 4 GiB as in the program.
	TMemory::InitParams oParams{0, 128u << 20};
	if (TMemory::Initialise(oParams) != 0) return 1;
	TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();
	new FuzzParticleShader();
	new TParticleSystem();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	s_vecInput.assign(a_pData, a_pData + a_uiSize);
	TVRB* pVRB = new TVRB();
	VarenTest::UseArena(*pVRB);
	if (pVRB->LoadFromFile(VarenFuzz::Files().Wrap(s_vecInput)) != TVRB::ERROR_OK) {
		pVRB->Close();
		delete pVRB;
		return 0;
	}
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	pSystem->LoadEffects(pVRB, "fuzz", TTRUE);
	PlayParticleLibrary(*pSystem);
	pSystem->ReleaseAll();
	pSystem->UnloadEffects();

	if (pSystem->GetEffectManager()->GetNumEffects() != 0 || pSystem->GetMaterialManager()->GetMaterialCount() != 0) {
		fprintf(stderr, "fuzz_particle_library: records left listed after unloading\n");
		abort();
	}
	if (VarenTest::LowArena::Get().Live() != 0) {
		fprintf(stderr, "fuzz_particle_library: container blocks left after the run\n");
		abort();
	}
	return 0;
}
