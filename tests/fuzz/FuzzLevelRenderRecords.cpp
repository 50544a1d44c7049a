// libFuzzer target: the level's render records read in place from one container (the level's
// "terrain.vrb" and data block 0) through their holders' checks. Every reader in the table gets
// the container and walks what its holder accepts as the game walks it; a record another
// reader adds takes one more line in the table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Shaders/AJellyShader.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

// "PatternSettings" entries looked up by their own names, at most.
constexpr TUINT32 PATTERN_NAMES_TRIED = 64;

// Indices an instance record may hold, beside every index of the table.
constexpr TINT SCALE_INDICES_TRIED[] = {-32768, -1, 32767, 65536};

// A float's bits: the values come from the file and need not fit an integer.
void FoldFloat(TFLOAT a_fValue)
{
	TUINT32 uiBits;
	std::memcpy(&uiBits, &a_fValue, sizeof(uiBits));
	VarenFuzz::Fold(uiBits);
}

// "LightingData": the light and every ambient scale, inside the table and out.
void WalkLightingData(const TVRB* a_pVRB)
{
	ALightingData oLighting;
	oLighting.Load(a_pVRB);
	const ALightingData::Light* pLight = oLighting.GetCurrent();
	if (pLight != TNULL) {
		VarenFuzz::Touch(pLight, sizeof(*pLight));
		for (TINT i = 0; i < pLight->numInstanceAmbientScale; i++) FoldFloat(oLighting.GetInstanceAmbientScale(i));
	}
	for (TINT iIndex : SCALE_INDICES_TRIED) FoldFloat(oLighting.GetInstanceAmbientScale(iIndex));
}

void LookUpPattern(const TVRB* a_pVRB, const AJellyShader::PatternSettings* a_pSettings, const TCHAR* a_szModel)
{
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	if (!AJellyShader::FindPatternSize(a_pVRB, a_pSettings, a_szModel, fWidth, fHeight)) return;
	FoldFloat(fWidth);
	FoldFloat(fHeight);
}

// "PatternSettings": every name of the table that reads as text, a missing name and the empty one.
void WalkPatternSettings(const TVRB* a_pVRB)
{
	const auto* pSettings =
	    static_cast<const AJellyShader::PatternSettings*>(a_pVRB->GetSymbol(AJellyShader::PATTERN_SETTINGS_SYMBOL));
	LookUpPattern(a_pVRB, pSettings, "");
	LookUpPattern(a_pVRB, pSettings, "missing.txs");
	if (pSettings == TNULL || !TVRBSpan::IsRecord(a_pVRB, pSettings, sizeof(*pSettings))) return;
	const AJellyShader::PatternSetting* pEntries = pSettings->m_pEntries.Get();
	const TUINT32 uiCount = pSettings->m_uiCount < PATTERN_NAMES_TRIED ? pSettings->m_uiCount : PATTERN_NAMES_TRIED;
	if (!TVRBSpan::IsRecordArray(a_pVRB, pEntries, TINT(uiCount), sizeof(AJellyShader::PatternSetting))) return;
	for (TUINT32 i = 0; i < uiCount; i++) {
		const TCHAR* szName = pEntries[i].m_szModel.Get();
		if (TVRBSpan::IsString(a_pVRB, szName)) LookUpPattern(a_pVRB, pSettings, szName);
	}
}

struct Reader
{
	const TCHAR* m_szRecord;
	void (*m_fnWalk)(const TVRB* a_pVRB);
};

const Reader s_aReaders[] = {
	{"LightingData", WalkLightingData},
	{"PatternSettings", WalkPatternSettings},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (!VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) return 0;
	for (const Reader& rReader : s_aReaders) rReader.m_fnWalk(&oVRB);
	return 0;
}
