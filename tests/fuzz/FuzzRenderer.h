#pragma once
// The renderer of the fuzz targets that initialise asset containers: the headless device, a
// render context, the texture manager and the order tables, made once a run as the device is
// slow to make.

#include <cstdlib>

#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "engine/Render/TModelManager.h"
#include "engine/Varen/TErrorTable.h"
#include "platform/d3d11/D3D11.h"

namespace VarenFuzz {

inline Varen::TTextureManager* g_pTextures = TNULL;
// The manager's own views are held from low process-heap blocks, which the leak checker does not
// scan; these copies show it they are still in use.
inline const void* g_apTextureViews[2] = {};

// False when the device cannot be made or the order tables refuse a_iMaxMaterials.
inline bool StartRenderer(TINT a_iMaxMaterials)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
	D3D11::ID3D11Device* pDevice = TNULL;
	D3D11::ID3D11DeviceContext* pContext = TNULL;
	if (FAILED(D3D11::D3D11CreateDevice(TNULL, D3D11::D3D_DRIVER_TYPE_HARDWARE, TNULL, 0, TNULL, 0,
	                                    D3D11::D3D11_SDK_VERSION, &pDevice, TNULL, &pContext)))
		return false;
	Varen::TRenderDX11* pRender = new Varen::TRenderDX11();
	pRender->AttachDevice(pDevice, pContext);
	pRender->CreateStates();
	pDevice->Release();
	pContext->Release();
	pRender->SetCurrentRenderContext(
	    new Varen::TRenderContextDX11(pRender, pRender->GetParamTable(), 640.0f, 480.0f));
	Varen::TErrorTable::CreateSingleton(4096, 64);
	g_pTextures = new Varen::TTextureManager();
	g_apTextureViews[0] = g_pTextures->GetWhiteTexture()->GetView();
	g_apTextureViews[1] = g_pTextures->GetInvalidTexture()->GetView();
	return Varen::TOrderTable::CreateStaticData(a_iMaxMaterials, 2500);
}

// What a closed container left in the renderer's lists: a texture, a material record or a model;
// null when they hold what they held at the start.
inline const char* LeftInRendererLists()
{
	const Varen::TTexture* pInvalid = g_pTextures->GetInvalidTexture();
	if (g_pTextures->GetHead() != pInvalid || pInvalid->GetNext() != TNULL || pInvalid->GetPrev() != TNULL)
		return "a texture";
	if (Varen::TMaterialManager::GetSingleton()->GetHead() != TNULL) return "a material record";
	if (Varen::TModelManager::GetSingleton()->GetFirstModel().Get() != TNULL) return "a model";
	const Varen::TKeyframeLibraryManager* pLibraries = Varen::TKeyframeLibraryManager::GetSingleton();
	if (pLibraries != TNULL && pLibraries->GetNumLibraries() != 0) return "a keyframe library";
	return TNULL;
}

} // namespace VarenFuzz
