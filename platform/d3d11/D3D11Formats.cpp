/*
 * Maps DXGI formats to what OpenGL needs to store, transfer and fetch them, and works out row and
 * slice sizes from the same data. FindFormat searches one constant table, and the size and
 * compression helpers go through it, so a format that has no row is unknown to them all and yields
 * 0 or false rather than an error. Texture code takes its GL enums from the returned row and its
 * memory layout from the pitch functions, so the two agree as long as the row is right. Nothing
 * here calls GL or changes state, so these functions need no current context and no order of
 * calls.
 */
#include "platform/d3d11/D3D11Formats.h"

#include "platform/d3d11/D3D11.h"

namespace D3D11 {

namespace {

// The S3TC enums come from a GL extension rather than from core OpenGL, so they are defined here
// by value. DXT1 uses the RGBA variant, because BC1 blocks can carry one-bit alpha that the RGB
// variant would drop.
constexpr GLenum COMPRESSED_RGBA_S3TC_DXT1 = 0x83F1;
constexpr GLenum COMPRESSED_RGBA_S3TC_DXT3 = 0x83F2;
constexpr GLenum COMPRESSED_RGBA_S3TC_DXT5 = 0x83F3;

// Rows are filled by position, so their columns must stay in the order of FormatInfo's fields.
// Integer formats need the _INTEGER transfer formats, since GL rejects a plain GL_RGBA transfer
// into an integer texture. Compressed rows have 0 for the transfer pair because their uploads pass
// the internal format instead. An attribute size of 0 marks a format with no vertex attribute
// mapping. R32_TYPELESS and the R24G8 family get depth storage, so one texture can serve both as
// depth buffer and as shader input, while R32_FLOAT stays a colour format.
const FormatInfo s_aFormats[] = {
	// format, internal, transfer format, transfer type, bytes, compressed, depth, stencil, swizzle, attribute
	{ DXGI_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false, false, SWIZZLE_NONE, 4, GL_FLOAT, false, false },
	{ DXGI_FORMAT_R32G32B32A32_UINT, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, 16, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_INT, false, true },
	{ DXGI_FORMAT_R32G32B32A32_SINT, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, 16, false, false, false, SWIZZLE_NONE, 4, GL_INT, false, true },
	{ DXGI_FORMAT_R32G32B32_FLOAT, GL_RGB32F, GL_RGB, GL_FLOAT, 12, false, false, false, SWIZZLE_NONE, 3, GL_FLOAT, false, false },
	{ DXGI_FORMAT_R32G32B32_UINT, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, 12, false, false, false, SWIZZLE_NONE, 3, GL_UNSIGNED_INT, false, true },
	{ DXGI_FORMAT_R32G32B32_SINT, GL_RGB32I, GL_RGB_INTEGER, GL_INT, 12, false, false, false, SWIZZLE_NONE, 3, GL_INT, false, true },
	{ DXGI_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false, false, SWIZZLE_NONE, 4, GL_HALF_FLOAT, false, false },
	{ DXGI_FORMAT_R16G16B16A16_UNORM, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_SHORT, true, false },
	{ DXGI_FORMAT_R16G16B16A16_UINT, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, 8, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_SHORT, false, true },
	{ DXGI_FORMAT_R16G16B16A16_SNORM, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, 8, false, false, false, SWIZZLE_NONE, 4, GL_SHORT, true, false },
	{ DXGI_FORMAT_R16G16B16A16_SINT, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, 8, false, false, false, SWIZZLE_NONE, 4, GL_SHORT, false, true },
	{ DXGI_FORMAT_R32G32_FLOAT, GL_RG32F, GL_RG, GL_FLOAT, 8, false, false, false, SWIZZLE_NONE, 2, GL_FLOAT, false, false },
	{ DXGI_FORMAT_R32G32_UINT, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, 8, false, false, false, SWIZZLE_NONE, 2, GL_UNSIGNED_INT, false, true },
	{ DXGI_FORMAT_R32G32_SINT, GL_RG32I, GL_RG_INTEGER, GL_INT, 8, false, false, false, SWIZZLE_NONE, 2, GL_INT, false, true },
	{ DXGI_FORMAT_R10G10B10A2_UNORM, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_INT_2_10_10_10_REV, true, false },
	{ DXGI_FORMAT_R11G11B10_FLOAT, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4, false, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R8G8B8A8_TYPELESS, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_BYTE, true, false },
	{ DXGI_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_BYTE, true, false },
	{ DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R8G8B8A8_UINT, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_NONE, 4, GL_UNSIGNED_BYTE, false, true },
	{ DXGI_FORMAT_R8G8B8A8_SNORM, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 4, false, false, false, SWIZZLE_NONE, 4, GL_BYTE, true, false },
	{ DXGI_FORMAT_R8G8B8A8_SINT, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 4, false, false, false, SWIZZLE_NONE, 4, GL_BYTE, false, true },
	{ DXGI_FORMAT_R16G16_FLOAT, GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false, false, SWIZZLE_NONE, 2, GL_HALF_FLOAT, false, false },
	{ DXGI_FORMAT_R16G16_UNORM, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, 4, false, false, false, SWIZZLE_NONE, 2, GL_UNSIGNED_SHORT, true, false },
	{ DXGI_FORMAT_R16G16_UINT, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, 4, false, false, false, SWIZZLE_NONE, 2, GL_UNSIGNED_SHORT, false, true },
	{ DXGI_FORMAT_R16G16_SNORM, GL_RG16_SNORM, GL_RG, GL_SHORT, 4, false, false, false, SWIZZLE_NONE, 2, GL_SHORT, true, false },
	{ DXGI_FORMAT_R16G16_SINT, GL_RG16I, GL_RG_INTEGER, GL_SHORT, 4, false, false, false, SWIZZLE_NONE, 2, GL_SHORT, false, true },
	{ DXGI_FORMAT_R32_TYPELESS, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false, true, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false, true, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, false, false, false, SWIZZLE_NONE, 1, GL_FLOAT, false, false },
	{ DXGI_FORMAT_R32_UINT, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 4, false, false, false, SWIZZLE_NONE, 1, GL_UNSIGNED_INT, false, true },
	{ DXGI_FORMAT_R32_SINT, GL_R32I, GL_RED_INTEGER, GL_INT, 4, false, false, false, SWIZZLE_NONE, 1, GL_INT, false, true },
	{ DXGI_FORMAT_R24G8_TYPELESS, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R24_UNORM_X8_TYPELESS, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_X24_TYPELESS_G8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true, true, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R8G8_UNORM, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, false, false, false, SWIZZLE_NONE, 2, GL_UNSIGNED_BYTE, true, false },
	{ DXGI_FORMAT_R16_FLOAT, GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, false, false, SWIZZLE_NONE, 1, GL_HALF_FLOAT, false, false },
	{ DXGI_FORMAT_D16_UNORM, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false, true, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_R16_UNORM, GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, false, false, false, SWIZZLE_NONE, 1, GL_UNSIGNED_SHORT, true, false },
	{ DXGI_FORMAT_R16_UINT, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, 2, false, false, false, SWIZZLE_NONE, 1, GL_UNSIGNED_SHORT, false, true },
	{ DXGI_FORMAT_R8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, false, SWIZZLE_NONE, 1, GL_UNSIGNED_BYTE, true, false },
	{ DXGI_FORMAT_A8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false, false, SWIZZLE_ALPHA_FROM_RED, 0, 0, false, false },
	{ DXGI_FORMAT_BC1_UNORM, COMPRESSED_RGBA_S3TC_DXT1, 0, 0, 8, true, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_BC2_UNORM, COMPRESSED_RGBA_S3TC_DXT3, 0, 0, 16, true, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_BC3_UNORM, COMPRESSED_RGBA_S3TC_DXT5, 0, 0, 16, true, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_BC4_UNORM, GL_COMPRESSED_RED_RGTC1, 0, 0, 8, true, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_BC5_UNORM, GL_COMPRESSED_RG_RGTC2, 0, 0, 16, true, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_B5G6R5_UNORM, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_B5G5R5A1_UNORM, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false, false, SWIZZLE_NONE, 0, 0, false, false },
	{ DXGI_FORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_NONE, GL_BGRA, GL_UNSIGNED_BYTE, true, false },
	{ DXGI_FORMAT_B8G8R8X8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false, false, SWIZZLE_ALPHA_ONE, 0, 0, false, false },
	{ DXGI_FORMAT_B4G4R4A4_UNORM, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false, false, false, SWIZZLE_NONE, 0, 0, false, false },
};

} // namespace

// Returns a pointer into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to test for null before reading a field.
const FormatInfo* FindFormat(DXGI_FORMAT a_eFormat)
{
	// A linear scan that stops at the first match, so a second row for the same format would never
	// be reached. The order of the rows affects nothing else.
	for (const FormatInfo& rInfo : s_aFormats)
	{
		if (rInfo.eFormat == a_eFormat)
			return &rInfo;
	}
	return TNULL;
}

// Used for sampler comparison as well as wherever a D3D11 comparison has to become a GL enum; it
// accepts any value without failing.
GLenum GLComparison(D3D11_COMPARISON_FUNC a_eFunc)
{
	// The order follows the D3D11 enum, which counts from 1 (NEVER) to 8 (ALWAYS); moving an entry
	// would silently change the tests.
	static const GLenum s_aFuncs[] = { GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
	// Subtracting 1 turns the enum into an index: LESS_EQUAL is 4, so it reads entry 3, GL_LEQUAL.
	// Values outside 1 to 8, such as 0 from a zeroed description, give GL_ALWAYS and never index
	// outside the array.
	return (a_eFunc >= 1 && a_eFunc <= 8) ? s_aFuncs[a_eFunc - 1] : GL_ALWAYS;
}

// An unknown format answers false, the same as a known uncompressed one, so false does not prove
// that the format is supported.
TBOOL IsBlockCompressed(DXGI_FORMAT a_eFormat)
{
	const FormatInfo* pInfo = FindFormat(a_eFormat);
	return pInfo != TNULL && pInfo->bCompressed;
}

// Bytes in one tightly packed row, without any alignment padding. For compressed formats a row
// means a row of 4 x 4 blocks, which covers four texel rows. An unknown format gives 0, so a
// caller that divides by the result must check it first.
UINT GetFormatRowPitch(DXGI_FORMAT a_eFormat, UINT a_uiWidth)
{
	const FormatInfo* pInfo = FindFormat(a_eFormat);
	if (pInfo == TNULL)
		return 0;
	// A partly covered block is still stored whole, hence the rounding up. BC1 at width 10 has (10
	// + 3) / 4 = 3 blocks of 8 bytes, 24 in all; at width 1 it still needs one block, 8 bytes.
	// R8G8B8A8 at width 10 skips this branch and takes 10 * 4 = 40 bytes.
	if (pInfo->bCompressed)
		return ((a_uiWidth + 3) / 4) * pInfo->uiUnitBytes;
	return a_uiWidth * pInfo->uiUnitBytes;
}

// Bytes in one tightly packed mip level. Texture2D::LevelOffset adds these up, so a change here
// moves the start of later levels in its packed layout.
UINT GetFormatSlicePitch(DXGI_FORMAT a_eFormat, UINT a_uiWidth, UINT a_uiHeight)
{
	const FormatInfo* pInfo = FindFormat(a_eFormat);
	if (pInfo == TNULL)
		return 0;
	// Height is counted in block rows to match the row pitch. BC3 at 10 x 6 has 3 * 16 = 48 bytes
	// per block row and (6 + 3) / 4 = 2 block rows, so 96 bytes.
	UINT uiRows = pInfo->bCompressed ? (a_uiHeight + 3) / 4 : a_uiHeight;
	return GetFormatRowPitch(a_eFormat, a_uiWidth) * uiRows;
}

} // namespace D3D11
