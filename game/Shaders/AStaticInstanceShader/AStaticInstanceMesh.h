#pragma once
// The mesh of the static-instance shader: one vertex pool filled under a lock, and sub meshes
// that each own an index resource. The pool comes from the platform subclass, as the
// renderer has no pool factories; it and the index resources go back through the renderer.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TVertexPoolResourceInterface.h"

namespace Varen {
class TResource;
}

class AStaticInstanceMesh : public Varen::TMesh
{
	TDECLARE_CLASS(AStaticInstanceMesh, Varen::TMesh)

public:
	enum : TUINT16
	{
		FLAG_LOCKED = 0x8000,
	};

	struct SubMesh
	{
		// Released through the renderer with the sub-mesh array.
		Varen::TResource* m_pIndexPool = TNULL;
	};

	AStaticInstanceMesh() = default;
	// Resources of a mesh never destroyed go with it.
	~AStaticInstanceMesh() override;

	// Validates the pool once.
	TBOOL Validate() override;
	void Invalidate() override;
	// Releases the material to the model loader, then the pool and the sub meshes.
	void OnDestroy() override;

	using Varen::TMesh::Create;
	virtual TBOOL Create(TUINT16 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes);
	// False, with nothing locked, when the mesh is locked already or the pool refuses.
	virtual TBOOL Lock(Varen::TVertexPoolResourceInterface::LockBuffer* a_pLockBuffer);
	// 0xFFFF keeps the pool's current vertex count.
	virtual void Unlock(TUINT16 a_uiNumVertices);
	virtual Varen::TVertexPoolResourceInterface* GetVertexPool() { return m_pVertexPool; }

	TUINT16 GetFlagsWord() const { return m_uiFlags; }
	TUINT16 GetMaxVertices() const { return m_uiMaxVertices; }
	TUINT16 GetNumSubMeshes() const { return m_uiNumSubMeshes; }
	// An index outside the mesh is reported; null then.
	SubMesh* GetSubMesh(TUINT32 a_uiSubMesh);

protected:
	// The platform's pool for the capacity; null when it cannot be made.
	virtual Varen::TVertexPoolResourceInterface* NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags) = 0;

private:
	// The pool asks for this flag.
	static constexpr TUINT32 VERTEXPOOL_FLAGS = 1;

	TBOOL CreateResources();
	void DestroyResources();

	TUINT16 m_uiFlags = 0;
	TUINT16 m_uiMaxVertices = 0;
	TUINT16 m_uiNumSubMeshes = 0;
	Varen::TVertexPoolResourceInterface* m_pVertexPool = TNULL;
	SubMesh* m_pSubMeshes = TNULL;
};
