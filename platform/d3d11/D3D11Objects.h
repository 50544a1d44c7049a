#pragma once
// Internal: the GL-backed objects behind the public interfaces.

#include <string>
#include <vector>

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3D11Formats.h"

namespace D3D11 {

class Device;

template <class TInterface>
class RefCounted : public TInterface
{
public:
	ULONG AddRef() override { return ++m_uiRefs; }
	ULONG Release() override
	{
		ULONG uiRefs = --m_uiRefs;
		if (uiRefs == 0)
			delete this;
		return uiRefs;
	}

protected:
	~RefCounted() override = default;

private:
	ULONG m_uiRefs = 1;
};

// Keeps its device alive; GL names are deleted by the derived destructors while it is.
template <class TInterface>
class DeviceChild : public RefCounted<TInterface>
{
public:
	explicit DeviceChild(Device* a_pDevice);
	void GetDevice(ID3D11Device** a_ppDevice) override;
	HRESULT SetPrivateData(const GUID&, UINT, const void*) override { return S_OK; }

protected:
	~DeviceChild() override;

	Device* m_pDevice;
};

class Buffer final : public DeviceChild<ID3D11Buffer>
{
public:
	Buffer(Device* a_pDevice, const D3D11_BUFFER_DESC& a_rDesc);
	~Buffer() override;

	void GetType(D3D11_RESOURCE_DIMENSION* a_peDimension) override { *a_peDimension = D3D11_RESOURCE_DIMENSION_BUFFER; }
	void GetDesc(D3D11_BUFFER_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }

	D3D11_BUFFER_DESC m_oDesc;
	GLuint m_uiName = 0;
	// Staging buffers live in memory only.
	std::vector<TUINT8> m_oMemory;
	TBOOL m_bMapped = TFALSE;
};

class Texture2D final : public DeviceChild<ID3D11Texture2D>
{
public:
	Texture2D(Device* a_pDevice, const D3D11_TEXTURE2D_DESC& a_rDesc, const FormatInfo* a_pFormat);
	~Texture2D() override;

	void GetType(D3D11_RESOURCE_DIMENSION* a_peDimension) override { *a_peDimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D; }
	void GetDesc(D3D11_TEXTURE2D_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }

	UINT LevelWidth(UINT a_uiLevel) const { return (m_oDesc.Width >> a_uiLevel) > 0 ? (m_oDesc.Width >> a_uiLevel) : 1; }
	UINT LevelHeight(UINT a_uiLevel) const { return (m_oDesc.Height >> a_uiLevel) > 0 ? (m_oDesc.Height >> a_uiLevel) : 1; }
	TBOOL IsStaging() const { return m_oDesc.Usage == D3D11_USAGE_STAGING; }
	// Offset of a level inside m_oMemory (levels packed tightly).
	size_t LevelOffset(UINT a_uiLevel) const;
	// Writes rows of a_pData (a_uiRowPitch apart) into the GL texture.
	void Upload(UINT a_uiLevel, UINT a_uiX, UINT a_uiY, UINT a_uiWidth, UINT a_uiHeight, const void* a_pData,
	            UINT a_uiRowPitch);
	// Reads a whole level from the GL texture, rows packed tightly.
	void Download(UINT a_uiLevel, void* a_pData, size_t a_uiSize);
	// A framebuffer with only this level attached, for blits and read-backs.
	GLuint LevelFramebuffer(UINT a_uiLevel);

	D3D11_TEXTURE2D_DESC m_oDesc;
	const FormatInfo* m_pFormat;
	GLenum m_eTarget = 0;
	GLuint m_uiName = 0;
	// Staging textures: every level; dynamic textures: level 0 while mapped.
	std::vector<TUINT8> m_oMemory;
	std::vector<GLuint> m_oLevelFramebuffers;
	TBOOL m_bMapped = TFALSE;
};

class ShaderResourceView final : public DeviceChild<ID3D11ShaderResourceView>
{
public:
	ShaderResourceView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_SHADER_RESOURCE_VIEW_DESC& a_rDesc);
	~ShaderResourceView() override;
	void GetResource(ID3D11Resource** a_ppResource) override;
	void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }

	Texture2D* m_pTexture;
	D3D11_SHADER_RESOURCE_VIEW_DESC m_oDesc;
	// The texture itself, or a GL texture view owned by this object.
	GLuint m_uiName = 0;
	TBOOL m_bOwnsName = TFALSE;
};

class RenderTargetView final : public DeviceChild<ID3D11RenderTargetView>
{
public:
	RenderTargetView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_RENDER_TARGET_VIEW_DESC& a_rDesc);
	~RenderTargetView() override;
	void GetResource(ID3D11Resource** a_ppResource) override;
	void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }

	Texture2D* m_pTexture;
	D3D11_RENDER_TARGET_VIEW_DESC m_oDesc;
	UINT m_uiLevel;
};

class DepthStencilView final : public DeviceChild<ID3D11DepthStencilView>
{
public:
	DepthStencilView(Device* a_pDevice, Texture2D* a_pTexture, const D3D11_DEPTH_STENCIL_VIEW_DESC& a_rDesc);
	~DepthStencilView() override;
	void GetResource(ID3D11Resource** a_ppResource) override;
	void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }

	GLenum Attachment() const { return m_pTexture->m_pFormat->bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }

	Texture2D* m_pTexture;
	D3D11_DEPTH_STENCIL_VIEW_DESC m_oDesc;
	UINT m_uiLevel;
};

class BlendState final : public DeviceChild<ID3D11BlendState>
{
public:
	BlendState(Device* a_pDevice, const D3D11_BLEND_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc) {}
	void GetDesc(D3D11_BLEND_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }
	D3D11_BLEND_DESC m_oDesc;
};

class DepthStencilState final : public DeviceChild<ID3D11DepthStencilState>
{
public:
	DepthStencilState(Device* a_pDevice, const D3D11_DEPTH_STENCIL_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc) {}
	void GetDesc(D3D11_DEPTH_STENCIL_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }
	D3D11_DEPTH_STENCIL_DESC m_oDesc;
};

class RasterizerState final : public DeviceChild<ID3D11RasterizerState>
{
public:
	RasterizerState(Device* a_pDevice, const D3D11_RASTERIZER_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc) {}
	void GetDesc(D3D11_RASTERIZER_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }
	D3D11_RASTERIZER_DESC m_oDesc;
};

class SamplerState final : public DeviceChild<ID3D11SamplerState>
{
public:
	SamplerState(Device* a_pDevice, const D3D11_SAMPLER_DESC& a_rDesc);
	~SamplerState() override;
	void GetDesc(D3D11_SAMPLER_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }
	D3D11_SAMPLER_DESC m_oDesc;
	GLuint m_uiName = 0;
};

// A texture read by a shader through a sampler: GL unit, texture slot, sampler slot (-1: the
// texture is only fetched, no sampler).
struct SamplerBinding
{
	GLuint uiUnit;
	TINT iTextureSlot;
	TINT iSamplerSlot;
};

// A vertex-shader input: its semantic (upper case, index split off) and attribute location.
struct VertexInput
{
	std::string oSemantic;
	UINT uiIndex;
	GLuint uiLocation;
};

template <class TInterface>
class Shader final : public DeviceChild<TInterface>
{
public:
	explicit Shader(Device* a_pDevice) : DeviceChild<TInterface>(a_pDevice) {}
	~Shader() override;

	GLuint m_uiProgram = 0;
	std::vector<SamplerBinding> m_oSamplers;
};
typedef Shader<ID3D11VertexShader> VertexShader;
typedef Shader<ID3D11PixelShader> PixelShader;

class InputLayout final : public DeviceChild<ID3D11InputLayout>
{
public:
	explicit InputLayout(Device* a_pDevice);
	~InputLayout() override;
	GLuint m_uiVertexArray = 0;
	// Bit n: input slot n is read.
	UINT m_uiSlotMask = 0;
};

class Query final : public DeviceChild<ID3D11Query>
{
public:
	Query(Device* a_pDevice, const D3D11_QUERY_DESC& a_rDesc) : DeviceChild(a_pDevice), m_oDesc(a_rDesc) {}
	~Query() override;
	UINT GetDataSize() override { return sizeof(BOOL); }
	void GetDesc(D3D11_QUERY_DESC* a_pDesc) override { *a_pDesc = m_oDesc; }
	D3D11_QUERY_DESC m_oDesc;
	GLsync m_pSync = TNULL;
};

// Checked downcasts from the public interfaces (the layer makes every object itself).
inline Buffer* AsBuffer(ID3D11Resource* a_pResource)
{
	if (a_pResource == TNULL)
		return TNULL;
	D3D11_RESOURCE_DIMENSION eDim;
	a_pResource->GetType(&eDim);
	return eDim == D3D11_RESOURCE_DIMENSION_BUFFER ? static_cast<Buffer*>(a_pResource) : TNULL;
}

inline Texture2D* AsTexture(ID3D11Resource* a_pResource)
{
	if (a_pResource == TNULL)
		return TNULL;
	D3D11_RESOURCE_DIMENSION eDim;
	a_pResource->GetType(&eDim);
	return eDim == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<Texture2D*>(static_cast<ID3D11Texture2D*>(a_pResource)) : TNULL;
}

} // namespace D3D11
