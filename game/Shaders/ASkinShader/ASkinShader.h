#pragma once
// The game's skin shader family, independent of the graphics interface: the shader (one, a
// singleton), its materials (a blend mode and a pass on top of the engine material) and its
// meshes (one vertex buffer shared by sub meshes, each with its index buffer and a palette of
// at most MAXBONES skeleton bones). The Direct3D 11 classes draw them (ASkinShader_DX11).
//
// The option hooks and the three hooks after CreateMesh have no effect: they keep the order of
// operations of the engine's skin shader, which this family mirrors.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "engine/Render/TVertexPoolResourceInterface.h"
#include "engine/Varen/TSingleton.h"

namespace D3D11 {
class ID3D11Buffer;
}

namespace Varen {
class TMaterialRecord;
struct TMemoryHeap;
class TOrderTable;
} // namespace Varen

class ASkinMaterial;
class ASkinMesh;

class ASkinShader : public Varen::TShader, public Varen::TSingleton<ASkinShader>
{
	TDECLARE_CLASS(ASkinShader, Varen::TShader)

public:
	static constexpr const TCHAR* SHADER_PREFIX = "ss_";

	ASkinShader() = default;
	~ASkinShader() override = default;

	const TCHAR* GetShaderPrefix() override { return SHADER_PREFIX; }
	TBOOL TryInvalidate() override { return TTRUE; }
	TBOOL TryValidate() override { return TTRUE; }

	virtual void SetOption0(TINT) {}
	virtual TBOOL QueryOption0() { return TTRUE; }
	virtual void SetOption1(TINT) {}
	virtual TBOOL QueryOption1() { return TTRUE; }
	virtual TBOOL QueryOption2() { return TFALSE; }
	virtual void SetOption2(TINT) {}
	virtual TBOOL QueryOption3() { return TFALSE; }
	virtual void SetOption3(TINT) {}

	// Constructed, owned by this shader, not yet created: the caller calls a Create.
	virtual ASkinMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual ASkinMesh* CreateMesh(const TCHAR* a_szName) = 0;
	virtual TINT ReservedHook2(TINT, TINT) = 0;
	virtual void ReservedHook3(TINT, TINT, TINT) = 0;
	virtual void ReservedHook1(TINT) = 0;

	virtual void SetOption4(TINT) {}
	virtual TBOOL QueryOption4() { return TFALSE; }
	virtual TBOOL QueryOption5() { return TFALSE; }
	virtual void SetOption5(TINT) {}
	virtual TBOOL QueryOption6() { return TFALSE; }

	// The heap the loading code switches to while it loads; null: the global heap.
	static void SetHeap(Varen::TMemoryHeap* a_pHeap) { ms_pHeap = a_pHeap; }
	static Varen::TMemoryHeap* GetHeap() { return ms_pHeap; }

private:
	static inline Varen::TMemoryHeap* ms_pHeap = TNULL;
};

class ASkinMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(ASkinMaterial, Varen::TMaterial)

public:
	// The material flags of the family, beside TMaterial's cull field (0x1 none, 0x4 back,
	// else front) and its created flag.
	enum : TUINT32
	{
		SKINFLAG_TRANSLUCENT = 0x8,
		SKINFLAG_ALPHATABLE1 = 0x40,
		SKINFLAG_ALPHATABLE2 = 0x80,
		SKINFLAG_SPHEREMAP = 0x800,
		SKINFLAG_ZWRITE = 0x1000,
		SKINFLAG_LIT = 0x2000,
		SKINFLAG_RIMLIGHT = 0x4000,
	};

	enum : TINT
	{
		BLENDMODE_STENCIL = 16,
		BLENDMODE_JELLY = 18,
		BLENDMODE_NUMOF = 26,
	};

	ASkinMaterial() = default;

	using Varen::TMaterial::Create;
	// SetBlendMode(mode, 0), then created.
	virtual TBOOL Create(TINT a_eBlendMode);
	// Pass 0 stores the mode and keeps SKINFLAG_TRANSLUCENT for a non-zero one; the stencil and
	// jelly modes store their pass, on any pass, and are translucent.
	virtual void SetBlendMode(TINT a_eBlendMode, TINT a_iPass);
	virtual void SetSphereMap(TBOOL, TINT) {}
	virtual void SetOrderTable(Varen::TOrderTable* a_pTable) = 0;
	virtual Varen::TOrderTable* GetOrderTable() const = 0;

	TINT GetBlendMode() const { return m_eBlendMode; }
	TINT GetPass() const { return m_iPass; }
	// The meta material the model loader built this material from; null for others.
	void SetMetaMaterial(Varen::TMaterialRecord* a_pMetaMaterial) { m_pMetaMaterial = a_pMetaMaterial; }
	Varen::TMaterialRecord* GetMetaMaterial() const { return m_pMetaMaterial; }

private:
	TINT32 m_eBlendMode = 0;
	TINT32 m_iPass = 0;
	Varen::TMaterialRecord* m_pMetaMaterial = TNULL;
};

// One part of a skin mesh: its triangle list and the skeleton bones of its vertices' blend
// indices (index byte = 3 x the slot in this palette).
class ASkinSubMesh
{
public:
	static constexpr TUINT32 MAXBONES = 30;

	ASkinSubMesh() = default;
	// Releases the index buffer.
	~ASkinSubMesh();

	ASkinSubMesh(const ASkinSubMesh&) = delete;
	ASkinSubMesh& operator=(const ASkinSubMesh&) = delete;

	// An immutable buffer of a_uiIndexCount 16-bit indices; false, changing nothing, when the
	// sub mesh has one already or it cannot be made.
	TBOOL CreateIndexBuffer(ASkinMesh* a_pMesh, TUINT16 a_uiIndexCount, const TUINT16* a_pIndices);

	TUINT16 GetIndexCount() const { return m_uiIndexCount; }
	D3D11::ID3D11Buffer* GetIndexBuffer() const { return m_pIndexBuffer; }
	TUINT32 GetNumBoneInfluences() const { return m_uiNumBones; }
	// Slot b of the palette: a skeleton bone.
	TINT32 GetRemappedMatrix(TUINT32 a_uiBone) const { return a_uiBone < MAXBONES ? m_aiBones[a_uiBone] : 0; }
	// Copies at most MAXBONES entries; a longer map is reported and cut.
	void SetBones(const TUINT32* a_puiBones, TUINT32 a_uiCount);

	TUINT16 m_uiNumVertices2 = 0;
	// Carried from the model file for the drawing code; not read here.
	TUINT8 m_aData[24] = {};

private:
	TUINT16 m_uiIndexCount = 0;
	D3D11::ID3D11Buffer* m_pIndexBuffer = TNULL;
	TUINT32 m_uiNumBones = 0;
	TINT32 m_aiBones[MAXBONES] = {};
};

class ASkinMesh : public Varen::TMesh
{
	TDECLARE_CLASS(ASkinMesh, Varen::TMesh)

public:
	// Bytes of one vertex: position, normal, blend weights, blend indices, uv, colour.
	static constexpr TUINT32 VERTEX_SIZE = 44;

	enum : TUINT32
	{
		FLAG_LOCKED = 0x8000,
	};

	ASkinMesh() = default;
	// Sub meshes and buffers of a mesh never destroyed go with it.
	~ASkinMesh() override;

	TBOOL Validate() override;
	void Invalidate() override;
	// Releases its materials to the model loader, then the buffers and sub meshes.
	void OnDestroy() override;

	using Varen::TMesh::Create;
	virtual TBOOL Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT32 a_uiNumSubMeshes);
	// Meshes are filled when loaded, never locked: reported, false.
	virtual TBOOL Lock(Varen::TVertexPoolResourceInterface::LockBuffer* a_pLockBuffer);
	virtual void Unlock(TUINT16 a_uiNumVertices);
	virtual D3D11::ID3D11Buffer* GetVertexBuffer() const { return m_pVertexBuffer; }

	TUINT16 GetNumSubMeshes() const { return m_uiNumSubMeshes; }
	TUINT16 GetMaxVertices() const { return m_uiMaxVertices; }
	TUINT32 GetSkinFlags() const { return m_uiFlags; }
	// An index outside the mesh is reported; null then.
	ASkinSubMesh* GetSubMesh(TUINT32 a_uiSubMesh);

	// The material drawn in place of the mesh's own when its instance asks for it.
	Varen::TMaterial* GetSecondMaterial() const { return m_pSecondMaterial; }
	void SetSecondMaterial(Varen::TMaterial* a_pMaterial) { m_pSecondMaterial = a_pMaterial; }

private:
	// A default-usage vertex buffer for the capacity (filled by the loader) and the sub meshes.
	TBOOL CreateResources();
	void DestroyResources();

	TUINT32 m_uiFlags = 0;
	TUINT16 m_uiMaxVertices = 0;
	TUINT16 m_uiNumSubMeshes = 0;
	D3D11::ID3D11Buffer* m_pVertexBuffer = TNULL;
	ASkinSubMesh* m_pSubMeshes = TNULL;
	Varen::TMaterial* m_pSecondMaterial = TNULL;
};
