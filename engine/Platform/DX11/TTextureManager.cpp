/*
 * Threads a doubly linked list through the textures' own m_pNext and m_pPrev fields, shared by
 * container records and run-time textures. CreateRuntimeTexture allocates a texture with its
 * description and links it in. CreateOwnTexture builds on that for the two fixed textures but
 * unlinks them again, and the constructor puts back only the invalid one. Lookups and removals
 * walk from m_pHead, so their cost grows with the list. Only textures from CreateRuntimeTexture
 * may go to DestroyRuntimeTexture, which frees their block.
 */
#include "engine/Platform/DX11/TTextureManager.h"

#include <cstdlib>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TMissingAssets.h"
#include "platform/win32/Win32Memory.h"

using namespace D3D11;

namespace Varen {

namespace {

// A texture made at run time and its description, in one block below 4 GiB so that the
// record's 4-byte links can point to it.
struct RuntimeTexture
{
	// Must stay the first member: DestroyRuntimeTexture passes the texture's address to HeapFree
	// as the start of the block.
	TTexture m_oTexture;
	TTextureInfo m_oInfo;
};

constexpr TUINT32 BYTES_PER_PIXEL = 4;

} // namespace

TTextureManager::TTextureManager() : m_pHead(TNULL), m_pInvalidTexture(TNULL), m_pWhiteTexture(TNULL)
{
	TASSERT(TNULL == s_pSingleton);
	s_pSingleton = this;

	TUINT8 aWhite[WHITE_SIZE * WHITE_SIZE * BYTES_PER_PIXEL];
	memset(aWhite, 255, sizeof(aWhite));
	m_pWhiteTexture = CreateOwnTexture("white", WHITE_SIZE, aWhite);

	// A checker of 16-pixel squares, noise and opaque black.
	constexpr TUINT32 INVALID_BYTES = INVALID_SIZE * INVALID_SIZE * BYTES_PER_PIXEL;
	TUINT8* pInvalid = new TUINT8[INVALID_BYTES];
	for (TUINT32 o = 0; o < INVALID_BYTES; o += BYTES_PER_PIXEL)
	{
		// A row is 512 bytes, so bit 6 of o flips every 16 pixels and bit 13, shifted down by 7,
		// every 16 rows. Pixel (16, 0) has o = 64 and gets noise; pixel (16, 16) has o = 8256,
		// where the two bits cancel, and is black.
		const TBOOL bNoise = ((o ^ (o >> 7)) & 0x40) != 0;
		for (TUINT32 i = 0; i < BYTES_PER_PIXEL; i++)
			pInvalid[o + i] = bNoise ? TUINT8(rand() % 255) : (i == 3 ? 255 : 0);
	}
	m_pInvalidTexture = CreateOwnTexture("invalid", INVALID_SIZE, pInvalid);
	delete[] pInvalid;
	AddTexture(m_pInvalidTexture);

	// Installed last, so a record initialised through these handlers finds the list and the
	// invalid texture ready.
	TAssetInit::SetHandlers(TMAKEFOUR("ttex"), &TTexture::InitHandler, &TTexture::DeinitHandler);
}

TTextureManager::~TTextureManager()
{
	TAssetInit::SetHandlers(TMAKEFOUR("ttex"), TNULL, TNULL);
	TASSERT(TNULL != s_pSingleton);
	s_pSingleton = TNULL;
	DestroyOwnTexture(m_pWhiteTexture);
	DestroyOwnTexture(m_pInvalidTexture);
}

TTexture* TTextureManager::CreateOwnTexture(const TCHAR* a_szName, TUINT32 a_uiSize, const TUINT8* a_pPixels)
{
	TTextureInfo oInfo = {};
	oInfo.m_uiWidth = a_uiSize;
	oInfo.m_uiHeight = a_uiSize;
	oInfo.m_uiMipLevels = 1;
	oInfo.m_eFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
	TTexture* pTexture = CreateRuntimeTexture(oInfo);
	if (pTexture == TNULL) return TNULL;
	pTexture->m_pInfo->SetView(TRenderDX11::GetSingleton()->CreateTexture(a_uiSize, a_uiSize, DXGI_FORMAT_R8G8B8A8_UNORM,
	                                                                      a_pPixels, 0, D3D11_USAGE_DEFAULT, 0, 1));
	pTexture->m_szName = a_szName;
	// CreateRuntimeTexture has already linked the texture; unlinking it keeps "white" out of name
	// lookups.
	RemoveTexture(pTexture);
	return pTexture;
}

void TTextureManager::DestroyOwnTexture(TTexture* a_pTexture)
{
	if (a_pTexture == TNULL) return;
	// The view goes first: DestroyRuntimeTexture only drops the slot that holds its pointer, after
	// which the view could not be reached for release.
	a_pTexture->m_pInfo->ReleaseView();
	DestroyRuntimeTexture(a_pTexture);
}

TTexture* TTextureManager::CreateRuntimeTexture(const TTextureInfo& a_rInfo)
{
	RuntimeTexture* pBlock = static_cast<RuntimeTexture*>(Win32::HeapAlloc(Win32::GetProcessHeap(), sizeof(RuntimeTexture)));
	TASSERT(pBlock != TNULL);
	if (pBlock == TNULL) return TNULL;
	memset(pBlock, 0, sizeof(RuntimeTexture));
	// The copy includes m_pViewSlot, so the description passed in should have a null slot, as
	// CreateOwnTexture's zeroed one does; otherwise two textures would share one slot.
	pBlock->m_oInfo = a_rInfo;

	TTexture* pTexture = &pBlock->m_oTexture;
	pTexture->m_szName = "runtime";
	pTexture->m_pInfo = &pBlock->m_oInfo;
	pTexture->m_eAddressU = TTexture::ADDRESS_WRAP;
	pTexture->m_eAddressV = TTexture::ADDRESS_WRAP;
	pTexture->m_eFilter = TTexture::FILTER_TRILINEAR;
	pTexture->m_uiSamplerId = TTexture::SAMPLER_ANISO_WRAP;
	AddTexture(pTexture);
	return pTexture;
}

void TTextureManager::DestroyRuntimeTexture(TTexture* a_pTexture)
{
	// An embedded image marks a container record, which lies inside its section and is not a heap
	// block of its own.
	TASSERT(TNULL == a_pTexture->m_TexData);
	RemoveTexture(a_pTexture);
	if (a_pTexture->m_iResourceId != T2ResourcePtr::IDINVALID && T2ResourceManager::GetSingleton() != TNULL)
		T2ResourceManager::GetSingleton()->DestroyResource(a_pTexture->m_iResourceId);
	a_pTexture->m_iResourceId = T2ResourcePtr::IDINVALID;
	// The view's block goes with the texture; the view itself is the caller's.
	a_pTexture->m_pInfo->SetView(TNULL);
	Win32::HeapFree(Win32::GetProcessHeap(), a_pTexture);
}

TTexture* TTextureManager::FindTexture(const TCHAR* a_szName, const TCHAR* a_szRequester) const
{
	TASSERT(T2String8::IsLowerCase( a_szName ));
	// New textures go in front, so of two with the same name the later one is found until it is
	// removed, and then the earlier one again.
	for (TTexture* pTexture = m_pHead; pTexture != TNULL; pTexture = pTexture->m_pNext)
		if (strcmp(pTexture->m_szName, a_szName) == 0) return pTexture;
	TMissingAssets::Report(TMissingAssets::KIND_TEXTURE, a_szName, a_szRequester, "the invalid texture stands in");
	return m_pInvalidTexture;
}

void TTextureManager::AddTexture(TTexture* a_pTexture)
{
	// Both links are overwritten unread, so a container record may arrive with any values in them.
	// Adding the current head again would make it its own successor, and a walk for an absent
	// texture would never end.
	a_pTexture->m_pPrev = TNULL;
	a_pTexture->m_pNext = m_pHead;
	if (m_pHead != TNULL) m_pHead->m_pPrev = a_pTexture;
	m_pHead = a_pTexture;
}

TBOOL TTextureManager::Contains(const TTexture* a_pTexture) const
{
	for (const TTexture* pTexture = m_pHead; pTexture != TNULL; pTexture = pTexture->m_pNext)
		if (pTexture == a_pTexture) return TTRUE;
	return TFALSE;
}

void TTextureManager::RemoveTexture(TTexture* a_pTexture)
{
	// Links of a texture outside the list are not followed: they may hold anything.
	if (!Contains(a_pTexture)) return;
	TTexture* pNext = a_pTexture->m_pNext;
	TTexture* pPrev = a_pTexture->m_pPrev;
	if (pPrev != TNULL) pPrev->m_pNext = pNext;
	else m_pHead = pNext;
	if (pNext != TNULL) pNext->m_pPrev = pPrev;
	a_pTexture->m_pNext = TNULL;
	a_pTexture->m_pPrev = TNULL;
	// Material records found it by name; they must not keep it past its life.
	if (TMaterialManager* pMaterials = TMaterialManager::GetSingleton()) pMaterials->ForgetTexture(a_pTexture);
}

} // namespace Varen
