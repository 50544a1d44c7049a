#pragma once
// Internal: how each DXGI format is stored, transferred and read as a vertex attribute in GL.

#include "platform/d3d11/D3D11Types.h"
#include "platform/d3d11/GLApi.h"

namespace D3D11 {

enum FormatSwizzle : TUINT8
{
	SWIZZLE_NONE,
	// Alpha reads 1 (B8G8R8X8).
	SWIZZLE_ALPHA_ONE,
	// (0, 0, 0, R): A8 kept in a red channel.
	SWIZZLE_ALPHA_FROM_RED,
};

struct FormatInfo
{
	DXGI_FORMAT eFormat;
	// Texture storage; 0 when the format cannot be a texture.
	GLenum eInternal;
	// Client-side layout of uploads and read-backs.
	GLenum eTransferFormat;
	GLenum eTransferType;
	// Bytes per texel, or per 4 x 4 block when compressed.
	TUINT8 uiUnitBytes;
	TBOOL bCompressed;
	TBOOL bDepth;
	TBOOL bStencil;
	FormatSwizzle eSwizzle;
	// Vertex attribute: component count (GL_BGRA for B8G8R8A8), type, normalised, integer.
	GLint iAttribSize;
	GLenum eAttribType;
	TBOOL bAttribNormalised;
	TBOOL bAttribInteger;
};

// Null for formats the layer does not know.
const FormatInfo* FindFormat(DXGI_FORMAT a_eFormat);

GLenum GLComparison(D3D11_COMPARISON_FUNC a_eFunc);

} // namespace D3D11
