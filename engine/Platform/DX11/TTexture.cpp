/*
 * Turns texture records found in loaded containers into Direct3D views and binds them with a
 * matching sampler. Init checks the record, tries an override file, falls back to the embedded
 * data, and registers the texture with the manager once a view exists. Deinit uses that
 * registration to tell which records have something to release. The wrap and filter setters feed
 * SelectSamplerId, whose result Select uses when binding.
 */
#include "engine/Platform/DX11/TTexture.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TFile.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TString8.h"
#include "platform/d3d11/D3D11TextureLoader.h"
#include "platform/win32/Win32Memory.h"

using namespace D3D11;

namespace Varen {

namespace {

constexpr TUINT32 DXGI_FORMAT_BC3 = 77;

} // namespace

ID3D11ShaderResourceView* TTextureInfo::GetView() const
{
	return m_pViewSlot.GetAddress() != 0 ? m_pViewSlot->m_pView : TNULL;
}

// Stores the view in a small block from the process heap, allocated on first use; null frees the
// block. No reference is released here, so a view being replaced or cleared must be released by
// the caller, as ReleaseView does.
void TTextureInfo::SetView(ID3D11ShaderResourceView* a_pView)
{
	if (a_pView == TNULL)
	{
		Win32::HeapFree(Win32::GetProcessHeap(), m_pViewSlot.Get());
		m_pViewSlot = TNULL;
		return;
	}
	if (m_pViewSlot.GetAddress() == 0)
	{
		ViewSlot* pSlot = static_cast<ViewSlot*>(Win32::HeapAlloc(Win32::GetProcessHeap(), sizeof(ViewSlot)));
		TASSERT(pSlot != TNULL);
		if (pSlot == TNULL) return;
		m_pViewSlot = pSlot;
	}
	m_pViewSlot->m_pView = a_pView;
}

void TTextureInfo::ReleaseView()
{
	ID3D11ShaderResourceView* pView = GetView();
	if (pView != TNULL) pView->Release();
	SetView(TNULL);
}

ID3D11ShaderResourceView* TTexture::GetView() const
{
	return m_pInfo.GetAddress() != 0 ? m_pInfo->GetView() : TNULL;
}

TBOOL TTexture::IsSound() const
{
	// The order matters: the record itself is checked first, because the later tests read its
	// fields.
	return TVRBSpan::IsRecord(this, sizeof(TTexture)) && TVRBSpan::IsString(m_szName) &&
	       TVRBSpan::IsRecord(m_pInfo, sizeof(TTextureInfo)) && TVRBSpan::IsInside(m_TexData, m_DataSize);
}

// Needs IsSound to have passed, as it runs strlen on the name. Texture and info are claimed as
// owned because Init writes to both; the name is only read. The name's claim includes the
// terminator, so "a.dds" takes 6 bytes.
TBOOL TTexture::ClaimBytes() const
{
	const TAssetInit::Claim aClaims[] = {
		{this, sizeof(TTexture), TAssetInit::Claim::KIND_OWNED},
		{m_pInfo, sizeof(TTextureInfo), TAssetInit::Claim::KIND_OWNED},
		{m_szName, TUINT32(strlen(m_szName) + 1), TAssetInit::Claim::KIND_READ},
	};
	return TAssetInit::ClaimRecord(aClaims, TINT(sizeof(aClaims) / sizeof(aClaims[0])));
}

void TTexture::Init()
{
	if (!IsSound())
	{
		TASSERT(!"texture record points outside its container");
		return;
	}
	// Empty data is reported but does not end Init, since an override file can still supply the
	// image.
	TASSERT(0 < m_DataSize);
	if (!ClaimBytes())
	{
		TASSERT(!"texture record overlaps another record");
		return;
	}
	m_pNext = TNULL;
	m_pPrev = TNULL;
	// Must be cleared before SetView, which allocates a block only when the slot's address is 0
	// and would otherwise write through whatever the record held.
	m_pInfo->m_pViewSlot = TNULL;

	ID3D11ShaderResourceView* pView = LoadOverride();
	if (pView == TNULL && m_DataSize > 0) pView = LoadFromMemory(m_TexData, m_DataSize);

	if (pView == TNULL)
	{
		TASSERT(TFALSE);
	}
	else
	{
		m_pInfo->SetView(pView);
		// Only textures with a view are registered, and Deinit depends on this.
		TTextureManager::GetSingleton()->AddTexture(this);
	}
	SelectSamplerId();
}

void TTexture::Deinit()
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	// A record that Init rejected was not added, so its possibly bad info pointer is left alone.
	if (pManager == TNULL || !pManager->Contains(this)) return;
	m_pInfo->ReleaseView();
	pManager->RemoveTexture(this);
}

ID3D11ShaderResourceView* TTexture::LoadOverride() const
{
	TString8 strPath(OVERRIDE_FOLDER);
	// Only the bare file name counts: "a/b/c.dds" looks for "c.dds" in the override folder, so
	// textures of the same name from different folders share one override.
	strPath += GetFileName(m_szName);
	TFile* pFile = TFile::Create(strPath, TFile::MODE_READ);
	if (pFile == TNULL) return TNULL;

	// The whole file is read through the file manager (which resolves the path on every file
	// system), also for the TGA decoder.
	const TINT iSize = pFile->GetSize();
	// An empty file gets no buffer and counts as unread, as does a short read. Both return null,
	// and Init then uses the embedded data.
	TUINT8* pBuffer = iSize > 0 ? static_cast<TUINT8*>(TMemory::AllocAligned(16, TUINT32(iSize))) : TNULL;
	const TBOOL bRead = pBuffer != TNULL && pFile->Read(pBuffer, iSize) == iSize;
	pFile->Destroy();

	ID3D11ShaderResourceView* pView = TNULL;
	if (bRead)
	{
		// Case-sensitive on purpose: ".TGA" goes to the DDS and image loaders.
		const TCHAR* pExtension = strstr(strPath.GetString(), ".tga");
		const TBOOL bTGA = pExtension != TNULL && pExtension > strPath.GetString();
		pView = bTGA ? LoadTGA(pBuffer, TUINT32(iSize)) : LoadFromMemory(pBuffer, TUINT32(iSize));
	}
	// The buffer can go now, because Direct3D copies the initial data when it creates the texture.
	TMemory::Free(pBuffer);
	return pView;
}

// Tries the data as DDS first, then as an ordinary image through WIC. Returns null when neither
// accepts it; otherwise the caller owns the returned view.
ID3D11ShaderResourceView* TTexture::LoadFromMemory(const TUINT8* a_pData, TUINT32 a_uiSize)
{
	ID3D11Device* pDevice = TRenderDX11::GetSingleton()->GetDevice();
	ID3D11Resource* pResource = TNULL;
	ID3D11ShaderResourceView* pView = TNULL;
	if (FAILED(CreateDDSTextureFromMemory(pDevice, a_pData, a_uiSize, &pResource, &pView, 0, TNULL)))
	{
		pView = TNULL;
		if (FAILED(CreateWICTextureFromMemory(pDevice, a_pData, a_uiSize, &pResource, &pView))) pView = TNULL;
	}
	// The view keeps the texture alive.
	if (pResource != TNULL) pResource->Release();
	return pView;
}

ID3D11ShaderResourceView* TTexture::LoadTGA(const TUINT8* a_pData, TUINT32 a_uiSize)
{
	RGBAImage oImage;
	if (FAILED(oImage.DecodeTGA(a_pData, a_uiSize))) return TNULL;
	return TRenderDX11::GetSingleton()->CreateTexture(oImage.GetDesc().Width, oImage.GetDesc().Height,
	                                                  DXGI_FORMAT_R8G8B8A8_UNORM, oImage.GetPixels(), 0,
	                                                  D3D11_USAGE_DEFAULT, 0, 1);
}

// Without a view this binds null, and the stage then reads as zero instead of keeping the previous
// texture.
void TTexture::Select(TUINT32 a_uiStage)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	ID3D11ShaderResourceView* pView = GetView();
	pRender->GetDeviceContext()->PSSetShaderResources(a_uiStage, 1, &pView);
	pRender->SetSamplerState(a_uiStage, m_uiSamplerId, TTRUE);
}

// True for the manager's invalid texture. It is one object for many users, so the setters ignore
// it; otherwise one user's wrap or filter would change it for all.
TBOOL TTexture::IsSharedStandIn() const
{
	const TTextureManager* pManager = TTextureManager::GetSingleton();
	return pManager != TNULL && pManager->GetInvalidTexture() == this;
}

void TTexture::SetWrap(TUINT32 a_eAddressU, TUINT32 a_eAddressV)
{
	if (IsSharedStandIn()) return;
	m_eAddressU = a_eAddressU;
	m_eAddressV = a_eAddressV;
	SelectSamplerId();
}

void TTexture::SetFilter(TUINT32 a_eFilter)
{
	if (IsSharedStandIn()) return;
	m_eFilter = a_eFilter;
	SelectSamplerId();
}

TBOOL TTexture::HasAlpha() const
{
	// Goes by the format stored in the record, which loading an override does not update.
	return m_pInfo->m_eFormat == DXGI_FORMAT_R8G8B8A8_UNORM || m_pInfo->m_eFormat == DXGI_FORMAT_BC3;
}

// Sampler by address modes (rows) and filter (columns); NONE is a combination without a
// sampler, which keeps the current one.
//
//   modes     point  linear  trilinear  linear, no mip blend
//   3, 3        0      1        1          5
//   1, 1        2      -        3          6
//   3, 1        9      -       10         11
void TTexture::SelectSamplerId()
{
	constexpr TUINT32 NONE = TUINT32(-1);
	static constexpr TUINT32 s_aTable[3][4] = {
		{SAMPLER_POINT_CLAMP, SAMPLER_ANISO_CLAMP, SAMPLER_ANISO_CLAMP, SAMPLER_LINEAR_NOMIPBLEND_CLAMP},
		{SAMPLER_POINT_WRAP, NONE, SAMPLER_ANISO_WRAP, SAMPLER_LINEAR_NOMIPBLEND_WRAP},
		{SAMPLER_POINT_WRAPU_CLAMPV, NONE, SAMPLER_ANISO_WRAPU_CLAMPV, SAMPLER_LINEAR_NOMIPBLEND_WRAPU_CLAMPV},
	};

	TINT iRow;
	if (m_eAddressU == ADDRESS_CLAMP && m_eAddressV == ADDRESS_CLAMP) iRow = 0;
	else if (m_eAddressU == ADDRESS_WRAP && m_eAddressV == ADDRESS_WRAP) iRow = 1;
	else if (m_eAddressU == ADDRESS_CLAMP && m_eAddressV == ADDRESS_WRAP) iRow = 2;
	else
	{
		TASSERT(TFALSE);
		m_eAddressU = ADDRESS_CLAMP;
		m_eAddressV = ADDRESS_CLAMP;
		m_eFilter = FILTER_TRILINEAR;
		m_uiSamplerId = SAMPLER_ANISO_WRAP;
		return;
	}

	TINT iColumn;
	switch (m_eFilter)
	{
		case FILTER_POINT: iColumn = 0; break;
		case FILTER_LINEAR: iColumn = 1; break;
		case FILTER_TRILINEAR: iColumn = 2; break;
		case FILTER_LINEAR_NOMIPBLEND: iColumn = 3; break;
		default: iColumn = -1; break;
	}
	// Clamp on both axes with point filtering reads row 0, column 0. Wrap on both with plain
	// linear hits NONE: the filter field keeps the new value while the sampler stays as it was.
	const TUINT32 uiSampler = iColumn >= 0 ? s_aTable[iRow][iColumn] : NONE;
	if (uiSampler == NONE)
	{
		TASSERT(TFALSE);
		return;
	}
	m_uiSamplerId = uiSampler;
}

void TTexture::CreateResource()
{
	T2ResourceManager* pManager = T2ResourceManager::GetSingleton();
	TASSERT(pManager != TNULL);
	if (pManager == TNULL) return;
	TASSERT(m_iResourceId == T2ResourcePtr::IDINVALID);
	// Registers once: a second call is reported and keeps the first id.
	if (m_iResourceId != T2ResourcePtr::IDINVALID) return;
	m_iResourceId = pManager->CreateResource(m_szName, this, &TTexture::OnResourceReload, this);
}

// Hands back the texture given as user data while the resource is loaded, and null once it is not;
// the container argument is ignored.
void* TTexture::OnResourceReload(void* a_pUserData, TVRB*, TBOOL a_bLoaded)
{
	return a_bLoaded ? a_pUserData : TNULL;
}

// Returns a pointer into the given string, just past the last slash of either kind, so it lives
// only as long as that string. Without a slash it is the whole name; after a trailing slash it is
// empty.
const TCHAR* TTexture::GetFileName(const TCHAR* a_szName)
{
	const TCHAR* pFileName = a_szName;
	for (const TCHAR* p = a_szName; *p != '\0'; p++)
		if (*p == '/' || *p == '\\') pFileName = p + 1;
	return pFileName;
}

// Takes an untyped record, which must be a TTexture, as the cast is not checked.
void TTexture::InitHandler(void* a_pRecord)
{
	static_cast<TTexture*>(a_pRecord)->Init();
}

void TTexture::DeinitHandler(void* a_pRecord)
{
	static_cast<TTexture*>(a_pRecord)->Deinit();
}

} // namespace Varen
