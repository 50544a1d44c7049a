#pragma once
// The system shader family: unlit, vertex-coloured triangle strips, optionally modulated by
// one texture, in one of eight blend modes. Particles, decals, flares and a few effects make
// its materials and meshes, fill the meshes' vertices and indices themselves and draw them
// through the order tables. These are the platform-neutral classes; the platform layer
// creates the objects actually used.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "engine/Render/TVertexPoolResourceInterface.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TSysMaterial;
class TSysMesh;

class TSysShader : public TShader, public TSingleton<TSysShader>
{
	TDECLARE_CLASS(TSysShader, TShader)

public:
	const TCHAR* GetShaderPrefix() override { return ""; }
	// The argument is not used.
	virtual TSysMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual TSysMesh* CreateMesh(const TCHAR* a_szName) = 0;
};

class TSysMaterial : public TMaterial
{
	TDECLARE_CLASS(TSysMaterial, TMaterial)

public:
	enum : TUINT32
	{
		NUM_BLENDMODES = 8,
	};

	TSysMaterial() : m_eBlendMode(0) {}

	using TMaterial::Create;
	// The platform layer picks the mode's order table first.
	virtual TBOOL Create(TUINT32 a_eBlendMode);
	virtual void SetBlendMode(TUINT32 a_eBlendMode) { m_eBlendMode = a_eBlendMode; }
	TUINT32 GetBlendMode() const { return m_eBlendMode; }

protected:
	TUINT32 m_eBlendMode;
};

class TSysMesh : public TMesh
{
	TDECLARE_CLASS(TSysMesh, TMesh)

public:
	enum : TUINT32
	{
		FLAGS_LOCKED = 0x8000,
	};

	// 24 bytes: position, colour (0xAARRGGBB), texture coordinates.
	struct Vertex
	{
		TFLOAT x, y, z;
		TUINT32 uiColour;
		TFLOAT u, v;
	};

	// Writable vertices (one stream), then the indices; start vertex and index are the caller's.
	struct LockBuffer
	{
		TVertexPoolResourceInterface::LockBuffer oVertices;
		TUINT32 uiStartIndex = 0;
		TUINT16* pIndices = TNULL;
	};

	TSysMesh() : m_uiFlags(0), m_uiMaxVertices(0), m_uiMaxIndices(0) {}

	using TMesh::Create;
	// Stores the capacities, makes the storage and sets created; the storage's result is not
	// tested.
	virtual TBOOL Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT16 a_uiMaxIndices);
	// Writable pointers for the whole capacity; false, and still unlocked, when the storage
	// cannot be locked.
	virtual TBOOL Lock(LockBuffer* a_pLockBuffer);
	// The counts of vertices and indices written (each at least 3).
	virtual void Unlock(TUINT32 a_uiNumVertices, TUINT32 a_uiNumIndices);
	virtual void SetZBias(TINT a_iZBias) = 0;

	TBOOL IsLocked() const { return (m_uiFlags & FLAGS_LOCKED) != 0; }
	// The mesh's own flag word (not TMesh's); FLAGS_LOCKED is left to Lock and Unlock.
	TUINT32 GetMeshFlags() const { return m_uiFlags; }
	void SetMeshFlags(TUINT32 a_uiFlags, TBOOL a_bOn)
	{
		a_uiFlags &= ~TUINT32(FLAGS_LOCKED);
		m_uiFlags = a_bOn ? (m_uiFlags | a_uiFlags) : (m_uiFlags & ~a_uiFlags);
	}
	TUINT16 GetMaxVertices() const { return m_uiMaxVertices; }
	TUINT16 GetMaxIndices() const { return m_uiMaxIndices; }

protected:
	virtual TBOOL CreateStorage() = 0;
	virtual TBOOL LockStorage(LockBuffer* a_pLockBuffer) = 0;
	virtual void UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices) = 0;

	TUINT32 m_uiFlags;
	TUINT16 m_uiMaxVertices;
	TUINT16 m_uiMaxIndices;
};

static_assert(sizeof(TSysMesh::Vertex) == 24);

} // namespace Varen
