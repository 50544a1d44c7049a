// libFuzzer target: asset containers through the loader and the asset-type handlers of the
// renderer ("ttex", "tvdc", "tfxl", "tmat", "tkey", "tmod", "twld") on the headless device.
// The input is split at each "VSFL" magic into up to three containers, which overlap in time:
// the first is initialised, then the second (whose records find the first's by name), the
// first removed and closed, the third initialised, then the others removed and closed. So
// damage that one container leaves in the managers' lists meets the next one's lookups. After
// the last close every list must be as before and every block freed.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tests/fuzz/FuzzRenderer.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr size_t MAX_CONTAINERS = 3;
constexpr uint8_t MAGIC[4] = {'V', 'S', 'F', 'L'};


// The renderer and its managers for the whole run: made once, as the device is slow to make.
int StartRenderer()
{
	if (!VarenFuzz::StartRenderer(256)) return 1;
	// Nothing draws, so no program is compiled into the cache folder.
	static const std::string s_strCache = (std::filesystem::temp_directory_path() / "varen_fuzz_cache").string();
	TWorldShaderHAL::SetCacheFolder(s_strCache.c_str());
	if (!(new TWorldShaderHAL())->Create()) return 1;
	new VarenTest::FakeSkinShader();
	return 0;
}

std::vector<std::vector<uint8_t>> Split(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<std::vector<uint8_t>> vecParts;
	size_t uiStart = 0;
	for (size_t i = 1; i + sizeof(MAGIC) <= a_uiSize && vecParts.size() + 1 < MAX_CONTAINERS; i++) {
		if (memcmp(a_pData + i, MAGIC, sizeof(MAGIC)) != 0) continue;
		vecParts.emplace_back(a_pData + uiStart, a_pData + i);
		uiStart = i;
	}
	vecParts.emplace_back(a_pData + uiStart, a_pData + a_uiSize);
	return vecParts;
}

struct Container
{
	TVRB m_oVRB;
	bool m_bInitialised = false;
};

void Open(Container& a_rContainer, std::vector<uint8_t>& a_rFile)
{
	VarenTest::UseArena(a_rContainer.m_oVRB);
	if (a_rContainer.m_oVRB.LoadFromFile(VarenFuzz::Files().Wrap(a_rFile)) != TVRB::ERROR_OK) return;
	TAssetInit::InitAssets(&a_rContainer.m_oVRB, TTRUE, 0);
	a_rContainer.m_bInitialised = true;
}

void Close(Container& a_rContainer)
{
	if (a_rContainer.m_bInitialised) TAssetInit::DeinitAssets(&a_rContainer.m_oVRB);
	a_rContainer.m_bInitialised = false;
	a_rContainer.m_oVRB.Close();
}

// Every list holds what it held before the first container, and every block is back: else
// says what is left and stops.
void CheckEverythingIsBack()
{
	const char* szLeft = VarenFuzz::LeftInRendererLists();
	if (szLeft == TNULL && TKeyframeLibraryManager::GetSingleton()->GetNumLibraries() != 0)
		szLeft = "a keyframe library";
	if (szLeft == TNULL && VarenTest::LowArena::Get().Live() != 0) szLeft = "a container block";
	if (szLeft == TNULL) return;
	fprintf(stderr, "%s is left after every container was closed\n", szLeft);
	abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	return StartRenderer();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<std::vector<uint8_t>> vecFiles = Split(a_pData, a_uiSize);
	Container aContainers[MAX_CONTAINERS];
	Open(aContainers[0], vecFiles[0]);
	if (vecFiles.size() > 1) Open(aContainers[1], vecFiles[1]);
	Close(aContainers[0]);
	if (vecFiles.size() > 2) Open(aContainers[2], vecFiles[2]);
	Close(aContainers[1]);
	Close(aContainers[2]);
	CheckEverythingIsBack();
	return 0;
}
