#pragma once
// The Direct3D 11 system shader: six order tables (one per group of blend modes), one vertex
// program, three pixel programs (colour, texture x colour, colour with the texture's alpha),
// each ending in an alpha test, and meshes over dynamic vertex and index buffers drawn as
// indexed triangle strips.

#include "engine/Core/TTypes.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Shaders/TSysShader.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {

class TSysShaderHAL : public TSysShader
{
	TDECLARE_CLASS(TSysShaderHAL, TSysShader)

public:
	enum : TINT
	{
		NUM_ORDER_TABLES = 6,
		NUM_ORDER_VALUES = 7,
	};

	static constexpr TINT32 DEFAULT_ORDER_VALUES[NUM_ORDER_VALUES] = {100, 200, 300, 400, 500, 500, 400};

	// Seven order values, or null for the defaults; table i takes value ORDER_VALUE_OF_TABLE[i].
	explicit TSysShaderHAL(const TINT32* a_piOrderValues = TNULL);
	~TSysShaderHAL() override;

	// Releases the programs and the input layout.
	void OnDestroy() override;
	// Draws the packets of tables 0 and 1 at once, without StartFlush and EndFlush.
	void Flush() override;
	void StartFlush() override;
	void EndFlush() override;
	// Makes the order tables and compiles the programs.
	TBOOL Create() override;
	TBOOL Validate() override;
	void Render(TRenderPacket* a_pPacket) override;
	TSysMaterial* CreateMaterial(const TCHAR* a_szName) override;
	TSysMesh* CreateMesh(const TCHAR* a_szName) override;

	// Index 0..5.
	TOrderTable* GetOrderTable(TINT a_iIndex) { return &m_aOrderTables[a_iIndex]; }
	// The table of a blend mode; modes above 7 draw through table 1.
	TOrderTable* GetOrderTableForBlendMode(TUINT32 a_eBlendMode);

	// The pixel programs' alpha test (x on when above 0, y the threshold), set by PreRender.
	void SetAlphaTest(TFLOAT a_fEnable, TFLOAT a_fThreshold);
	D3D11::ID3D11PixelShader* GetColourProgram() const { return m_pPixelShaderColour; }
	D3D11::ID3D11PixelShader* GetTexturedProgram() const { return m_pPixelShaderTextured; }
	D3D11::ID3D11PixelShader* GetTexAlphaProgram() const { return m_pPixelShaderTexAlpha; }

private:
	static constexpr TINT ORDER_VALUE_OF_TABLE[NUM_ORDER_TABLES] = {0, 1, 2, 6, 4, 5};

	// Programs that fail stay null; without the vertex program no pixel program is made.
	void CompilePrograms();

	TOrderTable m_aOrderTables[NUM_ORDER_TABLES];
	TINT32 m_aOrderTablePriorities[NUM_ORDER_VALUES];
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShaderColour;
	D3D11::ID3D11PixelShader* m_pPixelShaderTextured;
	D3D11::ID3D11PixelShader* m_pPixelShaderTexAlpha;
	D3D11::ID3D11InputLayout* m_pInputLayout;
	TFLOAT m_afAlphaTest[4];
};

class TSysMaterialHAL : public TSysMaterial
{
	TDECLARE_CLASS(TSysMaterialHAL, TSysMaterial)

public:
	TSysMaterialHAL() : m_pOrderTable(TNULL) {}

	// Leaves the order table first.
	void OnDestroy() override;
	// Program, texture, alpha test, blend, alpha and depth writes of the mode, in full.
	void PreRender() override;
	// Turns the depth test back on after a material that drew without it.
	void PostRender() override;
	TBOOL Create(TUINT32 a_eBlendMode) override;
	// Registers with the mode's order table (leaving another one first).
	void SetBlendMode(TUINT32 a_eBlendMode) override;

	TOrderTable* GetOrderTable() const { return m_pOrderTable; }

private:
	TSysShaderHAL* GetSysShader() const;

	TOrderTable* m_pOrderTable;
};

class TSysMeshHAL : public TSysMesh
{
	TDECLARE_CLASS(TSysMeshHAL, TSysMesh)

public:
	static constexpr TUINT32 VERTEX_SIZE = sizeof(Vertex);

	TSysMeshHAL() : m_pVertexBuffer(TNULL), m_pIndexBuffer(TNULL), m_uiNumVertices(0), m_uiNumIndices(0) {}
	~TSysMeshHAL() override;

	// Releases both buffers.
	void Invalidate() override;
	// Queues a packet with the current context's model-view matrix and alpha.
	TBOOL Render() override;
	// Has no effect; a negative bias is reported.
	void SetZBias(TINT a_iZBias) override;

	D3D11::ID3D11Buffer* GetVertexBuffer() const { return m_pVertexBuffer; }
	D3D11::ID3D11Buffer* GetIndexBuffer() const { return m_pIndexBuffer; }
	TUINT16 GetNumVertices() const { return m_uiNumVertices; }
	TUINT16 GetNumIndices() const { return m_uiNumIndices; }

protected:
	TBOOL CreateStorage() override;
	TBOOL LockStorage(LockBuffer* a_pLockBuffer) override;
	// Counts above the capacities are cut to them, so a draw never reads past the buffers.
	void UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices) override;

private:
	void ReleaseBuffers();

	D3D11::ID3D11Buffer* m_pVertexBuffer;
	D3D11::ID3D11Buffer* m_pIndexBuffer;
	TUINT16 m_uiNumVertices;
	TUINT16 m_uiNumIndices;
};

} // namespace Varen
