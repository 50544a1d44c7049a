#include "tests/engine/Render/SkinTestSupport.h"

#include <cstring>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"

using namespace Varen;

namespace VarenTest {

TDEFINE_CLASS(FakeVertexPool, TVertexPoolResourceInterface);
TDEFINE_CLASS(FakeIndexPool, TSkinMesh::IndexPool);
TDEFINE_CLASS(FakeSkinMesh, TSkinMesh);
TDEFINE_CLASS(FakeSkinMaterial, TSkinMaterial);

std::vector<DrawRecord> FakeSkinMesh::s_vecDraws;

TBOOL FakeVertexPool::Lock(LockBuffer* a_pLockBuffer)
{
	if (m_bRefuseLock) return TFALSE;
	a_pLockBuffer->uiNumStreams = 1;
	a_pLockBuffer->apStreams[0] = m_vecBytes.data();
	m_uiLockCount++;
	return TTRUE;
}

void FakeVertexPool::Unlock(TUINT16 a_uiNewNumVertices)
{
	if (a_uiNewNumVertices != 0xFFFF) m_uiNumVertices = a_uiNewNumVertices;
	m_uiLockCount--;
}

TBOOL FakeIndexPool::Lock(LockBuffer* a_pLockBuffer)
{
	a_pLockBuffer->pBuffer = m_vecIndices.data();
	return TTRUE;
}

void FakeIndexPool::Unlock(TUINT16 a_uiNewNumIndices)
{
	m_uiNumIndices = a_uiNewNumIndices;
}

TBOOL FakeSkinMesh::Render()
{
	TRenderContext* pContext = TRender::GetSingleton()->GetCurrentRenderContext();
	s_vecDraws.push_back({this, pContext->GetSkeletonInstance(), pContext->GetModelViewMatrix()});
	return TTRUE;
}

TVertexPoolResourceInterface* FakeSkinMesh::NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags)
{
	FakeVertexPool* pPool = static_cast<FakeVertexPool*>(
	    TRender::GetSingleton()->CreateResource(&TGetClass(FakeVertexPool), "skinvp", TNULL));
	pPool->m_vecBytes.assign(size_t(a_uiMaxVertices) * TModel_DX11::VERTEX_SIZE, 0);
	pPool->Create(TNULL, a_uiMaxVertices, TUINT16(a_uiFlags));
	return pPool;
}

TSkinMesh::IndexPool* FakeSkinMesh::NewIndexPool(TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags)
{
	FakeIndexPool* pPool =
	    static_cast<FakeIndexPool*>(TRender::GetSingleton()->CreateResource(&TGetClass(FakeIndexPool), "skinip", TNULL));
	pPool->m_vecIndices.assign(a_uiMaxIndices, 0);
	pPool->m_uiFlags = a_uiFlags;
	pPool->Create();
	return pPool;
}

TSkinMaterial* FakeSkinShader::CreateMaterial(const TCHAR* a_szName)
{
	FakeSkinMaterial* pMaterial = new FakeSkinMaterial();
	pMaterial->SetShader(this);
	pMaterial->SetName(a_szName);
	pMaterial->Create();
	return pMaterial;
}

TSkinMesh* FakeSkinShader::CreateMesh(const TCHAR*)
{
	FakeSkinMesh* pMesh = new FakeSkinMesh();
	pMesh->SetOwnerShader(this);
	return pMesh;
}

TRenderContext* CpuRender::CreateRenderContext()
{
	return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

void SkinRenderTest::SetUp()
{
	ASSERT_TRUE(m_oRender.Create());
	m_pContext = m_oRender.GetCurrentRenderContext();
	m_oCamera.SetFarClip(1000.0f);
	m_pContext->SetCamera(&m_oCamera);
	m_pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
	m_pContext->Update();
	FakeSkinMesh::s_vecDraws.clear();
}

void SkinRenderTest::TearDown() { m_oRender.FlushDyingResources(); }

TModel_DX11* SkinRenderTest::MakeModel(const char* a_szName, int a_iLODs, bool a_bMeshes)
{
	TModel_DX11* pModel = new TModel_DX11();
	pModel->Create(a_szName, TFALSE);
	pModel->SetLODCount(a_iLODs);
	pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 1.0f);
	for (int i = 0; a_bMeshes && i < a_iLODs; i++)
	{
		TSkinMesh* pMesh = m_oShader.CreateMesh(nullptr);
		pMesh->Create(0, 3, 1);
		pModel->GetLOD(i).m_ppMeshes = new TMesh*[1]{pMesh};
		pModel->GetLOD(i).m_iMeshCount = 1;
	}
	return pModel;
}

namespace {

constexpr int BONES = 3;
constexpr int SEQUENCES = 2;

void PatchFloat(VarenFormats::VRBBuilder& a_rBuilder, int a_iSection, uint32_t a_uiOffset, float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, 4);
	a_rBuilder.PatchWord(a_iSection, a_uiOffset, uiWord);
}

} // namespace

ModelBuilder::ModelBuilder() : m_iSection(m_oBuilder.AddSection(16)) {}

void ModelBuilder::Align(uint32_t a_uiAlignment)
{
	const uint32_t uiSize = m_oBuilder.AppendZeros(m_iSection, 0);
	if (uiSize % a_uiAlignment) m_oBuilder.AppendZeros(m_iSection, a_uiAlignment - uiSize % a_uiAlignment);
}

uint32_t ModelBuilder::String(const std::string& a_strText)
{
	return m_oBuilder.Append(m_iSection, a_strText.c_str(), a_strText.size() + 1);
}

uint32_t ModelBuilder::Library()
{
	Align();
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, sizeof(TKeyframeLibraryRecord));
	m_oBuilder.Pointer(m_iSection, uiRecord, m_iSection, String("hero"));
	m_oBuilder.PatchWord(m_iSection, uiRecord + offsetof(TKeyframeLibraryRecord, m_iQKeyCount), 2);
	Align();
	const float afKeys[8] = {0, 0, 0, 1, 0, 0, 0, 1};
	m_oBuilder.Pointer(m_iSection, uiRecord + offsetof(TKeyframeLibraryRecord, m_pQKeys), m_iSection,
	                   m_oBuilder.Append(m_iSection, afKeys, sizeof(afKeys)));
	m_oBuilder.Symbol("tkey_hero", m_iSection, uiRecord);
	return uiRecord;
}

uint32_t ModelBuilder::Skeleton()
{
	Align(16);
	const uint32_t uiBones = m_oBuilder.AppendZeros(m_iSection, BONES * sizeof(TSkeletonBone));
	const TMatrix44 mIdentity = TMatrix44::IDENTITY;
	for (int i = 0; i < BONES; i++)
	{
		const uint32_t uiBone = uiBones + i * uint32_t(sizeof(TSkeletonBone));
		PatchFloat(m_oBuilder, m_iSection, uiBone + 12, 1.0f);
		for (int k = 0; k < 16; k++)
		{
			const float fValue = (&mIdentity.m_f11)[k];
			PatchFloat(m_oBuilder, m_iSection, uiBone + offsetof(TSkeletonBone, m_oTransform) + 4 * k, fValue);
			PatchFloat(m_oBuilder, m_iSection, uiBone + offsetof(TSkeletonBone, m_oTransformInv) + 4 * k, fValue);
		}
		m_oBuilder.PatchWord(m_iSection, uiBone + offsetof(TSkeletonBone, m_iParentBone), uint32_t(uint16_t(i - 1)));
	}
	const uint32_t uiKeys = m_oBuilder.AppendZeros(m_iSection, 4);
	Align();
	const uint32_t uiTracks = m_oBuilder.AppendZeros(m_iSection, SEQUENCES * BONES * sizeof(TSkeletonSequenceBone));
	for (int t = 0; t < SEQUENCES * BONES; t++)
	{
		const uint32_t uiTrack = uiTracks + t * uint32_t(sizeof(TSkeletonSequenceBone));
		m_oBuilder.PatchWord(m_iSection, uiTrack, 4u << 8 | 1u << 16);
		m_oBuilder.Pointer(m_iSection, uiTrack + 4, m_iSection, uiKeys);
	}
	const uint32_t uiSequences = m_oBuilder.AppendZeros(m_iSection, SEQUENCES * sizeof(TSkeletonSequence));
	for (int s = 0; s < SEQUENCES; s++)
	{
		const uint32_t uiSequence = uiSequences + s * uint32_t(sizeof(TSkeletonSequence));
		PatchFloat(m_oBuilder, m_iSection, uiSequence + offsetof(TSkeletonSequence, m_fDuration), 1.0f);
		m_oBuilder.Pointer(m_iSection, uiSequence + offsetof(TSkeletonSequence, m_pSeqBones), m_iSection,
		                   uiTracks + s * BONES * uint32_t(sizeof(TSkeletonSequenceBone)));
		m_oBuilder.PatchWord(m_iSection, uiSequence + offsetof(TSkeletonSequence, m_iBoundingSphere), uint32_t(-1));
	}
	const uint32_t uiSkeleton = m_oBuilder.AppendZeros(m_iSection, sizeof(TSkeleton));
	m_oBuilder.PatchWord(m_iSection, uiSkeleton, BONES);
	m_oBuilder.PatchWord(m_iSection, uiSkeleton + 4, SEQUENCES | SEQUENCES << 16);
	m_oBuilder.Pointer(m_iSection, uiSkeleton + offsetof(TSkeleton, m_pBones), m_iSection, uiBones);
	m_oBuilder.Pointer(m_iSection, uiSkeleton + offsetof(TSkeleton, m_SkeletonSequences), m_iSection, uiSequences);
	m_oBuilder.PatchWord(m_iSection, uiSkeleton + offsetof(TSkeleton, m_uiQuatInterpMode), TSkeleton::INTERP_SLERP);
	return uiSkeleton;
}

uint32_t ModelBuilder::Mesh(const MeshDesc& a_rDesc)
{
	const int iMesh = m_iMeshes++;
	const uint32_t uiName = String(a_rDesc.m_strMaterial);
	Align();
	std::vector<uint32_t> vecBones(a_rDesc.m_uiBoneCount);
	for (uint32_t b = 0; b < a_rDesc.m_uiBoneCount; b++) vecBones[b] = b % BONES;
	const uint32_t uiBones = m_oBuilder.Append(m_iSection, vecBones.data(), vecBones.size() * 4);
	std::vector<uint8_t> vecVertices(a_rDesc.m_uiSubVertices * TModel_DX11::VERTEX_SIZE);
	for (size_t i = 0; i < vecVertices.size(); i++) vecVertices[i] = VertexByte(iMesh, int(i));
	const uint32_t uiVertices = m_oBuilder.Append(m_iSection, vecVertices.data(), vecVertices.size());
	std::vector<uint16_t> vecIndices(a_rDesc.m_uiSubIndices);
	for (size_t i = 0; i < vecIndices.size(); i++) vecIndices[i] = Index(iMesh, int(i));
	const uint32_t uiIndices = m_oBuilder.Append(m_iSection, vecIndices.data(), vecIndices.size() * 2);
	Align();
	const uint32_t uiSubMeshes = m_oBuilder.AppendZeros(m_iSection, a_rDesc.m_uiSubMeshCount * sizeof(TSkinSubMeshRecord));
	for (uint32_t j = 0; j < a_rDesc.m_uiSubMeshCount; j++)
	{
		const uint32_t uiSub = uiSubMeshes + j * uint32_t(sizeof(TSkinSubMeshRecord));
		m_oBuilder.PatchWord(m_iSection, uiSub, j == 0 ? a_rDesc.m_uiSubVertices : 0);
		m_oBuilder.PatchWord(m_iSection, uiSub + 4, 7);
		m_oBuilder.PatchWord(m_iSection, uiSub + 8, a_rDesc.m_uiSubIndices);
		m_oBuilder.PatchWord(m_iSection, uiSub + 12, a_rDesc.m_uiBoneCount);
		m_oBuilder.Pointer(m_iSection, uiSub + 16, m_iSection, uiBones);
		m_oBuilder.Pointer(m_iSection, uiSub + 20, m_iSection, uiVertices);
		m_oBuilder.Pointer(m_iSection, uiSub + 24, m_iSection, uiIndices);
		m_oBuilder.PatchWord(m_iSection, uiSub + 28, 0xA0 + j);
	}
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, sizeof(TSkinMeshRecord));
	m_oBuilder.PatchWord(m_iSection, uiRecord + 4, a_rDesc.m_uiSubMeshCount);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 8, a_rDesc.m_uiIndexCount);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 12, a_rDesc.m_uiVertexCount);
	m_oBuilder.Pointer(m_iSection, uiRecord + 16, m_iSection, uiName);
	m_oBuilder.Pointer(m_iSection, uiRecord + 20, m_iSection, uiSubMeshes);
	return uiRecord;
}

uint32_t ModelBuilder::LOD(const LODDesc& a_rDesc)
{
	std::vector<uint32_t> vecMeshes;
	for (const MeshDesc& rMesh : a_rDesc.m_vecMeshes) vecMeshes.push_back(Mesh(rMesh));
	Align();
	const uint32_t uiArray = m_oBuilder.AppendZeros(m_iSection, 4 * vecMeshes.size());
	for (size_t i = 0; i < vecMeshes.size(); i++)
		m_oBuilder.Pointer(m_iSection, uint32_t(uiArray + 4 * i), m_iSection, vecMeshes[i]);
	const uint32_t uiCounts = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelLODCounts));
	// All but one mesh count as the first kind, the last as the second.
	const uint32_t uiMeshes = uint32_t(vecMeshes.size());
	m_oBuilder.PatchWord(m_iSection, uiCounts, uiMeshes > 0 ? uiMeshes - 1 : 0);
	m_oBuilder.PatchWord(m_iSection, uiCounts + 4, uiMeshes > 0 ? 1 : 0);
	m_oBuilder.PatchWord(m_iSection, uiCounts + 8, a_rDesc.m_uiUnsupported);
	PatchFloat(m_oBuilder, m_iSection, uiCounts + 0x18, a_rDesc.m_fRadius);
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelLODRecord));
	m_oBuilder.Pointer(m_iSection, uiRecord, m_iSection, uiCounts);
	if (uiMeshes > 0) m_oBuilder.Pointer(m_iSection, uiRecord + 4, m_iSection, uiArray);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 8,
	                     a_rDesc.m_iMeshCountOverride >= 0 ? uint32_t(a_rDesc.m_iMeshCountOverride) : uiMeshes);
	return uiRecord;
}

void ModelBuilder::Model(const std::vector<LODDesc>& a_vecLODs, uint32_t a_uiLODCountOverride)
{
	Library();
	const uint32_t uiSkeleton = Skeleton();
	Align();
	const uint32_t uiSkeletonHeader = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelSkeletonHeader));
	m_oBuilder.Pointer(m_iSection, uiSkeletonHeader, m_iSection, String("Hero"));
	Align();
	m_oBuilder.PatchWord(m_iSection, uiSkeletonHeader + offsetof(TModelSkeletonHeader, m_uiQKeyCount), 2);
	std::vector<uint32_t> vecLODs;
	for (const LODDesc& rLOD : a_vecLODs) vecLODs.push_back(LOD(rLOD));
	// The array always holds as many entries as the header claims, so only the count is wrong.
	const uint32_t uiLODCount = a_uiLODCountOverride != 0 ? a_uiLODCountOverride : uint32_t(vecLODs.size());
	const uint32_t uiArray = m_oBuilder.AppendZeros(m_iSection, 4 * uiLODCount);
	for (uint32_t i = 0; i < uiLODCount; i++)
		m_oBuilder.Pointer(m_iSection, uiArray + 4 * i, m_iSection, vecLODs[i % vecLODs.size()]);
	const uint32_t uiName = String("hero");
	Align();
	const uint32_t uiHeader = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelHeader));
	m_oBuilder.Pointer(m_iSection, uiHeader, m_iSection, uiName);
	m_oBuilder.PatchWord(m_iSection, uiHeader + 4, uiLODCount);
	PatchFloat(m_oBuilder, m_iSection, uiHeader + 8, 2.5f);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x0C, m_iSection, uiSkeletonHeader);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x10, m_iSection, uiSkeleton);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x18, m_iSection, uiArray);
	m_oBuilder.Symbol("tmod_hero", m_iSection, uiHeader);

	// The same skeleton under the names a model's own container binds, and one collision model.
	m_oBuilder.Symbol("SkeletonHeader", m_iSection, uiSkeletonHeader);
	m_oBuilder.Symbol("Skeleton", m_iSection, uiSkeleton);
	Align(16);
	const uint32_t uiCollisionModel = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelCollisionModel));
	PatchFloat(m_oBuilder, m_iSection, uiCollisionModel + offsetof(TMatrix44, m_f41), 7.0f);
	const uint32_t uiCollision = m_oBuilder.AppendZeros(m_iSection, sizeof(TModelCollision));
	m_oBuilder.PatchWord(m_iSection, uiCollision, 1);
	m_oBuilder.Pointer(m_iSection, uiCollision + 4, m_iSection, uiCollisionModel);
	m_oBuilder.Symbol("Collision", m_iSection, uiCollision);
}

} // namespace VarenTest
