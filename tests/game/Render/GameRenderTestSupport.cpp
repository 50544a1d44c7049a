/*
 * Stands in for the engine's drawing, file loading and effect data so that game code can be tested
 * without a device or files on disk. Drawing a recording mesh appends a snapshot of the render
 * state to a static list, which the fixture clears before each test. Container images are built by
 * the writer functions, then loaded directly or served by name through the read hook of TVRB. The
 * helper objects keep what they create and free it when they are destroyed.
 */
#include "tests/game/Render/GameRenderTestSupport.h"

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TRenderContext.h"
#include "tests/engine/File/LowArena.h"
#include "tools/formats/CollisionModelBuilder.h"

using namespace Varen;

namespace GameRenderTest {

TDEFINE_CLASS(RecordingMesh, TMesh);

std::vector<DrawRecord> RecordingMesh::s_vecDraws;
// Static and not reset by the fixture, so a test that sets it also clears it, or it runs for the
// draws of later tests.
std::function<void(RecordingMesh*)> RecordingMesh::s_fnOnDraw;

TBOOL RecordingMesh::Render()
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	// The values follow the member order of DrawRecord. Colours, alpha and matrix are kept as they
	// are now, while mesh, skeleton and material are bare pointers, good only as long as their
	// objects live.
	s_vecDraws.push_back({this, pContext->GetAmbientColour(), pContext->GetAlphaBlend(),
	                      pRender->GetLightColourMatrix().AsBasisVector4(0), pContext->GetModelViewMatrix(),
	                      pContext->GetSkeletonInstance(), GetMaterial(), pContext->GetLightTexMag()});
	// Runs after the record is added, so the hook finds its own draw in s_vecDraws.back().
	if (s_fnOnDraw) s_fnOnDraw(this);
	return TTRUE;
}

TRenderContext* TestRender::CreateRenderContext()
{
	// The size comes from the engine's default constants, so changing m_oParams does not resize
	// the context.
	return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

MemoryContainers* MemoryContainers::ms_pCurrent = nullptr;

// One instance at a time: the hook and ms_pCurrent are shared by the process, and the destructor
// of either of two would switch off both.
MemoryContainers::MemoryContainers()
{
	ms_pCurrent = this;
	TVRB::SetReadFunc(&Read);
}

MemoryContainers::~MemoryContainers()
{
	// Goes from the newest container to the oldest. Testing before the decrement keeps the
	// unsigned index valid: three containers give 2, 1, 0 and none gives no pass. The byte buffers
	// are members, so they outlive this loop.
	for (size_t i = m_vecContainers.size(); i-- > 0;) {
		if (m_vecInitialised[i]) TAssetInit::DeinitAssets(m_vecContainers[i]);
		delete m_vecContainers[i];
	}
	TVRB::SetReadFunc(nullptr);
	ms_pCurrent = nullptr;
}

// A name that was not added gives ERROR_CANNOTOPEN, as for a file that is not there.
TINT MemoryContainers::Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	auto it = ms_pCurrent->m_mapImages.find(a_szFileName);
	if (it == ms_pCurrent->m_mapImages.end()) return TVRB::ERROR_CANNOTOPEN;
	// The worker may read while the test adds images: each load reads its own copy.
	ms_pCurrent->m_vecBytes.push_back(std::make_unique<std::vector<uint8_t>>(it->second));
	return a_rVRB.LoadFromFile(ms_pCurrent->m_oFiles.System().Wrap(*ms_pCurrent->m_vecBytes.back()));
}

TVRB* MemoryContainers::Load(const std::vector<uint8_t>& a_rBytes)
{
	m_vecBytes.push_back(std::make_unique<std::vector<uint8_t>>(a_rBytes));
	TVRB* pVRB = new TVRB();
	VarenTest::UseArena(*pVRB);
	// Listed before loading, so that a container that fails to load is still deleted by the
	// destructor. The two vectors grow together and share an index.
	m_vecContainers.push_back(pVRB);
	m_vecInitialised.push_back(false);
	return pVRB->LoadFromFile(m_oFiles.System().Wrap(*m_vecBytes.back())) == TVRB::ERROR_OK ? pVRB : nullptr;
}

TVRB* MemoryContainers::LoadAndInit(const std::vector<uint8_t>& a_rBytes)
{
	TVRB* pVRB = Load(a_rBytes);
	if (pVRB == nullptr) return nullptr;
	TAssetInit::InitAssets(pVRB, TTRUE, 0);
	// Load has just appended this container's entry, so back() is its flag; it makes the
	// destructor deinitialise the assets before the delete.
	m_vecInitialised.back() = true;
	return pVRB;
}

std::vector<uint8_t> WriteSkeletonModel(const char* a_szModel, int a_iSequences, int a_iSlots)
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName(a_szModel);
	oWriter.SetLibraryName(a_szModel);
	std::vector<VarenFormats::ModelWriter::Sequence> vecSequences;
	// The first two sequences have fixed names and the rest are numbered by index: four give Idle,
	// Walk, Seq2 and Seq3.
	for (int i = 0; i < a_iSequences; i++)
		vecSequences.push_back({i == 0 ? "Idle" : i == 1 ? "Walk" : "Seq" + std::to_string(i), 1.0f});
	oWriter.SetSequences(vecSequences);
	oWriter.SetAnimationSlots(a_iSlots);
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

std::vector<uint8_t> WriteCollidingModel(const char* a_szName, float a_fSize, const char* a_szSurface)
{
	VarenFormats::CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(a_fSize, 0.0f, a_szSurface)};
	VarenFormats::ModelWriter oWriter;
	// Only the model name gets the extension: "crate" gives model "crate.txs" and library "crate".
	oWriter.SetModelName(std::string(a_szName) + ".txs");
	oWriter.SetLibraryName(a_szName);
	oWriter.SetCollision(oCollision.Build());
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

TestEffects::TestEffects(int a_iInstances) : m_pSystem(new TParticleSystem(a_iInstances)) {}

TestEffects::~TestEffects()
{
	// The system goes first because its manager still refers to the registered effects. Names,
	// records and system arrays were allocated one by one in Add and are freed the same way.
	delete m_pSystem;
	for (TParticleEffect* pEffect : m_vecEffects) {
		delete[] pEffect->m_szName.Get();
		delete pEffect;
	}
	for (TParticleEffectSystem* pSystems : m_vecSystems) delete[] pSystems;
}

TParticleEffect* TestEffects::Add(const char* a_szName, int a_iSystems)
{
	TParticleEffect* pEffect = new TParticleEffect{};
	// Counts the terminator, so "Fire" takes five bytes.
	const size_t uiLength = strlen(a_szName) + 1;
	TCHAR* szName = new TCHAR[uiLength];
	memcpy(szName, a_szName, uiLength);
	pEffect->m_uiVer = TParticleEffect::s_LatestVer;
	pEffect->m_szName = szName;
	// Stored in 16 bits, so a_iSystems must not exceed 32767.
	pEffect->m_iNumSystems = TINT16(a_iSystems);
	TParticleEffectSystem* pSystems = new TParticleEffectSystem[a_iSystems]{};
	pEffect->m_pSystems = pSystems;
	m_vecSystems.push_back(pSystems);
	m_vecEffects.push_back(pEffect);
	// Registered last, when name and systems are in place.
	m_pSystem->GetEffectManager()->AddEffect(pEffect);
	return pEffect;
}

void RenderFixture::SetUp()
{
	ASSERT_TRUE(m_oRender.Create());
	m_pContext = m_oRender.GetCurrentRenderContext();
	m_oCamera.SetFarClip(1000.0f);
	m_pContext->SetCamera(&m_oCamera);
	m_pContext->SetWorldViewMatrix(TMatrix44::IDENTITY);
	// Comes after the camera and the world-view matrix are set, so that the update works with
	// them.
	m_pContext->Update();
	RecordingMesh::s_vecDraws.clear();
}

void RenderFixture::TearDown()
{
	for (TModel_DX11* pModel : m_vecModels) TModel_DX11::Delete(pModel);
	// Follows the deletes, so that resources they leave waiting are freed while the renderer still
	// exists.
	m_oRender.FlushDyingResources();
}

// The fixture keeps ownership, so a test must not delete the model itself.
TModel_DX11* RenderFixture::MakeModel(const char* a_szName, int a_iMeshes, float a_fRadius)
{
	TModel_DX11* pModel = MakeRecordingModel(a_szName, a_iMeshes, a_fRadius);
	m_vecModels.push_back(pModel);
	return pModel;
}

TModel_DX11* MakeRecordingModel(const char* a_szName, int a_iMeshes, float a_fRadius)
{
	TModel_DX11* pModel = new TModel_DX11();
	pModel->Create(a_szName, TFALSE);
	pModel->SetLODCount(1);
	pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), a_fRadius);
	// With no meshes the LOD keeps the mesh array and count it was created with. Otherwise the
	// count is set only once every slot is filled.
	if (a_iMeshes > 0) {
		pModel->GetLOD(0).m_ppMeshes = new TMesh*[a_iMeshes];
		for (int i = 0; i < a_iMeshes; i++) pModel->GetLOD(0).m_ppMeshes[i] = new RecordingMesh();
		pModel->GetLOD(0).m_iMeshCount = a_iMeshes;
	}
	return pModel;
}

// Rotation stays identity, so At(0, 0, 5) puts an object five units in front of the fixture's
// camera.
TMatrix44 At(float a_fX, float a_fY, float a_fZ)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_fX, a_fY, a_fZ, 1.0f));
	return oMatrix;
}

} // namespace GameRenderTest
