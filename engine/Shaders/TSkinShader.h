#pragma once
// The engine's interface for drawing skinned meshes: an abstract shader family (TSkinShader,
// TSkinMaterial, TSkinMesh). A skin mesh owns one vertex pool for all its vertices and is split
// into sub-meshes, each with its own index pool and a table of up to MAX_BONES skeleton bones
// whose matrices the concrete shader supplies when it draws the sub-mesh.
//
// The concrete family supplies the draw, the two factories and the pools: this renderer has no
// pool factories among its system resources, so a skin mesh asks its concrete class for them.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TResource.h"
#include "engine/Render/TShader.h"
#include "engine/Render/TVertexPoolResourceInterface.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TSkinMaterial;
class TSkinMesh;
class TTexture;

class TSkinShader : public TShader, public TSingleton<TSkinShader>
{
	TDECLARE_CLASS(TSkinShader, TShader)

public:
	TSkinShader() = default;
	~TSkinShader() override = default;

	const TCHAR* GetShaderPrefix() override { return "ss_"; }

	// Construct the family's material (named) or mesh, owned by this shader.
	virtual TSkinMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual TSkinMesh* CreateMesh(const TCHAR* a_szName) = 0;
};

class TSkinMaterial : public TMaterial
{
	TDECLARE_CLASS(TSkinMaterial, TMaterial)

public:
	// The family's bit of the material flags: set exactly while a texture is held.
	static constexpr TUINT32 FLAGS_HAS_TEXTURE = 0x8;

	TSkinMaterial() : m_pTexture(TNULL) {}
	~TSkinMaterial() override = default;

	using TMaterial::Create;
	virtual TBOOL Create(TTexture* a_pTexture);
	// The stage is not used: the family draws with one texture.
	virtual void SetTexture(TTexture* a_pTexture, TINT a_iStage);

	TTexture* GetSkinTexture() const { return m_pTexture; }

private:
	TTexture* m_pTexture;
};

class TSkinMesh : public TMesh
{
	TDECLARE_CLASS(TSkinMesh, TMesh)

public:
	static constexpr TINT MAX_BONES = 30;
	// Pool flags the engine's loader asks for.
	static constexpr TUINT32 VERTEXPOOL_FLAGS = 1;
	static constexpr TUINT32 INDEXPOOL_FLAGS = 9;

	enum : TUINT32
	{
		FLAG_LOCKED = 0x8000,
	};

	// A block of 16-bit indices that a sub-mesh locks, fills and unlocks.
	class IndexPool : public TResource
	{
	public:
		struct LockBuffer
		{
			TUINT16* pBuffer = TNULL;
			TUINT32 uiOffset = 0;
		};

		virtual TBOOL Lock(LockBuffer* a_pLockBuffer) = 0;
		virtual void Unlock(TUINT16 a_uiNewNumIndices) = 0;
		virtual TUINT16 GetMaxIndices() const = 0;
	};

	struct SubMesh
	{
		TUINT16 m_uiNumVertices2 = 0;
		IndexPool* m_pIndexPool = TNULL;
		// Per-sub-mesh data of the concrete shader, copied from the model record.
		TUINT8 m_aData[24] = {};
		TUINT32 m_uiNumBones = 0;
		TUINT32 m_aBones[MAX_BONES] = {};
	};

	TSkinMesh();
	// Pools left by a mesh that was never destroyed through DestroyResource are not freed here.
	~TSkinMesh() override;

	TBOOL Validate() override;
	void Invalidate() override;
	void OnDestroy() override;

	using TMesh::Create;
	virtual TBOOL Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes);
	// False, with nothing locked, when the pool refuses.
	virtual TBOOL Lock(TVertexPoolResourceInterface::LockBuffer* a_pLockBuffer);
	// 0xFFFF keeps the pool's current vertex count.
	virtual void Unlock(TUINT16 a_uiNumVertices);
	virtual TVertexPoolResourceInterface* GetVertexPool() { return m_pVertexPool; }

	// A sub-mesh's index pool of the given capacity; false when the family cannot make it.
	TBOOL CreateIndexPool(TUINT32 a_uiSubMesh, TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags);

	// An index outside the mesh is reported and clamped; null for a mesh without sub-meshes.
	SubMesh* GetSubMesh(TUINT32 a_uiSubMesh);
	TUINT32 GetNumSubMeshes() const { return m_uiNumSubMeshes; }
	TUINT16 GetMaxVertices() const { return m_uiMaxVertices; }
	TUINT32 GetSkinFlags() const { return m_uiFlags; }

	TMaterial* GetSecondMaterial() const { return m_pSecondMaterial; }
	void SetSecondMaterial(TMaterial* a_pMaterial) { m_pSecondMaterial = a_pMaterial; }

protected:
	// The concrete family's pools, made through the renderer's resource tree; null on failure.
	virtual TVertexPoolResourceInterface* NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags) = 0;
	virtual IndexPool* NewIndexPool(TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags) = 0;

private:
	TBOOL CreatePools();
	void DestroyPools();

	TUINT32 m_uiFlags;
	TUINT16 m_uiMaxVertices;
	TUINT16 m_uiNumSubMeshes;
	TVertexPoolResourceInterface* m_pVertexPool;
	SubMesh* m_pSubMeshes;
	TMaterial* m_pSecondMaterial;
};

} // namespace Varen
