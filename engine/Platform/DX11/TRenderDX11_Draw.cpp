/*
 * Compiles and creates Direct3D 11 shaders, builds and updates textures and buffers, and issues
 * the renderer's draw calls. Shader constants are first gathered in CPU staging memory and reach
 * the GPU only when PrepareDraw flushes them, so they must be set before the draw that uses them.
 * Immediate draws copy caller data into one shared vertex buffer and one shared index buffer, each
 * filled front to back through a member offset. The write step reports where the data landed, the
 * draw binds that position, and only then does the offset move past it. A write that fails makes
 * its caller return without drawing or binding.
 */
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFile.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32Debug.h"

using namespace D3D11;

namespace Varen {

namespace {

constexpr UINT D3DCOMPILE_BACKWARDS_COMPATIBILITY = 0x1000;

// Halves the longer side until it reaches 1, so the last level is 1x1 even for non-square
// textures. For 256x64 the size goes 256, 128, and so on to 1, giving 9 levels. A size of 0 or 1
// gives 1.
TUINT32 GetMipCount(TUINT32 a_uiWidth, TUINT32 a_uiHeight)
{
	TUINT32 uiSize = (a_uiWidth > a_uiHeight) ? a_uiWidth : a_uiHeight;
	TUINT32 uiCount = 1;
	while (uiSize > 1)
	{
		uiSize >>= 1;
		uiCount++;
	}
	return uiCount;
}

// Bytes per index. Any format other than the two 32-bit ones counts as 16-bit, with no check that
// it is an index format at all.
TUINT32 GetIndexSize(DXGI_FORMAT a_eFormat)
{
	return (a_eFormat == DXGI_FORMAT_R32_UINT || a_eFormat == DXGI_FORMAT_R32_SINT) ? 4 : 2;
}

// Size of the immediate data, or 0 when it does not fit 32 bits.
TUINT32 GetDataSize(TUINT32 a_uiElementSize, TUINT32 a_uiCount)
{
	// The product is formed in 64 bits and saturates at 0xFFFFFFFF when it is too large. In 32
	// bits, 65536 elements of 65536 bytes would wrap to 0 and pass the size checks of the
	// immediate writers.
	const TUINT64 uiSize = TUINT64(a_uiElementSize) * a_uiCount;
	return (uiSize > 0xFFFFFFFFull) ? 0xFFFFFFFFu : TUINT32(uiSize);
}

// Reads a whole file into engine memory (null for an empty file); false, reported, when it
// does not open. a_ruiSize is the count actually read.
TBOOL ReadWholeFile(const TCHAR* a_szPath, void*& a_rpData, TUINT32& a_ruiSize)
{
	a_rpData = TNULL;
	a_ruiSize = 0;
	TFile* pFile = TFile::Create(a_szPath, TFile::MODE_READ);
	if (pFile == TNULL)
	{
		TASSERT(!"Couldnt load file");
		return TFALSE;
	}
	const TINT iSize = pFile->GetSize();
	// An empty file skips the allocation, so the function still returns true but with a null
	// pointer and size 0. Callers must therefore test the pointer before freeing it.
	if (iSize > 0) a_rpData = TMemory::Alloc(TUINT32(iSize));
	if (a_rpData != TNULL)
	{
		const TINT iRead = pFile->Read(a_rpData, iSize);
		// A negative read result becomes 0, so an error code never turns into a huge unsigned
		// length.
		a_ruiSize = (iRead > 0) ? TUINT32(iRead) : 0;
	}
	pFile->Destroy();
	return TTRUE;
}

} // namespace

// Returns a blob that the caller must release, or null after the compiler messages have been sent
// to the debugger and the log. Messages from a successful compile are released unread.
ID3DBlob* TRenderDX11::CompileShader(const TCHAR* a_szSource, const TCHAR* a_szEntryPoint, const TCHAR* a_szProfile,
                                     const D3D_SHADER_MACRO* a_pDefines)
{
	// The comparison is exact: only these two profile strings turn on the compatibility flag, and
	// other profiles compile with no flags.
	const TBOOL bLevel9 = strcmp(a_szProfile, "ps_4_0_level_9_3") == 0 || strcmp(a_szProfile, "vs_4_0_level_9_3") == 0;
	ID3DBlob* pCode = TNULL;
	ID3DBlob* pErrors = TNULL;
	HRESULT hr = D3DCompile(a_szSource, strlen(a_szSource), TNULL, a_pDefines, TNULL, a_szEntryPoint, a_szProfile,
	                        bLevel9 ? D3DCOMPILE_BACKWARDS_COMPATIBILITY : 0, 0, &pCode, &pErrors);
	if (SUCCEEDED(hr)) 
	{
		if (pErrors != TNULL) pErrors->Release();
		return pCode;
	}
	// The text lives inside the error blob, so that blob may be released only after both outputs
	// below. The compiler can fail without producing a blob, hence the empty fallback.
	const TCHAR* szMessages = (pErrors != TNULL) ? static_cast<const TCHAR*>(pErrors->GetBufferPointer()) : "";
	Win32::OutputDebugStringA("Shader compilation failed ");
	Win32::OutputDebugStringA(szMessages);
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Shader Compilation failed:%s", szMessages);
	if (pErrors != TNULL) pErrors->Release();
	if (pCode != TNULL) pCode->Release();
	TASSERT(0);
	return TNULL;
}

// Failure is asserted and also returned, so callers still have to check the result. Direct3D
// accepts a null a_ppShader and then only validates the bytecode, which is why the file loaders
// test that pointer before writing through it.
HRESULT TRenderDX11::CreateVertexShader(const void* a_pByteCode, SIZE_T a_uiLength, ID3D11VertexShader** a_ppShader)
{
	HRESULT hr = m_pDevice->CreateVertexShader(a_pByteCode, a_uiLength, TNULL, a_ppShader);
	TASSERT_SITE(SUCCEEDED(hr), "!\"Couldnt Create Vertex Shader\"", "TASSERT");
	return hr;
}

HRESULT TRenderDX11::CreatePixelShader(const void* a_pByteCode, SIZE_T a_uiLength, ID3D11PixelShader** a_ppShader)
{
	HRESULT hr = m_pDevice->CreatePixelShader(a_pByteCode, a_uiLength, TNULL, a_ppShader);
	TASSERT_SITE(SUCCEEDED(hr), "!\"Couldnt Create Pixel Shader\"", "TASSERT");
	return hr;
}

// Expects a file of already compiled bytecode, since nothing is compiled on this path. If the file
// does not open, the output is set to null, so the caller is not left with a stale pointer.
HRESULT TRenderDX11::CreateVertexShaderFromFile(const TCHAR* a_szPath, ID3D11VertexShader** a_ppShader)
{
	void* pData;
	TUINT32 uiSize;
	if (!ReadWholeFile(a_szPath, pData, uiSize))
	{
		if (a_ppShader != TNULL) *a_ppShader = TNULL;
		return E_FAIL;
	}
	HRESULT hr = CreateVertexShader(pData, uiSize, a_ppShader);
	// The device does not need the bytecode after creation, so the file buffer can go whether or
	// not the call succeeded.
	if (pData != TNULL) TMemory::Free(pData);
	return hr;
}

HRESULT TRenderDX11::CreatePixelShaderFromFile(const TCHAR* a_szPath, ID3D11PixelShader** a_ppShader)
{
	void* pData;
	TUINT32 uiSize;
	if (!ReadWholeFile(a_szPath, pData, uiSize))
	{
		if (a_ppShader != TNULL) *a_ppShader = TNULL;
		return E_FAIL;
	}
	HRESULT hr = CreatePixelShader(pData, uiSize, a_ppShader);
	if (pData != TNULL) TMemory::Free(pData);
	return hr;
}

// The entry point must be named "main". The compiled blob is only an intermediate and is released
// on success and failure alike; the caller owns the returned shader.
ID3D11PixelShader* TRenderDX11::CreatePixelShaderFromSource(const TCHAR* a_szSource, const TCHAR* a_szProfile,
                                                            const D3D_SHADER_MACRO* a_pDefines)
{
	ID3DBlob* pCode = CompileShader(a_szSource, "main", a_szProfile, a_pDefines);
	if (pCode == TNULL) return TNULL;
	ID3D11PixelShader* pShader = TNULL;
	if (FAILED(CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pShader))) pShader = TNULL;
	pCode->Release();
	return pShader;
}

// Produces a shader and a matching input layout from one compile, again with "main" as the entry
// point. The layout output is cleared first, so it is null if compilation fails. Both results
// belong to the caller.
ID3D11VertexShader* TRenderDX11::CreateVertexShaderFromSource(const TCHAR* a_szSource, const TCHAR* a_szProfile,
                                                              const D3D11_INPUT_ELEMENT_DESC* a_pElements,
                                                              TUINT32 a_uiNumElements, ID3D11InputLayout** a_ppLayout)
{
	*a_ppLayout = TNULL;
	ID3DBlob* pCode = CompileShader(a_szSource, "main", a_szProfile, TNULL);
	if (pCode == TNULL) return TNULL;
	ID3D11VertexShader* pShader = TNULL;
	if (FAILED(CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pShader))) pShader = TNULL;
	// Direct3D checks the elements against the input signature stored in the vertex shader
	// bytecode, so the blob must stay alive until this call is done. The call is made even when
	// shader creation failed, so the two results have to be checked separately.
	m_pDevice->CreateInputLayout(a_pElements, a_uiNumElements, pCode->GetBufferPointer(), pCode->GetBufferSize(),
	                             a_ppLayout);
	pCode->Release();
	return pShader;
}

void TRenderDX11::CreateEffect(const TCHAR*, void**) { TASSERT(TFALSE); }

void TRenderDX11::CreateEffect(const TCHAR*, const TCHAR*, void**) { TASSERT(TFALSE); }

// Creates a 2D texture and returns only its shader resource view, or null on failure. Mip levels
// come either from a_pData, which then holds the whole chain, or from the GPU, starting from level
// 0. If both flags are set, the supplied chain wins.
ID3D11ShaderResourceView* TRenderDX11::CreateTexture(TUINT32 a_uiWidth, TUINT32 a_uiHeight, DXGI_FORMAT a_eFormat,
                                                     const void* a_pData, TUINT32 a_uiFlags, D3D11_USAGE a_eUsage,
                                                     TUINT32 a_uiCPUAccess, TUINT32 a_uiSampleCount)
{
	const TBOOL bMipChain = (a_uiFlags & TEXTURE_FLAG_MIPCHAIN) != 0;
	const TBOOL bGenerateMips = !bMipChain && (a_uiFlags & TEXTURE_FLAG_GENERATEMIPS) != 0;
	const TUINT32 uiNumMipmaps = (bMipChain || bGenerateMips) ? GetMipCount(a_uiWidth, a_uiHeight) : 1;

	D3D11_TEXTURE2D_DESC oDesc = {};
	oDesc.Width = a_uiWidth;
	oDesc.Height = a_uiHeight;
	// Zero asks Direct3D to allocate the full chain. The view further down still needs the real
	// number, which is why uiNumMipmaps is kept separately.
	oDesc.MipLevels = bGenerateMips ? 0 : uiNumMipmaps;
	oDesc.ArraySize = 1;
	oDesc.Format = a_eFormat;
	oDesc.SampleDesc.Count = a_uiSampleCount;
	oDesc.SampleDesc.Quality = 0;
	oDesc.Usage = a_eUsage;
	oDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
	// GenerateMips renders into the lower levels, so Direct3D demands the render target binding
	// along with the misc flag, even if the caller never draws to the texture.
	if (bGenerateMips || (a_uiFlags & TEXTURE_FLAG_RENDERTARGET)) oDesc.BindFlags |= D3D11_BIND_RENDER_TARGET;
	oDesc.CPUAccessFlags = a_uiCPUAccess;
	oDesc.MiscFlags = bGenerateMips ? UINT(D3D11_RESOURCE_MISC_GENERATE_MIPS) : 0u;

	ID3D11Texture2D* pTexture = TNULL;
	// Initial data would need an entry for each level, but with generated mips only level 0 is
	// available. The texture is therefore created empty and level 0 is uploaded afterwards, which
	// Direct3D does not allow for dynamic or immutable usage.
	if (a_pData == TNULL || bGenerateMips)
	{
		m_pDevice->CreateTexture2D(&oDesc, TNULL, &pTexture);
		if (pTexture != TNULL && a_pData != TNULL)
			m_pDeviceContext->UpdateSubresource(pTexture, 0, TNULL, a_pData, GetRowPitch(a_eFormat, a_uiWidth),
			                                    GetSlicePitch(a_eFormat, a_uiWidth, a_uiHeight));
	}
	else
	{
		// Bounds the index into the fixed aInitData array below; the test after the assert keeps
		// the limit in force where asserts are compiled out.
		TASSERT(uiNumMipmaps <= MAXIMUM_NUMBER_OF_MIPMAPS);
		if (uiNumMipmaps > MAXIMUM_NUMBER_OF_MIPMAPS) return TNULL;
		D3D11_SUBRESOURCE_DATA aInitData[MAXIMUM_NUMBER_OF_MIPMAPS];
		const TUINT8* pLevelData = static_cast<const TUINT8*>(a_pData);
		TUINT32 uiWidth = a_uiWidth;
		TUINT32 uiHeight = a_uiHeight;
		// Levels lie tightly packed in a_pData, largest first. An 8x4 BC1 texture has levels of
		// 16, 8, 8 and 8 bytes, starting at offsets 0, 16, 24 and 32. Each side stops at 1, so a
		// non-square chain keeps shrinking along the longer side only.
		for (TUINT32 i = 0; i < uiNumMipmaps; i++)
		{
			aInitData[i].pSysMem = pLevelData;
			aInitData[i].SysMemPitch = GetRowPitch(a_eFormat, uiWidth);
			aInitData[i].SysMemSlicePitch = GetSlicePitch(a_eFormat, uiWidth, uiHeight);
			pLevelData += aInitData[i].SysMemSlicePitch;
			uiWidth = (uiWidth > 1) ? uiWidth / 2 : 1;
			uiHeight = (uiHeight > 1) ? uiHeight / 2 : 1;
		}
		m_pDevice->CreateTexture2D(&oDesc, aInitData, &pTexture);
	}
	if (pTexture == TNULL) return TNULL;

	D3D11_SHADER_RESOURCE_VIEW_DESC oViewDesc = {};
	oViewDesc.Format = a_eFormat;
	// The view dimension must match the sample count of the texture. Multisampled textures have no
	// mip range to describe.
	if (a_uiSampleCount >= 2)
	{
		oViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
	}
	else
	{
		oViewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		oViewDesc.Texture2D.MostDetailedMip = 0;
		oViewDesc.Texture2D.MipLevels = uiNumMipmaps;
	}
	ID3D11ShaderResourceView* pView = TNULL;
	m_pDevice->CreateShaderResourceView(pTexture, &oViewDesc, &pView);
	// Must come after the upload of level 0, since the lower levels are computed from it.
	if (pView != TNULL && bGenerateMips) m_pDeviceContext->GenerateMips(pView);
	// The view holds its own reference to the texture, so releasing this one leaves the view as
	// the owner. If view creation failed, this frees the texture.
	pTexture->Release();
	return pView;
}

// GetResource adds a reference, so the caller must release the returned texture. The cast does not
// check the type, so the view has to be one on a 2D texture.
ID3D11Texture2D* TRenderDX11::GetViewTexture(ID3D11ShaderResourceView* a_pView)
{
	if (a_pView == TNULL) return TNULL;
	ID3D11Resource* pResource = TNULL;
	a_pView->GetResource(&pResource);
	return static_cast<ID3D11Texture2D*>(pResource);
}

// Takes format and sample count from the texture behind the view, which must have been created
// with the render target binding. The target covers mip level 0 only.
ID3D11RenderTargetView* TRenderDX11::CreateRenderTargetView(ID3D11ShaderResourceView* a_pView)
{
	ID3D11Texture2D* pTexture = GetViewTexture(a_pView);
	D3D11_TEXTURE2D_DESC oTextureDesc;
	pTexture->GetDesc(&oTextureDesc);

	D3D11_RENDER_TARGET_VIEW_DESC oDesc = {};
	oDesc.Format = oTextureDesc.Format;
	oDesc.ViewDimension =
	    (oTextureDesc.SampleDesc.Count >= 2) ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
	oDesc.Texture2D.MipSlice = 0;
	ID3D11RenderTargetView* pTarget = TNULL;
	m_pDevice->CreateRenderTargetView(pTexture, &oDesc, &pTarget);
	pTexture->Release();
	return pTarget;
}

// Replaces mip level 0 with tightly packed rows of a_uiRowSize bytes. Discard mapping requires a
// dynamic texture with CPU write access and drops the old contents, so a_pData has to cover the
// whole image.
void TRenderDX11::UpdateTexture(ID3D11ShaderResourceView* a_pView, TUINT32 a_uiTotalSize, const void* a_pData,
                                TUINT32 a_uiRowSize)
{
	TASSERT(a_uiRowSize != 0 && a_uiTotalSize % a_uiRowSize == 0);
	if (a_uiRowSize == 0) return;
	ID3D11Resource* pResource = TNULL;
	a_pView->GetResource(&pResource);
	D3D11_MAPPED_SUBRESOURCE oMapped;
	if (SUCCEEDED(m_pDeviceContext->Map(pResource, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped)))
	{
		TUINT8* pDest = static_cast<TUINT8*>(oMapped.pData);
		const TUINT8* pSource = static_cast<const TUINT8*>(a_pData);
		// Only whole rows are copied: 1024 bytes with a row size of 256 make 4 rows. For
		// block-compressed formats a row is a row of blocks.
		for (TUINT32 uiDone = 0; uiDone + a_uiRowSize <= a_uiTotalSize; uiDone += a_uiRowSize)
		{
			memcpy(pDest, pSource, a_uiRowSize);
			// The driver may pad rows, so the destination advances by the mapped pitch and the
			// source by its own row size. One single memcpy would skew the image whenever the two
			// differ.
			pDest += oMapped.RowPitch;
			pSource += a_uiRowSize;
		}
		m_pDeviceContext->Unmap(pResource, 0);
	}
	pResource->Release();
}

// Bytes in one tightly packed row. Compressed formats store 4x4 blocks, so the width is rounded up
// to whole blocks: a BC1 row 5 texels wide takes 2 blocks of 8 bytes, 16 in total. A format not
// listed asserts and gives 0, so new formats must be added here before textures use them.
TUINT32 TRenderDX11::GetRowPitch(DXGI_FORMAT a_eFormat, TUINT32 a_uiWidth)
{
	switch (a_eFormat)
	{
		case DXGI_FORMAT_UNKNOWN: return 0;
		case DXGI_FORMAT_R32G32B32A32_FLOAT: return a_uiWidth * 16;
		case DXGI_FORMAT_R16G16B16A16_FLOAT: return a_uiWidth * 8;
		case DXGI_FORMAT_R8G8B8A8_UNORM:
		case DXGI_FORMAT_R8G8B8A8_UINT:
		case DXGI_FORMAT_D32_FLOAT:
		case DXGI_FORMAT_B8G8R8A8_UNORM:
		case DXGI_FORMAT_B8G8R8X8_UNORM: return a_uiWidth * 4;
		case DXGI_FORMAT_A8_UNORM: return a_uiWidth;
		case DXGI_FORMAT_BC1_UNORM:
		case DXGI_FORMAT_BC4_UNORM: return ((a_uiWidth + 3) / 4) * 8;
		case DXGI_FORMAT_BC2_UNORM:
		case DXGI_FORMAT_BC3_UNORM:
		case DXGI_FORMAT_BC5_UNORM: return ((a_uiWidth + 3) / 4) * 16;
		default: TASSERT(TFALSE); return 0;
	}
}

// For compressed formats the row pitch covers four texel rows, so it is multiplied by block rows
// rather than by height. A 10x10 BC3 image has 3 blocks of 16 bytes per row and 3 block rows, 144
// bytes.
TUINT32 TRenderDX11::GetSlicePitch(DXGI_FORMAT a_eFormat, TUINT32 a_uiWidth, TUINT32 a_uiHeight)
{
	switch (a_eFormat)
	{
		case DXGI_FORMAT_BC1_UNORM:
		case DXGI_FORMAT_BC4_UNORM:
		case DXGI_FORMAT_BC2_UNORM:
		case DXGI_FORMAT_BC3_UNORM:
		case DXGI_FORMAT_BC5_UNORM: return GetRowPitch(a_eFormat, a_uiWidth) * ((a_uiHeight + 3) / 4);
		default: return GetRowPitch(a_eFormat, a_uiWidth) * a_uiHeight;
	}
}

// Any kind other than vertex or index makes a constant buffer, whose size Direct3D requires to be
// a multiple of 16. Null data leaves the contents undefined. The result is null if creation fails.
ID3D11Buffer* TRenderDX11::CreateBuffer(TUINT32 a_uiKind, TUINT32 a_uiSize, const void* a_pData, D3D11_USAGE a_eUsage,
                                        TUINT32 a_uiCPUAccess)
{
	D3D11_BUFFER_DESC oDesc = {};
	oDesc.ByteWidth = a_uiSize;
	oDesc.Usage = a_eUsage;
	oDesc.BindFlags = (a_uiKind == BUFFER_VERTEX)  ? D3D11_BIND_VERTEX_BUFFER
	                  : (a_uiKind == BUFFER_INDEX) ? D3D11_BIND_INDEX_BUFFER
	                                               : D3D11_BIND_CONSTANT_BUFFER;
	oDesc.CPUAccessFlags = a_uiCPUAccess;
	D3D11_SUBRESOURCE_DATA oData = {};
	oData.pSysMem = a_pData;
	ID3D11Buffer* pBuffer = TNULL;
	m_pDevice->CreateBuffer(&oDesc, (a_pData != TNULL) ? &oData : TNULL, &pBuffer);
	return pBuffer;
}

// Writes through a mapping, so the buffer needs CPU write access. With a discard map the bytes
// outside the written range become undefined, so a partial update is only meaningful with a map
// type that keeps the contents.
void TRenderDX11::UpdateBuffer(ID3D11Buffer* a_pBuffer, TUINT32 a_uiSize, const void* a_pData, TUINT32 a_uiOffset,
                               D3D11_MAP a_eMapType)
{
	TASSERT(a_pBuffer != TNULL);
	if (a_pBuffer == TNULL) return;
	D3D11_BUFFER_DESC oDesc;
	a_pBuffer->GetDesc(&oDesc);
	// The sum is taken in 64 bits so that a large offset cannot wrap around and pass the check.
	TASSERT(TUINT64(a_uiOffset) + a_uiSize <= oDesc.ByteWidth);
	if (TUINT64(a_uiOffset) + a_uiSize > oDesc.ByteWidth) return;
	D3D11_MAPPED_SUBRESOURCE oMapped;
	HRESULT hr = m_pDeviceContext->Map(a_pBuffer, 0, a_eMapType, 0, &oMapped);
	TASSERT(SUCCEEDED( hr ));
	if (FAILED(hr)) return;
	memcpy(static_cast<TUINT8*>(oMapped.pData) + a_uiOffset, a_pData, a_uiSize);
	m_pDeviceContext->Unmap(a_pBuffer, 0);
}

void TRenderDX11::UpdateBufferRegion(ID3D11Buffer* a_pBuffer, TUINT32 a_uiSize, const void* a_pData,
                                     TUINT32 a_uiOffset)
{
	// For buffers the box is measured in bytes along x with an exclusive right edge: offset 64 and
	// size 32 give 64 to 96. The other two axes must span 0 to 1, because an empty box makes the
	// update do nothing.
	D3D11_BOX oBox = {a_uiOffset, 0, 0, a_uiOffset + a_uiSize, 1, 1};
	m_pDeviceContext->UpdateSubresource(a_pBuffer, 0, &oBox, a_pData, 0, 0);
}

// Index and count are in 16-byte registers: index 4 with count 2 fills bytes 64 to 95. Only the
// staging copy changes here; the dirty flag makes the next FlushConstantBuffers upload it. A range
// that is negative or too long is dropped whole.
void TRenderDX11::SetVertexShaderConstants(TINT a_iIndex, const void* a_pData, TINT a_iCount)
{
	const TBOOL bFits = a_iIndex >= 0 && a_iCount >= 0 &&
	                    TINT64(a_iIndex) * 16 + TINT64(a_iCount) * 16 <= VERTEX_CONSTANT_BUFFER_SIZE;
	TASSERT_SITE(bFits,
	             "TUINT32( a_iIndex * 16 + a_iCount * 16 ) <= VERTEX_CONSTANT_BUFFER_SIZE && \"Buffer size exceeded\"",
	             "TASSERT");
	if (!bFits) return;
	memcpy(m_pVertexConstants + a_iIndex * 16, a_pData, TUINT32(a_iCount) * 16);
	m_bVertexConstantsDirty = TTRUE;
}

void TRenderDX11::SetPixelShaderConstants(TINT a_iIndex, const void* a_pData, TINT a_iCount)
{
	const TBOOL bFits = a_iIndex >= 0 && a_iCount >= 0 &&
	                    TINT64(a_iIndex) * 16 + TINT64(a_iCount) * 16 <= PIXEL_CONSTANT_BUFFER_SIZE;
	TASSERT_SITE(bFits,
	             "TUINT32( a_iIndex * 16 + a_iCount * 16 ) <= PIXEL_CONSTANT_BUFFER_SIZE && \"Buffer size exceeded\"",
	             "TASSERT");
	if (!bFits) return;
	memcpy(m_pPixelConstants + a_iIndex * 16, a_pData, TUINT32(a_iCount) * 16);
	m_bPixelConstantsDirty = TTRUE;
}

ID3D11Buffer* TRenderDX11::GetVertexConstantBuffer(TUINT32 a_uiIndex) const
{
	return (a_uiIndex < NUM_CONSTANT_BUFFERS) ? m_apVertexConstantBuffers[a_uiIndex] : TNULL;
}

ID3D11Buffer* TRenderDX11::GetPixelConstantBuffer(TUINT32 a_uiIndex) const
{
	return (a_uiIndex < NUM_CONSTANT_BUFFERS) ? m_apPixelConstantBuffers[a_uiIndex] : TNULL;
}

// Moves on to the next buffer of the ring before writing, so the one bound for the previous draw
// is left alone. With clean data the index stays put and the last buffer is reused. The whole
// staging block is uploaded each time, because the discard map keeps nothing of the old contents.
void TRenderDX11::FlushConstantBuffer(TBOOL& a_rDirty, TUINT32& a_rIndex, ID3D11Buffer** a_ppBuffers,
                                      const TUINT8* a_pStaging, TUINT32 a_uiSize)
{
	if (!a_rDirty) return;
	a_rIndex = (a_rIndex + 1) % NUM_CONSTANT_BUFFERS;
	UpdateBuffer(a_ppBuffers[a_rIndex], a_uiSize, a_pStaging, 0, D3D11_MAP_WRITE_DISCARD);
	a_rDirty = TFALSE;
}

void TRenderDX11::FlushConstantBuffers()
{
	FlushConstantBuffer(m_bVertexConstantsDirty, m_uiVertexConstantBufferIndex, m_apVertexConstantBuffers,
	                    m_pVertexConstants, VERTEX_CONSTANT_BUFFER_SIZE);
	FlushConstantBuffer(m_bPixelConstantsDirty, m_uiPixelConstantBufferIndex, m_apPixelConstantBuffers,
	                    m_pPixelConstants, PIXEL_CONSTANT_BUFFER_SIZE);
	// Binding happens even when nothing was dirty, so slot 0 of both stages holds the current
	// buffers at each draw.
	m_pDeviceContext->VSSetConstantBuffers(0, 1, &m_apVertexConstantBuffers[m_uiVertexConstantBufferIndex]);
	m_pDeviceContext->PSSetConstantBuffers(0, 1, &m_apPixelConstantBuffers[m_uiPixelConstantBufferIndex]);
}

// Copies the data in and reports its start in a_rWrittenAt, but does not advance the offset; the
// caller does that once it has used the data.
TBOOL TRenderDX11::WriteImmediate(ID3D11Buffer* a_pBuffer, TUINT32 a_uiBufferSize, TUINT32& a_rCurrentOffset,
                                  const void* a_pData, TUINT32 a_uiSize, TUINT32& a_rWrittenAt)
{
	// Data that does not fit in the remainder starts over at the front. With a 1000-byte buffer
	// and offset 900, 100 bytes still fit exactly, while 200 bytes go to offset 0 and take the
	// discard path below.
	if (TUINT64(a_rCurrentOffset) + a_uiSize > a_uiBufferSize) a_rCurrentOffset = 0;
	// Larger than the whole buffer: nothing is written and the draw is skipped.
	if (a_uiSize > a_uiBufferSize || a_pBuffer == TNULL) return TFALSE;
	// Appending leaves the data of the draws already made from the buffer in place; only a
	// restart from the beginning discards it, so the driver renews the buffer once per pass.
	const D3D11_MAP eMap = a_rCurrentOffset == 0 ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE;
	D3D11_MAPPED_SUBRESOURCE oMapped;
	HRESULT hr = m_pDeviceContext->Map(a_pBuffer, 0, eMap, 0, &oMapped);
	TASSERT(SUCCEEDED( hr ));
	if (FAILED(hr)) return TFALSE;
	memcpy(static_cast<TUINT8*>(oMapped.pData) + a_rCurrentOffset, a_pData, a_uiSize);
	m_pDeviceContext->Unmap(a_pBuffer, 0);
	a_rWrittenAt = a_rCurrentOffset;
	return TTRUE;
}

TBOOL TRenderDX11::WriteImmediateVertices(const void* a_pData, TUINT32 a_uiStride, TUINT32 a_uiCount,
                                          TUINT32& a_rWrittenAt)
{
	// A reference to the member, so the restart at 0 inside WriteImmediate is carried over to
	// later writes.
	TUINT32& a_rCurrentOffset = m_uiImmediateVertexOffset;
	const TUINT32 uiVertexBufferSize = GetDataSize(a_uiStride, a_uiCount);
	// Compares the data with the whole buffer and leaves the current offset out, since
	// WriteImmediate can start over at the front. The assert only reports; the rejection itself
	// happens in WriteImmediate.
	const TBOOL bFits = uiVertexBufferSize <= TRenderDX11::IMMEDIATE_VERTEX_BUFFER_SIZE;
	TASSERT_SITE(bFits, "( a_rCurrentOffset + uiVertexBufferSize ) <= TRenderDX11::IMMEDIATE_VERTEX_BUFFER_SIZE",
	             "TASSERT");
	return WriteImmediate(m_pImmediateVertexBuffer, IMMEDIATE_VERTEX_BUFFER_SIZE, a_rCurrentOffset, a_pData,
	                      uiVertexBufferSize, a_rWrittenAt);
}

TBOOL TRenderDX11::WriteImmediateIndices(const void* a_pData, DXGI_FORMAT a_eFormat, TUINT32 a_uiCount,
                                         TUINT32& a_rWrittenAt)
{
	TUINT32& a_rCurrentOffset = m_uiImmediateIndexOffset;
	const TUINT32 uiIndexBufferSize = GetDataSize(GetIndexSize(a_eFormat), a_uiCount);
	const TBOOL bFits = uiIndexBufferSize <= TRenderDX11::IMMEDIATE_INDEX_BUFFER_SIZE;
	TASSERT_SITE(bFits, "( a_rCurrentOffset + uiIndexBufferSize ) <= TRenderDX11::IMMEDIATE_INDEX_BUFFER_SIZE",
	             "TASSERT");
	return WriteImmediate(m_pImmediateIndexBuffer, IMMEDIATE_INDEX_BUFFER_SIZE, a_rCurrentOffset, a_pData,
	                      uiIndexBufferSize, a_rWrittenAt);
}

// Last step before each draw call. Constants changed after this point wait for the next draw.
void TRenderDX11::PrepareDraw(D3D11_PRIMITIVE_TOPOLOGY a_eTopology)
{
	FlushConstantBuffers();
	m_pDeviceContext->IASetPrimitiveTopology(a_eTopology);
}

void TRenderDX11::DrawNonIndexed(NonIndexedDraw a_oDraw)
{
	ApplyStates();
	m_pDeviceContext->IASetVertexBuffers(0, 1, &a_oDraw.m_pVertexBuffer, &a_oDraw.m_uiStride, &a_oDraw.m_uiOffset);
	PrepareDraw(a_oDraw.m_eTopology);
	m_pDeviceContext->Draw(a_oDraw.m_uiVertexCount, a_oDraw.m_uiFirstVertex);
}

void TRenderDX11::DrawIndexed(IndexedDraw a_oDraw)
{
	ApplyStates();
	m_pDeviceContext->IASetVertexBuffers(0, 1, &a_oDraw.m_pVertexBuffer, &a_oDraw.m_uiStride,
	                                     &a_oDraw.m_uiVertexOffset);
	m_pDeviceContext->IASetIndexBuffer(a_oDraw.m_pIndexBuffer, a_oDraw.m_eIndexFormat, a_oDraw.m_uiIndexOffset);
	PrepareDraw(a_oDraw.m_eTopology);
	// Start index and base vertex are 0 because the starting positions were already given as byte
	// offsets when the buffers were bound.
	m_pDeviceContext->DrawIndexed(a_oDraw.m_uiIndexCount, 0, 0);
}

void TRenderDX11::DrawImmediate(ImmediateDraw a_oDraw)
{
	TUINT32 uiOffset = 0;
	// The write comes first, so data that cannot be stored ends the call before states or bindings
	// are touched.
	if (!WriteImmediateVertices(a_oDraw.m_pVertexData, a_oDraw.m_uiStride, a_oDraw.m_uiVertexCount, uiOffset)) return;
	ApplyStates();
	m_pDeviceContext->IASetVertexBuffers(0, 1, &m_pImmediateVertexBuffer, &a_oDraw.m_uiStride, &uiOffset);
	PrepareDraw(a_oDraw.m_eTopology);
	m_pDeviceContext->Draw(a_oDraw.m_uiVertexCount, a_oDraw.m_uiFirstVertex);
	// Moves past the data just drawn so the next write appends behind it. After 100 vertices of 32
	// bytes the offset is 3200 higher.
	m_uiImmediateVertexOffset += a_oDraw.m_uiStride * a_oDraw.m_uiVertexCount;
}

void TRenderDX11::DrawImmediateIndexed(ImmediateIndexedDraw a_oDraw)
{
	TUINT32 uiIndexOffset = 0;
	TUINT32 uiVertexOffset = 0;
	if (!WriteImmediateIndices(a_oDraw.m_pIndexData, a_oDraw.m_eIndexFormat, a_oDraw.m_uiIndexCount, uiIndexOffset))
		return;
	// If this fails, the indices are already in their buffer but their offset has not moved. No
	// draw refers to them, so the next index write may reuse that space.
	if (!WriteImmediateVertices(a_oDraw.m_pVertexData, a_oDraw.m_uiStride, a_oDraw.m_uiVertexCount, uiVertexOffset))
		return;
	ApplyStates();
	m_pDeviceContext->IASetVertexBuffers(0, 1, &m_pImmediateVertexBuffer, &a_oDraw.m_uiStride, &uiVertexOffset);
	m_pDeviceContext->IASetIndexBuffer(m_pImmediateIndexBuffer, a_oDraw.m_eIndexFormat, uiIndexOffset);
	PrepareDraw(a_oDraw.m_eTopology);
	m_pDeviceContext->DrawIndexed(a_oDraw.m_uiIndexCount, 0, 0);
	// Both offsets advance together, and only after both writes succeeded and the draw was issued.
	m_uiImmediateIndexOffset += GetIndexSize(a_oDraw.m_eIndexFormat) * a_oDraw.m_uiIndexCount;
	m_uiImmediateVertexOffset += a_oDraw.m_uiStride * a_oDraw.m_uiVertexCount;
}

// Mixes a vertex buffer owned by the caller with indices copied into the shared buffer, so only
// the index offset moves.
void TRenderDX11::DrawIndexedImmediateIndices(ImmediateIndicesDraw a_oDraw)
{
	TUINT32 uiIndexOffset = 0;
	if (!WriteImmediateIndices(a_oDraw.m_pIndexData, a_oDraw.m_eIndexFormat, a_oDraw.m_uiIndexCount, uiIndexOffset))
		return;
	ApplyStates();
	m_pDeviceContext->IASetVertexBuffers(0, 1, &a_oDraw.m_pVertexBuffer, &a_oDraw.m_uiStride,
	                                     &a_oDraw.m_uiVertexOffset);
	m_pDeviceContext->IASetIndexBuffer(m_pImmediateIndexBuffer, a_oDraw.m_eIndexFormat, uiIndexOffset);
	PrepareDraw(a_oDraw.m_eTopology);
	m_pDeviceContext->DrawIndexed(a_oDraw.m_uiIndexCount, 0, 0);
	m_uiImmediateIndexOffset += GetIndexSize(a_oDraw.m_eIndexFormat) * a_oDraw.m_uiIndexCount;
}

// Copies and binds vertices without drawing. The draw methods here bind their own vertices to slot
// 0, so data meant to accompany one of them belongs in another slot.
void TRenderDX11::SetImmediateVertices(ImmediateVertices a_oVertices)
{
	TUINT32 uiOffset = 0;
	if (!WriteImmediateVertices(a_oVertices.m_pVertexData, a_oVertices.m_uiStride, a_oVertices.m_uiVertexCount,
	                            uiOffset))
		return;
	m_pDeviceContext->IASetVertexBuffers(a_oVertices.m_uiInputSlot, 1, &m_pImmediateVertexBuffer,
	                                     &a_oVertices.m_uiStride, &uiOffset);
	// Advances although nothing has been drawn yet, because a later draw will read this data and
	// the next append must not land on it.
	m_uiImmediateVertexOffset += a_oVertices.m_uiStride * a_oVertices.m_uiVertexCount;
}

void TRenderDX11::ClearDepthStencil()
{
	// Clears depth to 1.0, the far end of the range, and leaves stencil values untouched because
	// only the depth flag is passed. Without a depth view nothing happens.
	if (m_pDepthStencilView != TNULL) m_pDeviceContext->ClearDepthStencilView(m_pDepthStencilView, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

} // namespace Varen
