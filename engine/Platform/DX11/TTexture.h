#pragma once
// A named Direct3D 11 shader-resource view with its description and sampler settings. Asset
// containers carry textures as "ttex" records: the record is the texture itself, lying in a
// section with its image file (DDS, or a format the image loader reads) embedded. Init makes
// the view, from a file of the same name in OVERRIDE_FOLDER when one opens and loads, else
// from the embedded image, and adds the texture to the texture manager.
//
// Pointer fields are four bytes wide, as the container lays them out. The view does not fit
// such a field where the C run time's blocks lie above 4 GiB, so the description holds it in
// a small block below 4 GiB (TTextureInfo::SetView).

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace D3D11 {
class ID3D11ShaderResourceView;
}

namespace Varen {

class TVRB;

struct TTextureInfo
{
	// Null when no view is set.
	D3D11::ID3D11ShaderResourceView* GetView() const;
	// Null releases the view's block (not the view).
	void SetView(D3D11::ID3D11ShaderResourceView* a_pView);
	// Releases the view and clears it.
	void ReleaseView();

	struct ViewSlot
	{
		D3D11::ID3D11ShaderResourceView* m_pView;
	};

	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
	TUINT32 m_uiMipLevels;
	TUINT32 m_uiReserved;
	// A DXGI format.
	TUINT32 m_eFormat;
	// Run time: zero in the file.
	TPtr32<ViewSlot> m_pViewSlot;
};

class TTexture
{
public:
	enum : TUINT8
	{
		// Materials that use the texture blend.
		FLAGS_ALPHA = 0x1,
	};

	// Direct3D 11 address modes and filters that select a sampler.
	enum : TUINT32
	{
		ADDRESS_WRAP = 1,
		ADDRESS_CLAMP = 3,
		FILTER_POINT = 0,
		FILTER_LINEAR = 5,
		FILTER_LINEAR_NOMIPBLEND = 20,
		FILTER_TRILINEAR = 21,
	};

	// Indexes of the renderer's fixed samplers.
	enum : TUINT32
	{
		SAMPLER_POINT_CLAMP = 0,
		SAMPLER_ANISO_CLAMP = 1,
		SAMPLER_POINT_WRAP = 2,
		SAMPLER_ANISO_WRAP = 3,
		SAMPLER_LINEAR_NOMIPBLEND_CLAMP = 5,
		SAMPLER_LINEAR_NOMIPBLEND_WRAP = 6,
		SAMPLER_POINT_WRAPU_CLAMPV = 9,
		SAMPLER_ANISO_WRAPU_CLAMPV = 10,
		SAMPLER_LINEAR_NOMIPBLEND_WRAPU_CLAMPV = 11,
	};

	static constexpr const TCHAR* OVERRIDE_FOLDER = "Data\\TextureOverride\\";

	// Creates the view (override file first, then the embedded image) and adds the texture to
	// the manager; a texture no loader accepts is reported and stays out of it, without a view.
	// Within a container's initialisation, a record whose name, description or image is not
	// inside the container's sections, or that lies on another record, is refused the same way.
	void Init();
	// Releases the view and leaves the manager; nothing for a texture that never joined it.
	void Deinit();
	// Binds the view and the texture's sampler to the pixel stage slot a_uiStage.
	void Select(TUINT32 a_uiStage);
	// The invalid texture stands in for every missing name at once: a caller that set up the
	// texture it asked for does not change the others' (the call does nothing on it).
	void SetWrap(TUINT32 a_eAddressU, TUINT32 a_eAddressV);
	void SetFilter(TUINT32 a_eFilter);
	// This is the texture manager's invalid texture.
	TBOOL IsSharedStandIn() const;
	// R8G8B8A8_UNORM or BC3_UNORM.
	TBOOL HasAlpha() const;
	// Registers the texture with the resource manager under its name.
	void CreateResource();
	// Resource callback: the texture (a_pUserData) while its container is loaded, else null.
	static void* OnResourceReload(void* a_pUserData, TVRB* a_pVRB, TBOOL a_bLoaded);
	// Picks the sampler for the address modes and filter (see the table in the source).
	void SelectSamplerId();

	// The name without any folder.
	static const TCHAR* GetFileName(const TCHAR* a_szName);

	// Handlers of "ttex" records.
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);

	const TCHAR* GetName() const { return m_szName; }
	TTextureInfo* GetInfo() const { return m_pInfo; }
	D3D11::ID3D11ShaderResourceView* GetView() const;
	TUINT32 GetWidth() const { return m_pInfo->m_uiWidth; }
	TUINT32 GetHeight() const { return m_pInfo->m_uiHeight; }
	TUINT32 GetSamplerId() const { return m_uiSamplerId; }
	TUINT32 GetAddressU() const { return m_eAddressU; }
	TUINT32 GetAddressV() const { return m_eAddressV; }
	TUINT32 GetFilter() const { return m_eFilter; }
	TBOOL HasAlphaFlag() const { return (m_uiFlags & FLAGS_ALPHA) != 0; }
	TTexture* GetNext() const { return m_pNext; }
	TTexture* GetPrev() const { return m_pPrev; }

	// The record as the container stores it; run-time fields are zero in the file.
	TINT32 m_iResourceId;
	TPtr32<const TCHAR> m_szName;
	TPtr32<TTextureInfo> m_pInfo;
	TUINT32 m_DataSize;
	TPtr32<const TUINT8> m_TexData;
	TPtr32<TTexture> m_pNext;
	TPtr32<TTexture> m_pPrev;
	TUINT8 m_uiFlags;
	TUINT8 m_aPadding[3];
	TUINT32 m_eAddressU;
	TUINT32 m_eAddressV;
	TUINT32 m_eFilter;
	TUINT32 m_uiSamplerId;

private:
	// The record's name, description and image lie inside the initialising container.
	TBOOL IsSound() const;
	// Its links, description and name lie on no other record of the container (TAssetInit).
	TBOOL ClaimBytes() const;
	D3D11::ID3D11ShaderResourceView* LoadOverride() const;
	static D3D11::ID3D11ShaderResourceView* LoadFromMemory(const TUINT8* a_pData, TUINT32 a_uiSize);
	static D3D11::ID3D11ShaderResourceView* LoadTGA(const TUINT8* a_pData, TUINT32 a_uiSize);
};

static_assert(sizeof(TTextureInfo) == 24 && offsetof(TTextureInfo, m_eFormat) == 16 &&
              offsetof(TTextureInfo, m_pViewSlot) == 20);
static_assert(sizeof(TTexture) == 48);
static_assert(offsetof(TTexture, m_szName) == 4 && offsetof(TTexture, m_pInfo) == 8 &&
              offsetof(TTexture, m_DataSize) == 12 && offsetof(TTexture, m_TexData) == 16);
static_assert(offsetof(TTexture, m_pNext) == 20 && offsetof(TTexture, m_pPrev) == 24 &&
              offsetof(TTexture, m_uiFlags) == 28);
static_assert(offsetof(TTexture, m_eAddressU) == 32 && offsetof(TTexture, m_eAddressV) == 36 &&
              offsetof(TTexture, m_eFilter) == 40 && offsetof(TTexture, m_uiSamplerId) == 44);

} // namespace Varen
