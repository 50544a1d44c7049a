/*
 * Ties the lifetime of GL objects to the reference-counted D3D11 objects that wrap them, and
 * carries out texture transfers and sampler translation. Children hold an internal reference on
 * the device, and views also hold a reference on their texture, so what an object depends on
 * outlives it. Destructors delete GL names in their own bodies, before the DeviceChild base gives
 * up the device. Constructors, destructors and transfers that call GL therefore need the device's
 * context to be current.
 */
#include "platform/d3d11/D3D11Objects.h"

#include <algorithm>

#include "platform/d3d11/D3D11Device.h"

namespace D3D11 {

using namespace GL;

// The internal count keeps the device alive for its children without showing in the application's
// own reference count. The device pointer must not be null.
template <class TInterface>
DeviceChild<TInterface>::DeviceChild(Device* a_pDevice) : m_pDevice(a_pDevice)
{
	m_pDevice->AddInternalRef();
}

// Runs after the derived destructor's body, so GL names are already deleted when the reference
// goes. This may be the last reference, and the device may be destroyed inside this call, so
// nothing may touch it afterwards.
template <class TInterface>
DeviceChild<TInterface>::~DeviceChild()
{
	m_pDevice->ReleaseInternalRef();
}

// Takes an ordinary external reference, not an internal one, which the caller must Release.
template <class TInterface>
void DeviceChild<TInterface>::GetDevice(ID3D11Device** a_ppDevice)
{
	m_pDevice->AddRef();
	*a_ppDevice = m_pDevice;
}

// The template bodies are defined in this source file, so other sources can link only against the
// instantiations listed here. A new kind of child object needs its own line.
template class DeviceChild<ID3D11Buffer>;
template class DeviceChild<ID3D11Texture2D>;
template class DeviceChild<ID3D11ShaderResourceView>;
template class DeviceChild<ID3D11RenderTargetView>;
template class DeviceChild<ID3D11DepthStencilView>;
template class DeviceChild<ID3D11BlendState>;
template class DeviceChild<ID3D11DepthStencilState>;
template class DeviceChild<ID3D11RasterizerState>;
template class DeviceChild<ID3D11SamplerState>;
template class DeviceChild<ID3D11VertexShader>;
template class DeviceChild<ID3D11PixelShader>;
template class DeviceChild<ID3D11InputLayout>;
template class DeviceChild<ID3D11Query>;

// ---------------------------------------------------------------- buffers

Buffer::Buffer(Device* a_pDevice, const D3D11_BUFFER_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc)
{
}

Buffer::~Buffer()
{
	if (m_uiName != 0)
		glDeleteBuffers(1, &m_uiName);
}

// ---------------------------------------------------------------- textures

Texture2D::Texture2D(Device* a_pDevice, const D3D11_TEXTURE2D_DESC& a_rDesc, const FormatInfo* a_pFormat)
    : DeviceChild(a_pDevice), m_oDesc(a_rDesc), m_pFormat(a_pFormat)
{
}

// Framebuffers go first, so the texture is no longer attached to any of them when its own name is
// deleted.
Texture2D::~Texture2D()
{
	if (!m_oLevelFramebuffers.empty())
		glDeleteFramebuffers(GLsizei(m_oLevelFramebuffers.size()), m_oLevelFramebuffers.data());
	if (m_uiName != 0)
		glDeleteTextures(1, &m_uiName);
}

// Byte offset of a level in a buffer that holds the mip chain from level 0 without gaps. With
// 4-byte texels and levels of 8 x 8 and 4 x 4, level 2 starts at 256 + 64 = 320; level 0 starts at
// 0.
size_t Texture2D::LevelOffset(UINT a_uiLevel) const
{
	size_t uiOffset = 0;
	for (UINT i = 0; i < a_uiLevel; ++i)
		uiOffset += GetFormatSlicePitch(m_oDesc.Format, LevelWidth(i), LevelHeight(i));
	return uiOffset;
}

// Copies a rectangle into one level by texture name, leaving texture bindings alone. The pitch is
// the distance in bytes between source rows, or between block rows when compressed. For compressed
// formats, x and y must fall on 4-texel block boundaries.
void Texture2D::Upload(UINT a_uiLevel, UINT a_uiX, UINT a_uiY, UINT a_uiWidth, UINT a_uiHeight, const void* a_pData,
                       UINT a_uiRowPitch)
{
	const TUINT8* pBytes = static_cast<const TUINT8*>(a_pData);
	if (m_pFormat->bCompressed)
	{
		UINT uiBlockRows = (a_uiHeight + 3) / 4;
		UINT uiRowBytes = GetFormatRowPitch(m_oDesc.Format, a_uiWidth);
		// Without padding the block rows are contiguous and one call takes them all: BC1 at 10 x 6
		// is 2 rows of 24 bytes, 48 in total.
		if (a_uiRowPitch == uiRowBytes)
		{
			glCompressedTextureSubImage2D(m_uiName, GLint(a_uiLevel), GLint(a_uiX), GLint(a_uiY), GLsizei(a_uiWidth),
			                              GLsizei(a_uiHeight), m_pFormat->eInternal, GLsizei(uiRowBytes * uiBlockRows), pBytes);
			return;
		}
		for (UINT uiRow = 0; uiRow < uiBlockRows; ++uiRow)
		{
			// The last block row may cover fewer than four texel rows: for height 6 the calls pass
			// 4 and then 2. GL accepts such a partial height only where the region ends at the
			// level's edge.
			UINT uiRows = (uiRow * 4 + 4 <= a_uiHeight) ? 4 : a_uiHeight - uiRow * 4;
			glCompressedTextureSubImage2D(m_uiName, GLint(a_uiLevel), GLint(a_uiX), GLint(a_uiY + uiRow * 4), GLsizei(a_uiWidth),
			                              GLsizei(uiRows), m_pFormat->eInternal, GLsizei(uiRowBytes), pBytes + uiRow * a_uiRowPitch);
		}
		return;
	}
	UINT uiUnit = m_pFormat->uiUnitBytes;
	// GL counts the row length in texels, so this path needs a pitch of whole texels: 256 bytes at
	// 4 per texel gives 64. A pitch of 0 leaves the length at 0, which GL takes as the upload's
	// width.
	if (a_uiRowPitch % uiUnit == 0)
	{
		glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(a_uiRowPitch / uiUnit));
		glTextureSubImage2D(m_uiName, GLint(a_uiLevel), GLint(a_uiX), GLint(a_uiY), GLsizei(a_uiWidth), GLsizei(a_uiHeight),
		                    m_pFormat->eTransferFormat, m_pFormat->eTransferType, pBytes);
		// Unpack state belongs to the context, so a leftover length would skew later uploads.
		glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
		return;
	}
	// A pitch such as 256 with 12-byte texels has no whole row length, so rows are sent singly and
	// the source pointer does the stepping.
	for (UINT uiRow = 0; uiRow < a_uiHeight; ++uiRow)
	{
		glTextureSubImage2D(m_uiName, GLint(a_uiLevel), GLint(a_uiX), GLint(a_uiY + uiRow), GLsizei(a_uiWidth), 1,
		                    m_pFormat->eTransferFormat, m_pFormat->eTransferType, pBytes + size_t(uiRow) * a_uiRowPitch);
	}
}

// Reads a whole level back in the same format and type that Upload uses. GL reports an error
// instead of writing past a_uiSize, so the buffer must hold the full level.
void Texture2D::Download(UINT a_uiLevel, void* a_pData, size_t a_uiSize)
{
	if (m_pFormat->bCompressed)
	{
		glGetCompressedTextureSubImage(m_uiName, GLint(a_uiLevel), 0, 0, 0, GLsizei(LevelWidth(a_uiLevel)),
		                               GLsizei(LevelHeight(a_uiLevel)), 1, GLsizei(a_uiSize), a_pData);
		return;
	}
	glGetTextureSubImage(m_uiName, GLint(a_uiLevel), 0, 0, 0, GLsizei(LevelWidth(a_uiLevel)), GLsizei(LevelHeight(a_uiLevel)), 1,
	                     m_pFormat->eTransferFormat, m_pFormat->eTransferType, GLsizei(a_uiSize), a_pData);
}

// The first call builds framebuffers for every level and later calls reuse them; the texture owns
// them. The level is not checked, so it must be below m_oDesc.MipLevels, which must hold the real
// level count and not 0.
GLuint Texture2D::LevelFramebuffer(UINT a_uiLevel)
{
	if (m_oLevelFramebuffers.empty())
	{
		m_oLevelFramebuffers.resize(m_oDesc.MipLevels);
		glCreateFramebuffers(GLsizei(m_oDesc.MipLevels), m_oLevelFramebuffers.data());
		for (UINT i = 0; i < m_oDesc.MipLevels; ++i)
		{
			// The attachment point must suit the format: a depth-stencil texture on the depth
			// point alone would leave its stencil out.
			GLenum eAttachment = m_pFormat->bDepth ? (m_pFormat->bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
			                                       : GL_COLOR_ATTACHMENT0;
			glNamedFramebufferTexture(m_oLevelFramebuffers[i], eAttachment, m_uiName, GLint(i));
			if (!m_pFormat->bDepth)
				glNamedFramebufferReadBuffer(m_oLevelFramebuffers[i], GL_COLOR_ATTACHMENT0);
		}
	}
	return m_oLevelFramebuffers[a_uiLevel];
}

// ---------------------------------------------------------------- views

ShaderResourceView::ShaderResourceView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_SHADER_RESOURCE_VIEW_DESC& a_rDesc)
    : DeviceChild(a_pDevice), m_pTexture(a_pTexture), m_oDesc(a_rDesc)
{
	m_pTexture->AddRef();
}

// A view either has a GL texture name of its own or borrows one, and only an owned name is deleted
// here. Releasing the texture comes last, as it may destroy it.
ShaderResourceView::~ShaderResourceView()
{
	if (m_bOwnsName)
		glDeleteTextures(1, &m_uiName);
	m_pTexture->Release();
}

// The reference added here belongs to the caller, who must Release it.
void ShaderResourceView::GetResource(ID3D11Resource** a_ppResource)
{
	m_pTexture->AddRef();
	*a_ppResource = m_pTexture;
}

// The mip slice is read only when the description is of the plain 2D kind; other dimensions, such
// as multisampled, use level 0.
RenderTargetView::RenderTargetView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_RENDER_TARGET_VIEW_DESC& a_rDesc)
    : DeviceChild(a_pDevice), m_pTexture(a_pTexture), m_oDesc(a_rDesc),
      m_uiLevel(a_rDesc.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2D ? a_rDesc.Texture2D.MipSlice : 0)
{
	m_pTexture->AddRef();
}

RenderTargetView::~RenderTargetView()
{
	m_pTexture->Release();
}

void RenderTargetView::GetResource(ID3D11Resource** a_ppResource)
{
	m_pTexture->AddRef();
	*a_ppResource = m_pTexture;
}

DepthStencilView::DepthStencilView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_DEPTH_STENCIL_VIEW_DESC& a_rDesc)
    : DeviceChild(a_pDevice), m_pTexture(a_pTexture), m_oDesc(a_rDesc),
      m_uiLevel(a_rDesc.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D ? a_rDesc.Texture2D.MipSlice : 0)
{
	m_pTexture->AddRef();
}

DepthStencilView::~DepthStencilView()
{
	m_pTexture->Release();
}

void DepthStencilView::GetResource(ID3D11Resource** a_ppResource)
{
	m_pTexture->AddRef();
	*a_ppResource = m_pTexture;
}

// ---------------------------------------------------------------- samplers

namespace {

// Wrap, along with any unlisted value, falls to GL_REPEAT.
GLint GLAddress(D3D11_TEXTURE_ADDRESS_MODE a_eMode)
{
	switch (a_eMode)
	{
	case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
	case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
	case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
	case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return GL_MIRROR_CLAMP_TO_EDGE;
	default: return GL_REPEAT;
	}
}

} // namespace

// Decodes the D3D11 filter bits: 0x01 is linear mip, 0x04 linear mag, 0x10 linear min, 0x40
// anisotropic and 0x80 comparison. For example, 0x14 gives GL_LINEAR_MIPMAP_NEAREST for
// minification and GL_LINEAR for magnification. The anisotropic bit forces all three to linear.
SamplerState::SamplerState(Device* a_pDevice, const D3D11_SAMPLER_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc)
{
	glCreateSamplers(1, &m_uiName);
	UINT uiFilter = a_rDesc.Filter;
	TBOOL bAnisotropic = (uiFilter & 0x40) != 0;
	TBOOL bMinLinear = bAnisotropic || (uiFilter & 0x10) != 0;
	TBOOL bMagLinear = bAnisotropic || (uiFilter & 0x04) != 0;
	TBOOL bMipLinear = bAnisotropic || (uiFilter & 0x01) != 0;
	GLint iMin = bMipLinear ? (bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR)
	                        : (bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
	glSamplerParameteri(m_uiName, GL_TEXTURE_MIN_FILTER, iMin);
	glSamplerParameteri(m_uiName, GL_TEXTURE_MAG_FILTER, bMagLinear ? GL_LINEAR : GL_NEAREST);
	FLOAT fAnisotropy = 1.0f;
	// A requested 0 becomes 1, and 16 on a device limited to 1 also becomes 1. std::clamp needs
	// the device's limit to be at least 1.
	if (bAnisotropic)
		fAnisotropy = std::clamp(FLOAT(a_rDesc.MaxAnisotropy), 1.0f, a_pDevice->GetMaxAnisotropy());
	glSamplerParameterf(m_uiName, GL_TEXTURE_MAX_ANISOTROPY, fAnisotropy);
	glSamplerParameteri(m_uiName, GL_TEXTURE_WRAP_S, GLAddress(a_rDesc.AddressU));
	glSamplerParameteri(m_uiName, GL_TEXTURE_WRAP_T, GLAddress(a_rDesc.AddressV));
	glSamplerParameteri(m_uiName, GL_TEXTURE_WRAP_R, GLAddress(a_rDesc.AddressW));
	glSamplerParameterf(m_uiName, GL_TEXTURE_LOD_BIAS, a_rDesc.MipLODBias);
	glSamplerParameterf(m_uiName, GL_TEXTURE_MIN_LOD, a_rDesc.MinLOD);
	glSamplerParameterf(m_uiName, GL_TEXTURE_MAX_LOD, a_rDesc.MaxLOD);
	glSamplerParameterfv(m_uiName, GL_TEXTURE_BORDER_COLOR, a_rDesc.BorderColor);
	// Sampling then returns the result of comparing the shader's reference with the stored depth;
	// without the bit GL's default of no comparison stays.
	if ((uiFilter & 0x80) != 0)
	{
		glSamplerParameteri(m_uiName, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
		glSamplerParameteri(m_uiName, GL_TEXTURE_COMPARE_FUNC, GLint(GLComparison(a_rDesc.ComparisonFunc)));
	}
}

SamplerState::~SamplerState()
{
	glDeleteSamplers(1, &m_uiName);
}

// ---------------------------------------------------------------- shaders, layouts, queries

template <class TInterface>
Shader<TInterface>::~Shader()
{
	if (m_uiProgram != 0)
		glDeleteProgram(m_uiProgram);
}

// As with DeviceChild, the destructor body lives here, so both shader kinds must be instantiated
// here.
template class Shader<ID3D11VertexShader>;
template class Shader<ID3D11PixelShader>;

// The vertex array is created with the layout and deleted with it, so the destructor needs no
// check for 0.
InputLayout::InputLayout(Device* a_pDevice) : DeviceChild(a_pDevice)
{
	glCreateVertexArrays(1, &m_uiVertexArray);
}

InputLayout::~InputLayout()
{
	glDeleteVertexArrays(1, &m_uiVertexArray);
}

// The fence is optional, so it is deleted only if one is still held.
Query::~Query()
{
	if (m_pSync != TNULL)
		glDeleteSync(m_pSync);
}

} // namespace D3D11
