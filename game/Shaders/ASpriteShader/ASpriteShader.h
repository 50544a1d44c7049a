#pragma once
// Flat 2-D primitives (triangles, quads, convex polygons, lines, rectangle outlines) of one
// colour and one material at a time, batched into a chain of sprite meshes that share running
// vertex and index counts. Triangles join into one strip through two degenerate indices; a
// change of material or transform starts the next mesh.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TShader.h"
#include "engine/Render/TVertexPoolResourceInterface.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Render/AMesh.h"

class ASpriteMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(ASpriteMaterial, Varen::TMaterial)

public:
	virtual void SetSettingB(TINT32 a_iValue) { m_iSettingB = a_iValue; }
	virtual void SetSettingA(TINT32 a_iValue) { m_iSettingA = a_iValue; }
	TINT32 GetSettingA() const { return m_iSettingA; }
	TINT32 GetSettingB() const { return m_iSettingB; }

private:
	TINT32 m_iSettingA = 0;
	TINT32 m_iSettingB = 0;
};

// 24 bytes: position, colour 0xAARRGGBB, texture coordinates.
struct ASpriteVertex
{
	TFLOAT x, y, z;
	TUINT32 uiColour;
	TFLOAT u, v;
};
static_assert(sizeof(ASpriteVertex) == 24, "sprite vertices are 24 bytes");

// The mesh's vertices (stream 0) and indices as the shader writes them: the first element of
// each is the mesh's own first.
struct ASpriteLockBuffer
{
	Varen::TVertexPoolResourceInterface::LockBuffer oVertices;
	struct
	{
		TUINT16* pBuffer = TNULL;
	} oIndices;
};

class ASpriteMesh : public AMesh
{
	TDECLARE_CLASS(ASpriteMesh, AMesh)

public:
	enum : TUINT32
	{
		FLAGS_LOCKED = 0x8000,
	};

	// Records the shader's running counts as the mesh's bases; the lock buffer points at the
	// pools when the mesh has them.
	virtual TBOOL Lock(ASpriteLockBuffer& a_rLockBuffer);
	// The mesh holds what was written from its bases up to the ends.
	virtual void Unlock(TUINT32 a_uiVertexEnd, TUINT32 a_uiIndexEnd);
	// False without pools.
	TBOOL Validate() override;
	void Invalidate() override;

	// Storage for the mesh's vertices and indices; the platform gives none.
	void SetPools(ASpriteVertex* a_pVertexPool, TUINT16* a_pIndexPool)
	{
		m_pVertexPool = a_pVertexPool;
		m_pIndexPool = a_pIndexPool;
	}
	TUINT32 GetSpriteFlags() const { return m_uiFlags; }
	TUINT16 GetNumVertices() const { return m_uiNumVertices; }
	TUINT16 GetNumIndices() const { return m_uiNumIndices; }
	TUINT16 GetBaseVertex() const { return m_uiBaseVertex; }
	TUINT16 GetBaseIndex() const { return m_uiBaseIndex; }

protected:
	TUINT32 m_uiFlags = 0;
	TUINT16 m_uiNumVertices = 0;
	TUINT16 m_uiNumIndices = 0;
	ASpriteVertex* m_pVertexPool = TNULL;
	TUINT16* m_pIndexPool = TNULL;
	TUINT16 m_uiBaseVertex = 0;
	TUINT16 m_uiBaseIndex = 0;
};

class ASpriteShader : public Varen::TShader, public Varen::TSingleton<ASpriteShader>
{
	TDECLARE_CLASS(ASpriteShader, Varen::TShader)

public:
	static constexpr TUINT32 RENDER_SWITCHES_DEFAULT = 0x4E;
	static constexpr TUINT32 RENDER_SWITCH_BIT = 0x20;
	static constexpr TINT32 MESH_FLAGS = 100;
	static constexpr TINT32 MESH_CREATE_FLAGS = 0x4000 | MESH_FLAGS;
	static constexpr TUINT16 MAX_VERTICES = 6144;
	static constexpr TUINT16 MAX_INDICES = 9216;

	struct MeshNode : public Varen::TNodeList<MeshNode>::TNode
	{
		ASpriteMesh* m_pMesh = TNULL;
		// Made one by one after the first block.
		TBOOL m_bOwned = TFALSE;
	};

	ASpriteShader();
	~ASpriteShader() override;

	const TCHAR* GetShaderPrefix() override { return ""; }

	virtual void SetRenderSwitch(TBOOL a_bOn);
	virtual void SetMaterial(Varen::TMaterial* a_pMaterial) { m_pMaterial = a_pMaterial; }
	virtual void SetColour(TUINT32 a_uiColour) { m_uiColour = a_uiColour; }
	virtual void SetTransform(const Varen::TMatrix44& a_rTransform);
	void AddTriangle(const Varen::TVector2* a_pPoints, const Varen::TVector2* a_pUVs, TFLOAT a_fZ);
	virtual void AddTriangle(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2,
	                         TFLOAT a_fZ, TFLOAT a_fU0, TFLOAT a_fV0, TFLOAT a_fU1, TFLOAT a_fV1, TFLOAT a_fU2,
	                         TFLOAT a_fV2);
	void AddQuad(const Varen::TVector2& a_rvP0, const Varen::TVector2& a_rvUV0, const Varen::TVector2& a_rvP1,
	             const Varen::TVector2& a_rvUV1, TFLOAT a_fZ);
	virtual void AddQuad(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ, TFLOAT a_fU0, TFLOAT a_fV0,
	                     TFLOAT a_fU1, TFLOAT a_fV1);
	virtual void AddPolygon(const Varen::TVector2* a_pPoints, const Varen::TVector2* a_pUVs, TINT a_iCount);
	void DrawLine(const Varen::TVector2& a_rvP0, const Varen::TVector2& a_rvP1, TFLOAT a_fZ);
	virtual void DrawLine(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ);
	virtual void DrawRectangle(const Varen::TVector2& a_rvP0, const Varen::TVector2& a_rvP1, TFLOAT a_fZ);
	virtual void FillRectangle(const Varen::TVector2& a_rvP0, const Varen::TVector2& a_rvP1, TFLOAT a_fZ);
	// The next mesh begun is the first of the list; the counts start again.
	virtual void Reset();
	// Closes the current mesh.
	void Flush() override;

	TUINT32 GetRenderSwitches() const { return m_uiRenderSwitches; }
	Varen::TMaterial* GetMaterial() const { return m_pMaterial; }
	ASpriteMesh* GetCurrentMesh() const { return m_pCurrentMesh; }
	const Varen::TNodeList<MeshNode>& GetMeshes() const { return m_oMeshes; }
	TINT GetVertexCount() const { return m_iVertexCount; }
	TINT GetIndexCount() const { return m_iIndexCount; }
	ASpriteMaterial* GetLineMaterial() const { return m_pLineMat; }
	ASpriteMaterial* GetFillMaterial() const { return m_pFillMat; }

protected:
	virtual ASpriteMaterial* NewMaterial(const TCHAR* a_szName) = 0;
	// A created mesh of the shader's flags and limits.
	virtual ASpriteMesh* NewMesh() = 0;
	void AppendMesh(ASpriteMesh* a_pMesh, TBOOL a_bOwned);
	// Frees the mesh list; the block of the first meshes is the subclass's.
	void DestroyMeshList();

	ASpriteMaterial* m_pLineMat;
	ASpriteMaterial* m_pFillMat;
	TINT32 m_iMeshFlags;
	TUINT16 m_uiMaxVertices;
	TUINT16 m_uiMaxIndices;

private:
	// False (the primitive is dropped) when it would reach a limit; else the mesh to write to
	// is locked.
	TBOOL BeginPrimitive(TINT a_iVertices, TINT a_iIndices);
	void BeginMesh();
	void CloseCurrentMesh();
	TBOOL CanWrite() const;
	void WriteVertex(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fU, TFLOAT a_fV);
	void WriteIndex(TINT a_iIndex);
	// The degenerate pair that joins this primitive to the strip before it.
	void WriteJoin();
	void AddLine(TFLOAT a_fX0, TFLOAT a_fY0, TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fZ);

	TUINT32 m_uiRenderSwitches;
	Varen::TMaterial* m_pMaterial;
	TUINT32 m_uiColour;
	Varen::TMatrix44 m_oTransform;
	TBOOL m_bTransformChanged;
	Varen::TNodeList<MeshNode> m_oMeshes;
	// The node of the mesh begun last (null before the first); the mesh while it is open.
	MeshNode* m_pCurrentNode;
	ASpriteMesh* m_pCurrentMesh;
	ASpriteLockBuffer m_oLockBuffer;
	TINT m_iIndexCount;
	TINT m_iVertexCount;
};
