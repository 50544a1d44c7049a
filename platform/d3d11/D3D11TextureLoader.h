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

// The largest texture side the layer creates, and the levels of a full chain from it.
constexpr UINT TEXTURE_MAX_SIDE = 16384;
constexpr UINT DDS_MAX_LEVELS = 15;

// A DDS file read into the layer's texture description (immutable, shader resource); the
// levels point into the file.
struct DDSImage
{
	D3D11_TEXTURE2D_DESC m_oDesc;
	// The kept levels: m_oDesc.MipLevels of them.
	D3D11_SUBRESOURCE_DATA m_aLevels[DDS_MAX_LEVELS];
	DDS_ALPHA_MODE m_eAlphaMode;
};

// Reads a whole DDS file in memory. E_INVALIDARG for truncated or malformed data, E_NOTIMPL
// (HRESULT 0x80004001) for cube maps, volumes, arrays and formats the layer does not know.
// a_uiMaxSize > 0 skips top levels larger than it when the file has them.
HRESULT DecodeDDS(const TUINT8* a_pData, SIZE_T a_uiSize, SIZE_T a_uiMaxSize, DDSImage& a_rImage);

// Creates an immutable shader-resource texture from a DDS file as DecodeDDS reads it. Either
// output may be null.
HRESULT CreateDDSTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize,
                                   ID3D11Resource** a_ppTexture, ID3D11ShaderResourceView** a_ppView,
                                   SIZE_T a_uiMaxSize = 0, DDS_ALPHA_MODE* a_peAlphaMode = TNULL);

// An image file (PNG, JPEG, BMP, TGA, GIF) decoded by stb_image into R8G8B8A8 pixels, one
// level, described for an immutable shader-resource texture. Owns the pixels.
class RGBAImage
{
public:
	RGBAImage() = default;
	~RGBAImage();
	RGBAImage(const RGBAImage&) = delete;
	RGBAImage& operator=(const RGBAImage&) = delete;

	// E_INVALIDARG without data, E_FAIL when the image cannot be decoded, a side is larger
	// than TEXTURE_MAX_SIDE or the file is too short for its pixels.
	HRESULT Decode(const TUINT8* a_pData, SIZE_T a_uiSize);
	// The same for a TGA file only: anything else is E_FAIL.
	HRESULT DecodeTGA(const TUINT8* a_pData, SIZE_T a_uiSize);

	const D3D11_TEXTURE2D_DESC& GetDesc() const { return m_oDesc; }
	// Rows of 4 bytes per pixel, top row first, without padding.
	const D3D11_SUBRESOURCE_DATA& GetLevel() const { return m_oLevel; }
	const TUINT8* GetPixels() const { return m_pPixels; }

private:
	void Release();

	D3D11_TEXTURE2D_DESC m_oDesc{};
	D3D11_SUBRESOURCE_DATA m_oLevel{};
	TUINT8* m_pPixels = TNULL;
};

// Creates a texture from an image file as RGBAImage decodes it. a_uiMaxSize is accepted and
// not used.
HRESULT CreateWICTextureFromMemory(ID3D11Device* a_pDevice, const TUINT8* a_pData, SIZE_T a_uiSize,
                                   ID3D11Resource** a_ppTexture, ID3D11ShaderResourceView** a_ppView,
                                   SIZE_T a_uiMaxSize = 0);

// Writes a 24-bit PNG without alpha, top row first, from rows of B, G, R bytes
// (a_uiRowPitch bytes apart). False when the file cannot be written.
TBOOL WritePNG24FromBGR(const char* a_szPath, UINT a_uiWidth, UINT a_uiHeight, const void* a_pBGR,
                        UINT a_uiRowPitch);

} // namespace D3D11
