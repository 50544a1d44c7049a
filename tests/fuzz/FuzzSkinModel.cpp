// libFuzzer target: containers of skinned models ("ttex", "tmat" and "tmod" records) built by
// the game's model loader into skin meshes of the game's skin shader on the headless device,
// with the material manager making the materials' UV animations. Each input is one container,
// initialised then removed and closed; after the close every model, material and block must be
// gone. The container lies in the low arena, so a read outside it is caught.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzRenderer.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

AModelLoader* s_pLoader = TNULL;

// The renderer, the skin shader and the game's managers for the whole run: made once, as the
// device is slow to make.
int StartRenderer()
{
	if (!VarenFuzz::StartRenderer(2048)) return 1;
	// Nothing draws, so no variant is compiled into the cache folder.
	static const std::string s_strCache = (std::filesystem::temp_directory_path() / "varen_fuzz_skin_cache").string();
	ASkinShaderHAL::SetCacheFolder(s_strCache.c_str());
	if (!(new ASkinShaderHAL())->Create()) return 1;
	new AMaterialManager();
	s_pLoader = new AModelLoader();
	return 0;
}

// Every model, material and block is back: else says what is left and stops.
void CheckEverythingIsBack()
{
	const char* szLeft = VarenFuzz::LeftInRendererLists();
	if (szLeft == TNULL && s_pLoader->GetNumUsedMaterials() != 0) szLeft = "a shared skin material";
	if (szLeft == TNULL && VarenTest::LowArena::Get().Live() != 0) szLeft = "a container block";
	if (szLeft == TNULL) return;
	fprintf(stderr, "%s is left after the container was closed\n", szLeft);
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
	std::vector<uint8_t> vecFile(a_pData, a_pData + a_uiSize);
	TVRB oVRB;
	VarenTest::UseArena(oVRB);
	if (oVRB.LoadFromFile(VarenFuzz::Files().Wrap(vecFile)) == TVRB::ERROR_OK) {
		TAssetInit::InitAssets(&oVRB, TTRUE, 0);
		TAssetInit::DeinitAssets(&oVRB);
	}
	oVRB.Close();
	CheckEverythingIsBack();
	return 0;
}
