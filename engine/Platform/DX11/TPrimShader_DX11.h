#pragma once
// Immediate-mode primitives for the 2D user interface: a batch opens (StartRendering), the
// caller writes vertices one by one straight into a mapped dynamic vertex buffer
// (GetCurrentVertex, AddVert), and closing the batch draws them (EndRendering). At most
// MAX_BATCHES batches draw per frame; later ones draw nothing until the next frame.
//
// Where a vertex cannot go into the buffer (no batch is mapped, or the buffer is full),
// GetCurrentVertex hands out a scratch vertex that is never drawn and AddVert counts nothing.

#include "engine/Core/TTypes.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {

class TTexture;

class TPrimShader
{
public:
	enum PRIMTYPE : TUINT32
	{
		PRIMTYPE_TRIANGLESTRIP = 0,
		PRIMTYPE_TRIANGLELIST = 1,
		PRIMTYPE_LINESTRIP = 2,
		PRIMTYPE_LINELIST = 3,
	};

	// 0 opaque, 2 additive; any other value blends by alpha.
	enum : TUINT32
	{
		BLENDMODE_OPAQUE = 0,
		BLENDMODE_ALPHA = 1,
		BLENDMODE_ADDITIVE = 2,
	};

	static constexpr TINT ONE_VERTEX_BUFFER_SIZE = 40000;
	static constexpr TINT MAX_BATCHES = 1000;

	// 24 bytes: position, colour (0xAARRGGBB), texture coordinates.
	struct Vertex
	{
		TFLOAT x, y, z;
		TUINT32 uiColour;
		TFLOAT u, v;
	};

	struct Mesh
	{
		TUINT32 uiStartVertex;
		TUINT32 uiNumVertices;
	};

	// Needs the Direct3D 11 renderer with its device.
	TPrimShader();
	~TPrimShader();

	TPrimShader(const TPrimShader&) = delete;
	TPrimShader& operator=(const TPrimShader&) = delete;

	static TPrimShader* GetSingleton() { return s_pSingleton; }

	void StartRendering(TUINT32 a_ePrimType);
	Vertex* GetCurrentVertex() { return CanTakeVertex() ? m_pCurrentVertex : &m_oScratchVertex; }
	void AddVert();
	void EndRendering();
	// A change ends a mapped batch at once (drawn with the state it started with); the new
	// value applies from the next StartRendering.
	void SetBlendMode(TUINT32 a_eBlendMode);
	void SetTexture(TTexture* a_pTexture);
	void FlushIfLocked();

	// The programs and layout, for callers that draw the same vertices on the device themselves.
	D3D11::ID3D11VertexShader* GetVertexShader() const { return m_pVertexShader; }
	D3D11::ID3D11PixelShader* GetPixelShaderTextured() const { return m_pPixelShaderTextured; }
	D3D11::ID3D11PixelShader* GetPixelShaderColour() const { return m_pPixelShaderColour; }
	D3D11::ID3D11InputLayout* GetInputLayout() const { return m_pInputLayout; }

	TBOOL IsLocked() const { return m_bLocked; }
	TINT GetNumUsedMeshes() const { return m_iNumUsedMeshes; }
	TINT GetNumUsedVerts() const { return m_iNumUsedVerts; }

private:
	static constexpr TUINT32 VERTEX_SIZE = sizeof(Vertex);

	TBOOL CanTakeVertex() const { return m_bLocked && m_iNumUsedVerts < ONE_VERTEX_BUFFER_SIZE; }
	void CreatePrograms();
	void Lock();
	// Unmaps and draws the batch's vertices.
	void Unlock();
	void SetStates();

	Mesh* m_pMeshes;
	TINT32 m_iNumMeshes;
	TINT32 m_iNumUsedMeshes;
	TUINT32 m_uiFrame;
	TINT32 m_iNumUsedVerts;
	Vertex* m_pCurrentVertex;
	TBOOL m_bLocked;
	TBOOL m_bIsRendering;
	TUINT32 m_ePrimType;
	TUINT32 m_eBlendMode;
	TTexture* m_pTexture;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShaderTextured;
	D3D11::ID3D11PixelShader* m_pPixelShaderColour;
	D3D11::ID3D11InputLayout* m_pInputLayout;
	D3D11::ID3D11Buffer* m_pVertexBuffer;
	Vertex m_oScratchVertex;

	static inline TPrimShader* s_pSingleton = TNULL;
};

static_assert(sizeof(TPrimShader::Vertex) == 24);

} // namespace Varen
