// libFuzzer target: an FX container ("fxdata.vrb") taken as the level's data block, every symbol
// bound as a composition (or, failing that, a particle effect) and played for a few hundred
// frames on the engine's effect manager with two effects, whose instances are killed and
// stopped along the way so that end callbacks meet running commands. Models are not found (no
// renderer), as for a level whose model is missing. Afterwards every container block must be
// freed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Render/AModelFactory.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr int MAX_INSTANCES = 16;
constexpr int FRAMES = 300;
constexpr float FRAME_TIME = 1.0f / 30.0f;
const char FX_PATH[] = "data/fuzz/fxdata.vrb";

// Records live in static storage, below 4 GiB like every record.
const char s_szFolder[] = "fuzz";
const char s_szSpark[] = "spark";
const char s_szSmoke[] = "smoke";
ALevelInformation::LevelProperties s_oLevel;
TParticleEffect s_aEffects[2];
TParticleEffectSystem s_aSystems[2];

std::vector<uint8_t> s_vecInput;

TINT Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (std::string(a_szFileName) != FX_PATH) return TVRB::ERROR_CANNOTOPEN;
	VarenTest::UseArena(a_rVRB);
	return a_rVRB.LoadFromFile(VarenFuzz::Files().Wrap(s_vecInput));
}

void AddEffect(TParticleEffect& a_rEffect, TParticleEffectSystem& a_rSystem, const char* a_szName)
{
	a_rEffect.m_uiVer = TParticleEffect::s_LatestVer;
	a_rEffect.m_szName = a_szName;
	a_rEffect.m_iNumSystems = 1;
	a_rEffect.m_pSystems = &a_rSystem;
	TParticleSystem::GetSingleton()->GetEffectManager()->AddEffect(&a_rEffect);
}

void Play(std::vector<std::unique_ptr<AFXCompositionInstance>>& a_rInstances)
{
	TParticleEffectManager* pEffects = TParticleSystem::GetSingleton()->GetEffectManager();
	for (int iFrame = 0; iFrame < FRAMES; iFrame++) {
		for (auto& rpInstance : a_rInstances) rpInstance->Update(FRAME_TIME);
		pEffects->Update(FRAME_TIME);
		if (iFrame % 40 == 20 && pEffects->GetFirstUsedInstance() != TNULL) pEffects->GetFirstUsedInstance()->Kill();
		if (iFrame % 60 == 30 && pEffects->GetFirstUsedInstance() != TNULL) pEffects->GetFirstUsedInstance()->Stop();
		if (iFrame == FRAMES / 2)
			for (auto& rpInstance : a_rInstances) rpInstance->Stop();
		if (iFrame == FRAMES * 3 / 4 && !a_rInstances.empty()) a_rInstances.front()->StopImmediately();
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_oLevel.m_directory = s_szFolder;
	TVRB::SetReadFunc(&Read);
	new TParticleSystem(8);
	AddEffect(s_aEffects[0], s_aSystems[0], s_szSpark);
	AddEffect(s_aEffects[1], s_aSystems[1], s_szSmoke);
	new AModelFactory();
	new AFXCompositionManager();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	s_vecInput.assign(a_pData, a_pData + a_uiSize);
	ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&s_oLevel);
	pLevel->StartStreaming(TFALSE);
	AFXCompositionManager* pManager = AFXCompositionManager::GetSingleton();
	pManager->LoadFromLevel(ACurrentLevelInformation::DATABLOCK_FxData);

	std::vector<std::unique_ptr<AFXCompositionInstance>> vecInstances;
	TVRB* pVRB = pManager->GetVRB();
	const TINT iSymbols = pVRB != TNULL ? pVRB->GetNumSymbols() : 0;
	for (TINT i = 0; i < iSymbols && int(vecInstances.size()) < MAX_INSTANCES; i++) {
		const TCHAR* szName = pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL) continue;
		vecInstances.push_back(std::make_unique<AFXCompositionInstance>());
		vecInstances.back()->Create(szName);
		vecInstances.back()->Start(TMatrix44::IDENTITY);
	}
	Play(vecInstances);
	vecInstances.clear();
	TParticleSystem::GetSingleton()->GetEffectManager()->KillAll();
	pManager->Unload();
	pLevel->UnloadDataBlocks();
	delete pLevel;

	if (!AModelFactory::GetSingleton()->GetModels().IsEmpty() || VarenTest::LowArena::Get().Live() != 0) {
		fprintf(stderr, "fuzz_fxdata: models or container blocks left after the run\n");
		abort();
	}
	return 0;
}
