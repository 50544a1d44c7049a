#pragma once
// Texture loaders from memory: DDS files (legacy and DX10 headers; RGBA8, BGRA8, BGRX8, A8,
// R8, BC1 to BC5, with mip chains) and ordinary image files (PNG, JPEG, BMP, TGA, GIF through
// stb_image, loaded as R8G8B8A8 with one level), and the PNG writer for screenshots.

#include "platform/d3d11/D3D11.h"

namespace D3D11 {

enum DDS_ALPHA_MODE : UINT
{
	DDS_ALPHA_MODE_UNKNOWN = 0,
	DDS_ALPHA_MODE_STRAIGHT = 1,
	DDS_ALPHA_MODE_PREMULTIPLIED = 2,
	DDS_ALPHA_MODE_OPAQUE = 3,
	DDS_ALPHA_MODE_CUSTOM = 4,
};

// Creates an immutable shader-resource texture from a whole DDS file in memory. Either output
// may be null. E_INVALIDARG for truncated or malformed data, E_NOTIMPL (HRESULT 0x80004001)
// for cube maps, volumes, arrays and formats the layer does not know. a_uiMaxSize > 0 skips
// top levels larger than it when the file has them.
HRESULT CreateDDSTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize,
                                   ID3D11Resource** a_ppTexture, ID3D11ShaderResourceView** a_ppView,
                                   SIZE_T a_uiMaxSize = 0, DDS_ALPHA_MODE* a_peAlphaMode = TNULL);

// Creates an R8G8B8A8 texture (one level) from an image file in memory; E_FAIL when the image
// cannot be decoded. a_uiMaxSize is accepted and not used.
HRESULT CreateWICTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize,
                                   ID3D11Resource** a_ppTexture, ID3D11ShaderResourceView** a_ppView,
                                   SIZE_T a_uiMaxSize = 0);

// Writes a 24-bit PNG without alpha, top row first, from rows of B, G, R bytes
// (a_uiRowPitch bytes apart). False when the file cannot be written.
TBOOL WritePNG24FromBGR(const char* a_szPath, UINT a_uiWidth, UINT a_uiHeight, const void* a_pBGR,
                        UINT a_uiRowPitch);

} // namespace D3D11
