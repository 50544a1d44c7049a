// libFuzzer target: a particle library taken as the main effect library
// (TParticleSystem::LoadEffects, owned): its materials, settings and effects checked and
// initialised; every effect played for 200 updates, each drawn by the vertex writers into host
// meshes, and every material's UV table read; then the library unloaded. Afterwards no
// material, effect or container block may be left.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TCameraObject.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/TParticleSystem/ParticleCapture.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

// Meshes in host memory and a renderer without a device, its camera at the origin looking
// along +z, so that every writer runs on the fuzzed records as in the game.
ParticleTest::CpuParticleRender* s_pParticleFuzzRender = TNULL;
TCameraObject* s_pParticleFuzzCamera = TNULL;
ParticleTest::CaptureShader* s_pParticleFuzzShader = TNULL;

std::vector<uint8_t> s_vecInput;

// Updates each round of instances plays, each one drawn: long enough for systems to start,
// respawn and end.
constexpr TINT PARTICLE_FUZZ_FRAMES = 200;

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
		for (TParticleEffect* pEffect = pEffects->GetFirstEffect(); pEffect != TNULL; pEffect = pEffect->m_pNext) {
			TParticleEffectHandle hInstance = pEffects->CreateInstance(pEffect);
			if (hInstance == TNULL) break;
			// In front of the camera, so that its systems are drawn.
			hInstance->SetTranslation(TVector4(0.0f, 0.0f, 20.0f, 1.0f));
		}
		for (TINT iFrame = 0; iFrame < PARTICLE_FUZZ_FRAMES; iFrame++) {
			a_rSystem.Update(1.0f / 30.0f);
			s_pParticleFuzzShader->ClearDraws();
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
	s_pParticleFuzzShader = new ParticleTest::CaptureShader();
	s_pParticleFuzzRender = new ParticleTest::CpuParticleRender();
	s_pParticleFuzzCamera = new TCameraObject();
	if (ParticleTest::StartCpuParticleView(*s_pParticleFuzzRender, *s_pParticleFuzzCamera) == TNULL) return 1;
	s_pParticleFuzzRender->SetInScene(true);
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
	// The same draws for the same input.
	TParticleRandom::ReseedAll(1);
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
