// Draw calls per second through the Direct3D 11 stand-in on the system's GL driver, for the
// renderer's per-draw path: fill 4 KiB of vertex constants into the next of 16 buffers with a
// discard map, bind it, draw one small triangle. The same GL calls issued directly give the
// driver's share; the difference is the layer's own cost per draw.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"
#include "platform/d3d11/D3D11Objects.h"
#include "platform/d3d11/GLApi.h"

using namespace D3D11;

namespace {

// Direct3D 11 wants constant buffer sizes in multiples of 16 bytes. The shader reads only c0 to
// c4, the first 80 bytes; the rest is there for the cost of the upload.
constexpr UINT CONSTANT_BYTES = 4096;
// With 16 buffers in turn, one is written again only after 15 draws from the others.
constexpr UINT ROTATION = 16;
constexpr UINT TARGET_SIZE = 64;

// Under HLSL's default column-major packing, c0 to c3 hold the matrix's columns, so float 12 of
// the buffer (c3.x) is the x translation.
const char s_szShaders[] = R"(
cbuffer VertexConstants : register(b0) { float4x4 matWVP : packoffset(c0); float4 vTint : packoffset(c4); };
struct VS_IN { float3 pos : POSITION; };
struct VS_OUT { float4 pos : SV_Position; float4 col : COLOR0; };
VS_OUT VSMain(VS_IN i) { VS_OUT o; o.pos = mul(matWVP, float4(i.pos, 1.0)); o.col = vTint; return o; }
float4 PSMain(VS_OUT i) : SV_Target { return i.col; }
)";

// Holds the device and all pipeline state that stays the same between draws, so a benchmark loop
// has only constants to change. The constructor leaves everything bound except a constant buffer,
// which the caller must bind before drawing.
struct Scene
{
	ID3D11Device* pDevice = TNULL;
	ID3D11DeviceContext* pContext = TNULL;
	// One reference to each object created below, given back in the destructor.
	std::vector<ID3D11DeviceChild*> oObjects;
	ID3D11Buffer* apConstants[ROTATION] = {};

	Scene()
	{
		D3D11CreateDevice(TNULL, D3D_DRIVER_TYPE_HARDWARE, TNULL, 0, TNULL, 0, D3D11_SDK_VERSION, &pDevice, TNULL, &pContext);
		ID3DBlob *pVS = TNULL, *pPS = TNULL;
		D3DCompile(s_szShaders, sizeof(s_szShaders) - 1, TNULL, TNULL, TNULL, "VSMain", "vs_4_0_level_9_3", 0, 0, &pVS, TNULL);
		D3DCompile(s_szShaders, sizeof(s_szShaders) - 1, TNULL, TNULL, TNULL, "PSMain", "ps_4_0_level_9_3", 0, 0, &pPS, TNULL);
		ID3D11VertexShader* pVertexShader = TNULL;
		ID3D11PixelShader* pPixelShader = TNULL;
		pDevice->CreateVertexShader(pVS->GetBufferPointer(), pVS->GetBufferSize(), TNULL, &pVertexShader);
		pDevice->CreatePixelShader(pPS->GetBufferPointer(), pPS->GetBufferSize(), TNULL, &pPixelShader);
		const D3D11_INPUT_ELEMENT_DESC oElement = { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0 };
		ID3D11InputLayout* pLayout = TNULL;
		// The layout is checked against the vertex shader's input signature, so the bytecode blob
		// must live until this call is done.
		pDevice->CreateInputLayout(&oElement, 1, pVS->GetBufferPointer(), pVS->GetBufferSize(), &pLayout);
		pVS->Release();
		pPS->Release();

		// Clockwise, hence front-facing under the default rasterizer state, and at depth 0.5,
		// inside the 0 to 1 range. The legs are 0.2 clip units, 6.4 pixels on the 64-pixel target.
		const float afVertices[9] = { -0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f, -0.1f, -0.1f, 0.5f };
		D3D11_BUFFER_DESC oVertexDesc = { sizeof(afVertices), D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0 };
		D3D11_SUBRESOURCE_DATA oInit = { afVertices, 0, 0 };
		ID3D11Buffer* pVertices = TNULL;
		pDevice->CreateBuffer(&oVertexDesc, &oInit, &pVertices);
		// A discard map needs dynamic usage together with CPU write access.
		D3D11_BUFFER_DESC oConstantDesc = { CONSTANT_BYTES, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0 };
		for (ID3D11Buffer*& rpBuffer : apConstants)
		{
			pDevice->CreateBuffer(&oConstantDesc, TNULL, &rpBuffer);
			oObjects.push_back(rpBuffer);
		}
		D3D11_TEXTURE2D_DESC oTargetDesc = { TARGET_SIZE, TARGET_SIZE, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_DEFAULT,
			                                 D3D11_BIND_RENDER_TARGET, 0, 0 };
		ID3D11Texture2D* pTarget = TNULL;
		pDevice->CreateTexture2D(&oTargetDesc, TNULL, &pTarget);
		ID3D11RenderTargetView* pView = TNULL;
		pDevice->CreateRenderTargetView(pTarget, TNULL, &pView);

		UINT uiStride = 12, uiOffset = 0;
		pContext->IASetInputLayout(pLayout);
		pContext->IASetVertexBuffers(0, 1, &pVertices, &uiStride, &uiOffset);
		pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
		pContext->VSSetShader(pVertexShader, TNULL, 0);
		pContext->PSSetShader(pPixelShader, TNULL, 0);
		pContext->OMSetRenderTargets(1, &pView, TNULL);
		// Direct3D 11 has no default viewport; without one nothing would be rasterized.
		D3D11_VIEWPORT oViewport = { 0, 0, float(TARGET_SIZE), float(TARGET_SIZE), 0, 1 };
		pContext->RSSetViewports(1, &oViewport);
		oObjects.insert(oObjects.end(), { pVertexShader, pPixelShader, pLayout, pVertices, pTarget, pView });
	}

	~Scene()
	{
		// Unbinds everything first, so that the context holds no references to the objects
		// released next.
		pContext->ClearState();
		for (ID3D11DeviceChild* pObject : oObjects)
			pObject->Release();
		pContext->Release();
		pDevice->Release();
	}
};

// An identity matrix, then a white tint in floats 16 to 19, then zeros. Both benchmarks overwrite
// float 12.
float s_afConstants[CONSTANT_BYTES / sizeof(float)] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1 };

void BM_LayerConstantUploadDraw(benchmark::State& a_rState)
{
	Scene oScene;
	UINT uiIndex = 0;
	for (auto _ : a_rState)
	{
		uiIndex = (uiIndex + 1) % ROTATION;
		ID3D11Buffer* pBuffer = oScene.apConstants[uiIndex];
		D3D11_MAPPED_SUBRESOURCE oMapped;
		// Discard lets the driver hand out fresh memory instead of waiting for draws still reading
		// the old contents. Those contents are then undefined, so the full 4096 bytes are copied.
		oScene.pContext->Map(pBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped);
		// Shifts the triangle by its buffer's index: 0 for buffer 0, 0.15 for buffer 15, so it
		// stays within the target.
		s_afConstants[12] = float(uiIndex) * 0.01f;
		std::memcpy(oMapped.pData, s_afConstants, CONSTANT_BYTES);
		oScene.pContext->Unmap(pBuffer, 0);
		oScene.pContext->VSSetConstantBuffers(0, 1, &pBuffer);
		oScene.pContext->Draw(3, 0);
	}
	// Drains the queued GL work before the scene is destroyed. The timer has stopped with the
	// loop, so this wait isn't in the rate.
	GL::glFinish();
	a_rState.counters["draws/s"] = benchmark::Counter(double(a_rState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayerConstantUploadDraw)->Unit(benchmark::kMicrosecond);

// The GL calls the layer makes for the same work, issued directly on the same objects.
void BM_DriverConstantUploadDraw(benchmark::State& a_rState)
{
	Scene oScene;
	// One draw through the layer binds the pipeline, vertex input and targets.
	oScene.pContext->VSSetConstantBuffers(0, 1, &oScene.apConstants[0]);
	oScene.pContext->Draw(3, 0);
	UINT uiIndex = 0;
	for (auto _ : a_rState)
	{
		uiIndex = (uiIndex + 1) % ROTATION;
		GLuint uiName = static_cast<Buffer*>(oScene.apConstants[uiIndex])->m_uiName;
		// The invalidate flag is GL's counterpart to the discard map.
		void* pData = GL::glMapNamedBufferRange(uiName, 0, CONSTANT_BYTES, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
		s_afConstants[12] = float(uiIndex) * 0.01f;
		std::memcpy(pData, s_afConstants, CONSTANT_BYTES);
		GL::glUnmapNamedBuffer(uiName);
		GL::glBindBufferBase(GL_UNIFORM_BUFFER, 0, uiName);
		// GL takes the first vertex before the count, the reverse of Draw(3, 0).
		GL::glDrawArrays(GL_TRIANGLES, 0, 3);
	}
	GL::glFinish();
	a_rState.counters["draws/s"] = benchmark::Counter(double(a_rState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriverConstantUploadDraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
