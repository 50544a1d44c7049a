// libFuzzer target: an environment file taken as the level's data block "envfx/default.vrb",
// set up (records checked, colours scaled, effects "rain" and "sun" found and copied), then
// blended, faded, run through a sky-space transition and a restart on the engine's effect
// manager and the renderer's fog. Afterwards every container block and effect copy must be
// freed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Render/ARenderer.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

const char ENV_PATH[] = "data/envfx/default.vrb";

// Records live in static storage, below 4 GiB like every record.
const char s_szFolder[] = "fuzz";
const char s_szRain[] = "rain";
const char s_szSun[] = "sun";
ALevelInformation::LevelProperties s_oLevel;
TParticleEffect s_aEffects[2];
TParticleEffectSystem s_aSystems[2];
TGenericParticlesSettings s_aSettings[2];

std::vector<uint8_t> s_vecInput;

TINT Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (std::string(a_szFileName) != ENV_PATH) return TVRB::ERROR_CANNOTOPEN;
	VarenTest::UseArena(a_rVRB);
	return a_rVRB.LoadFromFile(VarenFuzz::Files().Wrap(s_vecInput));
}

// The effects here have one system each.
void AddEffect(int a_iIndex, const char* a_szName, int a_iCount)
{
	s_aSettings[a_iIndex].m_iMaxNumParticles = a_iCount;
	s_aSystems[a_iIndex].m_pSettings = &s_aSettings[a_iIndex];
	TParticleEffect& rEffect = s_aEffects[a_iIndex];
	rEffect.m_uiVer = TParticleEffect::s_LatestVer;
	rEffect.m_szName = a_szName;
	rEffect.m_iNumSystems = 1;
	rEffect.m_pSystems = &s_aSystems[a_iIndex];
	TParticleSystem::GetSingleton()->GetEffectManager()->AddEffect(&rEffect);
}

void Play(AEnvironmentFX& a_rEnvironment)
{
	const float aBlends[] = {0.5f, 1.0f, 0.25f, 0.0f};
	for (float fBlend : aBlends) {
		a_rEnvironment.SetBlend(fBlend, fBlend, TFALSE);
		for (int iFrame = 0; iFrame < 4; iFrame++) a_rEnvironment.Update(0.2f);
	}
	a_rEnvironment.SetBlend(0.75f, 0.0f, TTRUE);
	a_rEnvironment.Update(0.0f);
	a_rEnvironment.StartSkySpace();
	for (int iFrame = 0; iFrame < 8; iFrame++) a_rEnvironment.Update(0.5f);
	TVector4 vTint;
	a_rEnvironment.GetAmbientTint(&vTint, 0.5f);
	a_rEnvironment.Reset();
	a_rEnvironment.SetBlend(1.0f, 0.0f, TFALSE);
	a_rEnvironment.Update(0.0f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The effect copies come from the engine heap, below 4 GiB as in the program: a settings
	// record keeps its copy in a 4-byte field, which the C run-time route cannot fill.
	TMemory::InitParams oParams{0, 64u << 20};
	if (TMemory::Initialise(oParams) != 0) return 1;
	TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();
	s_oLevel.m_directory = s_szFolder;
	TVRB::SetReadFunc(&Read);
	new TParticleSystem(8);
	AddEffect(0, s_szRain, 40);
	AddEffect(1, s_szSun, 7);
	new ARenderer;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	s_vecInput.assign(a_pData, a_pData + a_uiSize);
	ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&s_oLevel);
	pLevel->StartStreaming(TFALSE);
	AEnvironmentFX* pEnvironment = new AEnvironmentFX();
	pEnvironment->CreateSky();
	pEnvironment->Load(ACurrentLevelInformation::GetDataBlockFileName(ACurrentLevelInformation::DATABLOCK_EnvFxDefault));
	Play(*pEnvironment);
	delete pEnvironment;
	TParticleSystem::GetSingleton()->GetEffectManager()->KillAll();
	pLevel->UnloadDataBlocks();
	delete pLevel;

	// The copies' settings (unnamed here) are listed while their copy lives.
	if (TParticleSystem::GetSingleton()->GetEffectManager()->FindSettings("_copy") != TNULL) {
		fprintf(stderr, "fuzz_envfx: an effect copy left after the run\n");
		abort();
	}
	if (VarenTest::LowArena::Get().Live() != 0) {
		fprintf(stderr, "fuzz_envfx: container blocks left after the run\n");
		abort();
	}
	return 0;
}
