// The skin shader on the Direct3D 11 renderer of the offscreen GL device.
//
// BM_SkinVariantColdCompile: one vertex and one pixel variant of a plain textured draw compiled
// from the sources (HLSL through glslang, SPIR-V Cross, the GL compiler) with their program
// objects and input layout. BM_SkinVariantCacheLoad: the same two variants created from their
// byte-code files by a shader cache filled from its folder. Their ratio decides whether known
// variants are worth compiling ahead, at level load.
//
// BM_SkinShaderDraw: a mesh of N sub meshes, each with a 30-bone palette, queued and its order
// table flushed: the material's pre-render, the draw's constants and variant choice, the
// palettes and one indexed draw per sub mesh. BM_DirectSkinDraw makes the same GL calls for the
// same work directly (per sub mesh: the vertex constants with the palettes written into a
// mapped buffer, bound, the sub mesh's indices drawn) after one draw through the shader has
// bound the pipeline. Their ratio is the shader's own cost per sub mesh.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Platform/DX11/ASkinShaderPrograms_DX11.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3D11Objects.h"
#include "platform/d3d11/GLApi.h"
#include "tools/formats/SkinModelWriter.h"

using namespace Varen;
using namespace D3D11;
using Programs = ASkinShaderPrograms;

namespace {

constexpr int SIZE = 64;
constexpr int BONES = ASkinSubMesh::MAXBONES;
// Vertex registers of a draw: the matrices (c0..c10) and the two palettes (c40 on, c130 on).
constexpr UINT VERTEX_CONSTANT_BYTES = TRenderDX11::VERTEX_CONSTANT_BUFFER_SIZE;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

std::string TempFolder(const char* a_szName)
{
	return (std::filesystem::temp_directory_path() / (std::string(a_szName) + "_" + std::to_string(getpid()))).string();
}

// The renderer on the device with a colour target, a 3D context, order tables, a texture
// manager and a created skin shader caching into a folder of the process.
struct SkinScene
{
	TRenderDX11* m_pRender = nullptr;
	ID3D11ShaderResourceView* m_pTargetView = nullptr;
	ID3D11RenderTargetView* m_pTarget = nullptr;
	TRenderContextDX11* m_pContext = nullptr;
	TTextureManager* m_pTextures = nullptr;
	ASkinShaderHAL* m_pShader = nullptr;
	std::string m_strCache = TempFolder("bench_skin_cache");
	bool m_bOwnFileManager = false;

	bool Create()
	{
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		TDebug_SetAssertHook(IgnoreAssert);
		std::filesystem::remove_all(m_strCache);
		ID3D11Device* pDevice = nullptr;
		ID3D11DeviceContext* pContext = nullptr;
		if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
		                             &pDevice, nullptr, &pContext)))
			return false;
		m_pRender = new TRenderDX11();
		m_pRender->AttachDevice(pDevice, pContext);
		pDevice->Release();
		pContext->Release();
		m_pRender->CreateStates();
		m_pTargetView = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
		                                         TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
		m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
		m_pRender->GetDeviceContext()->OMSetRenderTargets(1, &m_pTarget, nullptr);
		const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f, 1.0f};
		m_pRender->GetDeviceContext()->RSSetViewports(1, &oViewport);
		if (!TFileManager::IsSingletonCreated()) {
			TFileManager::Create();
			m_bOwnFileManager = true;
		}
		if (!TOrderTable::CreateStaticData(1024, 4096)) return false;
		m_pContext = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), float(SIZE), float(SIZE));
		m_pRender->SetCurrentRenderContext(m_pContext);
		m_pTextures = new TTextureManager();
		ASkinShaderHAL::SetCacheFolder(m_strCache.c_str());
		m_pShader = new ASkinShaderHAL();
		return m_pShader->Create();
	}

	~SkinScene()
	{
		if (m_pShader != nullptr) {
			m_pShader->OnDestroy();
			delete m_pShader;
		}
		ASkinShaderHAL::SetCacheFolder(ASkinShaderHAL::CACHE_FOLDER);
		delete m_pTextures;
		TOrderTable::DestroyStaticData();
		if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext;
		if (m_bOwnFileManager) TFileManager::Destroy();
		if (m_pRender != nullptr) m_pRender->GetDeviceContext()->ClearState();
		if (m_pTarget != nullptr) m_pTarget->Release();
		if (m_pTargetView != nullptr) m_pTargetView->Release();
		delete m_pRender;
		std::filesystem::remove_all(m_strCache);
	}
};

// The draw state of a plain textured draw: mesh UVs, material lighting, one stage.
Programs::DrawState PlainState()
{
	return {{Programs::GENERATOR_MESH_UV, 0, 0}, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, Programs::LIGHTING_LIGHT0,
	        Programs::LIGHTING_MATERIAL, Programs::EXTRA_PASS_NONE};
}

const TINT32 s_aiTevModes[4] = {0, 1, 1, 1};

void BM_SkinVariantColdCompile(benchmark::State& a_rState)
{
	SkinScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no device");
		return;
	}
	const Programs::DrawState oState = PlainState();
	const TShaderCache::VertexKey oVertexKey = Programs::MakeVertexKey(oState, TFALSE);
	const TShaderCache::PixelKey oPixelKey = Programs::MakePixelKey(oState, 1, s_aiTevModes, TFALSE);
	for (auto _ : a_rState) {
		ID3DBlob* pVertexCode = Programs::CompileVertexShader(oVertexKey);
		ID3DBlob* pPixelCode = Programs::CompilePixelShader(oPixelKey);
		if (pVertexCode == nullptr || pPixelCode == nullptr) {
			a_rState.SkipWithError("a variant does not compile");
			break;
		}
		ID3D11VertexShader* pVertexShader = nullptr;
		ID3D11PixelShader* pPixelShader = nullptr;
		oScene.m_pRender->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &pVertexShader);
		ID3D11InputLayout* pLayout = Programs::CreateInputLayout(oVertexKey, pVertexCode);
		oScene.m_pRender->CreatePixelShader(pPixelCode->GetBufferPointer(), pPixelCode->GetBufferSize(), &pPixelShader);
		TRenderDX11::ReleaseAndClear(pVertexShader);
		TRenderDX11::ReleaseAndClear(pLayout);
		TRenderDX11::ReleaseAndClear(pPixelShader);
		pVertexCode->Release();
		pPixelCode->Release();
	}
	GL::glFinish();
}
BENCHMARK(BM_SkinVariantColdCompile)->Unit(benchmark::kMillisecond);

void BM_SkinVariantCacheLoad(benchmark::State& a_rState)
{
	SkinScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no device");
		return;
	}
	const Programs::DrawState oState = PlainState();
	const TShaderCache::VertexKey oVertexKey = Programs::MakeVertexKey(oState, TFALSE);
	const TShaderCache::PixelKey oPixelKey = Programs::MakePixelKey(oState, 1, s_aiTevModes, TFALSE);
	const std::string strFolder = TempFolder("bench_skin_variants");
	std::filesystem::remove_all(strFolder);
	{
		// A first run writes "hash.txt" and the two files.
		TShaderCache oCache;
		oCache.Initialise(strFolder.c_str(), Programs::ms_szVertexSource, Programs::ms_szPixelSource,
		                  &Programs::CompileVertexShader, &Programs::CreateInputLayout, &Programs::CompilePixelShader);
		ID3DBlob* pVertexCode = Programs::CompileVertexShader(oVertexKey);
		ID3DBlob* pPixelCode = Programs::CompilePixelShader(oPixelKey);
		if (pVertexCode == nullptr || pPixelCode == nullptr) {
			a_rState.SkipWithError("a variant does not compile");
			return;
		}
		oCache.AddVertexShader(oVertexKey, nullptr, nullptr, pVertexCode->GetBufferPointer(),
		                       TUINT32(pVertexCode->GetBufferSize()));
		oCache.AddPixelShader(oPixelKey, nullptr, pPixelCode->GetBufferPointer(), TUINT32(pPixelCode->GetBufferSize()));
		pVertexCode->Release();
		pPixelCode->Release();
	}
	for (auto _ : a_rState) {
		TShaderCache oCache;
		oCache.Initialise(strFolder.c_str(), Programs::ms_szVertexSource, Programs::ms_szPixelSource,
		                  &Programs::CompileVertexShader, &Programs::CreateInputLayout, &Programs::CompilePixelShader);
		if (oCache.GetNumVertexShaders() != 1 || oCache.GetNumPixelShaders() != 1) {
			a_rState.SkipWithError("the cache did not load both variants");
			break;
		}
	}
	GL::glFinish();
	std::filesystem::remove_all(strFolder);
}
BENCHMARK(BM_SkinVariantCacheLoad)->Unit(benchmark::kMillisecond);

// A skeleton of 30 bones, all slightly moved, and a mesh of N quads, each its own sub mesh
// with a 30-bone palette, of one textured opaque material. Made on the engine's heap.
struct SkinnedMesh
{
	SkinScene& m_rScene;
	alignas(TSkeleton) TUINT8 m_aSkeleton[sizeof(TSkeleton)];
	TSkeletonBone m_aBones[BONES];
	TSkeletonInstance* m_pInstance = nullptr;
	TTexture* m_pTexture = nullptr;
	ASkinMaterialHAL* m_pMaterial = nullptr;
	ASkinMeshHAL* m_pMesh = nullptr;

	SkinnedMesh(SkinScene& a_rScene, int a_iSubMeshes) : m_rScene(a_rScene)
	{
		TSkeleton* pSkeleton = new (m_aSkeleton) TSkeleton();
		pSkeleton->m_iBoneCount = BONES;
		pSkeleton->m_pBones = m_aBones;
		pSkeleton->m_uiQuatInterpMode = TSkeleton::INTERP_SLERP;
		for (TSkeletonBone& rBone : m_aBones) {
			rBone.m_qRotation = TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
			rBone.m_iParentBone = -1;
			rBone.m_oTransform = TMatrix44::IDENTITY;
			rBone.m_oTransformInv = TMatrix44::IDENTITY;
		}
		m_pInstance = pSkeleton->CreateInstance(TTRUE);
		for (int i = 0; i < BONES; i++) {
			TMatrix44& rMatrix = m_pInstance->GetBoneMatrices()[i];
			rMatrix = TMatrix44::IDENTITY;
			rMatrix.SetTranslation(TVector4(0.001f * float(i), 0.0f, 0.0f, 1.0f));
		}

		const TUINT32 auiTexels[4] = {0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080};
		TTextureInfo oInfo = {2, 2, 1, 0, 28, {}};
		m_pTexture = a_rScene.m_pTextures->CreateRuntimeTexture(oInfo);
		m_pTexture->GetInfo()->SetView(
		    a_rScene.m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, auiTexels, 0, D3D11_USAGE_DEFAULT, 0, 1));
		m_pMaterial = static_cast<ASkinMaterialHAL*>(a_rScene.m_pShader->CreateMaterial("bench"));
		m_pMaterial->Create(0);
		m_pMaterial->SetTexture(0, m_pTexture);
		m_pMaterial->SetTextureNum(1);

		// Every sub mesh draws the same quad, its corners on bones 0 and 29.
		using Vertex = VarenFormats::SkinModelWriter::Vertex;
		auto Corner = [](float a_fX, float a_fY, int a_iSlot) {
			return Vertex{{a_fX, a_fY, 0.5f}, {0, 0, -1}, {255, 0, 0, 0}, {uint8_t(3 * a_iSlot), 0, 0, 0}, {a_fX, a_fY}, 0xFFFFFFFF};
		};
		const std::vector<uint8_t> vecVertices = VarenFormats::SkinModelWriter::Vertices(
		    {Corner(-0.5f, -0.5f, 0), Corner(0.5f, 0.5f, BONES - 1), Corner(-0.5f, 0.5f, 0), Corner(0.5f, -0.5f, BONES - 1)});
		const TUINT16 auiIndices[6] = {0, 1, 2, 0, 3, 1};
		TUINT32 auiBoneMap[BONES];
		for (int i = 0; i < BONES; i++) auiBoneMap[i] = TUINT32(BONES - 1 - i);
		m_pMesh = static_cast<ASkinMeshHAL*>(a_rScene.m_pShader->CreateMesh(nullptr));
		m_pMesh->Create(0, 4, TUINT16(a_iSubMeshes));
		m_pMesh->SetMaterial(m_pMaterial);
		for (int i = 0; i < a_iSubMeshes; i++) {
			ASkinSubMesh* pSubMesh = m_pMesh->GetSubMesh(TUINT32(i));
			pSubMesh->SetBones(auiBoneMap, BONES);
			pSubMesh->CreateIndexBuffer(m_pMesh, 6, auiIndices);
		}
		const D3D11_BOX oBox = {0, 0, 0, TUINT32(vecVertices.size()), 1, 1};
		a_rScene.m_pRender->GetDeviceContext()->UpdateSubresource(m_pMesh->GetVertexBuffer(), 0, &oBox,
		                                                          vecVertices.data(), 0, 0);
	}

	~SkinnedMesh()
	{
		m_pMesh->SetMaterial(nullptr);
		m_pMesh->DestroyResource();
		m_pMaterial->DestroyMaterial();
		m_pTexture->GetInfo()->ReleaseView();
		m_rScene.m_pTextures->DestroyRuntimeTexture(m_pTexture);
		m_pInstance->Delete();
		TSkeleton* pSkeleton = reinterpret_cast<TSkeleton*>(m_aSkeleton);
		pSkeleton->m_pBones = nullptr;
		pSkeleton->~TSkeleton();
	}

	// Queued at full alpha and drawn by a flush of the opaque table.
	void Draw()
	{
		m_rScene.m_pContext->SetAlphaBlend(1.0f);
		m_rScene.m_pContext->SetModelViewMatrix(TMatrix44::IDENTITY);
		m_rScene.m_pContext->SetSkeletonInstance(m_pInstance);
		m_pMesh->Render();
		m_rScene.m_pShader->GetOpaqueOrderTable()->Flush();
	}
};

void BM_SkinShaderDraw(benchmark::State& a_rState)
{
	SkinScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no device");
		return;
	}
	const int iSubMeshes = int(a_rState.range(0));
	std::unique_ptr<SkinnedMesh> pMesh(new SkinnedMesh(oScene, iSubMeshes));
	// The first draw compiles the variants.
	pMesh->Draw();
	for (auto _ : a_rState) pMesh->Draw();
	GL::glFinish();
	a_rState.SetItemsProcessed(a_rState.iterations() * iSubMeshes);
}
BENCHMARK(BM_SkinShaderDraw)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_DirectSkinDraw(benchmark::State& a_rState)
{
	SkinScene oScene;
	if (!oScene.Create()) {
		a_rState.SkipWithError("no device");
		return;
	}
	const int iSubMeshes = int(a_rState.range(0));
	std::unique_ptr<SkinnedMesh> pMesh(new SkinnedMesh(oScene, iSubMeshes));
	// One draw through the shader binds the variant, vertex input, texture and states.
	pMesh->Draw();
	ID3D11Buffer* pConstants = nullptr;
	const D3D11_BUFFER_DESC oDesc = {VERTEX_CONSTANT_BYTES, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
	                                 D3D11_CPU_ACCESS_WRITE, 0, 0};
	oScene.m_pRender->GetDevice()->CreateBuffer(&oDesc, nullptr, &pConstants);
	const GLuint uiConstants = static_cast<Buffer*>(pConstants)->m_uiName;
	// The registers as the shader fills them: matrices, then the two palettes.
	std::vector<TVector4> vecRegisters(VERTEX_CONSTANT_BYTES / sizeof(TVector4), TVector4(0.0f, 0.0f, 0.0f, 0.0f));
	for (int i = 0; i < BONES * 3; i++) {
		vecRegisters[size_t(40 + i)] = TVector4(1.0f, 0.0f, 0.0f, 0.0f);
		vecRegisters[size_t(130 + i)] = TVector4(1.0f, 0.0f, 0.0f, 0.0f);
	}
	std::vector<GLuint> vecIndexBuffers;
	for (int i = 0; i < iSubMeshes; i++)
		vecIndexBuffers.push_back(static_cast<Buffer*>(pMesh->m_pMesh->GetSubMesh(TUINT32(i))->GetIndexBuffer())->m_uiName);
	GLint iVertexArray = 0;
	GL::glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &iVertexArray);
	for (auto _ : a_rState) {
		for (GLuint uiIndices : vecIndexBuffers) {
			void* pData = GL::glMapNamedBufferRange(uiConstants, 0, VERTEX_CONSTANT_BYTES,
			                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
			std::memcpy(pData, vecRegisters.data(), VERTEX_CONSTANT_BYTES);
			GL::glUnmapNamedBuffer(uiConstants);
			GL::glBindBufferBase(GL_UNIFORM_BUFFER, 0, uiConstants);
			GL::glVertexArrayElementBuffer(GLuint(iVertexArray), uiIndices);
			GL::glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, 0);
		}
	}
	GL::glFinish();
	pConstants->Release();
	a_rState.SetItemsProcessed(a_rState.iterations() * iSubMeshes);
}
BENCHMARK(BM_DirectSkinDraw)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	// Skeleton records hold 32-bit pointers: they come from the engine's heap, below 4 GiB.
	if (TMemory::Initialise({0, 256u << 20}) != 0) return 1;
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
