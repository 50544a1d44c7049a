#pragma once
// Textured, vertex-coloured triangle strips: the hero's guide ribbon and trail. The shader owns
// one order table and a program pair; its materials register in the table and its meshes queue
// packets there. A static mesh is built once from arrays; a dynamic one is refilled every frame
// through a ring of indices and drawn from one of two alternating vertex blocks. No mesh owns
// GPU storage: every draw copies its arrays into the renderer's shared buffers.

#include "engine/Core/TTypes.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"

namespace D3D11 {
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

// 24 bytes, the layout of the CPU arrays and of the draws.
struct ARibbonTrailVertex
{
	TFLOAT x, y, z;
	// 0xAARRGGBB, read as B8G8R8A8.
	TUINT32 uiColour;
	TFLOAT u, v;
};
static_assert(sizeof(ARibbonTrailVertex) == 24, "ribbon vertices are 24 bytes");

class ARibbonTrailShader : public Varen::TShader
{
	TDECLARE_CLASS(ARibbonTrailShader, Varen::TShader)

public:
	static constexpr TINT ORDER_TABLE_PRIORITY = 5500;

	ARibbonTrailShader();
	~ARibbonTrailShader() override;

	// Null before construction and after destruction.
	static ARibbonTrailShader* GetSingleton() { return ms_pSingleton; }

	void StartFlush() override;
	void EndFlush() override;
	TBOOL Create() override;
	const TCHAR* GetShaderPrefix() override { return ""; }
	void Render(Varen::TRenderPacket* a_pPacket) override;

	Varen::TOrderTable* GetOrderTable() { return &m_oOrderTable; }
	TBOOL HasPrograms() const { return m_pVertexShader != TNULL && m_pPixelShader != TNULL; }

private:
	Varen::TOrderTable m_oOrderTable;
	TBOOL m_bCreated;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11InputLayout* m_pInputLayout;

	static ARibbonTrailShader* ms_pSingleton;
};

class ARibbonTrailMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(ARibbonTrailMaterial, Varen::TMaterial)

public:
	enum : TUINT32
	{
		FLAGS_DEPTH_WRITE = 0x1000,
	};

	// Drawn by the ribbon-trail shader.
	ARibbonTrailMaterial();

	// Leaves the old table (if any) for the new one (if any).
	void SetOrderTable(Varen::TOrderTable* a_pOrderTable);
	Varen::TOrderTable* GetOrderTable() const { return m_pOrderTable; }
	void PreRender() override;
	void PostRender() override;

private:
	Varen::TOrderTable* m_pOrderTable;
};

class ARibbonTrailMesh : public Varen::TMesh
{
	TDECLARE_CLASS(ARibbonTrailMesh, Varen::TMesh)

public:
	// Queues a packet in the material's table with the context's model-view matrix and alpha.
	TBOOL Render() override;
	virtual const TUINT16* GetIndices() const = 0;
	virtual const ARibbonTrailVertex* GetVertices() const = 0;

	TBOOL GetAlphaWrite() const { return m_bAlphaWrite; }
	void SetAlphaWrite(TBOOL a_bAlphaWrite) { m_bAlphaWrite = a_bAlphaWrite; }
	// Set while the owner draws in rainbow colours.
	TBOOL IsRainbow() const { return m_bRainbow; }
	void SetRainbow(TBOOL a_bRainbow) { m_bRainbow = a_bRainbow; }
	TUINT16 GetNumVertsToDraw() const { return m_uiNumVerts; }
	TUINT16 GetNumIndicesToDraw() const { return m_uiNumIndices; }

protected:
	TBOOL m_bAlphaWrite = TFALSE;
	TBOOL m_bRainbow = TFALSE;
	TUINT16 m_uiNumVerts = 0;
	TUINT16 m_uiNumIndices = 0;
};

class ARibbonTrailMeshStatic : public ARibbonTrailMesh
{
	TDECLARE_CLASS(ARibbonTrailMeshStatic, ARibbonTrailMesh)

public:
	static constexpr TINT32 NO_COLOUR = -1;

	// The index records are 6 bytes each; their first 16-bit word is the index.
	TBOOL Create(TUINT16 a_uiNumVerts, TINT a_iNumIndices, const TFLOAT (*a_pPositions)[3], const TINT32* a_piColour,
	             const TFLOAT (*a_pUVs)[2], const TUINT8* a_pIndexRecords);
	using Varen::TMesh::Create;
	// Written into every vertex; the current value changes nothing.
	void SetColour(TINT32 a_iColour);
	TINT32 GetColour() const { return m_iColour; }
	void OnDestroy() override;
	const TUINT16* GetIndices() const override { return m_puiIndices; }
	const ARibbonTrailVertex* GetVertices() const override { return m_pVertices; }

private:
	TUINT16* m_puiIndices = TNULL;
	ARibbonTrailVertex* m_pVertices = TNULL;
	TINT32 m_iColour = NO_COLOUR;
};

class ARibbonTrailMeshDynamic : public ARibbonTrailMesh
{
	TDECLARE_CLASS(ARibbonTrailMeshDynamic, ARibbonTrailMesh)

public:
	~ARibbonTrailMeshDynamic() override;

	// Room for a_uiPoints pairs: 2 n vertices and a ring of 2 n indices.
	TBOOL Create(TUINT16 a_uiPoints);
	using Varen::TMesh::Create;
	// Slots of the write ring and block; an index past them is reported and answers null.
	TUINT16* GetIndex(TUINT16 a_uiIndex);
	ARibbonTrailVertex* GetVertex(TUINT16 a_uiIndex);
	TUINT16 GetMaxIndices() const { return m_uiMaxIndices; }
	TUINT16 GetMaxVerts() const { return m_uiMaxVerts; }
	// Once a frame after the user wrote the block and the ring: the valid run of the ring,
	// oldest first, and the whole block become what is drawn.
	void Commit();
	void OnDestroy() override;
	const TUINT16* GetIndices() const override { return m_puiDrawIndices; }
	const ARibbonTrailVertex* GetVertices() const override { return m_pDrawVertices; }

	// The counters the user keeps: two of its own, the ring head (the next slot to write) and
	// the number of valid indices ending there.
	TUINT16 m_uiUserCounter0 = 0;
	TUINT16 m_uiRingHead = 0;
	TUINT16 m_uiUserCounter1 = 0;
	TUINT16 m_uiRingCount = 0;

private:
	void Free();

	TUINT16* m_puiIndexArea = TNULL;
	ARibbonTrailVertex* m_pVertexArea = TNULL;
	TUINT16* m_puiRing = TNULL;
	ARibbonTrailVertex* m_pWriteBlock = TNULL;
	TUINT16* m_puiDrawIndices = TNULL;
	ARibbonTrailVertex* m_pDrawVertices = TNULL;
	TUINT16 m_uiMaxVerts = 0;
	TUINT16 m_uiMaxIndices = 0;
};
