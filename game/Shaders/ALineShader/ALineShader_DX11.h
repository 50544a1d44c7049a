#pragma once
// The Direct3D 11 line shader: two dynamic vertex buffers (lines and triangles) made on the
// first primitive, written without discarding, and a program pair of its own.

#include "engine/Core/TTypes.h"
#include "game/Shaders/ALineShader/ALineShader.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

class ALineMaterialHAL : public ALineMaterial
{
	TDECLARE_CLASS(ALineMaterialHAL, ALineMaterial)
};

class ALineMeshHAL : public ALineMesh
{
	TDECLARE_CLASS(ALineMeshHAL, ALineMesh)
};

class ALineShaderHAL : public ALineShader
{
	TDECLARE_CLASS(ALineShaderHAL, ALineShader)

public:
	// 16 bytes: position, then colour 0xAARRGGBB read as B8G8R8A8.
	struct Vertex
	{
		TFLOAT x, y, z;
		TUINT32 uiColour;
	};

	static constexpr TUINT32 BUFFER_SIZE = 1024000;
	static constexpr TINT MAX_VERTICES = BUFFER_SIZE / sizeof(Vertex);

	ALineShaderHAL();
	~ALineShaderHAL() override;

	void OnDestroy() override;
	void StartFlush() override {}
	void EndFlush() override {}
	TBOOL Create() override;
	TBOOL Validate() override;
	void Invalidate() override;
	TBOOL TryInvalidate() override;
	TBOOL TryValidate() override;
	void Render(Varen::TRenderPacket*) override {}
	ALineMaterial* CreateMaterial(const TCHAR*) override { return TNULL; }
	ALineMesh* CreateMesh(const TCHAR*) override { return TNULL; }
	void AddLineChecked(const Varen::TVector3& a_rvFrom, const Varen::TVector3& a_rvTo, TUINT32 a_uiFromColour,
	                    TUINT32 a_uiToColour) override;
	void FlushPrimitives() override;
	void AddLine(const Varen::TVector3& a_rvFrom, const Varen::TVector3& a_rvTo, TUINT32 a_uiFromColour,
	             TUINT32 a_uiToColour) override;
	TINT AddTriangle(const Varen::TVector3& a_rvA, const Varen::TVector3& a_rvB, const Varen::TVector3& a_rvC,
	                 TUINT32 a_uiColour) override;
	TINT AddTriangles(const Varen::TVector3* a_pCorners, TUINT32 a_uiColour) override;
	void ClearPrimitives() override;

	TINT GetNumLineVertices() const { return m_iNumLineVertices; }
	TINT GetNumTriangleVertices() const { return m_iNumTriangleVertices; }

private:
	// Copies the vertices to the buffer at the first index, mapped without overwriting.
	static void WriteVertices(D3D11::ID3D11Buffer* a_pBuffer, TINT a_iFirst, const Vertex* a_pVertices, TINT a_iCount);

	D3D11::ID3D11Buffer* m_pLineBuffer;
	D3D11::ID3D11Buffer* m_pTriangleBuffer;
	TINT m_iNumLineVertices;
	TINT m_iNumTriangleVertices;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11InputLayout* m_pInputLayout;
};
