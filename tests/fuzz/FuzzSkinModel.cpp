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
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModelManager.h"
#include "engine/Varen/TErrorTable.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "platform/d3d11/D3D11.h"
#include "tests/engine/File/LowArena.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

TTextureManager* s_pTextures = TNULL;
AModelLoader* s_pLoader = TNULL;
// The manager's own views are held from low process-heap blocks, which the leak checker does not
// scan; these copies show it they are still in use.
const void* s_apViews[2] = {};

// The renderer, the skin shader and the game's managers for the whole run: made once, as the
// device is slow to make.
int StartRenderer()
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
	D3D11::ID3D11Device* pDevice = TNULL;
	D3D11::ID3D11DeviceContext* pContext = TNULL;
	if (FAILED(D3D11::D3D11CreateDevice(TNULL, D3D11::D3D_DRIVER_TYPE_HARDWARE, TNULL, 0, TNULL, 0,
	                                    D3D11::D3D11_SDK_VERSION, &pDevice, TNULL, &pContext)))
		return 1;
	TRenderDX11* pRender = new TRenderDX11();
	pRender->AttachDevice(pDevice, pContext);
	pRender->CreateStates();
	pDevice->Release();
	pContext->Release();
	pRender->SetCurrentRenderContext(new TRenderContextDX11(pRender, pRender->GetParamTable(), 640.0f, 480.0f));
	TErrorTable::CreateSingleton(4096, 64);
	s_pTextures = new TTextureManager();
	s_apViews[0] = s_pTextures->GetWhiteTexture()->GetView();
	s_apViews[1] = s_pTextures->GetInvalidTexture()->GetView();
	if (!TOrderTable::CreateStaticData(2048, 2500)) return 1;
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
	const TTexture* pInvalid = s_pTextures->GetInvalidTexture();
	const char* szLeft = TNULL;
	if (s_pTextures->GetHead() != pInvalid || pInvalid->GetNext() != TNULL || pInvalid->GetPrev() != TNULL)
		szLeft = "a texture";
	else if (TMaterialManager::GetSingleton()->GetHead() != TNULL)
		szLeft = "a material record";
	else if (TModelManager::GetSingleton()->GetFirstModel().Get() != TNULL)
		szLeft = "a model";
	else if (s_pLoader->GetNumUsedMaterials() != 0)
		szLeft = "a shared skin material";
	else if (VarenTest::LowArena::Get().Live() != 0)
		szLeft = "a container block";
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
