#include "tests/engine/TParticleSystem/ParticleTestSupport.h"

#include <atomic>

#include "engine/Core/TMemory_Context.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/File/LowArena.h"

namespace ParticleTest {

using Varen::TMemory_Context;

TBOOL CaptureMesh::CreateStorage()
{
	m_vecVertices.assign(GetMaxVertices(), Vertex{});
	m_vecIndices.assign(GetMaxIndices(), 0);
	return TTRUE;
}

TBOOL CaptureMesh::LockStorage(LockBuffer* a_pLockBuffer)
{
	a_pLockBuffer->oVertices.uiNumStreams = 1;
	a_pLockBuffer->oVertices.apStreams[0] = m_vecVertices.data();
	a_pLockBuffer->uiStartIndex = 0;
	a_pLockBuffer->pIndices = m_vecIndices.data();
	m_iLocks++;
	return TTRUE;
}

void CaptureMesh::UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices)
{
	m_uiUnlockedVertices = a_uiNumVertices;
	m_uiUnlockedIndices = a_uiNumIndices;
}

TBOOL CaptureMesh::Render()
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	Varen::TRenderContext* pContext = pRender != nullptr ? pRender->GetCurrentRenderContext() : nullptr;
	m_pShader->LogDraw({this, GetMaterial(), pContext != nullptr ? pContext->GetModelViewMatrix() : Varen::TMatrix44::IDENTITY,
	                    m_uiUnlockedVertices});
	return TTRUE;
}

Varen::TSysMaterial* CaptureShader::CreateMaterial(const TCHAR*)
{
	return new Varen::TSysMaterial();
}

Varen::TSysMesh* CaptureShader::CreateMesh(const TCHAR*)
{
	if (m_bRefuseMeshes) return nullptr;
	CaptureMesh* pMesh = new CaptureMesh(this);
	pMesh->SetOwnerShader(this);
	return pMesh;
}

void CaptureShader::LogDraw(const Draw& a_rDraw)
{
	EXPECT_LT(m_iNumDraws, MAX_DRAWS);
	if (m_iNumDraws < MAX_DRAWS) m_aDraws[m_iNumDraws++] = a_rDraw;
}

Varen::TRenderContext* CpuParticleRender::CreateRenderContext()
{
	return new Varen::TRenderContextDX11(this, GetParamTable(), Varen::TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                                     Varen::TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

namespace {

std::atomic<int> s_iParticleAllocations{0};
Varen::TMemoryContext s_oParticleSavedMemory;

void* CountedMalloc(TUINT32 a_uiSize)
{
	s_iParticleAllocations++;
	return s_oParticleSavedMemory.m_pfnMalloc(a_uiSize);
}

void* CountedCalloc(TUINT32 a_uiCount, TUINT32 a_uiSize)
{
	s_iParticleAllocations++;
	return s_oParticleSavedMemory.m_pfnCalloc(a_uiCount, a_uiSize);
}

void* CountedRealloc(void* a_pMem, TUINT32 a_uiSize)
{
	s_iParticleAllocations++;
	return s_oParticleSavedMemory.m_pfnRealloc(a_pMem, a_uiSize);
}

void* CountedMemalign(TUINT32 a_uiAlignment, TUINT32 a_uiSize)
{
	s_iParticleAllocations++;
	return s_oParticleSavedMemory.m_pfnMemalign(a_uiAlignment, a_uiSize);
}

} // namespace

AllocationCounter::AllocationCounter()
    : m_bCounting(TMemory_Context.m_pfnMalloc != nullptr && TMemory_Context.m_pfnCalloc != nullptr &&
                  TMemory_Context.m_pfnRealloc != nullptr && TMemory_Context.m_pfnMemalign != nullptr)
{
	s_iParticleAllocations = 0;
	if (!m_bCounting) return;
	s_oParticleSavedMemory = TMemory_Context;
	TMemory_Context.m_pfnMalloc = &CountedMalloc;
	TMemory_Context.m_pfnCalloc = &CountedCalloc;
	TMemory_Context.m_pfnRealloc = &CountedRealloc;
	TMemory_Context.m_pfnMemalign = &CountedMemalign;
}

AllocationCounter::~AllocationCounter()
{
	if (!m_bCounting) return;
	TMemory_Context.m_pfnMalloc = s_oParticleSavedMemory.m_pfnMalloc;
	TMemory_Context.m_pfnCalloc = s_oParticleSavedMemory.m_pfnCalloc;
	TMemory_Context.m_pfnRealloc = s_oParticleSavedMemory.m_pfnRealloc;
	TMemory_Context.m_pfnMemalign = s_oParticleSavedMemory.m_pfnMemalign;
}

int AllocationCounter::Count() const
{
	return s_iParticleAllocations;
}


void ParticleSystemFixture::SetUp()
{
	ASSERT_TRUE(m_oRender.Create());
	m_pContext = m_oRender.GetCurrentRenderContext();
	m_oCamera.SetNearClip(1.0f);
	m_oCamera.SetFarClip(1000.0f);
	m_pContext->SetCamera(&m_oCamera);
	m_pContext->SetWorldViewMatrix(Varen::TMatrix44::IDENTITY);
	m_pContext->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	m_pContext->Update();
	m_oRender.SetInScene(true);
	m_pShader = new CaptureShader();
	Varen::TParticleRandom::ReseedAll(1);
	m_pSystem = new Varen::TParticleSystem(GameParams());
}

void ParticleSystemFixture::TearDown()
{
	delete m_pSystem;
	delete m_pShader;
	m_oRender.SetInScene(false);
	m_oRender.FlushDyingResources();
}

Varen::TParticleSystemParams ParticleSystemFixture::GameParams()
{
	Varen::TParticleSystemParams oParams;
	oParams.m_iNumGenericSystems = Varen::TParticleSystem::GAME_GENERIC_SYSTEMS;
	return oParams;
}

Varen::TVRB* ParticleSystemFixture::NewLibrary(const VarenFormats::ParticleLibraryWriter& a_rWriter)
{
	m_vecFiles.push_back(std::make_unique<std::vector<uint8_t>>(a_rWriter.Finish()));
	Varen::TVRB* pVRB = new Varen::TVRB;
	VarenTest::UseArena(*pVRB);
	EXPECT_EQ(pVRB->LoadFromFile(m_oFiles.System().Wrap(*m_vecFiles.back())), Varen::TVRB::ERROR_OK);
	return pVRB;
}

VarenFormats::ParticleLibraryWriter ParticleSystemFixture::Materials(std::initializer_list<int> a_aiSortKeys)
{
	VarenFormats::ParticleLibraryWriter oWriter;
	int i = 0;
	for (int iSortKey : a_aiSortKeys) {
		VarenFormats::ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = "m" + std::to_string(i++);
		oMaterial.m_strTexture = "white";
		oMaterial.m_iSortKey = iSortKey;
		oMaterial.m_vecUVRects.push_back({});
		oWriter.m_vecMaterials.push_back(oMaterial);
	}
	return oWriter;
}

Varen::TParticles* ParticleSystemFixture::TakeTestParticles(int a_iCount, const Varen::TVector3& a_rvCentre,
                                                            Varen::TParticleMaterial* a_pMaterial)
{
	Varen::TParticles* pParticles = m_pSystem->GetParticles(Varen::PARTICLES_TEST);
	EXPECT_NE(pParticles, nullptr);
	if (pParticles == nullptr) return nullptr;
	pParticles->Init();
	pParticles->SetNumParticles(a_iCount);
	pParticles->m_oBoundingSphere.m_vOrigin = a_rvCentre;
	pParticles->m_pMaterial = a_pMaterial;
	return pParticles;
}

} // namespace ParticleTest
