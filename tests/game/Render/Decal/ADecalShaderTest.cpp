/*
 * Draws triangles through the decal shader into a small render target and checks both the pixels
 * and the recorded draw calls. WriteTriangle fills three vertices at the mesh's write position and
 * moves that position on; Draw renders the ring and leaves just its own draw calls in the
 * recorder. A mesh must be marked valid before it is drawn, and the tests that read pixels also
 * set a texture first. Meshes are created and destroyed through the same shader object.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/game/Render/Decal/DecalTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using Draws = std::vector<std::pair<D3D11::UINT, D3D11::UINT>>;

class ADecalShaderTest : public DecalRenderTest
{
protected:
	// A ring of one triangle around (a_fX, a_fY) in clip space, 0.3 from it in every direction.
	void WriteTriangle(ADecalShader& a_rShader, ADecalMesh* a_pMesh, float a_fX, float a_fY, TUINT32 a_uiColour)
	{
		ADecalVertex* pVertices = a_rShader.LockTriangle(a_pMesh);
		ASSERT_NE(pVertices, nullptr);
		// The corners share one texture coordinate, so the sampled colour does not vary across the
		// triangle.
		pVertices[0] = {a_fX - 0.3f, a_fY - 0.3f, 0.5f, a_uiColour, 0.25f, 0.25f};
		pVertices[1] = {a_fX, a_fY + 0.6f, 0.5f, a_uiColour, 0.25f, 0.25f};
		pVertices[2] = {a_fX + 0.3f, a_fY - 0.3f, 0.5f, a_uiColour, 0.25f, 0.25f};
		a_rShader.UnlockTriangle(a_pMesh);
		// The write position is advanced by hand and wraps at the end: in a ring of 6 vertices it
		// goes 0, 3, 0.
		a_pMesh->m_uiCurBufPtr = (a_pMesh->m_uiCurBufPtr + 3) % a_pMesh->m_uiVertexBufferSize;
	}

	void Draw(ADecalShader& a_rShader, ADecalMesh* a_pMesh)
	{
		// Cleared first, so that the list compared afterwards holds the draws of this call alone.
		m_pRecorder->m_vecDraws.clear();
		a_rShader.BeginRender();
		a_rShader.RenderMesh(a_pMesh);
		a_rShader.EndRender();
	}
};

TEST_F(ADecalShaderTest, TheAlphaTestDiscardsUpTo200AndTheVertexColourTintsTheTexture)
{
	ADecalShader oShader(3);
	ASSERT_TRUE(oShader.IsCreated());
	ADecalMesh* pMesh = oShader.CreateMesh(3);
	ASSERT_NE(pMesh, nullptr);
	ADecalShader::SetMeshValid(pMesh);
	// Texture bytes R 255, G 128, B 255, opaque; vertex colours 0xAARRGGBB with no blue.
	oShader.SetTexture(MakeTexture(RGBA(255, 128, 255, 255)));
	struct Case
	{
		TUINT32 m_uiAlpha;
		bool m_bDrawn;
	};
	for (const Case& rCase : {Case{200, false}, Case{201, true}, Case{255, true}}) {
		ClearTarget();
		// Alpha 201 gives 0xC9FFFF00: full red and green, no blue. Times the texture that is (255,
		// 128, 0), expected alike at 201 and 255, so alpha decides whether the pixel is written
		// but does not dim it.
		WriteTriangle(oShader, pMesh, 0.0f, 0.0f, (rCase.m_uiAlpha << 24) | 0x00FFFF00u);
		Draw(oShader, pMesh);
		const TUINT32 uiPixel = ReadPixel(8, 8);
		if (rCase.m_bDrawn)
			EXPECT_TRUE(PixelNear(uiPixel & 0x00FFFFFF, RGBA(255, 128, 0, 0))) << rCase.m_uiAlpha << ": " << std::hex << uiPixel;
		else
			EXPECT_EQ(uiPixel & 0x00FFFFFF, 0u) << rCase.m_uiAlpha << ": discarded";
	}
	oShader.DestroyMesh(pMesh);
}

TEST_F(ADecalShaderTest, APointGoesThroughModelViewThenProjection)
{
	ADecalShader oShader(3);
	ADecalMesh* pMesh = oShader.CreateMesh(3);
	ADecalShader::SetMeshValid(pMesh);
	oShader.SetTexture(m_pTextures->GetWhiteTexture());
	// Moved right by a quarter of the clip width: the triangle around the origin lands around
	// pixel (12, 8) and no longer covers (8, 8).
	Varen::TMatrix44 oModelView = Varen::TMatrix44::IDENTITY;
	oModelView.SetTranslation(Varen::TVector4(0.5f, 0.0f, 0.0f, 1.0f));
	m_pRenderContext->SetModelViewMatrix(oModelView);
	WriteTriangle(oShader, pMesh, 0.0f, 0.0f, 0xFFFF0000u);
	Draw(oShader, pMesh);
	EXPECT_TRUE(PixelNear(ReadPixel(12, 8) & 0x00FFFFFF, RGBA(255, 0, 0, 0)));
	EXPECT_EQ(ReadPixel(8, 8) & 0x00FFFFFF, 0u);
	// The apex at y = 0.6 lies at row (1 - 0.6) / 2 x 16 = 3.2, so row 2 is just above the
	// triangle.
	EXPECT_EQ(ReadPixel(12, 2) & 0x00FFFFFF, 0u);
	oShader.DestroyMesh(pMesh);
}

TEST_F(ADecalShaderTest, TheRingIsDrawnOldestTrianglesFirst)
{
	ADecalShader oShader(45000);
	ADecalMesh* pMesh = oShader.CreateMesh(45000);
	ASSERT_NE(pMesh, nullptr);
	ADecalShader::SetMeshValid(pMesh);
	Draw(oShader, pMesh);
	EXPECT_EQ(m_pRecorder->m_vecDraws, (Draws{{0, 45000}})) << "write position 0: one draw of the whole ring";

	// The vertex at the write position is the next to be overwritten and so the oldest. Drawing
	// starts there with 45000 - 9 = 44991 vertices, then wraps for the 9 newest.
	pMesh->m_uiCurBufPtr = 9;
	Draw(oShader, pMesh);
	EXPECT_EQ(m_pRecorder->m_vecDraws, (Draws{{9, 44991}, {0, 9}}));

	// Without validity nothing is drawn.
	pMesh->m_uiFlags = 0;
	{
		AssertCapture oCapture;
		Draw(oShader, pMesh);
		EXPECT_TRUE(oCapture.Saw("IsMeshValid"));
	}
	EXPECT_TRUE(m_pRecorder->m_vecDraws.empty());
	oShader.DestroyMesh(pMesh);
}

TEST_F(ADecalShaderTest, MeshesAreWholeTrianglesAndClearToZero)
{
	ADecalShader oShader(6);
	{
		AssertCapture oCapture;
		EXPECT_EQ(oShader.CreateMesh(4), nullptr) << "not a whole number of triangles";
		EXPECT_TRUE(oCapture.Saw("a_iNumVerts % 3 == 0"));
	}
	// Zero passes the multiple-of-three check but is still refused.
	EXPECT_EQ(oShader.CreateMesh(0), nullptr);
	ADecalMesh* pMesh = oShader.CreateMesh(6);
	ASSERT_NE(pMesh, nullptr);
	EXPECT_EQ(pMesh->m_uiVertexBufferSize, 6u);
	EXPECT_FALSE(ADecalShader::IsMeshValid(pMesh));
	WriteTriangle(oShader, pMesh, 0.0f, 0.0f, 0xFFFFFFFFu);
	WriteTriangle(oShader, pMesh, 0.0f, 0.0f, 0xFFFFFFFFu);
	EXPECT_EQ(pMesh->m_uiCurBufPtr, 0u);
	EXPECT_EQ(oShader.LockTriangle(pMesh) != nullptr, true);
	oShader.UnlockTriangle(pMesh);
	// A triangle at 4 would need vertices 4 to 6, and the last one is 5; a lock does not wrap
	// within a triangle.
	pMesh->m_uiCurBufPtr = 4;
	{
		AssertCapture oCapture;
		EXPECT_EQ(oShader.LockTriangle(pMesh), nullptr) << "no whole triangle left before the end";
		EXPECT_EQ(oCapture.Count(), 1u);
	}

	oShader.ClearMesh(pMesh);
	EXPECT_EQ(pMesh->m_uiCurBufPtr, 0u);
	// The ring held two white triangles before, so the zeros come from ClearMesh.
	for (const ADecalVertex& rVertex : ReadRing(pMesh))
		EXPECT_TRUE(rVertex.x == 0.0f && rVertex.y == 0.0f && rVertex.z == 0.0f && rVertex.uiColour == 0u);
	oShader.DestroyMesh(pMesh);
	oShader.DestroyMesh(nullptr);
}

} // namespace
} // namespace VarenTest
