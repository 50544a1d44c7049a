/*
 * Checks, vertex by vertex, what TParticleWriters and the generic particles write for each render
 * style. The fixture loads a small library with one settings entry per style; a test takes an
 * object for one of them, overwrites its particle arrays, renders it and reads the mesh held by
 * the material's writer. Most tests render the object directly, so its mesh is still open and can
 * be read before any draw. The emitter test goes through the system's Render instead, since the
 * matrix it checks belongs to a draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Render/TRenderContext.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleMaterial.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticleWriters.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TGenericParticles;
using Varen::TParticleWriters;
using Varen::TSysMesh;
using Varen::TVector4;
using VarenFormats::ParticleLibraryWriter;

// Style records are arrays of 32-bit words, so a float is stored by its bits: 1.0f becomes
// 0x3F800000. Copying with memcpy avoids reading a float through an integer pointer, which the
// language leaves undefined.
uint32_t WritersTestWord(float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, sizeof(uiWord));
	return uiWord;
}

// Particles of each style drawn into the CPU capture's meshes under the fixture's camera (at
// the origin looking along +z: right (1, 0, 0), up (0, 1, 0)), in one material "m0".
class WritersTest : public ParticleTest::ParticleSystemFixture
{
protected:
	void SetUp() override
	{
		ParticleSystemFixture::SetUp();
		ParticleLibraryWriter oWriter = Materials({0});
		// Frame 0 is the whole texture; frame 1 a part of it.
		oWriter.m_vecMaterials[0].m_vecUVRects.push_back({0.25f, 0.5f, 0.75f, 1.0f});
		// The reference returned points into the vector, and the next push_back may move the
		// elements. Each use below therefore finishes in the statement that made the call.
		auto AddSettings = [&](const char* a_szName, int a_iStyle, uint32_t a_uiFlags) -> ParticleLibraryWriter::Settings& {
			ParticleLibraryWriter::Settings oSettings;
			oSettings.m_strName = a_szName;
			oSettings.m_strMaterial = "m0";
			oSettings.m_iRenderStyle = a_iStyle;
			oSettings.m_uiFlags = a_uiFlags;
			// Room for the largest object here, the ribbon of 250.
			oSettings.m_iMaxNumParticles = 300;
			oWriter.m_vecSettings.push_back(oSettings);
			return oWriter.m_vecSettings.back();
		};
		AddSettings("quad", 0, 0);
		// Three rotation slots turning at 1 radian a second.
		AddSettings("turning", 0, Varen::TGenericParticlesSettings::FLAGS_ROTATE).m_optQuad =
		    ParticleLibraryWriter::StyleRecord{3, WritersTestWord(1.0f), WritersTestWord(1.0f)};
		// As the spark test shows, 2.0 is the reach ahead of the particle, 1.0 the reach behind it
		// and 0.5 the half width.
		AddSettings("spark", 2, 0).m_optSparks =
		    ParticleLibraryWriter::StyleRecord{0, WritersTestWord(2.0f), WritersTestWord(1.0f), 0, WritersTestWord(0.5f)};
		// Up (0, 1, 0), side from the trail.
		AddSettings("ribbon", 4, 0).m_optRibbon =
		    ParticleLibraryWriter::StyleRecord{0, WritersTestWord(0.0f), WritersTestWord(1.0f), WritersTestWord(0.0f), 0};
		ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(oWriter), "writers", TTRUE), 1);
		// Material ids are settled by an Update, and Writer() uses the id as its index.
		m_pSystem->Update(0.0f);
		// Called here because most tests render an object by itself, without a pass of the system
		// before it.
		m_pSystem->UpdateBillboardAxes();
		m_pMaterial = m_pSystem->GetMaterialManager()->FindMaterial("m0");
		ASSERT_NE(m_pMaterial, nullptr);
	}
	void TearDown() override
	{
		// The objects hold settings found in the loaded library, so they are released before it is
		// unloaded, and both happen while the base fixture still has its system.
		m_pSystem->ReleaseAll();
		m_pSystem->UnloadEffects();
		ParticleSystemFixture::TearDown();
	}

	// A running object of the settings with a_iCount particles at the origin, size 1, white,
	// frame 0, life 0, moving along +x.
	TGenericParticles* Particles(const char* a_szSettings, int a_iCount)
	{
		auto* pParticles = static_cast<TGenericParticles*>(m_pSystem->GetParticles(Varen::PARTICLES_GENERIC));
		EXPECT_NE(pParticles, nullptr);
		pParticles->SetSettings(m_pSystem->GetEffectManager()->FindSettings(a_szSettings));
		pParticles->SetTransform(Varen::TMatrix44::IDENTITY);
		pParticles->Init();
		// The count is set before the arrays are filled, and Init comes before both, so the values
		// written below are the ones Render sees.
		pParticles->SetNumParticles(a_iCount);
		for (int i = 0; i < a_iCount; i++) {
			pParticles->m_avPosition[i] = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
			pParticles->m_avVelocity[i] = TVector4(1.0f, 0.0f, 0.0f, 0.0f);
			pParticles->m_afSize[i] = 1.0f;
			pParticles->m_auiColour[i] = 0xFFFFFFFFu;
			pParticles->m_aiUVIndex[i] = 0;
			pParticles->m_afLife[i] = 0.0f;
		}
		return pParticles;
	}

	// Looked up afresh on each call. Once a mesh fills up the writer moves to another, so
	// Vertices() and Indices() show only the current mesh, and a test that needs an earlier one
	// must save its pointer first.
	Varen::TParticleMesh& Writer() { return m_pSystem->GetLockedMeshes()[m_pMaterial->GetID()]; }
	const std::vector<TSysMesh::Vertex>& Vertices()
	{
		return static_cast<ParticleTest::CaptureMesh*>(Writer().GetMesh())->GetVertices();
	}
	const std::vector<TUINT16>& Indices() { return static_cast<ParticleTest::CaptureMesh*>(Writer().GetMesh())->GetIndices(); }

	static void ExpectVertex(const TSysMesh::Vertex& a_rVertex, float a_fX, float a_fY, float a_fZ, int a_iVertex)
	{
		EXPECT_NEAR(a_rVertex.x, a_fX, 1e-5f) << "vertex " << a_iVertex;
		EXPECT_NEAR(a_rVertex.y, a_fY, 1e-5f) << "vertex " << a_iVertex;
		EXPECT_NEAR(a_rVertex.z, a_fZ, 1e-5f) << "vertex " << a_iVertex;
	}

	Varen::TParticleMaterial* m_pMaterial = nullptr;
};

TEST_F(WritersTest, QuadOfSizeTwoFacesTheCameraWithItsFrameAndColour)
{
	TGenericParticles* pParticles = Particles("quad", 1);
	// Size is the full side: 2 puts the corners 1 from the centre.
	pParticles->m_afSize[0] = 2.0f;
	pParticles->m_auiColour[0] = 0x80FF0000u;
	pParticles->Render();
	ASSERT_TRUE(Writer().IsLocked());
	EXPECT_EQ(Writer().GetUsedVertices(), 4u);
	const float afCorners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
	for (int k = 0; k < 4; k++) {
		ExpectVertex(Vertices()[k], afCorners[k][0], afCorners[k][1], 0.0f, k);
		// Corner -1 maps to 0 and corner 1 to 1, so frame 0 spans the whole texture and v grows
		// with y.
		EXPECT_EQ(Vertices()[k].u, (afCorners[k][0] + 1) / 2) << k;
		EXPECT_EQ(Vertices()[k].v, (afCorners[k][1] + 1) / 2) << k;
		EXPECT_EQ(Vertices()[k].uiColour, 0x80FF0000u) << k;
	}
	// Read as a triangle strip, the doubled first and last vertices give triangles of no area,
	// which lets quads follow one another in a single strip.
	EXPECT_EQ(std::vector<TUINT16>(Indices().begin(), Indices().begin() + 6), (std::vector<TUINT16>{0, 0, 1, 2, 3, 3}));
}

// A hundred quads, each its own position, size, colour and frame, starting part way into a mesh:
// they go on into the next mesh, and each lands on its own four vertices, exactly.
TEST_F(WritersTest, QuadsAcrossTwoMeshesEachKeepTheirOwnValues)
{
	constexpr int kWritersManyQuads = 100;
	constexpr TUINT32 kWritersFirstVertex = 300;
	// Marks 300 vertices and 300 / 4 x 6 = 450 indices as used. That leaves 212 vertices, or 53
	// quads, before the mesh is full.
	m_pSystem->LockMesh(512, 4, m_pMaterial)->Commit(kWritersFirstVertex, kWritersFirstVertex / 4 * 6);
	// Saved before rendering, after which Writer() gives the second mesh.
	const ParticleTest::CaptureMesh* pFirst = static_cast<ParticleTest::CaptureMesh*>(Writer().GetMesh());
	TGenericParticles* pParticles = Particles("quad", kWritersManyQuads);
	for (int i = 0; i < kWritersManyQuads; i++) {
		pParticles->m_avPosition[i] = TVector4(0.25f * float(i), -0.5f * float(i), 10.0f + float(i), 1.0f);
		pParticles->m_afSize[i] = 0.5f + 0.125f * float(i % 7);
		// The product wraps at 32 bits and the shift leaves 24, so neighbouring particles get very
		// different colours beneath a fixed top byte of FF.
		pParticles->m_auiColour[i] = 0xFF000000u | TUINT32(i * 2654435761u >> 8);
		// Frame 2 lies outside the material's table: the whole texture.
		pParticles->m_aiUVIndex[i] = TUINT32(i % 3);
	}
	pParticles->Render();
	const ParticleTest::CaptureMesh* pSecond = static_cast<ParticleTest::CaptureMesh*>(Writer().GetMesh());
	ASSERT_NE(pSecond, pFirst);
	const int iInFirst = int(512 - kWritersFirstVertex) / 4;
	// 47 of the 100 quads are left for the second mesh: 188 vertices.
	EXPECT_EQ(Writer().GetUsedVertices(), TUINT32(4 * (kWritersManyQuads - iInFirst)));
	// One row for each frame, one column for each corner. The third row repeats the first because
	// frame 2 falls back to the whole texture.
	const float afU[3][4] = {{0, 0, 1, 1}, {0.25f, 0.25f, 0.75f, 0.75f}, {0, 0, 1, 1}};
	const float afV[3][4] = {{0, 1, 0, 1}, {0.5f, 1, 0.5f, 1}, {0, 1, 0, 1}};
	for (int i = 0; i < kWritersManyQuads; i++) {
		// Particle 52 ends the first mesh at vertices 508 to 511; particle 53 starts the second at
		// vertex 0.
		const TSysMesh::Vertex* pQuad =
		    i < iInFirst ? &pFirst->GetVertices()[kWritersFirstVertex + 4 * i] : &pSecond->GetVertices()[4 * (i - iInFirst)];
		const TVector4& rvPosition = pParticles->m_avPosition[i];
		const float fSize = pParticles->m_afSize[i];
		for (int k = 0; k < 4; k++) {
			SCOPED_TRACE(testing::Message() << "particle " << i << " corner " << k);
			const TVector4& rvCorner = TParticleWriters::GetQuadCorner(k);
			// Exact equality, not a tolerance: the expected value is worked out from the same
			// corner, size and position as the vertex.
			EXPECT_EQ(pQuad[k].x, rvPosition.x + rvCorner.x * fSize);
			EXPECT_EQ(pQuad[k].y, rvPosition.y + rvCorner.y * fSize);
			EXPECT_EQ(pQuad[k].z, rvPosition.z + rvCorner.z * fSize);
			EXPECT_EQ(pQuad[k].uiColour, pParticles->m_auiColour[i]);
			EXPECT_EQ(pQuad[k].u, afU[i % 3][k]);
			EXPECT_EQ(pQuad[k].v, afV[i % 3][k]);
		}
	}
	// The second mesh's indices count from its own first vertex.
	EXPECT_EQ(std::vector<TUINT16>(Indices().begin(), Indices().begin() + 6), (std::vector<TUINT16>{0, 0, 1, 2, 3, 3}));
}

TEST_F(WritersTest, ThreeRotationSlotsMakeFourAndParticleFiveTurnsLikeParticleOne)
{
	// Counts come out as powers of two here: 3 goes up to 4, 1 and 16 stay as they are, and 0
	// still gives one slot.
	EXPECT_EQ(TParticleWriters::SlotCountFor(3), 4);
	EXPECT_EQ(TParticleWriters::SlotCountFor(1), 1);
	EXPECT_EQ(TParticleWriters::SlotCountFor(0), 1);
	EXPECT_EQ(TParticleWriters::SlotCountFor(16), 16);
	// A fixed seed makes the slots' angles the same on each run, which the last check of this test
	// relies on.
	Varen::TParticleRandom::ReseedAll(7);
	TGenericParticles* pParticles = Particles("turning", 6);
	pParticles->Render();
	EXPECT_EQ(TParticleWriters::GetSlotCount(), 4);
	// Slot corners are half-unit turned axes: every corner lies 1/sqrt(2) from the centre.
	for (int k = 0; k < 4; k++) {
		// Particle 5 starts at vertex 20 and particle 1 at vertex 4. With four slots both use slot
		// 1, since 5 mod 4 = 1, and both sit at the origin, so their corners agree.
		const TSysMesh::Vertex& rFive = Vertices()[20 + k];
		const TSysMesh::Vertex& rOne = Vertices()[4 + k];
		ExpectVertex(rFive, rOne.x, rOne.y, rOne.z, 20 + k);
		EXPECT_NEAR(std::sqrt(rOne.x * rOne.x + rOne.y * rOne.y + rOne.z * rOne.z), std::sqrt(0.5f), 1e-5f);
	}
	// Particles of different slots turn by different angles.
	EXPECT_FALSE(Vertices()[0].x == Vertices()[4].x && Vertices()[0].y == Vertices()[4].y);
}

TEST_F(WritersTest, SparkIsADiamondAlongItsVelocity)
{
	TGenericParticles* pParticles = Particles("spark", 1);
	pParticles->m_avPosition[0] = TVector4(0.0f, 0.0f, 10.0f, 1.0f);
	pParticles->Render();
	// The velocity is +x, so the tip lies at x = 2, the tail at x = -1, and the two sides 0.5 away
	// along z.
	ExpectVertex(Vertices()[0], 0.0f, 0.0f, 9.5f, 0);
	ExpectVertex(Vertices()[1], 2.0f, 0.0f, 10.0f, 1);
	ExpectVertex(Vertices()[2], -1.0f, 0.0f, 10.0f, 2);
	ExpectVertex(Vertices()[3], 0.0f, 0.0f, 10.5f, 3);
	// Left, top, bottom and right middles of the frame.
	EXPECT_EQ(Vertices()[0].u, 0.0f);
	EXPECT_EQ(Vertices()[0].v, 0.5f);
	EXPECT_EQ(Vertices()[1].u, 0.5f);
	EXPECT_EQ(Vertices()[1].v, 0.0f);
}

TEST_F(WritersTest, LitColourScalesEachChannelByTheTint)
{
	const TINT aiTint[3] = {255, 128, 0};
	// Tints are in the order red, green, blue and divide by 256: 128 x 255 / 256 = 127 (7F), 128 x
	// 128 / 256 = 64 (40), and 0 stays 0. The top byte is left alone.
	EXPECT_EQ(TParticleWriters::LightColour(0xFF808080u, aiTint), 0xFF7F4000u);
}

TEST_F(WritersTest, RibbonOfTwoWritesAStripAcrossItsTrail)
{
	TGenericParticles* pParticles = Particles("ribbon", 2);
	pParticles->m_avPosition[1] = TVector4(1.0f, 0.0f, 0.0f, 1.0f);
	// Life orders the strip: 0.25 is younger than 0.5, so particle 1 comes first although it is
	// second in the arrays.
	pParticles->m_afLife[0] = 0.5f;
	pParticles->m_afLife[1] = 0.25f;
	pParticles->Render();
	EXPECT_EQ(Writer().GetUsedVertices(), 4u);
	EXPECT_EQ(Writer().GetUsedIndices(), 6u);
	EXPECT_EQ(std::vector<TUINT16>(Indices().begin(), Indices().begin() + 6), (std::vector<TUINT16>{0, 0, 1, 2, 3, 3}));
	// Youngest first (particle 1 at x = 1), towards particle 0; the side is (along x up) = (0, 0, -1).
	ExpectVertex(Vertices()[0], 1.0f, 0.0f, -1.0f, 0);
	// A ribbon reaches the full size to each side, 1 here, where a quad of size 1 reaches only
	// half a unit.
	ExpectVertex(Vertices()[1], 1.0f, 0.0f, 1.0f, 1);
	ExpectVertex(Vertices()[2], 0.0f, 0.0f, -1.0f, 2);
	ExpectVertex(Vertices()[3], 0.0f, 0.0f, 1.0f, 3);
	// v runs with life over the ribbon's span, from 0 at the youngest to 1 at the oldest; u runs
	// across it.
	EXPECT_EQ(Vertices()[0].v, 0.0f);
	EXPECT_EQ(Vertices()[2].v, 1.0f);
	EXPECT_EQ(Vertices()[1].u, 1.0f);
}

TEST_F(WritersTest, LongRibbonDrawsItsYoungestTwoHundredWithEqualLives)
{
	TGenericParticles* pParticles = Particles("ribbon", 250);
	// Spread along x so that each stretch of the trail has a direction. The lives all stay at the
	// 0 set by Particles().
	for (int i = 0; i < 250; i++) pParticles->m_avPosition[i] = TVector4(float(i), 0.0f, 0.0f, 1.0f);
	pParticles->Render();
	EXPECT_EQ(Writer().GetUsedVertices(), 400u);
	// Two vertices for each of 200 particles, and one index for each vertex plus the doubled first
	// and last: 400 + 2.
	EXPECT_EQ(Writer().GetUsedIndices(), 402u);
	// Every life equal: no span, and no division by it.
	for (int k = 0; k < 400; k++) ASSERT_TRUE(std::isfinite(Vertices()[k].v)) << k;
}

TEST_F(WritersTest, NoMeshLeftEndsTheDrawForTheFrame)
{
	while (Varen::TParticleMesh* pWriter = m_pSystem->LockMesh(512, 4, m_pMaterial)) pWriter->Commit(512, 768);
	// The loop above stops when LockMesh returns null, having marked each mesh as full so that the
	// next call needs a new one.
	EXPECT_EQ(m_pSystem->GetNumFreeMeshes(), 0);
	TGenericParticles* pParticles = Particles("quad", 10);
	pParticles->Render();
	// With no mesh to be had, Render gives up quietly and leaves the writer unlocked. Its mesh
	// must not be read in this state.
	EXPECT_FALSE(Writer().IsLocked());
}

TEST_F(WritersTest, EmitterSpaceParticlesAreDrawnUnderTheEmitterAndTheViewComesBack)
{
	TGenericParticles* pParticles = Particles("quad", 1);
	Varen::TMatrix44 oEmitter = Varen::TMatrix44::IDENTITY;
	oEmitter.SetTranslation(TVector4(5.0f, 0.0f, 20.0f, 1.0f));
	pParticles->SetTransform(oEmitter);
	// With this flag the positions are relative to the emitter, so the transform has to reach the
	// draw as a matrix instead of being added to the vertices.
	pParticles->m_uiFlags |= TGenericParticles::FLAGS_TRANSROTWITHXFORM;
	m_pShader->ClearDraws();
	m_pSystem->Render();
	ASSERT_GE(m_pShader->GetNumDraws(), 1);
	const ParticleTest::CaptureMesh* pDrawn = nullptr;
	// The view is the identity, so a draw under the view times the emitter is recognised by the
	// emitter's own translation.
	for (int i = 0; i < m_pShader->GetNumDraws(); i++)
		if (m_pShader->GetDraw(i).m_oModelView.GetTranslation().IsEqual(oEmitter.GetTranslation()))
			pDrawn = m_pShader->GetDraw(i).m_pMesh;
	ASSERT_NE(pDrawn, nullptr) << "the quad's mesh is drawn under the view times the emitter";
	// Its vertices stay in the emitter's space.
	ExpectVertex(pDrawn->GetVertices()[0], -0.5f, -0.5f, 0.0f, 0);
	EXPECT_TRUE(m_pContext->GetModelViewMatrix().GetTranslation().IsEqual(TVector4(0.0f, 0.0f, 0.0f, 1.0f)));
}

TEST_F(WritersTest, ModelParticleMovingStraightUpTakesZAsItsUpHint)
{
	// The velocity is parallel to y, and a cross product of the two would be zero, leaving no
	// right axis. Back is the reversed direction of travel at unit length, so the speed of 5 does
	// not show in the result.
	const Varen::TMatrix44 oMatrix =
	    TParticleWriters::ModelMatrix(TVector4(1.0f, 2.0f, 3.0f, 1.0f), TVector4(0.0f, 5.0f, 0.0f, 0.0f), 2.0f);
	// Back (0, -1, 0); right = (0, 0, 1) x back; up = right x back; rows scaled by the size.
	EXPECT_TRUE(oMatrix.AsBasisVector4(2).IsEqual(TVector4(0.0f, -2.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(oMatrix.AsBasisVector4(0).IsEqual(TVector4(2.0f, 0.0f, 0.0f, 0.0f)));
	EXPECT_TRUE(oMatrix.AsBasisVector4(1).IsEqual(TVector4(0.0f, 0.0f, -2.0f, 0.0f)));
	// The position row is not scaled by the size.
	EXPECT_TRUE(oMatrix.AsBasisVector4(3).IsEqual(TVector4(1.0f, 2.0f, 3.0f, 1.0f)));
}

} // namespace
