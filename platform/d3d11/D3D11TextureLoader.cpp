#include "platform/d3d11/D3D11TextureLoader.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace D3D11 {

namespace {

constexpr TUINT32 DDS_MAGIC = 0x20534444u; // "DDS "
constexpr size_t DDS_HEADER_SIZE = 124;
constexpr size_t DDS_DX10_HEADER_SIZE = 20;
constexpr TUINT32 DDSD_MIPMAPCOUNT = 0x20000;
constexpr TUINT32 DDPF_ALPHA = 0x2;
constexpr TUINT32 DDPF_FOURCC = 0x4;
constexpr TUINT32 DDPF_RGB = 0x40;
constexpr TUINT32 DDPF_LUMINANCE = 0x20000;
constexpr TUINT32 DDSCAPS2_CUBEMAP = 0x200;
constexpr TUINT32 DDSCAPS2_VOLUME = 0x200000;
constexpr TUINT32 DX10_DIMENSION_TEXTURE2D = 3;
constexpr TUINT32 DX10_MISC_TEXTURECUBE = 0x4;

constexpr size_t TGA_HEADER_SIZE = 18;
// Image types 1 to 3, plus 8 when run-length encoded.
constexpr TUINT8 TGA_TYPE_COLOURMAPPED = 1;
constexpr TUINT8 TGA_TYPE_GREY = 3;
constexpr TUINT8 TGA_TYPE_RLE = 8;

// No file stb_image reads packs more pixels into a byte: deflate's largest ratio (1032:1)
// over 1-bit PNG rows gives 8256, long runs of Softimage PIC about 16000. A file that claims
// more is short, and the memory an image takes stays in proportion to its file.
constexpr TUINT64 IMAGE_MAX_PIXELS_PER_BYTE = 16384;

constexpr TUINT32 FourCC(char a, char b, char c, char d)
{
	return TUINT32(TUINT8(a)) | (TUINT32(TUINT8(b)) << 8) | (TUINT32(TUINT8(c)) << 16) | (TUINT32(TUINT8(d)) << 24);
}

TUINT32 ReadU32(const TUINT8* a_pData)
{
	TUINT32 uiValue;
	std::memcpy(&uiValue, a_pData, sizeof(uiValue));
	return uiValue;
}

// The format of a legacy pixel-format record; UNKNOWN when the layer does not read it.
DXGI_FORMAT LegacyFormat(const TUINT8* a_pPixelFormat, DDS_ALPHA_MODE& a_reAlpha)
{
	TUINT32 uiFlags = ReadU32(a_pPixelFormat + 4);
	TUINT32 uiFourCC = ReadU32(a_pPixelFormat + 8);
	TUINT32 uiBits = ReadU32(a_pPixelFormat + 12);
	TUINT32 uiR = ReadU32(a_pPixelFormat + 16), uiG = ReadU32(a_pPixelFormat + 20);
	TUINT32 uiB = ReadU32(a_pPixelFormat + 24), uiA = ReadU32(a_pPixelFormat + 28);
	if ((uiFlags & DDPF_FOURCC) != 0)
	{
		if (uiFourCC == FourCC('D', 'X', 'T', '2') || uiFourCC == FourCC('D', 'X', 'T', '4'))
			a_reAlpha = DDS_ALPHA_MODE_PREMULTIPLIED;
		if (uiFourCC == FourCC('D', 'X', 'T', '1'))
			return DXGI_FORMAT_BC1_UNORM;
		if (uiFourCC == FourCC('D', 'X', 'T', '2') || uiFourCC == FourCC('D', 'X', 'T', '3'))
			return DXGI_FORMAT_BC2_UNORM;
		if (uiFourCC == FourCC('D', 'X', 'T', '4') || uiFourCC == FourCC('D', 'X', 'T', '5'))
			return DXGI_FORMAT_BC3_UNORM;
		if (uiFourCC == FourCC('A', 'T', 'I', '1') || uiFourCC == FourCC('B', 'C', '4', 'U'))
			return DXGI_FORMAT_BC4_UNORM;
		if (uiFourCC == FourCC('A', 'T', 'I', '2') || uiFourCC == FourCC('B', 'C', '5', 'U'))
			return DXGI_FORMAT_BC5_UNORM;
		return DXGI_FORMAT_UNKNOWN;
	}
	if ((uiFlags & DDPF_RGB) != 0 && uiBits == 32)
	{
		if (uiR == 0xFFu && uiG == 0xFF00u && uiB == 0xFF0000u && uiA == 0xFF000000u)
			return DXGI_FORMAT_R8G8B8A8_UNORM;
		if (uiR == 0xFF0000u && uiG == 0xFF00u && uiB == 0xFFu && uiA == 0xFF000000u)
			return DXGI_FORMAT_B8G8R8A8_UNORM;
		if (uiR == 0xFF0000u && uiG == 0xFF00u && uiB == 0xFFu && uiA == 0)
			return DXGI_FORMAT_B8G8R8X8_UNORM;
		return DXGI_FORMAT_UNKNOWN;
	}
	if ((uiFlags & DDPF_ALPHA) != 0 && uiBits == 8)
		return DXGI_FORMAT_A8_UNORM;
	if ((uiFlags & DDPF_LUMINANCE) != 0 && uiBits == 8)
		return DXGI_FORMAT_R8_UNORM;
	return DXGI_FORMAT_UNKNOWN;
}

TBOOL IsLoadableFormat(DXGI_FORMAT a_eFormat)
{
	switch (a_eFormat)
	{
	case DXGI_FORMAT_R8G8B8A8_UNORM:
	case DXGI_FORMAT_B8G8R8A8_UNORM:
	case DXGI_FORMAT_B8G8R8X8_UNORM:
	case DXGI_FORMAT_A8_UNORM:
	case DXGI_FORMAT_R8_UNORM:
	case DXGI_FORMAT_BC1_UNORM:
	case DXGI_FORMAT_BC2_UNORM:
	case DXGI_FORMAT_BC3_UNORM:
	case DXGI_FORMAT_BC4_UNORM:
	case DXGI_FORMAT_BC5_UNORM:
		return TTRUE;
	default:
		return TFALSE;
	}
}

HRESULT CreateImmutable(ID3D11Device* a_pDevice, const D3D11_TEXTURE2D_DESC& a_rDesc, const D3D11_SUBRESOURCE_DATA* a_pLevels,
                        ID3D11Resource** a_ppTexture, ID3D11ShaderResourceView** a_ppView)
{
	ID3D11Texture2D* pTexture = TNULL;
	HRESULT hResult = a_pDevice->CreateTexture2D(&a_rDesc, a_pLevels, &pTexture);
	if (FAILED(hResult))
		return hResult;
	if (a_ppView != TNULL)
	{
		hResult = a_pDevice->CreateShaderResourceView(pTexture, TNULL, a_ppView);
		if (FAILED(hResult))
		{
			pTexture->Release();
			return hResult;
		}
	}
	if (a_ppTexture != TNULL)
		*a_ppTexture = pTexture;
	else
		pTexture->Release();
	return S_OK;
}


// stb_image's JPEG reader writes past its Huffman table when a table's code counts add up
// to more than 256 (its version 2.27 does not check). Every DHT segment of a JPEG, also those
// between the scans of a progressive file, is checked before the file reaches it.
constexpr size_t JPEG_MAX_HUFFMAN_CODES = 256;

TBOOL IsJPEG(const TUINT8* a_pData, size_t a_uiSize)
{
	// stb_image accepts fill bytes before the start-of-image marker.
	size_t uiAt = 0;
	while (uiAt < a_uiSize && a_pData[uiAt] == 0xFF)
		++uiAt;
	return uiAt >= 1 && uiAt < a_uiSize && a_pData[uiAt] == 0xD8;
}

// Checks the tables of the DHT segment whose body starts at a_uiAt and returns where the
// reader goes on: like stb_image, after the tables it read, which a lying segment length
// does not bound. Bytes past the end of the file read as zeros there and add no codes.
TBOOL CheckHuffmanTables(const TUINT8* a_pData, size_t a_uiSize, size_t a_uiLength, size_t& a_ruiAt)
{
	TINT64 iLeft = TINT64(a_uiLength) - 2;
	while (iLeft > 0) {
		size_t uiCodes = 0;
		for (size_t i = 1; i <= 16; ++i)
			if (a_ruiAt + i < a_uiSize)
				uiCodes += a_pData[a_ruiAt + i];
		if (uiCodes > JPEG_MAX_HUFFMAN_CODES)
			return TFALSE;
		a_ruiAt += 17 + uiCodes;
		iLeft -= TINT64(17 + uiCodes);
	}
	return TTRUE;
}

// Whether every Huffman table of a JPEG is one stb_image can hold; other files pass.
TBOOL HasSafeHuffmanTables(const TUINT8* a_pData, size_t a_uiSize)
{
	if (!IsJPEG(a_pData, a_uiSize))
		return TTRUE;
	size_t uiAt = 0;
	while (uiAt < a_uiSize && a_pData[uiAt] == 0xFF)
		++uiAt;
	++uiAt;
	while (uiAt < a_uiSize) {
		if (a_pData[uiAt] != 0xFF) {
			++uiAt; // entropy-coded data
			continue;
		}
		while (uiAt < a_uiSize && a_pData[uiAt] == 0xFF)
			++uiAt;
		if (uiAt >= a_uiSize)
			break;
		const TUINT8 uiMarker = a_pData[uiAt++];
		if (uiMarker == 0x00 || (uiMarker >= 0xD0 && uiMarker <= 0xD9) || uiMarker == 0x01)
			continue; // stuffed byte, restart markers, start and end of image carry no segment
		if (a_uiSize - uiAt < 2)
			break;
		const size_t uiLength = (size_t(a_pData[uiAt]) << 8) | a_pData[uiAt + 1];
		if (uiLength < 2)
			return TFALSE;
		uiAt += 2;
		if (uiMarker == 0xC4) {
			if (!CheckHuffmanTables(a_pData, a_uiSize, uiLength, uiAt))
				return TFALSE;
		} else {
			uiAt += uiLength - 2;
		}
	}
	return TTRUE;
}

} // namespace

HRESULT DecodeDDS(const TUINT8* a_pData, SIZE_T a_uiSize, SIZE_T a_uiMaxSize, DDSImage& a_rImage)
{
	a_rImage = {};
	if (a_pData == TNULL || a_uiSize < 4 + DDS_HEADER_SIZE || ReadU32(a_pData) != DDS_MAGIC)
		return E_INVALIDARG;
	const TUINT8* pHeader = a_pData + 4;
	if (ReadU32(pHeader) != DDS_HEADER_SIZE || ReadU32(pHeader + 72) != 32)
		return E_INVALIDARG;
	TUINT32 uiFlags = ReadU32(pHeader + 4);
	UINT uiHeight = ReadU32(pHeader + 8);
	UINT uiWidth = ReadU32(pHeader + 12);
	UINT uiMips = (uiFlags & DDSD_MIPMAPCOUNT) != 0 ? std::max<TUINT32>(1, ReadU32(pHeader + 24)) : 1;
	TUINT32 uiCaps2 = ReadU32(pHeader + 108);
	size_t uiDataOffset = 4 + DDS_HEADER_SIZE;

	DDS_ALPHA_MODE eAlpha = DDS_ALPHA_MODE_UNKNOWN;
	DXGI_FORMAT eFormat;
	if ((ReadU32(pHeader + 76) & DDPF_FOURCC) != 0 && ReadU32(pHeader + 80) == FourCC('D', 'X', '1', '0'))
	{
		if (a_uiSize < uiDataOffset + DDS_DX10_HEADER_SIZE)
			return E_INVALIDARG;
		const TUINT8* pExtra = a_pData + uiDataOffset;
		eFormat = DXGI_FORMAT(ReadU32(pExtra));
		if (ReadU32(pExtra + 4) != DX10_DIMENSION_TEXTURE2D || (ReadU32(pExtra + 8) & DX10_MISC_TEXTURECUBE) != 0 || ReadU32(pExtra + 12) != 1)
			return E_NOTIMPL;
		eAlpha = DDS_ALPHA_MODE(ReadU32(pExtra + 16) & 0x7);
		uiDataOffset += DDS_DX10_HEADER_SIZE;
	}
	else
	{
		if ((uiCaps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) != 0)
			return E_NOTIMPL;
		eFormat = LegacyFormat(pHeader + 72, eAlpha);
	}
	if (!IsLoadableFormat(eFormat))
		return E_NOTIMPL;
	if (uiWidth == 0 || uiHeight == 0 || uiWidth > TEXTURE_MAX_SIDE || uiHeight > TEXTURE_MAX_SIDE || uiMips > DDS_MAX_LEVELS)
		return E_INVALIDARG;
	UINT uiFullMips = 1;
	for (UINT uiLargest = std::max(uiWidth, uiHeight); uiLargest > 1; uiLargest >>= 1)
		++uiFullMips;
	if (uiMips > uiFullMips)
		return E_INVALIDARG;

	// Every level must lie inside the data.
	D3D11_SUBRESOURCE_DATA aLevels[DDS_MAX_LEVELS];
	size_t uiOffset = uiDataOffset;
	for (UINT uiLevel = 0; uiLevel < uiMips; ++uiLevel)
	{
		UINT uiLevelWidth = std::max(1u, uiWidth >> uiLevel);
		UINT uiLevelHeight = std::max(1u, uiHeight >> uiLevel);
		size_t uiBytes = GetFormatSlicePitch(eFormat, uiLevelWidth, uiLevelHeight);
		if (uiBytes > a_uiSize - uiOffset)
			return E_INVALIDARG;
		aLevels[uiLevel] = { a_pData + uiOffset, GetFormatRowPitch(eFormat, uiLevelWidth), UINT(uiBytes) };
		uiOffset += uiBytes;
	}

	UINT uiFirst = 0;
	while (a_uiMaxSize > 0 && uiFirst + 1 < uiMips && ((uiWidth >> uiFirst) > a_uiMaxSize || (uiHeight >> uiFirst) > a_uiMaxSize))
		++uiFirst;
	a_rImage.m_oDesc = { std::max(1u, uiWidth >> uiFirst), std::max(1u, uiHeight >> uiFirst), uiMips - uiFirst, 1, eFormat,
		                 { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	std::copy(aLevels + uiFirst, aLevels + uiMips, a_rImage.m_aLevels);
	a_rImage.m_eAlphaMode = eAlpha;
	return S_OK;
}

HRESULT CreateDDSTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize, ID3D11Resource** a_ppTexture,
                                   ID3D11ShaderResourceView** a_ppView, SIZE_T a_uiMaxSize, DDS_ALPHA_MODE* a_peAlphaMode)
{
	if (a_ppTexture != TNULL)
		*a_ppTexture = TNULL;
	if (a_ppView != TNULL)
		*a_ppView = TNULL;
	if (a_peAlphaMode != TNULL)
		*a_peAlphaMode = DDS_ALPHA_MODE_UNKNOWN;
	if (a_pDevice == TNULL)
		return E_INVALIDARG;
	DDSImage oImage;
	HRESULT hResult = DecodeDDS(a_pData, a_uiSize, a_uiMaxSize, oImage);
	if (FAILED(hResult))
		return hResult;
	hResult = CreateImmutable(a_pDevice, oImage.m_oDesc, oImage.m_aLevels, a_ppTexture, a_ppView);
	if (SUCCEEDED(hResult) && a_peAlphaMode != TNULL)
		*a_peAlphaMode = oImage.m_eAlphaMode;
	return hResult;
}

RGBAImage::~RGBAImage()
{
	Release();
}

void RGBAImage::Release()
{
	if (m_pPixels != TNULL)
		stbi_image_free(m_pPixels);
	m_pPixels = TNULL;
	m_oDesc = {};
	m_oLevel = {};
}

HRESULT RGBAImage::Decode(const TUINT8* a_pData, SIZE_T a_uiSize)
{
	Release();
	if (a_pData == TNULL || a_uiSize == 0 || a_uiSize > SIZE_T(TINT32_MAX))
		return E_INVALIDARG;
	if (!HasSafeHuffmanTables(a_pData, a_uiSize))
		return E_FAIL;
	// stb_image allocates the whole image before it reads the pixels, and fills what a short
	// file lacks: the size is checked first.
	int iWidth = 0, iHeight = 0, iChannels = 0;
	if (!stbi_info_from_memory(a_pData, int(a_uiSize), &iWidth, &iHeight, &iChannels) || iWidth <= 0 || iHeight <= 0 ||
	    UINT(iWidth) > TEXTURE_MAX_SIDE || UINT(iHeight) > TEXTURE_MAX_SIDE ||
	    TUINT64(iWidth) * TUINT64(iHeight) > TUINT64(a_uiSize) * IMAGE_MAX_PIXELS_PER_BYTE)
		return E_FAIL;
	m_pPixels = stbi_load_from_memory(a_pData, int(a_uiSize), &iWidth, &iHeight, &iChannels, 4);
	if (m_pPixels == TNULL)
		return E_FAIL;
	m_oDesc = { UINT(iWidth), UINT(iHeight), 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_IMMUTABLE,
		        D3D11_BIND_SHADER_RESOURCE, 0, 0 };
	m_oLevel = { m_pPixels, UINT(iWidth) * 4, UINT(iWidth) * UINT(iHeight) * 4 };
	return S_OK;
}

HRESULT RGBAImage::DecodeTGA(const TUINT8* a_pData, SIZE_T a_uiSize)
{
	// A TGA header: colour-map type 0 or 1, a known image type. Every other format stb_image
	// reads starts with a signature whose second byte is above 1, so stb_image, which tries
	// TGA last, reads this one as a TGA.
	Release();
	if (a_pData == TNULL || a_uiSize == 0)
		return E_INVALIDARG;
	if (a_uiSize < TGA_HEADER_SIZE)
		return E_FAIL;
	const TUINT8 uiImageType = a_pData[2] >= TGA_TYPE_RLE ? a_pData[2] - TGA_TYPE_RLE : a_pData[2];
	if (a_pData[1] > 1 || uiImageType < TGA_TYPE_COLOURMAPPED || uiImageType > TGA_TYPE_GREY)
		return E_FAIL;
	return Decode(a_pData, a_uiSize);
}

HRESULT CreateWICTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize, ID3D11Resource** a_ppTexture,
                                   ID3D11ShaderResourceView** a_ppView, SIZE_T)
{
	if (a_ppTexture != TNULL)
		*a_ppTexture = TNULL;
	if (a_ppView != TNULL)
		*a_ppView = TNULL;
	if (a_pDevice == TNULL)
		return E_INVALIDARG;
	RGBAImage oImage;
	HRESULT hResult = oImage.Decode(a_pData, a_uiSize);
	if (FAILED(hResult))
		return hResult;
	return CreateImmutable(a_pDevice, oImage.GetDesc(), &oImage.GetLevel(), a_ppTexture, a_ppView);
}

TBOOL WritePNG24FromBGR(const char* a_szPath, UINT a_uiWidth, UINT a_uiHeight, const void* a_pBGR, UINT a_uiRowPitch)
{
	if (a_szPath == TNULL || a_pBGR == TNULL || a_uiWidth == 0 || a_uiHeight == 0 || a_uiRowPitch < a_uiWidth * 3)
		return TFALSE;
	std::vector<TUINT8> oRGB(size_t(a_uiWidth) * a_uiHeight * 3);
	const TUINT8* pSource = static_cast<const TUINT8*>(a_pBGR);
	for (UINT uiRow = 0; uiRow < a_uiHeight; ++uiRow)
	{
		const TUINT8* pIn = pSource + size_t(uiRow) * a_uiRowPitch;
		TUINT8* pOut = oRGB.data() + size_t(uiRow) * a_uiWidth * 3;
		for (UINT x = 0; x < a_uiWidth; ++x)
		{
			pOut[x * 3 + 0] = pIn[x * 3 + 2];
			pOut[x * 3 + 1] = pIn[x * 3 + 1];
			pOut[x * 3 + 2] = pIn[x * 3 + 0];
		}
	}
	return stbi_write_png(a_szPath, int(a_uiWidth), int(a_uiHeight), 3, oRGB.data(), int(a_uiWidth * 3)) != 0;
}

} // namespace D3D11
