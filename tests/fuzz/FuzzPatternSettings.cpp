// libFuzzer target (part of fuzz_level_render_records): a level data block's "PatternSettings"
// table through the colour change's lookup. The input is the container; every name of the table
// that reads as text, a name missing from it and the empty name are looked up, and a size found
// is read as the transition uses it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "game/Shaders/AJellyShader.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

// Entries looked up by their own names, at most.
constexpr TUINT32 NAMES_TRIED = 64;

void LookUp(const TVRB* a_pVRB, const AJellyShader::PatternSettings* a_pSettings, const TCHAR* a_szModel)
{
	TFLOAT fWidth = 0.0f;
	TFLOAT fHeight = 0.0f;
	if (!AJellyShader::FindPatternSize(a_pVRB, a_pSettings, a_szModel, fWidth, fHeight)) return;
	VarenFuzz::Touch(&fWidth, sizeof(fWidth));
	VarenFuzz::Touch(&fHeight, sizeof(fHeight));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	TVRB oVRB;
	VarenFuzz::UseLowMemory(oVRB);
	if (oVRB.LoadFromFile(VarenFuzz::Files().Wrap(vecFile)) != TVRB::ERROR_OK) return 0;
	const auto* pSettings =
	    static_cast<const AJellyShader::PatternSettings*>(oVRB.GetSymbol(AJellyShader::PATTERN_SETTINGS_SYMBOL));
	LookUp(&oVRB, pSettings, "");
	LookUp(&oVRB, pSettings, "missing.txs");
	if (pSettings == TNULL || !TVRBSpan::IsRecord(&oVRB, pSettings, sizeof(*pSettings))) return 0;
	const AJellyShader::PatternSetting* pEntries = pSettings->m_pEntries.Get();
	const TUINT32 uiCount = pSettings->m_uiCount < NAMES_TRIED ? pSettings->m_uiCount : NAMES_TRIED;
	if (!TVRBSpan::IsRecordArray(&oVRB, pEntries, TINT(uiCount), sizeof(AJellyShader::PatternSetting))) return 0;
	for (TUINT32 i = 0; i < uiCount; i++) {
		const TCHAR* szName = pEntries[i].m_szModel.Get();
		if (TVRBSpan::IsString(&oVRB, szName)) LookUp(&oVRB, pSettings, szName);
	}
	return 0;
}
