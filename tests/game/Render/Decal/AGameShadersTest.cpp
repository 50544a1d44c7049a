// The line, sprite and ribbon-trail shaders of the game.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Math/TVector2.h"
#include "engine/Math/TVector3.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "game/Shaders/ALineShader/ALineShader_DX11.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"
#include "game/Shaders/ASpriteShader/ASpriteShaderHAL.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/game/Render/Decal/DecalTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using Varen::TVector2;
using Varen::TVector3;

// ---- Lines

using ALineShaderTest = DecalRenderTest;

TEST_F(ALineShaderTest, AFullLineBufferIsDrawnAndRestartedByTheNextLine)
{
	ALineShaderHAL oShader;
	ASSERT_TRUE(oShader.Create());
	// Set before the first line is added, because the draw under test happens inside AddLine and
	// not in a separate render call.
	m_pRender->SetInScene(TTRUE);
	ASSERT_EQ(ALineShaderHAL::MAX_VERTICES, 64000);
	// The same red line across the middle of the target, 32,000 times.
	for (int i = 0; i < 32000; i++)
		oShader.AddLine(TVector3(-1, 0, 0.5f), TVector3(1, 0, 0.5f), 0xFFFF0000u, 0xFFFF0000u);
	// 32,000 lines of two vertices fill the buffer exactly. Being full does not trigger a draw;
	// the next line does.
	EXPECT_EQ(oShader.GetNumLineVertices(), 64000);
	EXPECT_TRUE(m_pRecorder->m_vecDraws.empty());
	oShader.AddLine(TVector3(0, -1, 0.5f), TVector3(0, 1, 0.5f), 0xFF00FF00u, 0xFF00FF00u);
	EXPECT_EQ(m_pRecorder->m_vecDraws, (std::vector<std::pair<D3D11::UINT, D3D11::UINT>>{{0, 64000}}));
	EXPECT_EQ(oShader.GetNumLineVertices(), 2) << "the new line starts the buffer again";
	// The green line runs down the middle column, so column 4 can only show the red lines that
	// were flushed.
	EXPECT_TRUE(PixelNear(ReadPixel(4, 8) & 0x00FFFFFF, RGBA(255, 0, 0, 0))) << std::hex << ReadPixel(4, 8);

	// The checked form refuses a line at a full buffer instead.
	oShader.ClearPrimitives();
	// ClearPrimitives has dropped the green line, so this loop again ends at exactly 64,000
	// vertices without overrunning.
	for (int i = 0; i < 32000; i++)
		oShader.AddLineChecked(TVector3(-1, 0, 0.5f), TVector3(1, 0, 0.5f), 0xFFFF0000u, 0xFFFF0000u);
	{
		AssertCapture oCapture;
		oShader.AddLineChecked(TVector3(0, -1, 0.5f), TVector3(0, 1, 0.5f), 0xFF00FF00u, 0xFF00FF00u);
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	// An unchanged count shows that the refused line was neither stored nor made room for by a
	// flush.
	EXPECT_EQ(oShader.GetNumLineVertices(), 64000);
	m_pRender->SetInScene(TFALSE);
}

// ---- Sprites

// A sprite mesh with storage of its own, which the platform's meshes lack.
class PooledSpriteMesh : public ASpriteMesh
{
public:
	// Both vectors get their full size here and are not resized later, so the raw pointers passed
	// to SetPools stay valid as long as the mesh lives.
	PooledSpriteMesh() : m_vecVertices(ASpriteShader::MAX_VERTICES), m_vecIndices(ASpriteShader::MAX_INDICES)
	{
		SetPools(m_vecVertices.data(), m_vecIndices.data());
	}
	// Draws nothing; the count lets a test see how often a flush reached this mesh.
	TBOOL Render() override
	{
		m_iRenders++;
		return TTRUE;
	}

	std::vector<ASpriteVertex> m_vecVertices;
	std::vector<TUINT16> m_vecIndices;
	int m_iRenders = 0;
};

// Makes the batching testable without a graphics device: the flush hooks do nothing, and the
// factories supply plain materials and meshes whose contents can be read back.
class PooledSpriteShader : public ASpriteShader
{
public:
	~PooledSpriteShader() override { DestroyMeshList(); }
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}

	// Steps through the mesh list from its start, so a_iIndex must be below the number of meshes.
	// The cast holds because NewMesh creates no other type.
	PooledSpriteMesh* Mesh(int a_iIndex)
	{
		auto it = GetMeshes().Begin();
		for (int i = 0; i < a_iIndex; i++)
			++it;
		return static_cast<PooledSpriteMesh*>(it->m_pMesh);
	}
	std::vector<TUINT16> Indices(int a_iMesh)
	{
		PooledSpriteMesh* pMesh = Mesh(a_iMesh);
		// The vector is allocated for the maximum, so just the first GetNumIndices entries are
		// copied; the rest were never part of the mesh.
		return std::vector<TUINT16>(pMesh->m_vecIndices.begin(), pMesh->m_vecIndices.begin() + pMesh->GetNumIndices());
	}

protected:
	ASpriteMaterial* NewMaterial(const TCHAR*) override { return new ASpriteMaterial; }
	ASpriteMesh* NewMesh() override { return new PooledSpriteMesh; }
};

TEST(ASpriteShaderTest, TrianglesJoinByDegenerateIndicesAndMaterialOrTransformStartAMesh)
{
	PooledSpriteShader oShader;
	ASpriteMaterial oA, oB;
	const TVector2 aPoints[3] = {{0, 0}, {1, 0}, {0, 1}};
	const TVector2 aUVs[3] = {{0, 0}, {1, 0}, {0, 1}};
	oShader.SetMaterial(&oA);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	oShader.Flush();
	ASSERT_EQ(oShader.Mesh(0)->GetNumVertices(), 6);
	// Repeating 2 and 3 puts the triangles (1,2,2), (2,2,3), (2,3,3) and (3,3,4) between the two
	// real ones. They have no area, so nothing visible links (0,1,2) to (3,4,5).
	EXPECT_EQ(oShader.Indices(0), (std::vector<TUINT16>{0, 1, 2, 2, 3, 3, 4, 5})) << "one strip, joined by 2 and 3";
	EXPECT_EQ(oShader.Mesh(0)->m_iRenders, 1);

	// Lines are never joined, even to each other.
	oShader.DrawLine(TVector2(0, 0), TVector2(1, 1), 0.0f);
	oShader.DrawLine(TVector2(1, 1), TVector2(2, 0), 0.0f);
	oShader.Flush();
	// Four vertices give four indices with no repeats, unlike the triangles above. Numbering goes
	// on from the 6 vertices of mesh 0 because a flush does not restart it.
	EXPECT_EQ(oShader.Indices(1), (std::vector<TUINT16>{6, 7, 8, 9})) << "the running counts go on";
	EXPECT_EQ(oShader.Mesh(1)->GetMaterial(), oShader.GetLineMaterial());

	// A new material, then a new transform, each start a mesh.
	oShader.Reset();
	oShader.SetMaterial(&oA);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	oShader.SetMaterial(&oB);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	// The material stays oB, so the split between mesh 1 and mesh 2 comes from the transform call
	// alone. The two triangles after it share both and are joined again.
	oShader.SetTransform(Varen::TMatrix44::IDENTITY);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	oShader.AddTriangle(aPoints, aUVs, 0.0f);
	oShader.Flush();
	EXPECT_EQ(oShader.Indices(0), (std::vector<TUINT16>{0, 1, 2}));
	EXPECT_EQ(oShader.Indices(1), (std::vector<TUINT16>{3, 4, 5}));
	EXPECT_EQ(oShader.Indices(2), (std::vector<TUINT16>{6, 7, 8, 8, 9, 9, 10, 11}));
	EXPECT_EQ(oShader.Mesh(1)->GetMaterial(), &oB);
}

TEST(ASpriteShaderTest, TheLimitsRefuseAtEquality)
{
	PooledSpriteShader oShader;
	ASpriteMaterial oMaterial;
	oShader.SetMaterial(&oMaterial);
	// 1535 quads: 6140 vertices, 6140 + 2 x 1534 indices.
	for (int i = 0; i < 1535; i++)
		oShader.AddQuad(0, 0, 1, 1, 0, 0, 0, 1, 1);
	ASSERT_EQ(oShader.GetVertexCount(), 6140);
	oShader.AddQuad(0, 0, 1, 1, 0, 0, 0, 1, 1);
	EXPECT_EQ(oShader.GetVertexCount(), 6140) << "6140 + 4 reaches the 6144 limit";
	const TVector2 aPoints[3] = {{0, 0}, {1, 0}, {0, 1}};
	// 6140 + 3 = 6143 stays below the limit of 6144, so the refused quad has not closed the buffer
	// to smaller shapes. The points double as texture coordinates, which do not matter here.
	oShader.AddTriangle(aPoints, aPoints, 0.0f);
	EXPECT_EQ(oShader.GetVertexCount(), 6143) << "a triangle still fits";
}

TEST(ASpriteShaderTest, ThePlatformMeshesHaveNoStorage)
{
	ASpriteShaderHAL oShader;
	ASSERT_TRUE(oShader.Create());
	ASSERT_NE(oShader.GetLineMaterial(), nullptr);
	ASSERT_NE(oShader.GetFillMaterial(), nullptr);
	EXPECT_EQ(oShader.GetLineMaterial()->GetSettingA(), 1);
	EXPECT_EQ(oShader.GetFillMaterial()->GetSettingA(), 0);
	{
		AssertCapture oCapture;
		oShader.FillRectangle(TVector2(0, 0), TVector2(1, 1), 0.0f);
		EXPECT_TRUE(oCapture.Count() > 0);
	}
	// A refused rectangle must leave the running counts alone, or later indices would refer to
	// vertices that were never written.
	EXPECT_EQ(oShader.GetVertexCount(), 0) << "nothing written without pools";
	EXPECT_EQ(oShader.GetIndexCount(), 0);
	oShader.Reset();
	oShader.OnDestroy();
}

// ---- Ribbon trails

TEST(ARibbonTrailMeshTest, CommitCopiesTheRingsValidRunOldestFirst)
{
	ARibbonTrailMeshDynamic oMesh;
	// Each point takes two vertices and two indices, so 4 points give a ring of 8.
	ASSERT_TRUE(oMesh.Create(4));
	ASSERT_EQ(oMesh.GetMaxIndices(), 8);
	// Slot i holds 100 + i, so the copied values show directly which slots were read and in what
	// order.
	for (TUINT16 i = 0; i < 8; i++)
		*oMesh.GetIndex(i) = TUINT16(100 + i);
	struct Case
	{
		const char* m_szName;
		TUINT16 m_uiHead;
		TUINT16 m_uiCount;
		std::vector<TUINT16> m_vecDrawn;
	};
	// The head is the slot after the newest entry, and the run starts at head - count, wrapped by
	// 8. Head 2 with count 5 starts at 2 - 5 + 8 = 5 and reads slots 5, 6, 7, 0, 1. A count of 200
	// is first cut to 8, so head 3 starts at slot 3.
	const Case aCases[] = {
		{"inside the ring", 6, 4, {102, 103, 104, 105}},
		{"across its end: the tail first", 2, 5, {105, 106, 107, 100, 101}},
		{"the whole ring", 8, 8, {100, 101, 102, 103, 104, 105, 106, 107}},
		{"nothing", 3, 0, {}},
		{"a count past the ring is cut to it", 3, 200, {103, 104, 105, 106, 107, 100, 101, 102}},
	};
	for (const Case& rCase : aCases) {
		oMesh.m_uiRingHead = rCase.m_uiHead;
		oMesh.m_uiRingCount = rCase.m_uiCount;
		oMesh.Commit();
		// Fatal on purpose: the comparison below reads as many indices as the case expects.
		ASSERT_EQ(oMesh.GetNumIndicesToDraw(), rCase.m_vecDrawn.size()) << rCase.m_szName;
		EXPECT_EQ(std::vector<TUINT16>(oMesh.GetIndices(), oMesh.GetIndices() + rCase.m_vecDrawn.size()), rCase.m_vecDrawn)
		    << rCase.m_szName;
		// The vertex count covers the whole buffer whichever run is drawn, since the indices may
		// point anywhere in it.
		EXPECT_EQ(oMesh.GetNumVertsToDraw(), 8);
	}
	AssertCapture oCapture;
	EXPECT_EQ(oMesh.GetIndex(8), nullptr);
	EXPECT_EQ(oMesh.GetVertex(8), nullptr);
	// Twice the points must fit the 16-bit counts.
	ARibbonTrailMeshDynamic oTooBig;
	// 0x8000 points would need 0x10000 entries, one more than 16 bits can hold. 0x7FFF points need
	// 0xFFFE and fit, and the same object accepts them after the two failures.
	EXPECT_FALSE(oTooBig.Create(0x8000));
	EXPECT_FALSE(oTooBig.Create(0));
	EXPECT_TRUE(oTooBig.Create(0x7FFF));
	EXPECT_EQ(oTooBig.GetMaxIndices(), 0xFFFE);
}

class ARibbonTrailShaderTest : public DecalRenderTest
{
protected:
	void SetUp() override
	{
		DecalRenderTest::SetUp();
		// A fatal failure in the base SetUp returns from that function only, so it has to be
		// checked here before anything is built on it.
		if (HasFatalFailure()) return;
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(16, 16));
	}
	void TearDown() override
	{
		// Released before the base fixture, in the reverse order of SetUp.
		Varen::TOrderTable::DestroyStaticData();
		DecalRenderTest::TearDown();
	}
};

TEST_F(ARibbonTrailShaderTest, TexelsOfAlphaOneOrLessAreDiscardedAndAnEmptyMeshDrawsNothing)
{
	ARibbonTrailShader oShader;
	ASSERT_TRUE(oShader.Create());
	ASSERT_TRUE(oShader.HasPrograms());
	ARibbonTrailMaterial oMaterial;
	oMaterial.SetTextureNum(1);
	oMaterial.SetTexture(0, m_pTextures->GetWhiteTexture());
	oMaterial.Create();
	oMaterial.SetOrderTable(oShader.GetOrderTable());
	// A strip over the whole target; the case's alpha on every vertex.
	const TFLOAT aPositions[4][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}};
	const TFLOAT aUVs[4][2] = {};
	// Index records are 6 bytes apart. The loop writes the index into the first byte of each and
	// leaves the others zero, giving the strip 0, 1, 2, 3.
	TUINT8 aIndexRecords[4 * 6] = {};
	for (int i = 0; i < 4; i++)
		aIndexRecords[i * 6] = TUINT8(i);
	struct Case
	{
		TUINT32 m_uiAlpha;
		bool m_bDrawn;
	};
	for (const Case& rCase : {Case{1, false}, Case{2, true}, Case{255, true}}) {
		ClearTarget();
		const TINT32 iColour = TINT32((rCase.m_uiAlpha << 24) | 0x00FF00FFu);
		ARibbonTrailMeshStatic oMesh;
		ASSERT_TRUE(oMesh.Create(4, 4, aPositions, &iColour, aUVs, aIndexRecords));
		oMesh.SetOwnerShader(&oShader);
		oMesh.SetMaterial(&oMaterial);
		m_pRecorder->m_vecDraws.clear();
		oMesh.Render();
		// Rendering the mesh only queues a packet in the order table; the flush does the drawing,
		// so the pixel must be read after it.
		oShader.GetOrderTable()->Flush();
		// Blending puts a little magenta over black; a discarded pixel stays black.
		const TUINT32 uiPixel = ReadPixel(8, 8) & 0x00FFFFFF;
		// At alpha 2 the blended colour is barely above black, so the check asks for non-zero
		// rather than for a particular colour.
		EXPECT_EQ(uiPixel != 0, rCase.m_bDrawn) << rCase.m_uiAlpha << ": " << std::hex << uiPixel;
		oMesh.OnDestroy();
	}

	// A dynamic mesh with nothing committed queues a packet but draws nothing.
	ARibbonTrailMeshDynamic oEmpty;
	ASSERT_TRUE(oEmpty.Create(2));
	oEmpty.SetOwnerShader(&oShader);
	oEmpty.SetMaterial(&oMaterial);
	m_pRecorder->m_vecDraws.clear();
	oEmpty.Render();
	oShader.GetOrderTable()->Flush();
	EXPECT_TRUE(m_pRecorder->m_vecDraws.empty());
	// The order table belongs to the shader, so the material lets go of it before the shader is
	// destroyed.
	oMaterial.SetOrderTable(nullptr);
	oShader.OnDestroy();
}

} // namespace
} // namespace VarenTest
