#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticles.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TParticleMesh;
using Varen::TSysMesh;

// A 512-vertex, 768-index mesh of the capture shader, as the particle system makes them.
class ParticleMeshTest : public ::testing::Test
{
protected:
	static constexpr TUINT16 MESH_TEST_VERTICES = 512;
	static constexpr TUINT16 MESH_TEST_INDICES = 768;

	void SetUp() override
	{
		m_pShader = new ParticleTest::CaptureShader();
		m_pMesh = static_cast<ParticleTest::CaptureMesh*>(m_pShader->CreateMesh(nullptr));
		ASSERT_TRUE(m_pMesh->Create(0xE4, MESH_TEST_VERTICES, MESH_TEST_INDICES));
		m_pMaterial = m_pShader->CreateMaterial(nullptr);
		m_pMaterial->Create(1);
	}

	void TearDown() override
	{
		m_oWriter.Unlock();
		m_pMesh->DestroyResource();
		m_pMaterial->DestroyMaterial();
		delete m_pShader;
	}

	// Commits whole quads of four vertices and six indices until a_uiVertices are committed.
	void CommitVertices(TUINT32 a_uiVertices) { m_oWriter.Commit(a_uiVertices, a_uiVertices / 4 * 6); }

	ParticleTest::CaptureShader* m_pShader = nullptr;
	ParticleTest::CaptureMesh* m_pMesh = nullptr;
	Varen::TSysMaterial* m_pMaterial = nullptr;
	TParticleMesh m_oWriter;
};

TEST_F(ParticleMeshTest, WritesLandInTheCurrentBatch)
{
	ASSERT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	EXPECT_EQ(m_pMesh->GetMaterial(), m_pMaterial);
	CommitVertices(8);
	const Varen::TVector4 vPosition(1.0f, 2.0f, 3.0f, 1.0f);
	const Varen::TVector4 vCorner(0.5f, -0.5f, 0.25f, 0.0f);
	const TFLOAT afUV[2] = {0.75f, 0.125f};
	m_oWriter.SetPosition(1, vPosition, vCorner);
	m_oWriter.SetColour(1, 0x80FF4020u);
	m_oWriter.SetUVPair(1, afUV);
	m_oWriter.SetIndex(2, 1);
	m_oWriter.SetMeshFlag(0x80, TTRUE);
	m_oWriter.SetMeshFlag(0x100, TFALSE);

	const TSysMesh::Vertex& rVertex = m_pMesh->GetVertices()[9];
	EXPECT_EQ(rVertex.x, 1.5f);
	EXPECT_EQ(rVertex.y, 1.5f);
	EXPECT_EQ(rVertex.z, 3.25f);
	EXPECT_EQ(rVertex.uiColour, 0x80FF4020u);
	EXPECT_EQ(rVertex.u, 0.75f);
	EXPECT_EQ(rVertex.v, 0.125f);
	EXPECT_EQ(m_pMesh->GetIndices()[12 + 2], 9u);
	EXPECT_EQ(m_pMesh->GetMeshFlags() & 0x180u, 0x80u);
	EXPECT_EQ(m_oWriter.GetMaxVertices(), MESH_TEST_VERTICES - 8u);
}

TEST_F(ParticleMeshTest, IndexAfter128VerticesCountsFromThem)
{
	ASSERT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	CommitVertices(128);
	m_oWriter.SetIndex(0, 0);
	EXPECT_EQ(m_pMesh->GetIndices()[192], 128u);
}

TEST_F(ParticleMeshTest, CommittingTheLastVerticesUnlocksAtOnce)
{
	ASSERT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	CommitVertices(500);
	EXPECT_TRUE(m_oWriter.IsLocked());
	CommitVertices(12);
	EXPECT_FALSE(m_oWriter.IsLocked());
	EXPECT_FALSE(m_pMesh->IsLocked());
	EXPECT_TRUE(m_pMesh->IsValidated());
	EXPECT_EQ(m_pMesh->GetUnlockedVertices(), 512u);
	EXPECT_EQ(m_pMesh->GetUnlockedIndices(), 768u);
	// The idle writer takes the next mesh.
	EXPECT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	EXPECT_EQ(m_oWriter.GetUsedVertices(), 0u);
	CommitVertices(4);
}

TEST_F(ParticleMeshTest, IdleWriterUnlocksNothingAndWritesNothing)
{
	m_oWriter.Unlock();
	EXPECT_EQ(m_pMesh->GetLocks(), 0);
	VarenTest::AssertCapture oAsserts;
	m_oWriter.SetColour(0, 1);
	m_oWriter.Commit(4, 6);
	EXPECT_TRUE(oAsserts.Saw("IsLocked()"));
	EXPECT_FALSE(m_oWriter.IsLocked());
}

TEST_F(ParticleMeshTest, WritesPastTheMeshAreDropped)
{
	ASSERT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	CommitVertices(508);
	const TSysMesh::Vertex oLast = m_pMesh->GetVertices()[511];
	VarenTest::AssertCapture oAsserts;
	// Vertex 4 of this batch would be vertex 512 of a 512-vertex mesh.
	m_oWriter.SetColour(4, 0x12345678u);
	m_oWriter.SetIndex(500, 0);
	m_oWriter.SetIndex(0, 10);
	EXPECT_GE(oAsserts.Count(), 2u);
	EXPECT_EQ(m_pMesh->GetVertices()[511].uiColour, oLast.uiColour);
	// A batch larger than what is left is cut to it and fills the mesh.
	m_oWriter.Commit(8, 12);
	EXPECT_FALSE(m_oWriter.IsLocked());
	EXPECT_EQ(m_pMesh->GetUnlockedVertices(), 512u);
}

} // namespace

// A writer's run that reaches past the mesh goes through the checked setters: what fits is written
// exactly as the writer made it (a negative zero too), the rest is reported and dropped; quad
// indices that do not fit go the same way.
TEST_F(ParticleMeshTest, RunsPastTheMeshGoThroughTheCheckedSetters)
{
	ASSERT_TRUE(m_oWriter.Lock(m_pMesh, m_pMaterial));
	CommitVertices(508);
	VarenTest::AssertCapture oAsserts;
	Varen::TParticleVertexRun::ForEachRun(&m_oWriter, 0, 0, 2, 4, [](Varen::TParticleVertexRun& a_rRun, TINT, TINT a_iCount) {
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(Varen::TParticleVertexRun::FIELD_POSITION | Varen::TParticleVertexRun::FIELD_COLOUR);
		for (TINT i = 0; i < 4 * a_iCount; i++) {
			pVertex[i].x = -0.0f;
			pVertex[i].y = float(i);
			pVertex[i].z = 2.0f;
			pVertex[i].uiColour = 0xFF000000u + TUINT32(i);
		}
	});
	EXPECT_TRUE(oAsserts.Saw("a_uiVertIndex + m_uiUsedVerts <= m_pMesh->GetMaxVertices()"));
	for (int i = 0; i < 4; i++) {
		const TSysMesh::Vertex& rVertex = m_pMesh->GetVertices()[508 + i];
		EXPECT_TRUE(rVertex.x == 0.0f && std::signbit(rVertex.x)) << i;
		EXPECT_EQ(rVertex.y, float(i));
		EXPECT_EQ(rVertex.uiColour, 0xFF000000u + TUINT32(i));
	}

	// Two quads' indices where 762 of 768 are taken: the first quad's six fit, the second's do not.
	ASSERT_EQ(m_oWriter.GetUsedIndices(), 762u);
	EXPECT_EQ(Varen::TParticles::WriteQuadIndices(&m_oWriter, 2), 12);
	EXPECT_EQ(std::vector<TUINT16>(m_pMesh->GetIndices().begin() + 762, m_pMesh->GetIndices().end()),
	          (std::vector<TUINT16>{508, 508, 509, 510, 511, 511}));
	EXPECT_TRUE(oAsserts.Saw("a_uiIndex + m_uiUsedIndicies <= m_pMesh->GetMaxIndices()"));
}
