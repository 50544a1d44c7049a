/*
 * Lets tests draw skinned meshes off screen and check both the resulting pixels and the state
 * behind each draw. RecordingContext sits between the renderer and the device context, remembers
 * the bound state and the constants written through Map and Unmap, and turns each DrawIndexed into
 * a DrawRecord. SkinDeviceTest builds renderer, target and shader in SetUp, and its helpers create
 * textures, materials, meshes and skeletons, noting them in lists that TearDown walks. A test
 * clears the target, draws a mesh, then reads pixels or takes the records. Later objects depend on
 * earlier ones, so the order in SetUp and TearDown matters.
 */
#include "tests/game/Shaders/SkinShaderTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/File/TFileManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Render/TRenderContext.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "tests/platform/d3d11/DepthStencilView.h"

using namespace D3D11;
using namespace Varen;

namespace SkinTest {

namespace {

constexpr TUINT32 NUM_REG_MATERIALS = 1024;
constexpr TUINT32 NUM_PACKETS = 512;
// A constant register is 16 bytes, that is four floats, so these counts times four give the float
// length of the vectors in a DrawRecord.
constexpr size_t VERTEX_REGISTERS = TRenderDX11::VERTEX_CONSTANT_BUFFER_SIZE / 16;
constexpr size_t PIXEL_REGISTERS = TRenderDX11::PIXEL_CONSTANT_BUFFER_SIZE / 16;

std::string Hex(TUINT32 a_uiValue)
{
	char szText[16];
	std::snprintf(szText, sizeof(szText), "0x%08X", a_uiValue);
	return szText;
}

// Takes the pointer by reference so that the caller's copy is nulled too; a null pointer is
// accepted, which TearDown needs after a partial SetUp.
template <class T>
void SafeRelease(T*& a_rpObject)
{
	if (a_rpObject != nullptr) a_rpObject->Release();
	a_rpObject = nullptr;
}

} // namespace

void RecordingContext::VSSetShader(ID3D11VertexShader* a_pShader, ID3D11ClassInstance* const* a_ppInstances, UINT a_uiNum)
{
	// Only the raw pointer is kept, with no reference added, so a record's shader pointer serves
	// for comparison and does not keep the shader alive.
	m_pVertexShader = a_pShader;
	ForwardingContext::VSSetShader(a_pShader, a_ppInstances, a_uiNum);
}

void RecordingContext::PSSetShader(ID3D11PixelShader* a_pShader, ID3D11ClassInstance* const* a_ppInstances, UINT a_uiNum)
{
	m_pPixelShader = a_pShader;
	ForwardingContext::PSSetShader(a_pShader, a_ppInstances, a_uiNum);
}

void RecordingContext::VSSetConstantBuffers(UINT a_uiSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers)
{
	// Only slot 0 is tracked. A call that starts at a higher slot, or binds no buffers, leaves the
	// remembered buffer as it was.
	if (a_uiSlot == 0 && a_uiNum > 0) m_pVertexConstants = a_ppBuffers[0];
	ForwardingContext::VSSetConstantBuffers(a_uiSlot, a_uiNum, a_ppBuffers);
}

void RecordingContext::PSSetConstantBuffers(UINT a_uiSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers)
{
	if (a_uiSlot == 0 && a_uiNum > 0) m_pPixelConstants = a_ppBuffers[0];
	ForwardingContext::PSSetConstantBuffers(a_uiSlot, a_uiNum, a_ppBuffers);
}

void RecordingContext::OMSetBlendState(ID3D11BlendState* a_pState, const FLOAT a_afFactor[4], UINT a_uiMask)
{
	m_pBlend = a_pState;
	// D3D11 takes a null factor as 1, 1, 1, 1, so the record stores those values instead of
	// reading through the pointer.
	for (int i = 0; i < 4; i++) m_afBlendFactor[i] = a_afFactor != nullptr ? a_afFactor[i] : 1.0f;
	ForwardingContext::OMSetBlendState(a_pState, a_afFactor, a_uiMask);
}

void RecordingContext::OMSetDepthStencilState(ID3D11DepthStencilState* a_pState, UINT a_uiRef)
{
	m_pDepth = a_pState;
	ForwardingContext::OMSetDepthStencilState(a_pState, a_uiRef);
}

void RecordingContext::RSSetState(ID3D11RasterizerState* a_pState)
{
	m_pRasterizer = a_pState;
	ForwardingContext::RSSetState(a_pState);
}

// Finds the entry by a linear search on the resource's address and appends an empty one if there
// is none. The append may reallocate the list, so a returned reference must not be held across
// another call.
std::vector<float>& RecordingContext::Contents(ID3D11Resource* a_pResource)
{
	for (auto& rEntry : m_vecContents)
		if (rEntry.first == a_pResource) return rEntry.second;
	m_vecContents.emplace_back(a_pResource, std::vector<float>());
	return m_vecContents.back().second;
}

// Remembers a single mapping, the latest. A failed Map clears it, so the next Unmap copies
// nothing.
HRESULT RecordingContext::Map(ID3D11Resource* a_pResource, UINT a_uiSubresource, D3D11_MAP a_eType, UINT a_uiFlags,
                              D3D11_MAPPED_SUBRESOURCE* a_pMapped)
{
	const HRESULT hr = ForwardingContext::Map(a_pResource, a_uiSubresource, a_eType, a_uiFlags, a_pMapped);
	m_pMapped = SUCCEEDED(hr) ? a_pResource : nullptr;
	// The structure is copied by value because the caller's own may be gone by the time Unmap
	// needs the data pointer.
	if (SUCCEEDED(hr)) m_oMapped = *a_pMapped;
	return hr;
}

// Takes the snapshot at Unmap because by then the caller has finished writing. Textures, such as
// the staging copy in ReadPixel, and buffers without the constant-buffer flag are passed on
// without being copied.
void RecordingContext::Unmap(ID3D11Resource* a_pResource, UINT a_uiSubresource)
{
	D3D11_RESOURCE_DIMENSION eDimension;
	a_pResource->GetType(&eDimension);
	if (a_pResource == m_pMapped && eDimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
		D3D11_BUFFER_DESC oDesc;
		static_cast<ID3D11Buffer*>(a_pResource)->GetDesc(&oDesc);
		if (oDesc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) {
			std::vector<float>& rContents = Contents(a_pResource);
			rContents.resize(oDesc.ByteWidth / 4);
			// Must run before the forwarded Unmap, after which the mapped pointer is no longer
			// valid.
			memcpy(rContents.data(), m_oMapped.pData, oDesc.ByteWidth);
		}
	}
	m_pMapped = nullptr;
	ForwardingContext::Unmap(a_pResource, a_uiSubresource);
}

void RecordingContext::DrawIndexed(UINT a_uiIndexCount, UINT a_uiStartIndex, INT a_iBaseVertex)
{
	// Zeroed first, so a state object that is not bound leaves an all-zero description in the
	// record, not the D3D11 defaults.
	DrawRecord oRecord = {};
	if (m_pBlend != nullptr) m_pBlend->GetDesc(&oRecord.m_oBlend);
	memcpy(oRecord.m_afBlendFactor, m_afBlendFactor, sizeof(m_afBlendFactor));
	if (m_pDepth != nullptr) m_pDepth->GetDesc(&oRecord.m_oDepth);
	if (m_pRasterizer != nullptr) m_pRasterizer->GetDesc(&oRecord.m_oRasterizer);
	oRecord.m_pVertexShader = m_pVertexShader;
	oRecord.m_pPixelShader = m_pPixelShader;
	oRecord.m_uiIndexCount = a_uiIndexCount;
	// The contents are copied, so later writes to the same buffer do not alter this record. With
	// no buffer bound the lookup key is null and the entry is empty.
	oRecord.m_vecPixel = Contents(m_pPixelConstants);
	oRecord.m_vecVertex = Contents(m_pVertexConstants);
	// Brings both vectors to the full register count, filling with zeros, so that Pixel(r) and
	// Vertex(r) can index any register in range even if the buffer was smaller or never written.
	oRecord.m_vecPixel.resize(PIXEL_REGISTERS * 4);
	oRecord.m_vecVertex.resize(VERTEX_REGISTERS * 4);
	m_vecDraws.push_back(oRecord);
	ForwardingContext::DrawIndexed(a_uiIndexCount, a_uiStartIndex, a_iBaseVertex);
}

void RecordingContext::ClearState()
{
	// Forgets the state objects along with the device context, so a later draw does not query one
	// that has since been released.
	m_pBlend = nullptr;
	m_pDepth = nullptr;
	m_pRasterizer = nullptr;
	m_pVertexShader = nullptr;
	m_pPixelShader = nullptr;
	ForwardingContext::ClearState();
}

TempFolder::TempFolder(const char* a_szName)
    : m_strPath((std::filesystem::temp_directory_path() / (std::string(a_szName) + "_" + std::to_string(getpid()))).string())
{
	// Process ids get reused, so a folder left by an earlier run is removed first. The folder
	// itself is not created here.
	std::filesystem::remove_all(m_strPath);
}

TempFolder::~TempFolder()
{
	std::filesystem::remove_all(m_strPath);
}

std::vector<std::pair<std::string, std::filesystem::file_time_type>> TempFolder::Programs() const
{
	std::vector<std::pair<std::string, std::filesystem::file_time_type>> vecFiles;
	// A folder that nobody has created yet counts as holding no programs; directory_iterator would
	// throw on it.
	if (!std::filesystem::exists(m_strPath)) return vecFiles;
	for (const auto& rEntry : std::filesystem::directory_iterator(m_strPath)) {
		const std::string strExtension = rEntry.path().extension().string();
		if (strExtension == ".vs" || strExtension == ".ps")
			vecFiles.emplace_back(rEntry.path().filename().string(), rEntry.last_write_time());
	}
	// Directory order is unspecified. Sorting by name, then time, lets two snapshots be compared
	// directly to see whether a file was added or rewritten.
	std::sort(vecFiles.begin(), vecFiles.end());
	return vecFiles;
}

// Storage behind one skeleton: raw aligned bytes for the TSkeleton, its bone array and the
// instance made from it. The bytes run no constructor or destructor by themselves, so Skeleton()
// in the fixture uses placement new and TearDown calls the destructor by hand.
struct SkinDeviceTest::SkeletonRecords
{
	alignas(TSkeleton) TUINT8 m_aSkeleton[sizeof(TSkeleton)];
	TSkeletonBone m_aBones[ASkinSubMesh::MAXBONES];
	TSkeletonInstance* m_pInstance = nullptr;

	TSkeleton* Skeleton() { return reinterpret_cast<TSkeleton*>(m_aSkeleton); }
};

void SkinDeviceTest::SetUp()
{
	ID3D11Device* pDevice = nullptr;
	ID3D11DeviceContext* pContext = nullptr;
	ASSERT_TRUE(SUCCEEDED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
	                                        D3D11_SDK_VERSION, &pDevice, nullptr, &pContext)));
	m_pRecorder = new RecordingContext(pContext);
	m_pRender = new TRenderDX11();
	m_pRender->AttachDevice(pDevice, m_pRecorder);
	// The fixture gives up its own references here. From now on m_pRecorder is a borrowed pointer
	// that relies on the renderer's hold, so it must not be used after m_pRender is deleted.
	pDevice->Release();
	m_pRecorder->Release();
	m_pRender->CreateStates();

	m_pTargetView = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
	                                         TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(m_pTargetView, nullptr);
	m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
	m_pDepth = VarenTest::CreateDepthStencilView(m_pRender->GetDevice(), SIZE);
	ASSERT_NE(m_pDepth, nullptr);
	m_pRender->SetDepthStencilView(m_pDepth);
	m_pRecorder->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f, 1.0f};
	m_pRecorder->RSSetViewports(1, &oViewport);

	// The file manager is a singleton that may already exist; the flag makes TearDown destroy it
	// only if this fixture created it.
	if (!TFileManager::IsSingletonCreated()) {
		TFileManager::Create();
		m_bOwnFileManager = true;
	}
	ASSERT_TRUE(TOrderTable::CreateStaticData(NUM_REG_MATERIALS, NUM_PACKETS));
	m_pContext3D = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), float(SIZE), float(SIZE));
	m_pRender->SetCurrentRenderContext(m_pContext3D);
	m_pTextures = new TTextureManager();
	// The folder is set on the class, not on an instance, so it has to be in place before Create
	// and is put back in TearDown.
	ASkinShaderHAL::SetCacheFolder(m_oCache.Path().c_str());
	m_pShader = new ASkinShaderHAL();
	ASSERT_TRUE(m_pShader->Create());
	// Drops any draw recorded during setup, so the first TakeDraws returns only the test's own.
	m_pRecorder->m_vecDraws.clear();
}

// GoogleTest calls this even when an ASSERT in SetUp failed, hence the null checks. Users go
// before what they use: meshes, then materials, skeletons, shader, textures and finally the
// renderer.
void SkinDeviceTest::TearDown()
{
	for (ASkinMeshHAL* pMesh : m_vecMeshes) {
		// The meshes' materials belong to the fixture.
		pMesh->SetMaterial(nullptr);
		pMesh->DestroyResource();
	}
	for (ASkinMaterialHAL* pMaterial : m_vecMaterials) pMaterial->DestroyMaterial();
	for (SkeletonRecords* pRecords : m_vecSkeletons) {
		pRecords->m_pInstance->Delete();
		// The bones are an array inside the record, so the skeleton is detached from them before
		// its destructor runs; deleting the record frees them.
		pRecords->Skeleton()->m_pBones = nullptr;
		pRecords->Skeleton()->~TSkeleton();
		delete pRecords;
	}
	if (m_pShader != nullptr) {
		m_pShader->OnDestroy();
		delete m_pShader;
	}
	ASkinShaderHAL::SetCacheFolder(ASkinShaderHAL::CACHE_FOLDER);
	for (TTexture* pTexture : m_vecTextures) {
		pTexture->GetInfo()->ReleaseView();
		m_pTextures->DestroyRuntimeTexture(pTexture);
	}
	delete m_pTextures;
	TOrderTable::DestroyStaticData();
	if (m_pRender != nullptr) m_pRender->SetCurrentRenderContext(nullptr);
	delete m_pContext3D;
	if (m_bOwnFileManager) TFileManager::Destroy();
	// Unbinds the target and depth views from the context before the fixture releases them.
	if (m_pRecorder != nullptr) m_pRecorder->ClearState();
	SafeRelease(m_pDepth);
	SafeRelease(m_pTarget);
	SafeRelease(m_pTargetView);
	delete m_pRender;
}

TTexture* SkinDeviceTest::Texture(TUINT32 a_uiColour, TUINT32 a_uiFormat, bool a_bAlphaFlag)
{
	// Four braced values cannot initialise a single TUINT32, so this picks the vector overload and
	// does not recurse.
	TTexture* pTexture = Texture({a_uiColour, a_uiColour, a_uiColour, a_uiColour});
	// Changes only the format noted in the texture's info; the texels stay in the R8G8B8A8 texture
	// created above.
	pTexture->GetInfo()->m_eFormat = a_uiFormat;
	if (a_bAlphaFlag) pTexture->m_uiFlags |= TTexture::FLAGS_ALPHA;
	return pTexture;
}

// The vector must hold at least four texels, since a 2 x 2 texture is filled from its data without
// a check.
TTexture* SkinDeviceTest::Texture(const std::vector<TUINT32>& a_rTexels)
{
	TTextureInfo oInfo = {2, 2, 1, 0, 28, {}};
	TTexture* pTexture = m_pTextures->CreateRuntimeTexture(oInfo);
	pTexture->GetInfo()->SetView(
	    m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, a_rTexels.data(), 0, D3D11_USAGE_DEFAULT, 0, 1));
	m_vecTextures.push_back(pTexture);
	return pTexture;
}

ASkinMaterialHAL* SkinDeviceTest::Material(TINT a_eBlendMode, std::vector<TTexture*> a_vecTextures)
{
	ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(m_pShader->CreateMaterial("test"));
	pMaterial->Create(a_eBlendMode);
	// The position in the vector is the texture slot: the first texture goes to slot 0, the second
	// to slot 1.
	for (size_t i = 0; i < a_vecTextures.size(); i++) pMaterial->SetTexture(TINT(i), a_vecTextures[i]);
	pMaterial->SetTextureNum(TINT(a_vecTextures.size()));
	m_vecMaterials.push_back(pMaterial);
	return pMaterial;
}

ASkinMeshHAL* SkinDeviceTest::Mesh(ASkinMaterialHAL* a_pMaterial,
                                   const std::vector<VarenFormats::SkinModelWriter::Vertex>& a_rVertices,
                                   const std::vector<TUINT16>& a_rIndices, const std::vector<TUINT32>& a_rBones)
{
	ASkinMeshHAL* pMesh = static_cast<ASkinMeshHAL*>(m_pShader->CreateMesh(nullptr));
	// Vertex and index counts are narrowed to 16 bits, so neither may exceed 65535.
	pMesh->Create(0, TUINT16(a_rVertices.size()), 1);
	pMesh->SetMaterial(a_pMaterial);
	ASkinSubMesh* pSubMesh = pMesh->GetSubMesh(0);
	pSubMesh->SetBones(a_rBones.data(), TUINT32(a_rBones.size()));
	pSubMesh->CreateIndexBuffer(pMesh, TUINT16(a_rIndices.size()), a_rIndices.data());
	const std::vector<uint8_t> vecBytes = VarenFormats::SkinModelWriter::Vertices(a_rVertices);
	// For a buffer, the box's left and right are byte offsets and the other extents are 0 to 1;
	// the row and depth pitches do not apply.
	const D3D11_BOX oBox = {0, 0, 0, TUINT32(vecBytes.size()), 1, 1};
	m_pRender->GetDeviceContext()->UpdateSubresource(pMesh->GetVertexBuffer(), 0, &oBox, vecBytes.data(), 0, 0);
	m_vecMeshes.push_back(pMesh);
	return pMesh;
}

// a_iBones must not exceed ASkinSubMesh::MAXBONES, the fixed size of the record's array. Each bone
// gets parent -1, so none depends on another.
TSkeletonInstance* SkinDeviceTest::Skeleton(int a_iBones)
{
	SkeletonRecords* pRecords = new SkeletonRecords();
	TSkeleton* pSkeleton = new (pRecords->m_aSkeleton) TSkeleton();
	pSkeleton->m_iBoneCount = TINT16(a_iBones);
	pSkeleton->m_pBones = pRecords->m_aBones;
	pSkeleton->m_uiQuatInterpMode = TSkeleton::INTERP_SLERP;
	for (int i = 0; i < a_iBones; i++) {
		TSkeletonBone& rBone = pRecords->m_aBones[i];
		rBone.m_qRotation = TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
		rBone.m_iParentBone = -1;
		rBone.m_oTransform = TMatrix44::IDENTITY;
		rBone.m_oTransformInv = TMatrix44::IDENTITY;
	}
	pRecords->m_pInstance = pSkeleton->CreateInstance(TTRUE);
	for (int i = 0; i < a_iBones; i++) pRecords->m_pInstance->GetBoneMatrices()[i] = TMatrix44::IDENTITY;
	m_vecSkeletons.push_back(pRecords);
	return pRecords->m_pInstance;
}

void SkinDeviceTest::Draw(ASkinMeshHAL* a_pMesh, float a_fAlpha, const TMatrix44& a_rModelView)
{
	// Alpha and matrix are set before Render queues the mesh, and the flush follows at once, so
	// the draw is already recorded when this returns.
	m_pContext3D->SetAlphaBlend(a_fAlpha);
	m_pContext3D->SetModelViewMatrix(a_rModelView);
	a_pMesh->Render();
	FlushSkinTables();
}

void SkinDeviceTest::FlushSkinTables()
{
	for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != nullptr; pTable = pTable->GetNextTable()) {
		// Tables of other shaders are left queued.
		if (pTable->GetShader() == m_pShader) pTable->Flush();
	}
}

void SkinDeviceTest::Clear(TUINT32 a_uiColour, float a_fDepth)
{
	// Unpacks R from the lowest byte upwards: 0xFF804020 gives about 0.125, 0.251, 0.502 and 1.0.
	const float afColour[4] = {float(a_uiColour & 0xFF) / 255.0f, float((a_uiColour >> 8) & 0xFF) / 255.0f,
	                           float((a_uiColour >> 16) & 0xFF) / 255.0f, float(a_uiColour >> 24) / 255.0f};
	m_pRecorder->ClearRenderTargetView(m_pTarget, afColour);
	m_pRecorder->ClearDepthStencilView(m_pDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, a_fDepth, 0);
}

TUINT32 SkinDeviceTest::ReadPixel(int a_iX, int a_iY)
{
	ID3D11Texture2D* pTexture = TRenderDX11::GetViewTexture(m_pTargetView);
	D3D11_TEXTURE2D_DESC oDesc;
	// Starting from the target's own description keeps size and format equal, as CopyResource
	// requires; only usage, binding and CPU access change, to make the copy readable.
	pTexture->GetDesc(&oDesc);
	oDesc.Usage = D3D11_USAGE_STAGING;
	oDesc.BindFlags = 0;
	oDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
	ID3D11Texture2D* pStaging = nullptr;
	// Returned unchanged if the staging texture cannot be created or mapped.
	TUINT32 uiPixel = 0xDEADBEEF;
	if (SUCCEEDED(m_pRender->GetDevice()->CreateTexture2D(&oDesc, nullptr, &pStaging))) {
		m_pRecorder->CopyResource(pStaging, pTexture);
		D3D11_MAPPED_SUBRESOURCE oMapped;
		if (SUCCEEDED(m_pRecorder->Map(pStaging, 0, D3D11_MAP_READ, 0, &oMapped))) {
			// Rows may be padded, so the step is RowPitch and not 32 x 4: pixel (3, 2) lies at 2 x
			// RowPitch + 12. The coordinates are not checked.
			memcpy(&uiPixel, static_cast<TUINT8*>(oMapped.pData) + size_t(a_iY) * oMapped.RowPitch + size_t(a_iX) * 4, 4);
			m_pRecorder->Unmap(pStaging, 0);
		}
		pStaging->Release();
	}
	pTexture->Release();
	return uiPixel;
}

std::vector<DrawRecord> SkinDeviceTest::TakeDraws()
{
	std::vector<DrawRecord> vecDraws;
	// The swap hands over the records and leaves the recorder's list empty for the next draws.
	vecDraws.swap(m_pRecorder->m_vecDraws);
	return vecDraws;
}

VarenFormats::SkinModelWriter::Vertex SkinVertex(float a_fX, float a_fY, float a_fZ, int a_iSlot, float a_fU, float a_fV)
{
	VarenFormats::SkinModelWriter::Vertex oVertex = {};
	oVertex.m_afPosition[0] = a_fX;
	oVertex.m_afPosition[1] = a_fY;
	oVertex.m_afPosition[2] = a_fZ;
	oVertex.m_afNormal[2] = -1.0f;
	oVertex.m_auiWeights[0] = 255;
	// Slot 2 gives index 6. The result must fit a byte, so slot 85 (255) is the last that does not
	// wrap.
	oVertex.m_auiIndices[0] = uint8_t(3 * a_iSlot);
	oVertex.m_afUV[0] = a_fU;
	oVertex.m_afUV[1] = a_fV;
	oVertex.m_uiColour = 0xFFFFFFFF;
	return oVertex;
}

::testing::AssertionResult PixelNear(TUINT32 a_uiActual, TUINT32 a_uiExpected, int a_iTolerance)
{
	// Destination alpha is the shader's constant, not the colour's: only colour is compared.
	for (int i = 0; i < 3; i++) {
		// Compares byte by byte, lowest first, and a difference equal to the tolerance still
		// passes: with tolerance 3, 0x20 matches 0x23 but not 0x24.
		const int iActual = int((a_uiActual >> (8 * i)) & 0xFF);
		const int iExpected = int((a_uiExpected >> (8 * i)) & 0xFF);
		if (std::abs(iActual - iExpected) > a_iTolerance)
			return ::testing::AssertionFailure() << "pixel " << Hex(a_uiActual) << ", expected " << Hex(a_uiExpected);
	}
	return ::testing::AssertionSuccess();
}

} // namespace SkinTest
