/*
 * Runs the particle side of a frame: it owns fixed pools of particle objects and meshes, one mesh
 * writer per material id, and the loaded effect containers. GetParticles moves a node from a free
 * list to the used list; Update advances the used nodes and takes back the finished ones. Render
 * picks particle counts by distance and vertex budget, then draws material by material, during
 * which particles can ask LockMesh for a writer. Meshes circulate from free to locked to used and
 * return to free at the first Render after an Update. Loading or unloading a container first
 * releases the playing systems, then reruns the asset handlers and resizes the writer array to the
 * material count.
 */
#include "engine/TParticleSystem/TParticleSystem.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleBuffers.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TTestParticles.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// One row of limits, copied into the system's members by SetDetailLevel.
struct DetailLevel
{
	// Render thins a system once its distance factor (1 near, 0 at the far limit) falls below
	// this. With 0.7 a system keeps its full count until m_fLODFactor times the squared distance
	// passes 0.3; with 1.0 thinning begins at any distance.
	TFLOAT m_fLODThreshold;
	// Vertex budget of one Render; above it the particle counts are scaled down together.
	TINT32 m_iMaxRenderVertices;
	// Size to which CreateMeshes trims or fills the free mesh list.
	TINT32 m_iMaxNumMeshes;
};

// Levels 0 and 1; every other level is the last row (the game's).
constexpr DetailLevel s_aParticleDetailLevels[] = {
	{1.0f, 2000, 20},
	{0.85f, 5000, 35},
	{0.7f, 10000, 50},
};

// Row count, 3 here; SetDetailLevel uses it for its fallback to the last row, so a new row changes
// which level numbers are matched directly.
constexpr TINT s_iParticleNumDetailLevels = sizeof(s_aParticleDetailLevels) / sizeof(s_aParticleDetailLevels[0]);

// Faces of the unit cube, until the first Render takes the camera's.
constexpr TVector4 s_avParticleDefaultPlanes[TParticleSystem::NUM_PLANES] = {
	{1.0f, 0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
	{0.0f, -1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 1.0f},
};

// This and the vertex default below hold only until Construct calls SetDetailLevel, which
// overwrites both from the table.
constexpr TFLOAT PARTICLE_DEFAULT_LOD_THRESHOLD = 0.7f;
constexpr TINT32 PARTICLE_DEFAULT_RENDER_VERTICES = 2000;
// Flushes of the renderer's dying resources after a library is released.
constexpr TINT PARTICLE_UNLOAD_FLUSHES = 3;

// Null when there is no renderer; callers must also expect a null context from an existing
// renderer.
TRenderContext* CurrentParticleContext()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
}

// The context's model-view matrix, identity without a context.
const TMatrix44& CurrentParticleModelView()
{
	TRenderContext* pContext = CurrentParticleContext();
	return pContext != TNULL ? pContext->GetModelViewMatrix() : TMatrix44::IDENTITY;
}

// Lets the DX11 renderer finish its work before writers, containers or particle nodes are torn
// down. With a renderer of another class there is no wait.
void WaitForParticleGPU()
{
	if (TRenderDX11* pRender = TObject::DynamicCast<TRenderDX11>(TRender::GetSingleton())) pRender->WaitForEndOfRender();
}

// Runs after containers are released, so that resources queued for deletion by that release are
// worked off.
void FlushParticleResources()
{
	TRender* pRender = TRender::GetSingleton();
	if (pRender == TNULL) return;
	for (TINT i = 0; i < PARTICLE_UNLOAD_FLUSHES; i++) pRender->FlushDyingResources();
}

// Parameters count elements while pools count blocks, and the integer division drops a remainder:
// a request that is not a multiple of PARTICLE_BUFSIZE is rounded down.
void CreateParticlePools(const TParticleSystemParams& a_rParams)
{
	TParticleFloatBuffer::Create(a_rParams.m_iNumFloats / PARTICLE_BUFSIZE);
	TParticleV4Buffer::Create(a_rParams.m_iNumVector4s / PARTICLE_BUFSIZE);
	TParticleUCharBuffer::Create(a_rParams.m_iNumUChars / PARTICLE_BUFSIZE);
	TParticleUIntBuffer::Create(a_rParams.m_iNumUInts / PARTICLE_BUFSIZE);
	TParticleQuatBuffer::Create(a_rParams.m_iNumQuats / PARTICLE_BUFSIZE);
}

// Counterpart of CreateParticlePools; a pool type added there must be added here and in
// AssertNoParticleBufferUsed as well.
void DestroyParticlePools()
{
	TParticleFloatBuffer::Destroy();
	TParticleV4Buffer::Destroy();
	TParticleUCharBuffer::Destroy();
	TParticleUIntBuffer::Destroy();
	TParticleQuatBuffer::Destroy();
}

// Holds only while no particle object has a block, so it belongs where every object is freshly
// reset, as in CreateNodes. Calling it with systems playing would report their buffers.
void AssertNoParticleBufferUsed()
{
	TASSERT(TFALSE == TParticleFloatBuffer::IsAnyBuffersUsed() && "TFALSE == AParticleFloatBuf::IsAnyBuffersUsed()");
	TASSERT(TFALSE == TParticleV4Buffer::IsAnyBuffersUsed() && "TFALSE == AParticleV4Buf::IsAnyBuffersUsed()");
	TASSERT(TFALSE == TParticleUCharBuffer::IsAnyBuffersUsed() && "TFALSE == AParticleUCharBuf::IsAnyBuffersUsed()");
	TASSERT(TFALSE == TParticleUIntBuffer::IsAnyBuffersUsed() && "TFALSE == AParticleUIntBuf::IsAnyBuffersUsed()");
	TASSERT(TFALSE == TParticleQuatBuffer::IsAnyBuffersUsed() && "TFALSE == AParticleQuatBuf::IsAnyBuffersUsed()");
}

void LogRefusedParticleRecord(const TCHAR* a_szKind, const void* a_pRecord)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle library: %s record at %p refused (outside its container)\n", a_szKind,
	           a_pRecord);
}

} // namespace

TParticleMeshNode::TParticleMeshNode() : m_pMesh(TNULL)
{
	SetMatrix(TMatrix44::IDENTITY);
}

// The node keeps the matrix as plain floats; copying bytes avoids reading that array through a
// TMatrix44 reference, which could demand a stricter alignment.
TMatrix44 TParticleMeshNode::GetMatrix() const
{
	TMatrix44 oMatrix;
	std::memcpy(&oMatrix, m_afMatrix, sizeof(m_afMatrix));
	return oMatrix;
}

void TParticleMeshNode::SetMatrix(const TMatrix44& a_rMatrix)
{
	std::memcpy(m_afMatrix, &a_rMatrix, sizeof(m_afMatrix));
}

// The node owns its mesh, so deleting a node through any of the mesh lists also destroys the mesh.
// Moving nodes between lists leaves it alone.
TParticleMeshNode::~TParticleMeshNode()
{
	if (m_pMesh != TNULL) m_pMesh->DestroyResource();
}

TParticleSystem::TParticleSystem(const TParticleSystemParams& a_rParams)
{
	Construct(a_rParams);
}

// Takes the default parameters for everything but the number of effect instances.
TParticleSystem::TParticleSystem(TINT a_iNumInstances)
{
	TParticleSystemParams oParams;
	oParams.m_iMaxEffectInstances = a_iNumInstances;
	Construct(oParams);
}

// Shared body of both constructors. Members are cleared first because SetDetailLevel and
// CreateNodes below read the lists, counts and pointers to decide what already exists.
void TParticleSystem::Construct(const TParticleSystemParams& a_rParams)
{
	m_pVRB = TNULL;
	m_pEffectManager = TNULL;
	m_pTestParticles = TNULL;
	m_pGenericParticles = TNULL;
	m_pAllocedParticleNodes = TNULL;
	m_pLockedMeshes = TNULL;
	m_iNumLockedMeshes = 0;
	m_apExtraVRBs = TNULL;
	m_uiFlags = FLAGS_OWNVRB;
	m_bMaterialsDirty = TFALSE;
	// The manager keeps the flag's address; Update polls the flag and renumbers the materials when
	// it is set. The flag therefore has to live as long as the manager.
	m_pMaterialManager = new TParticleMaterialManager(&m_bMaterialsDirty);
	// No real level, so the first SetDetailLevel call sees a change and builds the nodes.
	m_iDetailLevel = -1;
	m_fLODThreshold = PARTICLE_DEFAULT_LOD_THRESHOLD;
	m_iMaxRenderVertices = PARTICLE_DEFAULT_RENDER_VERTICES;
	m_iMaxNumMeshes = 0;
	m_bUpdatedSinceRender = TFALSE;
	for (TINT i = 0; i < NUM_PLANES; i++) m_avFrustumPlanes[i] = s_avParticleDefaultPlanes[i];
	m_uiNumPlanes = NUM_PLANES;
	for (TVector4& rvCorner : m_avCorner) rvCorner = TVector4::VEC_ZERO;
	m_vHalfRight = TVector4::VEC_ZERO;
	m_vHalfUp = TVector4::VEC_ZERO;
	m_vHalfForward = TVector4::VEC_ZERO;
	for (TINT32& riCount : m_aiNumSystems) riCount = 0;

	// A negative request counts as none, which keeps the slot loops and the array allocation
	// valid.
	m_iNumExtraVRBs = a_rParams.m_iNumExtraVRBs > 0 ? a_rParams.m_iNumExtraVRBs : 0;
	if (m_iNumExtraVRBs > 0) {
		m_apExtraVRBs = new TVRB*[m_iNumExtraVRBs];
		for (TINT i = 0; i < m_iNumExtraVRBs; i++) m_apExtraVRBs[i] = TNULL;
	}

	// The pools come before the nodes: CreateNodes resets each particle object and checks the
	// pools for blocks in use.
	CreateParticlePools(a_rParams);
	SetDetailLevel(DETAIL_LEVEL_GAME, &a_rParams);
	// When SetDetailLevel has already built the nodes, this call only tries again to fill the mesh
	// list.
	CreateNodes();
	m_pEffectManager = new TParticleEffectManager(a_rParams.m_iMaxEffectInstances);

	// From here on, initialising a container passes its settings and effect records to these
	// handlers, which need the effect manager made just above.
	TAssetInit::SetHandlers(TMAKEFOUR("tpse"), &InitSettingsHandler, &DeinitSettingsHandler);
	TAssetInit::SetHandlers(TMAKEFOUR("tpef"), &InitEffectHandler, &DeinitEffectHandler);
}

// The order matters. Particle objects go before the pools their buffers come from, and containers
// are unloaded while the handlers and the effect manager still exist, since deinitialising assets
// unlinks records through them. The mesh lists go last, each node destroying its mesh.
TParticleSystem::~TParticleSystem()
{
	ReleaseAll();
	WaitForParticleGPU();
	DestroyNodes();
	// The pools outlive a rebuild of the nodes; they go with the system.
	DestroyParticlePools();
	UnloadEffects();
	TAssetInit::SetHandlers(TMAKEFOUR("tpse"), TNULL, TNULL);
	TAssetInit::SetHandlers(TMAKEFOUR("tpef"), TNULL, TNULL);
	delete m_pEffectManager;
	m_pEffectManager = TNULL;
	delete m_pMaterialManager;
	m_pMaterialManager = TNULL;
	delete[] m_apExtraVRBs;
	m_apExtraVRBs = TNULL;
	m_oUsedMeshes.DeleteAll();
	m_oFreeMeshes.DeleteAll();
	m_oLockedMeshNodes.DeleteAll();
}

// Applies a level's limits and the number of generic systems; null parameters mean the default
// count. Only a change of level rebuilds the nodes, and it must happen with no mesh in the used
// list, because CreateMeshes counts the free list alone.
void TParticleSystem::SetDetailLevel(TINT a_iLevel, const TParticleSystemParams* a_pParams)
{
	const TBOOL bChanged = a_iLevel != m_iDetailLevel;
	m_iDetailLevel = a_iLevel;
	if (bChanged) {
		TASSERT(m_oUsedMeshes.Count() == 0);
		DestroyNodes();
	}
	const TINT iNumSystems = a_pParams != TNULL ? a_pParams->m_iNumGenericSystems : TParticleSystemParams().m_iNumGenericSystems;
	TASSERT(!(iNumSystems != m_aiNumSystems[PARTICLES_GENERIC]) || m_oUsedParticles.Count() == 0);

	// Levels 0 and 1 select their own rows; anything else, such as -1, 2 or 7, selects row 2.
	const TINT iRow = (a_iLevel >= 0 && a_iLevel < s_iParticleNumDetailLevels - 1) ? a_iLevel : s_iParticleNumDetailLevels - 1;
	m_fLODThreshold = s_aParticleDetailLevels[iRow].m_fLODThreshold;
	m_iMaxRenderVertices = s_aParticleDetailLevels[iRow].m_iMaxRenderVertices;
	m_iMaxNumMeshes = s_aParticleDetailLevels[iRow].m_iMaxNumMeshes;
	// A new count takes effect at the next rebuild of the objects.
	m_aiNumSystems[PARTICLES_TEST] = 0;
	// Together with the line above this drops the test systems, so a count from SetNumTestSystems
	// does not survive a rebuild that follows this call.
	m_aiNumSystems[PARTICLES_GENERIC] = iNumSystems;
	if (bChanged) CreateNodes();
}

// The count may change only between destroying and creating: CreateNodes sizes the arrays from it
// and leaves existing nodes untouched. A negative count becomes 0.
void TParticleSystem::SetNumTestSystems(TINT a_iCount)
{
	TASSERT(m_oUsedParticles.Count() == 0);
	ReleaseAll();
	DestroyNodes();
	m_aiNumSystems[PARTICLES_TEST] = a_iCount > 0 ? a_iCount : 0;
	CreateNodes();
}

// Brings the free list to exactly m_iMaxNumMeshes when it can. Without a shader, or when a mesh
// cannot be made, it stops with fewer, and the next CreateNodes call tries again.
void TParticleSystem::CreateMeshes()
{
	TASSERT(m_oUsedMeshes.Count() == 0);
	TASSERT(m_iMaxNumMeshes >= 0);
	while (m_oFreeMeshes.Count() > m_iMaxNumMeshes) m_oFreeMeshes.DeleteHead();

	TSysShader* pShader = TSysShader::GetSingleton();
	while (m_oFreeMeshes.Count() < m_iMaxNumMeshes) {
		TSysMesh* pMesh = pShader != TNULL ? pShader->CreateMesh(TNULL) : TNULL;
		if (pMesh == TNULL) return;
		// A mesh enters the list only after Create succeeded, so code that takes a node from the
		// list can rely on a usable mesh pointer.
		if (!pMesh->Create(MESH_FLAGS, MESH_VERTICES, MESH_INDICES)) {
			pMesh->DestroyResource();
			return;
		}
		TParticleMeshNode* pNode = new TParticleMeshNode;
		pNode->m_pMesh = pMesh;
		m_oFreeMeshes.InsertHead(pNode);
	}
}

// Allocates one node per particle object and ties the two together for their whole life;
// afterwards only list membership changes. Does nothing to the nodes when they already exist.
void TParticleSystem::CreateNodes()
{
	CreateMeshes();
	if (m_pAllocedParticleNodes != TNULL) return;

	TINT iTotal = 0;
	for (TINT i = 0; i < PARTICLES_NUMOF; i++) {
		TASSERT(m_aiNumSystems[i] >= 0);
		if (m_aiNumSystems[i] < 0) m_aiNumSystems[i] = 0;
		iTotal += m_aiNumSystems[i];
	}
	// A non-null array is the mark that the nodes are built, so even a total of 0 allocates one
	// node, which joins no list.
	m_pAllocedParticleNodes = new TParticleNode[iTotal > 0 ? iTotal : 1];
	if (m_aiNumSystems[PARTICLES_TEST] > 0) m_pTestParticles = new TTestParticles[m_aiNumSystems[PARTICLES_TEST]];
	if (m_aiNumSystems[PARTICLES_GENERIC] > 0)
		m_pGenericParticles = new TGenericParticles[m_aiNumSystems[PARTICLES_GENERIC]];

	TINT iNode = 0;
	for (TINT iType = 0; iType < PARTICLES_NUMOF; iType++) {
		for (TINT i = 0; i < m_aiNumSystems[iType]; i++) {
			TASSERT(iNode < iTotal);
			// One array serves all types in consecutive stretches; iNode runs on across types
			// while i restarts, so the type's object index and the node index differ after the
			// first type.
			TParticleNode* pNode = &m_pAllocedParticleNodes[iNode++];
			pNode->m_eType = PARTICLETYPE(iType);
			if (iType == PARTICLES_TEST) pNode->m_pParticles = &m_pTestParticles[i];
			else pNode->m_pParticles = &m_pGenericParticles[i];
			pNode->m_pParticles->Reset();
			// GetParticles also takes from the head, so the object inserted last is handed out
			// first.
			m_aoFreeParticles[iType].InsertHead(pNode);
			AssertNoParticleBufferUsed();
		}
	}
}

// Resets and recovers used nodes, then frees the nodes and particle objects. Meshes and pools
// stay, so CreateNodes can rebuild from them.
void TParticleSystem::DestroyNodes()
{
	while (!m_oUsedParticles.IsEmpty()) {
		TParticleNode* pNode = m_oUsedParticles.Head().Get();
		m_oUsedParticles.Remove(pNode);
		pNode->m_pParticles->Reset();
		TASSERT(pNode->m_pParticles->m_iNumParticles == 0 && "pNode->m_pParticles->GetNumParticles() == 0");
		TASSERT(pNode->m_pParticles->m_iNumRenderingParticles == 0 &&
		        "pNode->m_pParticles->GetNumRenderingParticles() == 0");
		m_aoFreeParticles[pNode->m_eType].InsertHead(pNode);
	}
	if (m_pAllocedParticleNodes == TNULL) return;
	// The lists own what they hold: the array's nodes leave them before the array goes.
	for (TNodeList<TParticleNode>& rList : m_aoFreeParticles) rList.RemoveAll();
	delete[] m_pTestParticles;
	m_pTestParticles = TNULL;
	delete[] m_pGenericParticles;
	m_pGenericParticles = TNULL;
	delete[] m_pAllocedParticleNodes;
	m_pAllocedParticleNodes = TNULL;
}

// Public form of DestroyNodes; the result is constant and tells nothing about whether there was
// anything to destroy.
TBOOL TParticleSystem::DestroyParticleNodes()
{
	DestroyNodes();
	return TTRUE;
}

TBOOL TParticleSystem::CreateParticleNodes()
{
	CreateNodes();
	return TTRUE;
}

// Replaces the main container and drops the extra ones too, since UnloadEffects empties their
// slots. A null container just leaves nothing loaded. Returns the number of materials, not of
// effects.
TINT TParticleSystem::LoadEffects(TVRB* a_pVRB, const TCHAR*, TBOOL a_bOwn)
{
	m_uiFlags = a_bOwn ? (m_uiFlags | FLAGS_OWNVRB) : (m_uiFlags & ~TUINT32(FLAGS_OWNVRB));
	ReleaseAll();
	UnloadEffects();
	TASSERT(TNULL == m_pVRB);
	m_pVRB = a_pVRB;
	if (a_pVRB != TNULL) TAssetInit::InitAssets(a_pVRB, TTRUE, 0);
	// The writers are indexed by material id, so they are rebuilt once initialising the assets may
	// have changed the material count.
	RebuildLockedMeshes();
	return m_pMaterialManager->GetMaterialCount();
}

// Loads a_szName with ".vrb" appended; a file name longer than 255 characters is cut. On a load
// failure it returns 0 before LoadEffects runs, so the current library stays. A result of 0 can
// also mean a library without materials.
TINT TParticleSystem::LoadEffectsFile(const TCHAR* a_szName)
{
	TCHAR szFileName[256];
	std::snprintf(szFileName, sizeof(szFileName), "%s.vrb", a_szName);
	TVRB* pVRB = new TVRB;
	const TINT eResult = pVRB->Load(szFileName, 0);
	TASSERT(eResult == TVRB::ERROR_OK);
	if (eResult != TVRB::ERROR_OK) {
		delete pVRB;
		return 0;
	}
	return LoadEffects(pVRB, a_szName, TTRUE);
}

// Takes the first empty slot and returns its index. With the slots full it returns -1 and leaves
// the container to the caller; otherwise the system later closes and deletes it, whatever the
// ownership flag of the main container says.
TINT TParticleSystem::AddEffectsVRB(TVRB* a_pVRB)
{
	for (TINT i = 0; i < m_iNumExtraVRBs; i++) {
		if (m_apExtraVRBs[i] != TNULL) continue;
		m_apExtraVRBs[i] = a_pVRB;
		ReleaseAll();
		TAssetInit::InitAssets(a_pVRB, TTRUE, 0);
		RebuildLockedMeshes();
		return i;
	}
	return -1;
}

// Playing systems are released first because they use records inside the container. Its assets are
// then unlinked and the writers rebuilt, and only after that is the memory given up. An empty or
// invalid slot is ignored.
void TParticleSystem::RemoveEffectsVRB(TINT a_iSlot)
{
	if (a_iSlot < 0 || a_iSlot >= m_iNumExtraVRBs || m_apExtraVRBs[a_iSlot] == TNULL) return;
	ReleaseAll();
	TVRB* pVRB = m_apExtraVRBs[a_iSlot];
	m_apExtraVRBs[a_iSlot] = TNULL;
	TAssetInit::DeinitAssets(pVRB);
	RebuildLockedMeshes();
	pVRB->Close();
	delete pVRB;
}

TVRB* TParticleSystem::GetExtraVRB(TINT a_iSlot) const
{
	return (a_iSlot >= 0 && a_iSlot < m_iNumExtraVRBs) ? m_apExtraVRBs[a_iSlot] : TNULL;
}

void TParticleSystem::ReleaseExtraVRB(TVRB* a_pVRB)
{
	TAssetInit::DeinitAssets(a_pVRB);
	a_pVRB->Close();
	delete a_pVRB;
}

// Makes one writer per material, so that writer i serves the material with id i. It must follow
// whatever changes the material count; LockMesh refuses ids beyond the array.
void TParticleSystem::RebuildLockedMeshes()
{
	WaitForParticleGPU();
	// A writer still holding a mesh gives it back first, so no mesh stays locked.
	for (TINT i = 0; i < m_iNumLockedMeshes; i++) m_pLockedMeshes[i].Unlock();
	delete[] m_pLockedMeshes;
	m_pLockedMeshes = TNULL;
	m_iNumLockedMeshes = 0;
	const TINT iCount = m_pMaterialManager != TNULL ? m_pMaterialManager->GetMaterialCount() : 0;
	if (iCount <= 0) return;
	m_pLockedMeshes = new TParticleMesh[iCount];
	m_iNumLockedMeshes = iCount;
}

// Leaves no writers behind, so LockMesh returns null until RebuildLockedMeshes runs. Callers
// release the playing systems beforehand.
void TParticleSystem::UnloadEffects()
{
	WaitForParticleGPU();
	for (TINT i = 0; i < m_iNumLockedMeshes; i++) m_pLockedMeshes[i].Unlock();
	delete[] m_pLockedMeshes;
	m_pLockedMeshes = TNULL;
	m_iNumLockedMeshes = 0;
	if (m_pVRB != TNULL) {
		// Deinitialising comes before closing, because the handlers unlink records that lie inside
		// the container.
		TAssetInit::DeinitAssets(m_pVRB);
		if (m_uiFlags & FLAGS_OWNVRB) {
			m_pVRB->Close();
			delete m_pVRB;
		}
		m_pVRB = TNULL;
	}
	for (TINT i = 0; i < m_iNumExtraVRBs; i++) {
		if (m_apExtraVRBs[i] == TNULL) continue;
		ReleaseExtraVRB(m_apExtraVRBs[i]);
		m_apExtraVRBs[i] = TNULL;
	}
	FlushParticleResources();
}

// One step of all used systems: pre-update, effects, then the systems themselves. Effects run in
// the middle so that the systems they start are advanced in the same step.
void TParticleSystem::Update(TFLOAT a_fDeltaTime)
{
	if (m_pMaterialManager == TNULL) return;
	// Renumbering comes first, so that the ids Render and LockMesh use reflect materials added or
	// removed since the last step.
	if (m_bMaterialsDirty) {
		m_pMaterialManager->RenumberMaterials();
		m_bMaterialsDirty = TFALSE;
	}
	// A system taken by the effect manager below misses this pass in its first step and gets
	// Update only.
	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) it->m_pParticles->PreUpdate(a_fDeltaTime);

	m_pEffectManager->Update(a_fDeltaTime);

	// Nodes taken by the effects above are at the end and get their first update here.
	TParticleNode* pNode = m_oUsedParticles.Begin().Get();
	while (pNode != m_oUsedParticles.End().Get()) {
		// Read before the update, because FreeNode links the node into a free list and its next
		// pointer then leads there.
		TParticleNode* pNext = pNode->Next();
		if (!pNode->m_pParticles->Update(a_fDeltaTime)) {
			m_oUsedParticles.Remove(pNode);
			FreeNode(pNode);
		}
		pNode = pNext;
	}
	m_bUpdatedSinceRender = TTRUE;
}

// Expects a node already removed from the used list. The reset must leave both particle counts at
// 0 before the object can be handed out again.
void TParticleSystem::FreeNode(TParticleNode* a_pNode)
{
	a_pNode->m_pParticles->Reset();
	TASSERT(a_pNode->m_pParticles->m_iNumParticles == 0 && "pNode->m_pParticles->GetNumParticles() == 0");
	TASSERT(a_pNode->m_pParticles->m_iNumRenderingParticles == 0 &&
	        "pNode->m_pParticles->GetNumRenderingParticles() == 0");
	TASSERT(a_pNode->m_eType >= 0);
	TASSERT(a_pNode->m_eType < PARTICLES_NUMOF);
	m_aoFreeParticles[a_pNode->m_eType].InsertHead(a_pNode);
}

// Works in three passes: choose each system's particle count, scale the counts to the vertex
// budget, then draw. Drawing goes by material id, with systems that have no material or no valid
// id at the end.
void TParticleSystem::Render()
{
	if (m_pMaterialManager == TNULL) return;
	// Used meshes are recycled only if an Update came in between. A second Render in the same step
	// has to manage with the meshes still free.
	if (m_bUpdatedSinceRender) m_oFreeMeshes.Transfer(m_oUsedMeshes);

	TRenderContext* pContext = CurrentParticleContext();
	if (pContext == TNULL) {
		m_bUpdatedSinceRender = TFALSE;
		return;
	}
	UpdateBillboardAxes();

	const TPlane* pPlanes = pContext->GetWorldFrustumPlanes();
	for (TINT i = 0; i < NUM_PLANES; i++) {
		const TVector4& rPlane = pPlanes[i].AsVector4();
		// Negating all four components keeps the plane where it is and swaps its positive and
		// negative sides.
		m_avFrustumPlanes[i].Set(-rPlane.x, -rPlane.y, -rPlane.z, -rPlane.w);
	}
	m_uiNumPlanes = NUM_PLANES;

	const TVector4 vCamera = pContext->GetViewWorldMatrix().GetTranslation();
	const TFLOAT fInvThreshold = 1.0f / m_fLODThreshold;

	TINT iTotalVerts = 0;
	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) {
		TParticles* pParticles = it->m_pParticles;
		if (!pParticles->IsVisible()) {
			pParticles->SetNumRenderingParticles(0);
			continue;
		}
		const TVector3& rvCentre = pParticles->m_oBoundingSphere.GetOrigin();
		const TFLOAT fDX = rvCentre.x - vCamera.x;
		const TFLOAT fDY = rvCentre.y - vCamera.y;
		const TFLOAT fDZ = rvCentre.z - vCamera.z;
		// Falls from 1 at the camera with the square of the distance, so no square root is needed.
		// With an LOD factor of 0.0001 it reaches 0 at distance 100.
		const TFLOAT fFactor = 1.0f - pParticles->m_fLODFactor * (fDX * fDX + fDY * fDY + fDZ * fDZ);
		// Not above 0 covers a NaN factor too.
		if (!(fFactor >= 0.0f)) {
			pParticles->SetNumRenderingParticles(0);
			continue;
		}
		const TINT iMin = pParticles->GetMinNumParticles();
		const TINT iMax = pParticles->GetMaxNumParticles();
		TASSERT(pParticles->GetMaxNumParticles() >= pParticles->GetMinNumParticles());
		const TFLOAT fScale = fFactor < m_fLODThreshold ? fFactor * fInvThreshold : 1.0f;
		// The minimum is kept and only the part above it is scaled. With limits 10 and 110,
		// threshold 0.7 and factor 0.35, the scale is 0.5 and the count 60; a factor of exactly 0
		// gives 10.
		const TINT iCount = TINT(TFLOAT(iMax - iMin) * fScale) + iMin;
		pParticles->SetNumRenderingParticles(iCount);
		if (pParticles->m_pMaterial != TNULL)
			iTotalVerts += pParticles->GetVertsPerNumParticles(pParticles->m_iNumRenderingParticles);
	}

	if (m_iMaxRenderVertices < iTotalVerts) {
		// For a budget of 10000 and 25000 wanted vertices the ratio is 0.4, so 100 particles
		// become 40. The result is truncated and may fall below the system's minimum.
		const TFLOAT fRatio = TFLOAT(m_iMaxRenderVertices) / TFLOAT(iTotalVerts);
		for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) {
			TParticles* pParticles = it->m_pParticles;
			if (pParticles->m_pMaterial == TNULL || pParticles->m_pMaterial->GetID() < 0) continue;
			pParticles->SetNumRenderingParticles(TINT(TFLOAT(pParticles->m_iNumRenderingParticles) * fRatio));
		}
	}

	// Highest id first: materials with higher sort keys draw first.
	for (TINT iID = m_pMaterialManager->GetMaterialCount() - 1; iID >= 0; iID--) {
		for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) {
			TParticleMaterial* pMaterial = it->m_pParticles->m_pMaterial;
			if (pMaterial != TNULL && pMaterial->GetID() == iID) it->m_pParticles->Render();
		}
		// Unlocking validates the mesh with its committed counts, so it has to happen before the
		// locked meshes are drawn just below.
		if (iID < m_iNumLockedMeshes && m_pLockedMeshes[iID].IsLocked()) m_pLockedMeshes[iID].Unlock();

		const TMatrix44 oSaved = pContext->GetModelViewMatrix();
		for (auto it = m_oLockedMeshNodes.Begin(); it != m_oLockedMeshNodes.End(); ++it) {
			// Each mesh is drawn with the matrix that was current when it was locked, which is the
			// space its vertices were written in. The context's own matrix is put back after the
			// loop.
			pContext->SetModelViewMatrix(it->GetMatrix());
			it->m_pMesh->Render();
		}
		m_oUsedMeshes.Transfer(m_oLockedMeshNodes);
		pContext->SetModelViewMatrix(oSaved);
	}

	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) {
		TParticleMaterial* pMaterial = it->m_pParticles->m_pMaterial;
		if (pMaterial == TNULL || pMaterial->GetID() < 0) it->m_pParticles->Render();
	}
	m_bUpdatedSinceRender = TFALSE;
}

// Returns the material's writer with room for at least a_uiMinVerts, or null when nothing can be
// drawn. a_uiWantedVerts only guides the choice of a new mesh. The writer may already hold earlier
// batches, which is how systems of one material share a mesh.
TParticleMesh* TParticleSystem::LockMesh(TUINT32 a_uiWantedVerts, TUINT32 a_uiMinVerts, TParticleMaterial* a_pMaterial)
{
	if (a_pMaterial == TNULL) return TNULL;
	const TINT iID = a_pMaterial->GetID();
	TASSERT(iID >= 0);
	TASSERT(iID < m_pMaterialManager->GetMaterialCount());
	// An id the writers do not cover (not yet renumbered, or a removed material) draws nothing.
	if (iID < 0 || iID >= m_iNumLockedMeshes) return TNULL;
	TSysMaterial* pRenderMaterial = a_pMaterial->GetRenderMaterial();
	TASSERT((pRenderMaterial == TNULL) || pRenderMaterial->IsA(&TGetClass(TSysMaterial)));
	if (pRenderMaterial == TNULL) return TNULL;

	TParticleMesh& rWriter = m_pLockedMeshes[iID];
	if (rWriter.IsLocked()) {
		if (rWriter.GetMaxVertices() >= a_uiMinVerts) return &rWriter;
		// The mesh that was too full stays in the locked list with its own matrix and is still
		// drawn; the writer moves on to another one.
		rWriter.Unlock();
	}
	if (m_oFreeMeshes.IsEmpty()) return TNULL;

	TParticleMeshNode* pMeshNode = TNULL;
	for (auto it = m_oFreeMeshes.Begin(); it != m_oFreeMeshes.End(); ++it) {
		if (it->m_pMesh->GetMaxVertices() >= a_uiWantedVerts) {
			pMeshNode = it.Get();
			break;
		}
	}
	// No free mesh is as large as wanted, so the last one is taken; the list is known not to be
	// empty here.
	if (pMeshNode == TNULL) pMeshNode = m_oFreeMeshes.Tail().Get();
	m_oFreeMeshes.Remove(pMeshNode);
	m_oLockedMeshNodes.InsertHead(pMeshNode);
	TASSERT(TNULL != pMeshNode->m_pMesh);
	// Remembered per mesh because the model-view may change before Render draws it.
	pMeshNode->SetMatrix(CurrentParticleModelView());
	if (!rWriter.Lock(pMeshNode->m_pMesh, pRenderMaterial)) {
		// A mesh that cannot be locked holds nothing to draw: it waits for the next frame.
		m_oLockedMeshNodes.Remove(pMeshNode);
		m_oUsedMeshes.InsertTail(pMeshNode);
		return TNULL;
	}
	TASSERT(m_pLockedMeshes[iID].GetMaxVertices() >= a_uiMinVerts &&
	        "m_apLockedMeshes[a_iMatID].GetMaxVertices() >= a_uiMinVerts");
	return &rWriter;
}

const TMatrix44& TParticleSystem::GetModelViewMatrix() const
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = CurrentParticleContext();
	if (pContext == TNULL) return TMatrix44::IDENTITY;
	TASSERT(pRender->IsInScene() && "pRI->IsInScene()");
	return pContext->GetModelViewMatrix();
}

// Open writers are unlocked first, so vertices written under the old matrix do not share a mesh
// with those under the new one. The next LockMesh takes a mesh that records the new matrix.
void TParticleSystem::SetModelViewMatrix(const TMatrix44& a_rMatrix)
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = CurrentParticleContext();
	if (pContext == TNULL) return;
	TASSERT(pRender->IsInScene() && "pRI->IsInScene()");
	for (TINT i = 0; i < m_iNumLockedMeshes; i++) {
		if (m_pLockedMeshes[i].IsLocked()) m_pLockedMeshes[i].Unlock();
	}
	pContext->SetModelViewMatrix(a_rMatrix);
	UpdateBillboardAxes();
}

// Derives quad corner offsets from the inverse model-view, whose basis vectors are the view's axes
// in the space where particles are placed. It must run again after each change of that matrix, or
// quads stop facing the view.
void TParticleSystem::UpdateBillboardAxes()
{
	TMatrix44 oInverse;
	oInverse.InvertFull(CurrentParticleModelView());
	const TVector4& rRight = oInverse.AsBasisVector4(TMatrix44::BASISVECTOR_RIGHT);
	const TVector4& rUp = oInverse.AsBasisVector4(TMatrix44::BASISVECTOR_UP);
	const TVector4& rForward = oInverse.AsBasisVector4(TMatrix44::BASISVECTOR_FORWARD);
	m_vHalfRight.Set(rRight.x * 0.5f, rRight.y * 0.5f, rRight.z * 0.5f, rRight.w);
	m_vHalfUp.Set(rUp.x * 0.5f, rUp.y * 0.5f, rUp.z * 0.5f, rUp.w);
	m_vHalfForward.Set(rForward.x * 0.5f, rForward.y * 0.5f, rForward.z * 0.5f, rForward.w);
	const TVector4& R = m_vHalfRight;
	const TVector4& U = m_vHalfUp;
	// Corners run lower left, lower right, upper left, upper right. For right (1,0,0) and up
	// (0,1,0) they are (-0.5,-0.5), (0.5,-0.5), (-0.5,0.5) and (0.5,0.5), a quad of side 1 to be
	// scaled by particle size.
	m_avCorner[0].Set(-U.x - R.x, -U.y - R.y, -U.z - R.z, 1.0f);
	m_avCorner[1].Set(R.x - U.x, R.y - U.y, R.z - U.z, R.w);
	m_avCorner[2].Set(U.x - R.x, U.y - R.y, U.z - R.z, U.w);
	m_avCorner[3].Set(U.x + R.x, U.y + R.y, U.z + R.z, U.w);
}

// Null when the type is invalid or its objects are all in use; nothing is allocated. The node
// joins the end of the used list, where an Update in progress still reaches it.
TParticles* TParticleSystem::GetParticles(PARTICLETYPE a_eType)
{
	TASSERT(a_eType < PARTICLES_NUMOF);
	if (a_eType < 0 || a_eType >= PARTICLES_NUMOF) return TNULL;
	TNodeList<TParticleNode>& rFree = m_aoFreeParticles[a_eType];
	if (rFree.IsEmpty()) return TNULL;
	TParticleNode* pNode = rFree.Head().Get();
	rFree.Remove(pNode);
	m_oUsedParticles.InsertTail(pNode);
	return pNode->m_pParticles;
}

// Searches the used list, so a null pointer or an object that is already free is ignored. The loop
// returns right after the removal because the iterator's node has changed lists.
void TParticleSystem::ReleaseParticles(TParticles* a_pParticles)
{
	if (a_pParticles == TNULL) return;
	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) {
		if (it->m_pParticles != a_pParticles) continue;
		TParticleNode* pNode = it.Get();
		m_oUsedParticles.Remove(pNode);
		FreeNode(pNode);
		return;
	}
}

// Stops the generic systems that play the given settings. The node type is tested before the cast,
// since nodes of other types hold objects of another class.
void TParticleSystem::ReleaseParticlesOfSettings(const TGenericParticlesSettings* a_pSettings)
{
	TParticleNode* pNode = m_oUsedParticles.Begin().Get();
	while (pNode != m_oUsedParticles.End().Get()) {
		TParticleNode* pNext = pNode->Next();
		if (pNode->m_eType == PARTICLES_GENERIC &&
		    static_cast<TGenericParticles*>(pNode->m_pParticles)->GetSettings() == a_pSettings) {
			m_oUsedParticles.Remove(pNode);
			FreeNode(pNode);
		}
		pNode = pNext;
	}
}

// Effect instances are killed first; the loop then takes back whatever systems are still in use,
// including those started outside an effect.
void TParticleSystem::ReleaseAll()
{
	if (m_pEffectManager != TNULL) m_pEffectManager->KillAll();
	while (!m_oUsedParticles.IsEmpty()) {
		TParticleNode* pNode = m_oUsedParticles.Head().Get();
		m_oUsedParticles.Remove(pNode);
		pNode->m_pParticles->Reset();
		m_aoFreeParticles[pNode->m_eType].InsertHead(pNode);
	}
}

TINT TParticleSystem::GetNumSystems(PARTICLETYPE a_eType) const
{
	return (a_eType >= 0 && a_eType < PARTICLES_NUMOF) ? m_aiNumSystems[a_eType] : 0;
}

TINT TParticleSystem::GetNumParticles() const
{
	TINT iCount = 0;
	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it) iCount += it->m_pParticles->m_iNumParticles;
	return iCount;
}

TINT TParticleSystem::GetNumRenderingParticles() const
{
	TINT iCount = 0;
	for (auto it = m_oUsedParticles.Begin(); it != m_oUsedParticles.End(); ++it)
		iCount += it->m_pParticles->m_iNumRenderingParticles;
	return iCount;
}

// Counts by subtraction: with 64 systems and 60 free nodes, 4 are in use.
TINT TParticleSystem::GetNumUsedGenericSystems() const
{
	return m_aiNumSystems[PARTICLES_GENERIC] - m_aoFreeParticles[PARTICLES_GENERIC].Count();
}

TINT TParticleSystem::GetNumFreeNodes(PARTICLETYPE a_eType) const
{
	return (a_eType >= 0 && a_eType < PARTICLES_NUMOF) ? m_aoFreeParticles[a_eType].Count() : 0;
}

// Settings and effects are linked into the effect manager's lists through their own words;
// a record, or its name, outside the container is refused.
void TParticleSystem::InitSettingsHandler(void* a_pRecord)
{
	TParticleSystem* pSystem = GetSingleton();
	TGenericParticlesSettings* pSettings = static_cast<TGenericParticlesSettings*>(a_pRecord);
	if (pSystem == TNULL) return;
	// The record itself is checked before its name is read. Settings without a name are accepted;
	// a name that is present must be a string inside the container.
	if (!TVRBSpan::IsRecord(pSettings, sizeof(TGenericParticlesSettings)) ||
	    (pSettings->m_szName.Get() != TNULL && !TVRBSpan::IsString(pSettings->m_szName))) {
		LogRefusedParticleRecord("settings", a_pRecord);
		return;
	}
	// A record from a file is raw: only the load step marks it initialised (and then checked).
	pSettings->m_uiFlags &= ~TUINT32(TGenericParticlesSettings::FLAGS_INITIALISED);
	pSystem->m_pEffectManager->AddSettings(pSettings);
}

void TParticleSystem::DeinitSettingsHandler(void* a_pRecord)
{
	if (TParticleSystem* pSystem = GetSingleton())
		pSystem->m_pEffectManager->RemoveSettings(static_cast<TGenericParticlesSettings*>(a_pRecord));
}

void TParticleSystem::InitEffectHandler(void* a_pRecord)
{
	TParticleSystem* pSystem = GetSingleton();
	TParticleEffect* pEffect = static_cast<TParticleEffect*>(a_pRecord);
	if (pSystem == TNULL) return;
	// The tests run left to right, so fields are read only once the record is known to lie in the
	// container, and the count is bounded before it sizes the array check. Counts 0 to 9 pass and
	// 10 is refused, the same range Resolve accepts.
	if (!TVRBSpan::IsRecord(pEffect, sizeof(TParticleEffect)) || !TVRBSpan::IsString(pEffect->m_szName) ||
	    pEffect->m_iNumSystems < 0 || pEffect->m_iNumSystems >= TParticleEffect::s_iMaxSettings ||
	    !TVRBSpan::IsRecordArray(pEffect->m_pSystems.Get(), pEffect->m_iNumSystems, sizeof(TParticleEffectSystem))) {
		LogRefusedParticleRecord("effect", a_pRecord);
		return;
	}
	pSystem->m_pEffectManager->AddEffect(pEffect);
}

void TParticleSystem::DeinitEffectHandler(void* a_pRecord)
{
	if (TParticleSystem* pSystem = GetSingleton())
		pSystem->m_pEffectManager->RemoveEffect(static_cast<TParticleEffect*>(a_pRecord));
}

} // namespace Varen
