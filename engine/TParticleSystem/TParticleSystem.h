#pragma once
// The engine's particle singleton. It owns the effect libraries (asset containers whose
// "tpma", "tpse" and "tpef" records are materials, settings and effects), the material and
// effect managers, a fixed pool of particle objects carried by nodes, a pool of system-shader
// meshes the particles are written into, and the five shared element pools; each frame it
// updates the used nodes and draws them material by material within a vertex budget.
//
// Nothing here allocates once the system is built: nodes, particle objects, meshes and the
// element pools are made up front.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TGenericParticles;
class TGenericParticlesSettings;
class TParticleMaterial;
class TParticleMaterialManager;
class TParticleMesh;
class TParticles;
class TSysMesh;
class TTestParticles;
class TVRB;

enum PARTICLETYPE : TINT32
{
	PARTICLES_TEST = 0,
	PARTICLES_GENERIC = 1,
	PARTICLES_NUMOF = 2,
};

// The creation parameters. The meshes and the vertex budget always come from the detail level.
struct TParticleSystemParams
{
	TINT32 m_iNumFloats = 16000;
	TINT32 m_iNumVector4s = 16000;
	TINT32 m_iNumQuats = 4096;
	TINT32 m_iNumUChars = 16000;
	TINT32 m_iNumUInts = 12096;
	TINT32 m_iMaxEffectInstances = 128;
	TINT32 m_iMaxNumMeshes = 0;
	TINT32 m_iMaxRenderVertices = 0;
	TINT32 m_iNumGenericSystems = 50;
	TINT32 m_iNumExtraVRBs = 6;
};

class TParticleNode : public TNodeList<TParticleNode>::TNode
{
public:
	TParticles* m_pParticles = TNULL;
	PARTICLETYPE m_eType = PARTICLES_TEST;
};

// A pool mesh and the model-view matrix it was locked under. Deleting the node destroys its
// mesh. The matrix is kept as plain floats: a list addresses its root as a node, so nodes
// must not need more than pointer alignment.
class TParticleMeshNode : public TNodeList<TParticleMeshNode>::TNode
{
public:
	TParticleMeshNode();
	~TParticleMeshNode();

	TMatrix44 GetMatrix() const;
	void SetMatrix(const TMatrix44& a_rMatrix);

	TFLOAT m_afMatrix[16];
	TSysMesh* m_pMesh;
};

class TParticleSystem : public TSingleton<TParticleSystem>
{
public:
	enum : TUINT32
	{
		// The system closes and deletes the main library when it unloads it.
		FLAGS_OWNVRB = 0x1,
	};

	static constexpr TINT DETAIL_LEVEL_GAME = 2;
	// The game's number of generic particle objects.
	static constexpr TINT GAME_GENERIC_SYSTEMS = 80;
	static constexpr TUINT16 MESH_VERTICES = 512;
	static constexpr TUINT16 MESH_INDICES = 768;
	// System-shader mesh flags the pool meshes are created with.
	static constexpr TUINT32 MESH_FLAGS = 0xE4;
	static constexpr TINT NUM_PLANES = 6;
	static constexpr TINT NUM_CORNERS = 4;

	// The defaults, which the game adjusts before it creates the system.
	static inline TParticleSystemParams ms_oDefaultParams;

	explicit TParticleSystem(const TParticleSystemParams& a_rParams);
	// The defaults with a_iNumInstances effect instances.
	explicit TParticleSystem(TINT a_iNumInstances = TParticleSystemParams().m_iMaxEffectInstances);
	~TParticleSystem();

	TParticleEffectManager* GetEffectManager() { return m_pEffectManager; }
	TParticleMaterialManager* GetMaterialManager() { return m_pMaterialManager; }

	// Makes the container the main library and answers its number of materials. Any library
	// loaded before is unloaded first and every particle released. The name is not used.
	TINT LoadEffects(TVRB* a_pVRB, const TCHAR* a_szName, TBOOL a_bOwn);
	// Loads "<name>.vrb" and makes it the main library, owned; 0 when it cannot be loaded.
	TINT LoadEffectsFile(const TCHAR* a_szName);
	// The extra slot the (owned) container took, or -1 when every slot is taken (the container
	// is then not initialised).
	TINT AddEffectsVRB(TVRB* a_pVRB);
	// A slot out of range or empty is ignored.
	void RemoveEffectsVRB(TINT a_iSlot);
	// Releases the main library and every extra one.
	void UnloadEffects();

	// The first call, and a change of level, rebuild the nodes and meshes; otherwise only the
	// type counts are rewritten. Null parameters mean 50 generic objects.
	void SetDetailLevel(TINT a_iLevel, const TParticleSystemParams* a_pParams);
	TINT GetDetailLevel() const { return m_iDetailLevel; }
	// Test particle objects exist only when asked for (the game makes none); the objects are
	// rebuilt, so no node may be in use.
	void SetNumTestSystems(TINT a_iCount);

	// Once a frame each, while the game is not paused; both do nothing without a material
	// manager.
	void Update(TFLOAT a_fDeltaTime);
	void Render();

	// A free object of the type, now in use; null when none is free.
	TParticles* GetParticles(PARTICLETYPE a_eType);
	// Null or an object not in use is ignored.
	void ReleaseParticles(TParticles* a_pParticles);
	void ReleaseParticlesOfSettings(const TGenericParticlesSettings* a_pSettings);
	// Kills every effect instance and frees every used node.
	void ReleaseAll();

	// The writer of the material's locked mesh, able to take a_uiMinVerts more vertices; null
	// for a null or undrawable material or when no mesh is free.
	TParticleMesh* LockMesh(TUINT32 a_uiWantedVerts, TUINT32 a_uiMinVerts, TParticleMaterial* a_pMaterial);

	// The current render context's model-view matrix (identity without one).
	const TMatrix44& GetModelViewMatrix() const;
	// Draws what was written so far under the old matrix, then sets the new one.
	void SetModelViewMatrix(const TMatrix44& a_rMatrix);
	void UpdateBillboardAxes();

	void SetMaterialsDirty() { m_bMaterialsDirty = TTRUE; }
	// True from an update until the end of the next render (the first view drawn after it).
	TBOOL IsUpdatedSinceRender() const { return m_bUpdatedSinceRender; }

	// Billboard corners in order: -U-R, R-U, U-R, U+R (R, U the half right and up axes).
	const TVector4& GetCorner(TINT a_iIndex) const { return m_avCorner[a_iIndex & (NUM_CORNERS - 1)]; }
	const TVector4& GetHalfRight() const { return m_vHalfRight; }
	const TVector4& GetHalfUp() const { return m_vHalfUp; }
	const TVector4& GetHalfForward() const { return m_vHalfForward; }
	// Visibility planes: inside when a x + b y + c z - d >= -r.
	const TVector4* GetPlanes() const { return m_avFrustumPlanes; }
	TUINT32 GetNumPlanes() const { return m_uiNumPlanes; }

	TFLOAT GetLODThreshold() const { return m_fLODThreshold; }
	TINT GetMaxRenderVertices() const { return m_iMaxRenderVertices; }
	TINT GetMaxRenderParticles() const { return m_iMaxRenderVertices >> 2; }
	TINT GetMaxNumMeshes() const { return m_iMaxNumMeshes; }
	TINT GetNumSystems(PARTICLETYPE a_eType) const;
	TINT GetNumGenericSystems() const { return m_aiNumSystems[PARTICLES_GENERIC]; }
	TINT GetNumParticles() const;
	TINT GetNumRenderingParticles() const;
	TINT GetNumUsedNodes() const { return m_oUsedParticles.Count(); }
	TINT GetNumUsedGenericSystems() const;
	TINT GetNumFreeNodes(PARTICLETYPE a_eType) const;
	TINT GetNumFreeMeshes() const { return m_oFreeMeshes.Count(); }
	TINT GetNumUsedMeshes() const { return m_oUsedMeshes.Count(); }
	TINT GetNumExtraVRBs() const { return m_iNumExtraVRBs; }
	TVRB* GetVRB() const { return m_pVRB; }
	// Whether UnloadEffects closes and deletes the main library (a level's block stays its own).
	TBOOL OwnsVRB() const { return (m_uiFlags & FLAGS_OWNVRB) != 0; }
	TVRB* GetExtraVRB(TINT a_iSlot) const;
	// Null when there are no materials.
	TParticleMesh* GetLockedMeshes() const { return m_pLockedMeshes; }
	// Used nodes, in order of taking.
	const TNodeList<TParticleNode>& GetUsedNodes() const { return m_oUsedParticles; }
	const TNodeList<TParticleMeshNode>& GetFreeMeshes() const { return m_oFreeMeshes; }

	TBOOL DestroyParticleNodes();
	TBOOL CreateParticleNodes();

private:
	void Construct(const TParticleSystemParams& a_rParams);
	void CreateNodes();
	void DestroyNodes();
	void CreateMeshes();
	// Frees the node's particles and puts it at the front of its type's free list.
	void FreeNode(TParticleNode* a_pNode);
	void RebuildLockedMeshes();
	// Deinitialises, closes and deletes an extra library.
	static void ReleaseExtraVRB(TVRB* a_pVRB);

	static void InitSettingsHandler(void* a_pRecord);
	static void DeinitSettingsHandler(void* a_pRecord);
	static void InitEffectHandler(void* a_pRecord);
	static void DeinitEffectHandler(void* a_pRecord);

	TVRB* m_pVRB;
	TParticleEffectManager* m_pEffectManager;
	TParticleMaterialManager* m_pMaterialManager;
	TNodeList<TParticleMeshNode> m_oUsedMeshes;
	TNodeList<TParticleMeshNode> m_oFreeMeshes;
	TNodeList<TParticleMeshNode> m_oLockedMeshNodes;
	TNodeList<TParticleNode> m_aoFreeParticles[PARTICLES_NUMOF];
	TNodeList<TParticleNode> m_oUsedParticles;
	TTestParticles* m_pTestParticles;
	TGenericParticles* m_pGenericParticles;
	TParticleNode* m_pAllocedParticleNodes;
	TVector4 m_avFrustumPlanes[NUM_PLANES];
	TUINT32 m_uiNumPlanes;
	TVector4 m_avCorner[NUM_CORNERS];
	TVector4 m_vHalfRight;
	TVector4 m_vHalfUp;
	TVector4 m_vHalfForward;
	TParticleMesh* m_pLockedMeshes;
	// Writers in m_pLockedMeshes.
	TINT m_iNumLockedMeshes;
	TINT32 m_iDetailLevel;
	TFLOAT m_fLODThreshold;
	TINT32 m_iMaxRenderVertices;
	TINT32 m_iMaxNumMeshes;
	TINT32 m_aiNumSystems[PARTICLES_NUMOF];
	TBOOL m_bUpdatedSinceRender;
	TVRB** m_apExtraVRBs;
	TINT32 m_iNumExtraVRBs;
	TBOOL m_bMaterialsDirty;
	TUINT32 m_uiFlags;
};

} // namespace Varen
