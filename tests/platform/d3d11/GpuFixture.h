/*
 * Draws small test scenes through Direct3D 11 and hands the resulting pixels back as bytes. A test
 * makes a target and sets the shaders with their constants, in either order, then draws, reads the
 * target back and checks single pixels. These steps meet only in the state of the shared context,
 * so what one call binds stays in force until a later call replaces it or the test ends. Objects
 * that must outlive the helper that made them go into one list, which is released at the end of
 * the test.
 */
#pragma once
// The shared device on the headless GL driver, with helpers to compile the engine-style shader pair,
// draw a few vertices into a small target and read the target back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"
#include "tests/support/SharedDevice.h"

namespace VarenTest {

// One vertex as the input layout in UseShaders reads it: position at byte 0, colour at 12, texture
// coordinates at 16, 24 bytes in all. A change of order or type here has to be made in that
// element table too.
struct GpuVertex
{
	float x, y, z;
	TUINT8 r, g, b, a;
	float u, v;
};

// The engine's style: cbuffer at b0 with packoffset, texture/sampler pairs, POSITION, COLOR,
// TEXCOORD. The vertex stage transforms by matWVP (row-vector constants, unchanged).
inline const char* EngineStyleShaders()
{
	// Both constant buffers use b0 without a clash, as each shader stage has its own slots. With
	// the default column-major packing, floats 0 to 3 of the buffer are the first column of
	// matWVP, so a translation sits in floats 12 to 14. vMode at c5 starts at float 20 of the
	// pixel constants. PSPosition writes pixel centres such as 0.5 and 1.5, which only a float
	// target holds without clamping.
	return R"(
cbuffer VertexConstants : register(b0)
{
	float4x4 matWVP : packoffset(c0);
	float4 vTint : packoffset(c4);
};
cbuffer PixelConstants : register(b0)
{
	float4 vAlphaTest : packoffset(c0);
	float4 vMode : packoffset(c5);
};
Texture2D tDiffuse : register(t0);
SamplerState sDiffuse : register(s0);
Texture2D tSecond : register(t1);
SamplerState sSecond : register(s1);

struct VS_IN { float3 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
struct VS_OUT { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 col : COLOR0; };

VS_OUT VSMain(VS_IN i)
{
	VS_OUT o;
	o.pos = mul(matWVP, float4(i.pos, 1.0));
	o.uv = i.uv;
	o.col = i.col * vTint;
	return o;
}

// Inputs in another order than the vertex outputs: they meet by semantic.
struct PS_IN { float4 pos : SV_Position; float4 col : COLOR0; float2 uv : TEXCOORD0; };

float4 PSColour(PS_IN i) : SV_Target { return i.col; }
float4 PSTexture(PS_IN i) : SV_Target { return tDiffuse.Sample(sDiffuse, i.uv); }
float4 PSTextureLevel(PS_IN i) : SV_Target { return tDiffuse.SampleLevel(sDiffuse, i.uv, vMode.x); }
float4 PSSecond(PS_IN i) : SV_Target { return tSecond.Sample(sSecond, i.uv) * vMode; }
float4 PSPosition(PS_IN i) : SV_Target { return float4(i.pos.xy, i.pos.z, 1.0); }
)";
}

class GpuTest : public ::testing::Test
{
protected:
	// The device is the process's shared one, with nothing bound.
	void SetUp() override { ASSERT_TRUE(SharedDevice::Acquire(&m_pDevice, &m_pContext)); }

	// GoogleTest calls this even after a fatal failure in SetUp, so either pointer may still be
	// null.
	void TearDown() override
	{
		// Unbinding comes first, so that the shared context holds none of this test's objects when
		// they are released.
		if (m_pContext != TNULL)
			m_pContext->ClearState();
		for (D3D11::IUnknown* pObject : m_oOwned)
			pObject->Release();
		if (m_pContext != TNULL)
			m_pContext->Release();
		if (m_pDevice != TNULL)
			m_pDevice->Release();
	}

	// Takes over the caller's reference without adding one: the object is released once in
	// TearDown, so the caller must neither release it nor pass it twice. Null is handed through
	// and not stored.
	template <class T>
	T* Own(T* a_pObject)
	{
		if (a_pObject != TNULL)
			m_oOwned.push_back(a_pObject);
		return a_pObject;
	}

	// The result code is dropped; a null return tells the caller that there is no code. Message
	// text fails the test unless a_pErrors is given to receive it. The returned blob is not in the
	// owned list, so the caller releases it.
	D3D11::ID3DBlob* Compile(const char* a_szSource, const char* a_szEntry, const char* a_szProfile, std::string* a_pErrors = TNULL)
	{
		D3D11::ID3DBlob* pCode = TNULL;
		D3D11::ID3DBlob* pErrors = TNULL;
		D3D11::D3DCompile(a_szSource, std::strlen(a_szSource), TNULL, TNULL, TNULL, a_szEntry, a_szProfile, 0, 0, &pCode, &pErrors);
		if (pErrors != TNULL)
		{
			if (a_pErrors != TNULL)
				*a_pErrors = static_cast<const char*>(pErrors->GetBufferPointer());
			else
				ADD_FAILURE() << static_cast<const char*>(pErrors->GetBufferPointer());
			pErrors->Release();
		}
		return pCode;
	}

	// Binds the engine-style vertex shader, its input layout, the named pixel shader, a
	// vertex constant buffer holding a_pMatrix (identity when null) and the tint.
	void UseShaders(const char* a_szPixelEntry, const float* a_pMatrix = TNULL)
	{
		D3D11::ID3DBlob* pVS = Compile(EngineStyleShaders(), "VSMain", "vs_4_0_level_9_3");
		D3D11::ID3DBlob* pPS = Compile(EngineStyleShaders(), a_szPixelEntry, "ps_4_0");
		// A failed ASSERT leaves only this helper; the test body goes on with the failure
		// recorded.
		ASSERT_NE(pVS, nullptr);
		ASSERT_NE(pPS, nullptr);
		D3D11::ID3D11VertexShader* pVertexShader = TNULL;
		D3D11::ID3D11PixelShader* pPixelShader = TNULL;
		ASSERT_EQ(m_pDevice->CreateVertexShader(pVS->GetBufferPointer(), pVS->GetBufferSize(), TNULL, &pVertexShader), D3D11::S_OK);
		ASSERT_EQ(m_pDevice->CreatePixelShader(pPS->GetBufferPointer(), pPS->GetBufferSize(), TNULL, &pPixelShader), D3D11::S_OK);
		const D3D11::D3D11_INPUT_ELEMENT_DESC aElements[] = {
			{ "POSITION", 0, D3D11::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0 },
			{ "COLOR", 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, 0, D3D11::D3D11_APPEND_ALIGNED_ELEMENT, D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0 },
			{ "TEXCOORD", 0, D3D11::DXGI_FORMAT_R32G32_FLOAT, 0, D3D11::D3D11_APPEND_ALIGNED_ELEMENT, D3D11::D3D11_INPUT_PER_VERTEX_DATA, 0 },
		};
		D3D11::ID3D11InputLayout* pLayout = TNULL;
		// The layout is matched against the vertex shader's input signature, so that blob has to
		// live until this call is done.
		ASSERT_EQ(m_pDevice->CreateInputLayout(aElements, 3, pVS->GetBufferPointer(), pVS->GetBufferSize(), &pLayout), D3D11::S_OK);
		pVS->Release();
		pPS->Release();
		Own(pVertexShader);
		Own(pPixelShader);
		Own(pLayout);
		m_pContext->IASetInputLayout(pLayout);
		m_pContext->VSSetShader(pVertexShader, TNULL, 0);
		m_pContext->PSSetShader(pPixelShader, TNULL, 0);

		// Floats 0 to 15 are an identity matrix for c0 to c3, floats 16 to 19 a white tint for c4.
		// A given matrix replaces the first 16 only.
		float afConstants[20] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1 };
		if (a_pMatrix != TNULL)
			std::memcpy(afConstants, a_pMatrix, 16 * sizeof(float));
		// Binds the existing buffer on later calls. On the first one the pointer is still null,
		// and SetVertexConstants creates and binds the buffer itself.
		m_pContext->VSSetConstantBuffers(0, 1, &m_pVertexConstants);
		SetVertexConstants(afConstants, sizeof(afConstants));
	}

	// Each call discards the old contents, so the matrix and the tint have to be sent together.
	// a_uiSize must not exceed the 4096 bytes of the buffer.
	void SetVertexConstants(const void* a_pData, size_t a_uiSize)
	{
		if (m_pVertexConstants == TNULL)
		{
			D3D11::D3D11_BUFFER_DESC oDesc = { 4096, D3D11::D3D11_USAGE_DYNAMIC, D3D11::D3D11_BIND_CONSTANT_BUFFER,
				                               D3D11::D3D11_CPU_ACCESS_WRITE, 0, 0 };
			ASSERT_EQ(m_pDevice->CreateBuffer(&oDesc, TNULL, &m_pVertexConstants), D3D11::S_OK);
			Own(m_pVertexConstants);
			m_pContext->VSSetConstantBuffers(0, 1, &m_pVertexConstants);
		}
		D3D11::D3D11_MAPPED_SUBRESOURCE oMapped;
		ASSERT_EQ(m_pContext->Map(m_pVertexConstants, 0, D3D11::D3D11_MAP_WRITE_DISCARD, 0, &oMapped), D3D11::S_OK);
		std::memcpy(oMapped.pData, a_pData, a_uiSize);
		m_pContext->Unmap(m_pVertexConstants, 0);
	}

	// Makes a new buffer for each call. At most 256 floats fit its 1024 bytes, and those not given
	// are zero. Setting vMode takes a count of 24, as it fills floats 20 to 23.
	void SetPixelConstants(const float* a_pData, size_t a_uiFloats)
	{
		D3D11::D3D11_BUFFER_DESC oDesc = { 1024, D3D11::D3D11_USAGE_DEFAULT, D3D11::D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0 };
		std::vector<float> oData(256, 0.0f);
		std::memcpy(oData.data(), a_pData, a_uiFloats * sizeof(float));
		D3D11::D3D11_SUBRESOURCE_DATA oInit = { oData.data(), 0, 0 };
		D3D11::ID3D11Buffer* pBuffer = TNULL;
		ASSERT_EQ(m_pDevice->CreateBuffer(&oDesc, &oInit, &pBuffer), D3D11::S_OK);
		Own(pBuffer);
		m_pContext->PSSetConstantBuffers(0, 1, &pBuffer);
	}

	// A render target with its view bound (and a D32 depth buffer when asked), cleared to
	// a_afClear, with a viewport over all of it.
	D3D11::ID3D11Texture2D* MakeTarget(TUINT32 a_uiSize, D3D11::DXGI_FORMAT a_eFormat = D3D11::DXGI_FORMAT_R8G8B8A8_UNORM,
	                                   TBOOL a_bDepth = TFALSE, TUINT32 a_uiSamples = 1)
	{
		D3D11::D3D11_TEXTURE2D_DESC oDesc = { a_uiSize, a_uiSize, 1, 1, a_eFormat, { a_uiSamples, 0 }, D3D11::D3D11_USAGE_DEFAULT,
			                                  D3D11::D3D11_BIND_RENDER_TARGET | D3D11::D3D11_BIND_SHADER_RESOURCE, 0, 0 };
		D3D11::ID3D11Texture2D* pTexture = TNULL;
		// EXPECT and not ASSERT, which needs a function returning void.
		EXPECT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pTexture), D3D11::S_OK);
		D3D11::ID3D11RenderTargetView* pView = TNULL;
		EXPECT_EQ(m_pDevice->CreateRenderTargetView(pTexture, TNULL, &pView), D3D11::S_OK);
		D3D11::ID3D11DepthStencilView* pDepthView = TNULL;
		if (a_bDepth)
		{
			// Size and sample count stay those of the colour texture, since Direct3D wants them
			// equal for targets bound together.
			oDesc.Format = D3D11::DXGI_FORMAT_D24_UNORM_S8_UINT;
			oDesc.BindFlags = D3D11::D3D11_BIND_DEPTH_STENCIL;
			D3D11::ID3D11Texture2D* pDepth = TNULL;
			EXPECT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pDepth), D3D11::S_OK);
			EXPECT_EQ(m_pDevice->CreateDepthStencilView(pDepth, TNULL, &pDepthView), D3D11::S_OK);
			// The view holds its own reference to the texture, so this one can go at once.
			pDepth->Release();
			Own(pDepthView);
			m_pContext->ClearDepthStencilView(pDepthView, D3D11::D3D11_CLEAR_DEPTH | D3D11::D3D11_CLEAR_STENCIL, 1.0f, 0);
		}
		m_pContext->OMSetRenderTargets(1, &pView, pDepthView);
		const float afClear[4] = { 0, 0, 0, 0 };
		m_pContext->ClearRenderTargetView(pView, afClear);
		D3D11::D3D11_VIEWPORT oViewport = { 0, 0, float(a_uiSize), float(a_uiSize), 0, 1 };
		m_pContext->RSSetViewports(1, &oViewport);
		Own(pView);
		// The list owns the view; this is a plain pointer to it, null again after a target without
		// depth.
		m_pDepthView = pDepthView;
		return Own(pTexture);
	}

	// Draws with whatever is bound, so target and shaders have to be set beforehand. a_rVertices
	// must not be empty, as Direct3D rejects a buffer of zero bytes.
	void Draw(const std::vector<GpuVertex>& a_rVertices,
	          D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology = D3D11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST)
	{
		D3D11::D3D11_BUFFER_DESC oDesc = { D3D11::UINT(a_rVertices.size() * sizeof(GpuVertex)), D3D11::D3D11_USAGE_IMMUTABLE,
			                               D3D11::D3D11_BIND_VERTEX_BUFFER, 0, 0, 0 };
		D3D11::D3D11_SUBRESOURCE_DATA oInit = { a_rVertices.data(), 0, 0 };
		D3D11::ID3D11Buffer* pBuffer = TNULL;
		ASSERT_EQ(m_pDevice->CreateBuffer(&oDesc, &oInit, &pBuffer), D3D11::S_OK);
		D3D11::UINT uiStride = sizeof(GpuVertex), uiOffset = 0;
		m_pContext->IASetVertexBuffers(0, 1, &pBuffer, &uiStride, &uiOffset);
		m_pContext->IASetPrimitiveTopology(a_eTopology);
		m_pContext->Draw(D3D11::UINT(a_rVertices.size()), 0);
		// The context keeps a bound buffer alive, so this reference can go now.
		pBuffer->Release();
	}

	// Level 0 of a texture through a staging copy: tightly packed rows, top row first.
	std::vector<TUINT8> ReadBack(D3D11::ID3D11Texture2D* a_pTexture)
	{
		D3D11::D3D11_TEXTURE2D_DESC oDesc;
		a_pTexture->GetDesc(&oDesc);
		oDesc.MipLevels = 1;
		oDesc.Usage = D3D11::D3D11_USAGE_STAGING;
		// A staging texture cannot be bound to the pipeline, so the flags taken over from the
		// source have to be cleared or its creation fails.
		oDesc.BindFlags = 0;
		oDesc.CPUAccessFlags = D3D11::D3D11_CPU_ACCESS_READ;
		D3D11::ID3D11Texture2D* pStaging = TNULL;
		EXPECT_EQ(m_pDevice->CreateTexture2D(&oDesc, TNULL, &pStaging), D3D11::S_OK);
		m_pContext->CopySubresourceRegion(pStaging, 0, 0, 0, 0, a_pTexture, 0, TNULL);
		D3D11::D3D11_MAPPED_SUBRESOURCE oMapped;
		EXPECT_EQ(m_pContext->Map(pStaging, 0, D3D11::D3D11_MAP_READ, 0, &oMapped), D3D11::S_OK);
		// Copied out before Unmap, after which pData is no longer valid.
		std::vector<TUINT8> oPixels(static_cast<const TUINT8*>(oMapped.pData),
		                            static_cast<const TUINT8*>(oMapped.pData) + oMapped.DepthPitch);
		m_pContext->Unmap(pStaging, 0);
		pStaging->Release();
		return oPixels;
	}

	// RGBA8 pixel (x, y) of a read-back of a square target of the given size, as 0xAABBGGRR.
	static TUINT32 Pixel(const std::vector<TUINT8>& a_rPixels, TUINT32 a_uiSize, TUINT32 x, TUINT32 y)
	{
		TUINT32 uiValue;
		// Pixel (1, 2) of a target 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
		std::memcpy(&uiValue, &a_rPixels[(size_t(y) * a_uiSize + x) * 4], 4);
		return uiValue;
	}

	// Two triangles over the whole target, uv (0, 0) at the top left.
	static std::vector<GpuVertex> FullScreen(TUINT32 a_uiColour = 0xFFFFFFFFu, float a_fZ = 0.5f)
	{
		// The lowest byte is red, as in Pixel, so a drawn colour can be compared with one read
		// back: 0xFF0000FF gives r 255, g 0, b 0, a 255.
		TUINT8 r = TUINT8(a_uiColour), g = TUINT8(a_uiColour >> 8), b = TUINT8(a_uiColour >> 16), a = TUINT8(a_uiColour >> 24);
		// Both triangles run clockwise on screen, which the default rasterizer state takes as the
		// front and does not cull.
		return { { -1, 1, a_fZ, r, g, b, a, 0, 0 }, { 1, 1, a_fZ, r, g, b, a, 1, 0 },  { -1, -1, a_fZ, r, g, b, a, 0, 1 },
			     { 1, 1, a_fZ, r, g, b, a, 1, 0 },  { 1, -1, a_fZ, r, g, b, a, 1, 1 }, { -1, -1, a_fZ, r, g, b, a, 0, 1 } };
	}

	D3D11::ID3D11Device* m_pDevice = TNULL;
	D3D11::ID3D11DeviceContext* m_pContext = TNULL;
	D3D11::ID3D11Buffer* m_pVertexConstants = TNULL;
	D3D11::ID3D11DepthStencilView* m_pDepthView = TNULL;
	std::vector<D3D11::IUnknown*> m_oOwned;
};

} // namespace VarenTest
