// libFuzzer target: the level's render records read in place from one container (the level's
// "terrain.vrb" and data block 0) through their holders' checks. Every reader in the table gets
// the container and walks what its holder accepts as the game walks it; a record another
// reader adds takes one more line in the table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Render/Lighting/ALightingData.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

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

struct Reader
{
	const TCHAR* m_szRecord;
	void (*m_fnWalk)(const TVRB* a_pVRB);
};

const Reader s_aReaders[] = {
	{"LightingData", WalkLightingData},
};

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
	for (const Reader& rReader : s_aReaders) rReader.m_fnWalk(&oVRB);
	return 0;
}
