/*
 * Sets up and takes down what the particle tests share. One fixture runs the particle system over
 * the capture shader, the other over the real system shader on an offscreen device; both turn a
 * writer's records into bytes, wrap those as a file and load them into a container. The allocation
 * counter swaps the memory manager's function pointers for counting ones that forward to the saved
 * originals. Construction and destruction order matters throughout, since system, shader and
 * context refer to one another.
 */
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"

#include <atomic>

#include "engine/Core/TMemory_Context.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/File/LowArena.h"

namespace ParticleTest {

using Varen::TMemory_Context;

namespace {

// Atomic, so that allocations made on several threads at once are all counted.
std::atomic<int> s_iParticleAllocations{0};
// The counting functions call through this copy, so it must be filled before they are installed.
// Only one counter may be counting at a time: a second would save the counting functions here, and
// they would call themselves.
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

// Each call counts as one, whether the block grows, shrinks or stays. Frees are not hooked, so the
// count never drops when memory is given back.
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

// Counting needs all four functions; if one is null the memory context is left untouched and Count
// stays at 0.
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
	// Only the four replaced pointers are put back, so other changes made to the context in the
	// meantime survive.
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
	m_pContext = StartCpuParticleView(m_oRender, m_oCamera);
	// A failed assert leaves SetUp here with shader and system still null. TearDown runs all the
	// same and copes with that.
	ASSERT_NE(m_pContext, nullptr);
	m_oRender.SetInScene(true);
	m_pShader = new CaptureShader();
	// The same seed before each test makes its random draws repeatable, whatever ran earlier.
	Varen::TParticleRandom::ReseedAll(1);
	m_pSystem = new Varen::TParticleSystem(GameParams());
}

void ParticleSystemFixture::TearDown()
{
	if (m_pShader != nullptr) {
		EXPECT_EQ(m_pShader->GetLostDraws(), 0) << "more draws than the capture's table holds";
	}
	// The system goes before the shader, because each captured mesh keeps a pointer to the shader
	// that made it.
	delete m_pSystem;
	delete m_pShader;
	m_oRender.SetInScene(false);
	m_oRender.FlushDyingResources();
}

Varen::TParticleSystemParams ParticleSystemFixture::GameParams()
{
	return GameParticleParams();
}

Varen::TVRB* ParticleSystemFixture::NewLibrary(const VarenFormats::ParticleLibraryWriter& a_rWriter)
{
	// Each file's bytes sit in a vector of their own behind a pointer, so adding another file does
	// not move those a container was loaded from.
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
		// Names follow the position in the list, not the key: keys {5, -1} give "m0" with 5 and
		// "m1" with -1.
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
	// An ASSERT cannot be used in a function that returns a value, so the null case is reported
	// here and then returned to the caller.
	EXPECT_NE(pParticles, nullptr);
	if (pParticles == nullptr) return nullptr;
	pParticles->Init();
	pParticles->SetNumParticles(a_iCount);
	pParticles->m_oBoundingSphere.m_vOrigin = a_rvCentre;
	pParticles->m_pMaterial = a_pMaterial;
	return pParticles;
}

void ParticleGLFixture::SetUp()
{
	RenderFixture::SetUp();
	ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(64, 64));
	m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 16.0f, 16.0f);
	m_pContext3D->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	m_pRender->SetCurrentRenderContext(m_pContext3D);
	m_pShader = new Varen::TSysShaderHAL();
	ASSERT_TRUE(m_pShader->Create());
}

void ParticleGLFixture::TearDown()
{
	if (m_pSystem != nullptr) m_pSystem->ReleaseAll();
	delete m_pSystem;
	if (m_pShader != nullptr) m_pShader->OnDestroy();
	delete m_pShader;
	// Detached before the delete, so that the renderer is not left pointing at a dead context.
	m_pRender->SetCurrentRenderContext(nullptr);
	delete m_pContext3D;
	RenderFixture::TearDown();
}

// An assert that fails in here ends only this function; the calling test runs on unless it checks
// for a fatal failure itself.
void ParticleGLFixture::StartSystem(const VarenFormats::ParticleLibraryWriter& a_rWriter, const char* a_szName,
                                    const char* a_szMaterial)
{
	m_pSystem = new Varen::TParticleSystem(Varen::TParticleSystemParams());
	m_vecLibrary = a_rWriter.Finish();
	Varen::TVRB* pVRB = new Varen::TVRB;
	VarenTest::UseArena(*pVRB);
	ASSERT_EQ(pVRB->LoadFromFile(m_oFiles.System().Wrap(m_vecLibrary)), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(m_pSystem->LoadEffects(pVRB, a_szName, TTRUE), 1);
	m_pSystem->Update(0.0f);
	m_pMaterial = m_pSystem->GetMaterialManager()->FindMaterial(a_szMaterial);
	ASSERT_NE(m_pMaterial, nullptr);
	ASSERT_NE(m_pMaterial->GetRenderMaterial(), nullptr);
}

void ParticleGLFixture::FlushMaterial(const Varen::TParticleMaterial* a_pMaterial)
{
	// The cast holds only for materials made by TSysShaderHAL. The capture shader makes plain
	// TSysMaterial objects, so this must not be used with them.
	static_cast<Varen::TSysMaterialHAL*>(a_pMaterial->GetRenderMaterial())->GetOrderTable()->Flush();
}

void AddOneSystemEffect(VarenFormats::ParticleLibraryWriter& a_rWriter, const char* a_szName, const char* a_szSettings,
                        std::vector<VarenFormats::ParticleLibraryWriter::Key> a_vecKeys, bool a_bStealable)
{
	VarenFormats::ParticleLibraryWriter::Effect oEffect;
	oEffect.m_strName = a_szName;
	oEffect.m_bStealable = a_bStealable;
	VarenFormats::ParticleLibraryWriter::System oSystem;
	oSystem.m_strSettings = a_szSettings;
	oSystem.m_oTimeline.m_vecKeys = std::move(a_vecKeys);
	oEffect.m_vecSystems.push_back(oSystem);
	a_rWriter.m_vecEffects.push_back(oEffect);
}

void CountFinishes(Varen::TParticleEffectInstance*, void* a_pCount)
{
	// The user data must point at an int that lives as long as the callback can still be called.
	++*static_cast<int*>(a_pCount);
}

} // namespace ParticleTest
