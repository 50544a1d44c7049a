#pragma once
// Draws the paint decals: one dynamic vertex buffer used as a ring of triangles, filled a
// triangle at a time by the decal manager without overwriting what the GPU may still read,
// and drawn whole (oldest triangles first) with a program pair of its own and the one texture
// set last.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {
class TTexture;
} // namespace Varen

// 24 bytes, the layout of the vertex buffer.
struct ADecalVertex
{
	TFLOAT x, y, z;
	// 0xAARRGGBB, read as B8G8R8A8.
	TUINT32 uiColour;
	TFLOAT u, v;
};
static_assert(sizeof(ADecalVertex) == 24, "decal vertices are 24 bytes");

struct ADecalMesh
{
	enum : TUINT8
	{
		FLAGS_VALID = 0x1,
	};

	// Null when the buffer could not be made.
	D3D11::ID3D11Buffer* m_pVertexBuffer;
	// Index of the next vertex to write; the decal manager advances and wraps it.
	TUINT32 m_uiCurBufPtr;
	TUINT32 m_uiVertexBufferSize;
	TUINT8 m_uiFlags;
};

class ADecalShader : public Varen::TSingleton<ADecalShader>
{
public:
	static constexpr TINT INT_NUM_VERTS_PER_PRIMITIVE = 3;
	// Texels (times the vertex alpha) at or below this alpha byte are not drawn.
	static constexpr TUINT32 ALPHA_REFERENCE = 200;

	// Compiles the programs for a ring of a_iNumVertices vertices.
	explicit ADecalShader(TINT a_iNumVertices);
	~ADecalShader();

	ADecalShader(const ADecalShader&) = delete;
	ADecalShader& operator=(const ADecalShader&) = delete;

	// The texture drawn for every decal of the ring.
	void SetTexture(Varen::TTexture* a_pTexture) { m_pTexture = a_pTexture; }
	Varen::TTexture* GetTexture() const { return m_pTexture; }
	TINT GetNumVertices() const { return m_iNumVertices; }
	// Both programs and the input layout exist.
	TBOOL IsCreated() const;

	// A ring of zeroed vertices; a count that is not a whole number of triangles is reported
	// and makes no mesh (null).
	ADecalMesh* CreateMesh(TINT a_iNumVerts);
	void DestroyMesh(ADecalMesh* a_pMesh);
	static void SetMeshValid(ADecalMesh* a_pMesh) { a_pMesh->m_uiFlags |= ADecalMesh::FLAGS_VALID; }
	static TBOOL IsMeshValid(const ADecalMesh* a_pMesh)
	{
		return a_pMesh != TNULL && (a_pMesh->m_uiFlags & ADecalMesh::FLAGS_VALID) != 0;
	}
	// Every vertex zeroed, write position 0.
	void ClearMesh(ADecalMesh* a_pMesh);
	// The three vertices at the write position, mapped without overwriting; null when the
	// mesh has no buffer or no whole triangle is left before its end.
	ADecalVertex* LockTriangle(ADecalMesh* a_pMesh);
	void UnlockTriangle(ADecalMesh* a_pMesh);

	void BeginRender();
	void RenderMesh(ADecalMesh* a_pMesh);
	void EndRender() {}

private:
	void Create(TINT a_iNumVertices);
	// Draws a_uiCount vertices from a_uiFirst with the programs bound.
	void DrawRange(ADecalMesh* a_pMesh, TUINT32 a_uiFirst, TUINT32 a_uiCount);

	Varen::TTexture* m_pTexture;
	TINT m_iNumVertices;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11InputLayout* m_pInputLayout;
};
