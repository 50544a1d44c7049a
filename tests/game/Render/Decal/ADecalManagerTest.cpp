// Decals placed from collision triangles on the headless device: the geometry is read back
// from the decal ring that the manager writes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Render/TMaterial.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Render/Decal/DecalTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/TerrainBuilder.h"

namespace VarenTest {
namespace {

using Varen::TPhysicsContact;
using Varen::TVector4;

struct Triangle
{
	TVector4 a, b, c;
	// The surface normal is given by hand and not derived from the order of a, b and c.
	TVector4 n;
};

// A triangle on the floor y = 0, facing up.
Triangle Floor(float a_fX0, float a_fZ0, float a_fX1, float a_fZ1, float a_fX2, float a_fZ2, float a_fY = 0.0f)
{
	// Points carry w = 1 and the normal w = 0.
	return {TVector4(a_fX0, a_fY, a_fZ0, 1), TVector4(a_fX1, a_fY, a_fZ1, 1), TVector4(a_fX2, a_fY, a_fZ2, 1),
	        TVector4(0, 1, 0, 0)};
}

// The two triangles of a floor rectangle.
std::vector<Triangle> FloorRect(float a_fX0, float a_fZ0, float a_fX1, float a_fZ1, float a_fY = 0.0f)
{
	// Both triangles share the diagonal from (x0, z0) to (x1, z1), so together they cover the
	// rectangle without gap or overlap.
	return {Floor(a_fX0, a_fZ0, a_fX1, a_fZ0, a_fX1, a_fZ1, a_fY), Floor(a_fX0, a_fZ0, a_fX1, a_fZ1, a_fX0, a_fZ1, a_fY)};
}

float Area(const ADecalVertex& a_rA, const ADecalVertex& a_rB, const ADecalVertex& a_rC)
{
	// Half the length of the cross product of two edges, which is positive for either winding.
	TVector4 vCross;
	vCross.CrossProduct(TVector4(a_rB.x - a_rA.x, a_rB.y - a_rA.y, a_rB.z - a_rA.z, 0),
	                    TVector4(a_rC.x - a_rA.x, a_rC.y - a_rA.y, a_rC.z - a_rA.z, 0));
	return 0.5f * vCross.Magnitude();
}

// Answers that the level is a multiplayer one while installed.
class FakeMultiplayer : public AGameStateServices
{
public:
	// Install hands back the services that were in place, and the destructor puts them back;
	// nested fakes must therefore end in reverse order.
	FakeMultiplayer() : m_pPrevious(Install(this)) {}
	~FakeMultiplayer() override { Install(m_pPrevious); }
	TBOOL GetLevelFact(LEVELFACT a_eFact) override { return a_eFact == LEVELFACT_Multiplayer; }

private:
	AGameStateServices* m_pPrevious;
};

// Gives each test a manager that is constructed but not yet created, so a test can set up what
// Create depends on first. Place and PlaceRequest feed hand-made triangles straight to
// PlaceFromContacts, bypassing the physics query, and Written reads back the vertices that came
// out.
class ADecalManagerTest : public DecalRenderTest
{
protected:
	void SetUp() override
	{
		DecalRenderTest::SetUp();
		// A fatal failure in the base SetUp returns only from that function, so it has to be
		// checked here before going on.
		if (HasFatalFailure()) return;
		// The rainbow phase is shared between managers; without the reset the colours would depend
		// on which tests ran before.
		ADecalManager::ResetRainbow();
		m_pManager = new ADecalManager;
	}

	void TearDown() override
	{
		// The manager goes first, while the device set up by the base fixture still exists.
		delete m_pManager;
		DecalRenderTest::TearDown();
	}

	// Queues a request and places it on the triangles as the physics query would give them.
	void Place(const std::vector<Triangle>& a_rTriangles, const TVector4& a_rvCentre, float a_fSize,
	           TUINT32 a_uiColour = 0xFF336699u, TINT a_iCell = 1)
	{
		ASSERT_TRUE(m_pManager->AddDecal(a_rvCentre, a_fSize, a_fSize, a_uiColour, nullptr, a_iCell));
		// AddDecal appends, so the new request is the last one. Placing it this way leaves it in
		// the queue, which is why tests call ClearDecals between cases.
		PlaceRequest(a_rTriangles, m_pManager->GetNumRequests() - 1);
	}

	void PlaceRequest(const std::vector<Triangle>& a_rTriangles, TINT a_iRequest)
	{
		std::vector<TPhysicsContact> vecContacts(a_rTriangles.size());
		for (size_t i = 0; i < a_rTriangles.size(); i++) {
			TPhysicsContact& rContact = vecContacts[i];
			// All contacts name one body whose shape type is a mesh, as if the triangles came from
			// a single collision mesh.
			rContact.m_pBody = &m_oMeshBody;
			rContact.m_vSurfaceNormal = a_rTriangles[i].n;
			rContact.m_avTriangle[0] = a_rTriangles[i].a;
			rContact.m_avTriangle[1] = a_rTriangles[i].b;
			rContact.m_avTriangle[2] = a_rTriangles[i].c;
		}
		m_pManager->PlaceFromContacts(a_iRequest, vecContacts.data(), TINT(vecContacts.size()));
	}

	// The vertices written since the ring was last cleared (nothing has wrapped yet).
	std::vector<ADecalVertex> Written()
	{
		ADecalMesh* pMesh = m_pManager->GetMesh();
		std::vector<ADecalVertex> vecRing = ReadRing(pMesh);
		// The write position counts vertices, not bytes: one triangle moves it by 3. It returns to
		// 0 when the ring is full, after which this cut would drop vertices that were written.
		vecRing.resize(pMesh->m_uiCurBufPtr);
		return vecRing;
	}

	static float TotalArea(const std::vector<ADecalVertex>& a_rVertices)
	{
		float fArea = 0.0f;
		// The vertices form a plain triangle list, three to a triangle; the bound also keeps an
		// empty list from being read.
		for (size_t i = 0; i + 2 < a_rVertices.size(); i += 3)
			fArea += Area(a_rVertices[i], a_rVertices[i + 1], a_rVertices[i + 2]);
		return fArea;
	}

	struct MeshBody : Varen::TPhysicsObjectContainer
	{
		MeshBody() { m_uiShapeType = SHAPE_MESH; }
	};

	ADecalManager* m_pManager = nullptr;
	MeshBody m_oMeshBody;
};

TEST_F(ADecalManagerTest, ACoveredFloorGetsOneQuadAtTheTurnedSquaresCorners)
{
	m_pManager->Create();
	ASSERT_NE(m_pManager->GetMesh(), nullptr);
	// No multiplayer services are installed here. At the 9 vertices a decal that the ring test
	// counts with, this is room for 5000 decals, against 2000 in multiplayer.
	EXPECT_EQ(m_pManager->GetMesh()->m_uiVertexBufferSize, 45000u);
	const float fRotation = 0.3f;
	m_pManager->SetRotation(fRotation);
	// A size of 1 reaches 1 unit to each side of the centre, so the square is 2 x 2. The floor
	// extends past it in every direction, even when it is turned.
	Place(FloorRect(-5, -5, 5, 5), TVector4(1, 1, 2, 1), 1.0f);
	const std::vector<ADecalVertex> vecVertices = Written();
	// A floor that covers the square is replaced by one quad of two triangles, whatever the number
	// of floor triangles.
	ASSERT_EQ(vecVertices.size(), 6u);
	EXPECT_EQ(m_pManager->GetNumOutVerts(), 6);

	// Bin +Y: right = +Y x +Z = +X, up = right x +Y = +Z, both turned about +Y by the rotation.
	TVector4 vRight, vUp;
	TVector4::RotateAroundAxis(vRight, TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 0), fRotation);
	TVector4::RotateAroundAxis(vUp, TVector4(0, 0, 1, 0), TVector4(0, 1, 0, 0), fRotation);
	std::set<int> setCorners;
	for (const ADecalVertex& rVertex : vecVertices) {
		// The result lies 0.1 along the surface normal from the floor at y = 0.
		EXPECT_NEAR(rVertex.y, 0.1f, 1e-4f) << "lifted off the floor";
		EXPECT_EQ(rVertex.uiColour, 0xFF336699u);
		int iFound = -1;
		for (int i = 0; i < 4; i++) {
			// Bit 0 of i picks the side along right and bit 1 the side along up: i = 2 is the
			// corner at -right +up.
			const float fR = (i & 1) ? 1.0f : -1.0f;
			const float fU = (i & 2) ? 1.0f : -1.0f;
			if (std::fabs(rVertex.x - (1 + fR * vRight.x + fU * vUp.x)) < 1e-3f &&
			    std::fabs(rVertex.z - (2 + fR * vRight.z + fU * vUp.z)) < 1e-3f)
				iFound = i;
		}
		EXPECT_GE(iFound, 0) << rVertex.x << ", " << rVertex.z;
		// Two corners occur twice in the six vertices; the set reduces them to the four distinct
		// ones.
		setCorners.insert(iFound);
	}
	EXPECT_EQ(setCorners.size(), 4u) << "all four corners";
	EXPECT_NEAR(TotalArea(vecVertices), 4.0f, 1e-3f);
	EXPECT_TRUE(m_pManager->GetFlags() & ADecalManager::FLAG_ROTATION);
	m_pManager->ClearDecals();
	EXPECT_TRUE(m_pManager->GetFlags() & ADecalManager::FLAG_ROTATION) << "the rotation flag is never cleared";
}

TEST_F(ADecalManagerTest, OneTriangleIsClippedToTheSquare)
{
	m_pManager->Create();
	struct Case
	{
		const char* m_szName;
		Triangle m_oTriangle;
		// -1: any whole number of triangles.
		int m_iVertices;
		// Worked out by hand. For the cut corner, the triangle has area 2 * 0.5 / 2 = 0.5 and is
		// 0.25 high at x = 1, so the tip beyond x = 1 takes 1 * 0.25 / 2 = 0.125 and leaves 0.375.
		float m_fArea;
	};
	// The square: x and z in [-1, 1] around the centre (0, 1, 0).
	const Case aCases[] = {
		{"inside", Floor(-0.5f, -0.5f, 0.5f, -0.5f, 0, 0.5f), 3, 0.5f},
		{"one plane cuts a corner off", Floor(0, 0, 2, 0, 0, 0.5f), 6, 0.375f},
		{"two planes", Floor(0, 0, 2, 0, 0, 2), -1, 1.0f},
		{"three planes", Floor(-2, 0, 2, 0, 0, 2), -1, 2.0f},
		{"four planes: the whole square, as a quad", Floor(-10, -10, 10, -10, 0, 10), 6, 4.0f},
		{"outside", Floor(3, 3, 4, 3, 3, 4), 0, 0.0f},
	};
	for (const Case& rCase : aCases) {
		// Also moves the write position back to 0, so Written returns this case alone.
		m_pManager->ClearDecals();
		Place({rCase.m_oTriangle}, TVector4(0, 1, 0, 1), 1.0f);
		const std::vector<ADecalVertex> vecVertices = Written();
		// However a triangle is cut, the clipped polygon must come out as whole triangles.
		EXPECT_EQ(vecVertices.size() % 3, 0u) << rCase.m_szName;
		if (rCase.m_iVertices >= 0) {
			EXPECT_EQ(vecVertices.size(), size_t(rCase.m_iVertices)) << rCase.m_szName;
		}
		EXPECT_NEAR(TotalArea(vecVertices), rCase.m_fArea, 1e-3f) << rCase.m_szName;
		for (const ADecalVertex& rVertex : vecVertices) {
			EXPECT_LE(std::fabs(rVertex.x), 1.0f + 1e-4f) << rCase.m_szName;
			EXPECT_LE(std::fabs(rVertex.z), 1.0f + 1e-4f) << rCase.m_szName;
			// The decal uses atlas cell 1, which spans 0 to 0.5 in u; clipped vertices must stay
			// inside it and not reach into the neighbouring cell.
			EXPECT_GE(rVertex.u, -1e-4f) << rCase.m_szName;
			EXPECT_LE(rVertex.u, 0.5f + 1e-4f) << rCase.m_szName;
		}
	}
}

TEST_F(ADecalManagerTest, EdgesStepsAndFacesTurnedAwayGiveNoQuad)
{
	m_pManager->Create();
	// Floor y = 0 for x < 1 and a wall x = 1 facing -x: two bins of clipped triangles.
	std::vector<Triangle> vecEdge = FloorRect(-5, -5, 1, 5);
	const Triangle aWall[2] = {
		{TVector4(1, 0, -5, 1), TVector4(1, 5, -5, 1), TVector4(1, 5, 5, 1), TVector4(-1, 0, 0, 0)},
		{TVector4(1, 0, -5, 1), TVector4(1, 5, 5, 1), TVector4(1, 0, 5, 1), TVector4(-1, 0, 0, 0)},
	};
	vecEdge.insert(vecEdge.end(), aWall, aWall + 2);
	// The centre is half a unit from both the floor and the wall and on the front side of each, so
	// both receive a part.
	Place(vecEdge, TVector4(0.5f, 0.5f, 0, 1), 1.0f);
	std::vector<ADecalVertex> vecVertices = Written();
	int iOnFloor = 0, iOnWall = 0;
	for (const ADecalVertex& rVertex : vecVertices) {
		// Each part is lifted 0.1 along its own normal: the floor from y = 0 to 0.1, the wall from
		// x = 1 back to 0.9.
		const bool bFloor = std::fabs(rVertex.y - 0.1f) < 1e-4f;
		const bool bWall = std::fabs(rVertex.x - 0.9f) < 1e-4f;
		EXPECT_TRUE(bFloor || bWall) << rVertex.x << ", " << rVertex.y << ", " << rVertex.z;
		iOnFloor += bFloor;
		iOnWall += bWall;
	}
	EXPECT_GT(iOnFloor, 0);
	EXPECT_GT(iOnWall, 0);
	// The floor part spans x from -0.5 to 1 and z from -1 to 1; the wall part y from 0 to 1.5
	// and z from -1 to 1: neither is the whole square.
	EXPECT_NEAR(TotalArea(vecVertices), 1.5f * 2.0f + 1.5f * 2.0f, 1e-3f);

	// A step: two parallel floors a half unit apart share the bin but not its plane.
	m_pManager->ClearDecals();
	std::vector<Triangle> vecStep = FloorRect(-5, -5, 0, 5, 0.0f);
	const std::vector<Triangle> vecUpper = FloorRect(0, -5, 5, 5, 0.5f);
	vecStep.insert(vecStep.end(), vecUpper.begin(), vecUpper.end());
	Place(vecStep, TVector4(0, 1, 0, 1), 1.0f);
	vecVertices = Written();
	// Heights are rounded to three decimals, so that float noise does not turn one level into
	// several set entries.
	std::set<float> setHeights;
	for (const ADecalVertex& rVertex : vecVertices)
		setHeights.insert(std::round(rVertex.y * 1000.0f) / 1000.0f);
	// A quad would have put its vertices on a single level; two heights show that each floor kept
	// its own pieces.
	EXPECT_EQ(setHeights, (std::set<float>{0.1f, 0.6f})) << "clipped pieces on both levels, no quad";
	EXPECT_NEAR(TotalArea(vecVertices), 4.0f, 1e-3f);

	// The centre below the floor: every triangle faces away.
	m_pManager->ClearDecals();
	Place(FloorRect(-5, -5, 5, 5), TVector4(0, -1, 0, 1), 1.0f);
	EXPECT_TRUE(Written().empty());
}

TEST_F(ADecalManagerTest, AtlasCellsPickAQuarterOfTheTexture)
{
	m_pManager->Create();
	struct Case
	{
		TINT m_iCell;
		float m_fU, m_fV;
	};
	// Cells count from 1, left to right and then down: cell 3 starts at (0, 0.5). Cell 7 is
	// outside the four and falls back to the first.
	for (const Case& rCase : {Case{1, 0, 0}, Case{2, 0.5f, 0}, Case{3, 0, 0.5f}, Case{4, 0.5f, 0.5f}, Case{7, 0, 0}}) {
		m_pManager->ClearDecals();
		Place(FloorRect(-5, -5, 5, 5), TVector4(0, 1, 0, 1), 1.0f, 0xFFFFFFFFu, rCase.m_iCell);
		const std::vector<ADecalVertex> vecVertices = Written();
		ASSERT_EQ(vecVertices.size(), 6u);
		// Start values beyond any expected coordinate, so the first vertex replaces them.
		float fMinU = 9, fMaxU = -9, fMinV = 9, fMaxV = -9;
		for (const ADecalVertex& rVertex : vecVertices) {
			fMinU = std::fmin(fMinU, rVertex.u);
			fMaxU = std::fmax(fMaxU, rVertex.u);
			fMinV = std::fmin(fMinV, rVertex.v);
			fMaxV = std::fmax(fMaxV, rVertex.v);
		}
		EXPECT_NEAR(fMinU, rCase.m_fU, 1e-4f) << rCase.m_iCell;
		// The square is fully covered, so the texture coordinates must reach both ends of the
		// cell, half the texture each way.
		EXPECT_NEAR(fMaxU, rCase.m_fU + 0.5f, 1e-4f) << rCase.m_iCell;
		EXPECT_NEAR(fMinV, rCase.m_fV, 1e-4f) << rCase.m_iCell;
		EXPECT_NEAR(fMaxV, rCase.m_fV + 0.5f, 1e-4f) << rCase.m_iCell;
	}
}

TEST_F(ADecalManagerTest, FiveRequestsAFrameAndRainbowColours)
{
	// Requests queue up without Create. Each colour carries its index, so the last slot can be
	// recognised after the refused sixth request.
	for (int i = 0; i < ADecalManager::MAX_REQUESTS; i++)
		EXPECT_TRUE(m_pManager->AddDecal(TVector4(0, 0, 0, 1), 1, 1, 0xFF000000u + i, nullptr, 1));
	EXPECT_FALSE(m_pManager->AddDecal(TVector4(0, 0, 0, 1), 1, 1, 0xFFFFFFFFu, nullptr, 1));
	EXPECT_EQ(m_pManager->GetNumRequests(), 5);
	EXPECT_EQ(m_pManager->GetRequestColour(4), 0xFF000004u) << "the refused request changed nothing";

	// Rainbow: the phase walks up by 0.05 to just past 2 pi, then back down.
	m_pManager->ClearDecals();
	m_pManager->SetRainbow(TTRUE);
	std::vector<TUINT32> vecColours;
	// The phase advances with each accepted request and survives ClearDecals, which is needed here
	// to keep the queue from filling. Entry i holds the colour after step i + 1, and 130 steps are
	// enough to pass the turning point.
	for (int i = 0; i < 130; i++) {
		ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 0, 0, 1), 1, 1, 0xFF123456u, nullptr, 1));
		vecColours.push_back(m_pManager->GetRequestColour(0));
		m_pManager->ClearDecals();
	}
	EXPECT_EQ(vecColours[0], ADecalManager::RainbowColour(0.05f));
	EXPECT_EQ(vecColours[1], ADecalManager::RainbowColour(0.10f));
	// Step 126 takes the phase to 6.30, past 2 pi; step 127 comes back to 6.25.
	EXPECT_TRUE(PixelNear(vecColours[126], ADecalManager::RainbowColour(6.25f), 1));
	// Compared with a tolerance because the phase is a running sum of more than a hundred float
	// steps.
	EXPECT_TRUE(PixelNear(vecColours[127], ADecalManager::RainbowColour(6.20f), 1));
	// A literal colour, since the checks above only compare RainbowColour with itself.
	EXPECT_EQ(ADecalManager::RainbowColour(0.5f * Varen::TMath::PI), 0xFFFF7F00u);
	m_pManager->SetRainbow(TFALSE);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 0, 0, 1), 1, 1, 0xFF123456u, nullptr, 1));
	// With the rainbow off, the request keeps the colour it was given.
	EXPECT_EQ(m_pManager->GetRequestColour(0), 0xFF123456u);
}

TEST_F(ADecalManagerTest, TheRingOverwritesTheOldestTrianglesAndClearsToZero)
{
	// Must be installed before Create, which chooses the size of the ring; the manager itself
	// already exists from SetUp.
	FakeMultiplayer oServices;
	m_pManager->Create();
	ADecalMesh* pMesh = m_pManager->GetMesh();
	ASSERT_NE(pMesh, nullptr);
	ASSERT_EQ(pMesh->m_uiVertexBufferSize, 18000u) << "2000 decals of 9 vertices";
	// A triangle inside the square writes one triangle: 6000 fill the ring, the 6001st
	// (another colour) overwrites the first.
	const std::vector<Triangle> vecSmall = {Floor(-0.5f, -0.5f, 0.5f, -0.5f, 0, 0.5f)};
	// Request 0 fills the ring and request 1 overwrites its start; the colours tell them apart.
	// Both stay queued and can be placed repeatedly.
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1, 1, 0xFF0000FFu, nullptr, 1));
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1, 1, 0xFFFF0000u, nullptr, 1));
	for (int i = 0; i < 6000; i++)
		PlaceRequest(vecSmall, 0);
	// 6000 * 3 = 18000 vertices fill the ring exactly, and the write position wraps at once
	// instead of waiting for the next write.
	EXPECT_EQ(pMesh->m_uiCurBufPtr, 0u);
	PlaceRequest(vecSmall, 1);
	EXPECT_EQ(pMesh->m_uiCurBufPtr, 3u);
	std::vector<ADecalVertex> vecRing = ReadRing(pMesh);
	ASSERT_EQ(vecRing.size(), 18000u);
	EXPECT_EQ(vecRing[0].uiColour, 0xFFFF0000u);
	EXPECT_EQ(vecRing[2].uiColour, 0xFFFF0000u);
	// Vertex 3 is the first one past the overwritten triangle, so it still has the old colour.
	EXPECT_EQ(vecRing[3].uiColour, 0xFF0000FFu);
	EXPECT_EQ(vecRing[17999].uiColour, 0xFF0000FFu);

	m_pManager->ClearDecals();
	EXPECT_EQ(pMesh->m_uiCurBufPtr, 0u);
	EXPECT_EQ(m_pManager->GetNumRequests(), 0);
	// The whole buffer is read, not just the part before the write position: a clear has to wipe
	// stale triangles everywhere in the ring.
	vecRing = ReadRing(pMesh);
	size_t uiNonZero = 0;
	for (const ADecalVertex& rVertex : vecRing)
		uiNonZero += rVertex.x != 0.0f || rVertex.y != 0.0f || rVertex.z != 0.0f || rVertex.uiColour != 0;
	EXPECT_EQ(uiNonZero, 0u);
	EXPECT_EQ(ADecalShader::GetSingleton()->GetTexture(), m_pTextures->GetInvalidTexture());
}

TEST_F(ADecalManagerTest, RenderCallsAreKeptOnlyWhileCreatedAndAtMostFour)
{
	m_pManager->AddRenderCall(0.016f, nullptr);
	EXPECT_EQ(m_pManager->GetNumRenderCalls(), 0) << "not created";
	m_pManager->Create();
	{
		// The capture covers just these calls. Two of the six exceed the limit of four and must
		// trip the assertion.
		AssertCapture oCapture;
		for (int i = 0; i < 6; i++)
			m_pManager->AddRenderCall(0.016f, nullptr);
		EXPECT_TRUE(oCapture.Saw("m_iNumRenderCalls < MAX_RENDER_CALLS"));
	}
	EXPECT_EQ(m_pManager->GetNumRenderCalls(), ADecalManager::MAX_RENDER_CALLS) << "the fifth and sixth are dropped";
	// Takes down the mesh, the shader singleton and the queued render calls, while the manager
	// object itself stays usable for queries.
	m_pManager->Destroy();
	EXPECT_EQ(m_pManager->GetMesh(), nullptr);
	EXPECT_EQ(ADecalShader::GetSingleton(), nullptr);
	EXPECT_EQ(m_pManager->GetNumRenderCalls(), 0);
}

} // namespace
} // namespace VarenTest

namespace VarenTest {
namespace {

// A level's terrain of one cell and its interface; without the interface only the terrain.
class LevelTerrain
{
public:
	explicit LevelTerrain(bool a_bInterface)
	{
		// The terrain file is built in memory and registered by name, so that the normal loading
		// path can open it.
		VarenFormats::TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
		m_oFiles.Add("terrain.vrb", oTerrain.Build());
		EXPECT_EQ(m_oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pTerrain = new ATerrain2;
		EXPECT_TRUE(m_pTerrain->Create(&m_oVRB, TTRUE, 1, 28));
		// From here on the interface owns the terrain, which decides the branch taken in the
		// destructor.
		if (a_bInterface) m_pInterface = new ATerrain2Interface;
	}
	~LevelTerrain()
	{
		// The interface releases and deletes the terrain.
		if (m_pInterface != nullptr) {
			delete m_pInterface;
			return;
		}
		// Without an interface nobody else frees the terrain, so it is released and deleted here.
		m_pTerrain->Release();
		delete m_pTerrain;
	}

private:
	GameTest::ContainerFiles m_oFiles;
	// Members are destroyed after the destructor body has run, so the loaded file outlasts the
	// terrain created from it.
	Varen::TVRB m_oVRB;
	ATerrain2* m_pTerrain = nullptr;
	ATerrain2Interface* m_pInterface = nullptr;
};

// Floors of collision meshes in the physics worlds: world 1 holds the "render" meshes, world
// 0 the gameplay ones. The level's terrain exists.
class ADecalManagerPhysicsTest : public ADecalManagerTest
{
protected:
	void SetUp() override
	{
		ADecalManagerTest::SetUp();
		if (HasFatalFailure()) return;
		m_pPhysics = new Varen::TPhysicsManager();
		m_pPhysics->Create(nullptr);
		for (Varen::TPhysicsMeshContainer*& rpMesh : m_apMeshes)
			rpMesh = Varen::TPhysicsMeshContainer::Create(m_afVertices, 4, m_aiIndices, 2, nullptr);
		m_pTerrain = std::make_unique<LevelTerrain>(true);
	}

	void TearDown() override
	{
		// Undone in reverse order: the terrain, then the physics with its bodies, and the meshes
		// only once no body uses them.
		m_pTerrain.reset();
		if (m_pPhysics->IsInitialised()) m_pPhysics->Destroy();
		delete m_pPhysics;
		for (Varen::TPhysicsMeshContainer* pMesh : m_apMeshes)
			delete pMesh;
		for (Varen::TPhysicsMeshContainer* pMesh : m_vecExtraMeshes)
			delete pMesh;
		ADecalManagerTest::TearDown();
	}

	void AddFloor(TINT a_iWorld, float a_fY)
	{
		// The world number also picks the matrix and the mesh, so it must be 0 or 1.
		m_aMatrices[a_iWorld] = Varen::TMatrix44::IDENTITY;
		m_aMatrices[a_iWorld].SetTranslation(TVector4(0, a_fY, 0, 1));
		// Bodies are created in the current world, so the target is made current first and the
		// earlier one restored at the end.
		const TINT iOldWorld = m_pPhysics->SetCurrentWorld(a_iWorld);
		Varen::TPhysicsObjectContainer* pBody =
		    m_pPhysics->CreatePOC(&m_aMatrices[a_iWorld], nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pBody, m_apMeshes[a_iWorld]);
		// Layer and test flags use the mask of the decal manager itself, so that its query finds
		// the body.
		m_pPhysics->SetCollisionLayer(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		m_pPhysics->SetCollisionTestFlags(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		m_pPhysics->AddBody(pBody);
		m_pPhysics->SetCurrentWorld(iOldWorld);
	}

	// A mesh of world 1 from the case's own arrays, which outlive it.
	void AddRenderMesh(const TFLOAT* a_pVertices, TINT a_iNumVertices, const TINT32* a_pIndices, TINT a_iNumTriangles)
	{
		Varen::TPhysicsMeshContainer* pMesh =
		    Varen::TPhysicsMeshContainer::Create(a_pVertices, a_iNumVertices, a_pIndices, a_iNumTriangles, nullptr);
		// Kept for TearDown to delete once the physics is gone; the test does not free it.
		m_vecExtraMeshes.push_back(pMesh);
		const TINT iOldWorld = m_pPhysics->SetCurrentWorld(1);
		// The matrix of world 1 is the identity unless AddFloor(1, ...) has moved it, in which
		// case these vertices would shift as well.
		Varen::TPhysicsObjectContainer* pBody =
		    m_pPhysics->CreatePOC(&m_aMatrices[1], nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pBody, pMesh);
		m_pPhysics->SetCollisionLayer(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		m_pPhysics->SetCollisionTestFlags(pBody, ADecalManager::COLLISION_TEST_FLAGS);
		m_pPhysics->AddBody(pBody);
		m_pPhysics->SetCurrentWorld(iOldWorld);
	}

	// One frame's flush of the decals: the queue is placed and the ring drawn.
	std::vector<ADecalVertex> PlaceQueued()
	{
		// The callback works through queued render calls, so one is added first; the queue is
		// empty again afterwards.
		m_pManager->AddRenderCall(0.016f, nullptr);
		ADecalManager::RenderCallback(m_pManager, nullptr);
		// Returns what has been written since the last clear, so vertices of earlier flushes are
		// included.
		return Written();
	}

	std::unique_ptr<LevelTerrain> m_pTerrain;
	Varen::TPhysicsManager* m_pPhysics = nullptr;
	// One mesh per body: a body holds its own reference to the mesh's tree.
	Varen::TPhysicsMeshContainer* m_apMeshes[2] = {};
	Varen::TMatrix44 m_aMatrices[2] = {Varen::TMatrix44::IDENTITY, Varen::TMatrix44::IDENTITY};
	std::vector<Varen::TPhysicsMeshContainer*> m_vecExtraMeshes;
	TFLOAT m_afVertices[12] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	// The order 0, 2, 1 gives a normal of +y by the right-hand rule; the other order would turn
	// the floor away from a decal above it.
	TINT32 m_aiIndices[6] = {0, 2, 1, 0, 3, 2};
};

TEST_F(ADecalManagerPhysicsTest, TheRenderWorldIsSearchedFirstAndTheGameplayWorldOnlyWhenItFindsNothing)
{
	m_pManager->Create();
	// World 1 is still empty, so the search has to fall through to this floor; 0.3 plus the lift
	// of 0.1 gives the 0.4 below.
	AddFloor(0, 0.3f);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	std::vector<ADecalVertex> vecVertices = PlaceQueued();
	ASSERT_EQ(vecVertices.size(), 6u) << "one quad on the gameplay floor";
	EXPECT_NEAR(vecVertices[0].y, 0.4f, 1e-4f);
	EXPECT_EQ(m_pManager->GetNumRequests(), 0);

	m_pManager->ClearDecals();
	// Now both worlds have a floor under the decal. Had the gameplay world been searched too,
	// vertices at 0.4 would show up next to those at 0.1.
	AddFloor(1, 0.0f);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	vecVertices = PlaceQueued();
	ASSERT_EQ(vecVertices.size(), 6u) << "one quad on the render floor alone";
	for (const ADecalVertex& rVertex : vecVertices)
		EXPECT_NEAR(rVertex.y, 0.1f, 1e-4f);
	// SetCurrentWorld returns the previous world, which makes it a way to read it.
	EXPECT_EQ(m_pPhysics->SetCurrentWorld(0), 0) << "the current world is restored";
}

TEST_F(ADecalManagerPhysicsTest, UntilTheTerrainAndItsInterfaceExistRequestsWaitAndNothingIsDrawn)
{
	// Averages the six vertices of one quad. The two corners that occur twice lie opposite each
	// other, so the mean is the centre of the quad.
	auto MeanX = [](const std::vector<ADecalVertex>& a_rVertices, size_t a_uiFirst) {
		float fSum = 0.0f;
		for (size_t i = a_uiFirst; i < a_uiFirst + 6; i++) fSum += a_rVertices[i].x;
		return fSum / 6.0f;
	};
	m_pManager->Create();
	AddFloor(1, 0.0f);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	ASSERT_EQ(PlaceQueued().size(), 6u);
	// The baseline for the cases below, in which the number of draws must not move.
	const size_t uiDraws = m_pRecorder->m_vecDraws.size();
	EXPECT_GT(uiDraws, 0u);

	// No terrain at all, then the terrain without its interface.
	for (int i = 1; i <= 2; i++) {
		// The old terrain goes before the next is built; plain assignment would construct the new
		// one while the old still existed.
		m_pTerrain.reset();
		if (i == 2) m_pTerrain = std::make_unique<LevelTerrain>(false);
		ASSERT_TRUE(m_pManager->AddDecal(TVector4(2.0f * float(i), 1, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
		// These six are the vertices of the first decal, still in the ring.
		EXPECT_EQ(PlaceQueued().size(), 6u) << "nothing placed, case " << i;
		EXPECT_EQ(m_pRecorder->m_vecDraws.size(), uiDraws) << "nothing drawn, case " << i;
		// Render calls are used up even when nothing can be drawn; unlike the requests, they do
		// not wait.
		EXPECT_EQ(m_pManager->GetNumRenderCalls(), 0);
	}
	EXPECT_EQ(m_pManager->GetNumRequests(), 2) << "both requests wait";

	m_pTerrain.reset();
	m_pTerrain = std::make_unique<LevelTerrain>(true);
	// One flush places both waiting requests: 6 old vertices plus 2 * 6 new ones make 18.
	std::vector<ADecalVertex> vecVertices = PlaceQueued();
	ASSERT_EQ(vecVertices.size(), 18u);
	EXPECT_NEAR(MeanX(vecVertices, 6), 2.0f, 1e-3f) << "placed in request order";
	EXPECT_NEAR(MeanX(vecVertices, 12), 4.0f, 1e-3f);
	EXPECT_EQ(m_pManager->GetNumRequests(), 0);
	EXPECT_GT(m_pRecorder->m_vecDraws.size(), uiDraws);
}

TEST_F(ADecalManagerPhysicsTest, AFloorMeetingAWallGivesTwoBinsAndAStepNoQuad)
{
	m_pManager->Create();
	// The floor y = 0 up to x = 1 facing up, and the wall x = 1 facing -x.
	static const TFLOAT s_afEdge[] = {-5, 0, -5, 1, 0, -5, 1, 0, 5, -5, 0, 5, 1, 0, -5, 1, 5, -5, 1, 5, 5, 1, 0, 5};
	// Static because the mesh is deleted in TearDown, after the locals of the test are gone. The
	// first two triangles face up, the last two face -x.
	static const TINT32 s_aiEdge[] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
	AddRenderMesh(s_afEdge, 8, s_aiEdge, 4);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0.5f, 0.5f, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	std::vector<ADecalVertex> vecVertices = PlaceQueued();
	int iOnFloor = 0, iOnWall = 0;
	for (const ADecalVertex& rVertex : vecVertices) {
		const bool bFloor = std::fabs(rVertex.y - 0.1f) < 1e-4f;
		const bool bWall = std::fabs(rVertex.x - 0.9f) < 1e-4f;
		EXPECT_TRUE(bFloor || bWall) << rVertex.x << ", " << rVertex.y << ", " << rVertex.z;
		iOnFloor += bFloor;
		iOnWall += bWall;
	}
	EXPECT_GT(iOnFloor, 0);
	EXPECT_GT(iOnWall, 0);
	// The floor part is 1.5 x 2 and the wall part 1.5 x 2, together 6; two whole squares would
	// make 8.
	EXPECT_NEAR(TotalArea(vecVertices), 6.0f, 1e-3f) << "neither part covers the square";

	// Two floors half a unit apart, without the riser.
	m_pPhysics->Destroy();
	m_pPhysics->Create(nullptr);
	m_pManager->ClearDecals();
	static const TFLOAT s_afStep[] = {-5, 0, -5, 0, 0, -5, 0, 0, 5, -5, 0, 5, 0, 0.5f, -5, 5, 0.5f, -5, 5, 0.5f, 5, 0, 0.5f, 5};
	static const TINT32 s_aiStep[] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
	AddRenderMesh(s_afStep, 8, s_aiStep, 4);
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, 1, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	vecVertices = PlaceQueued();
	std::set<float> setHeights;
	for (const ADecalVertex& rVertex : vecVertices)
		setHeights.insert(std::round(rVertex.y * 1000.0f) / 1000.0f);
	EXPECT_EQ(setHeights, (std::set<float>{0.1f, 0.6f})) << "clipped pieces on both levels, no quad";
	// Each level holds half of the 2 x 2 square: 2 + 2 = 4.
	EXPECT_NEAR(TotalArea(vecVertices), 4.0f, 1e-3f);

	// From below the floors every face is turned away, and the gameplay world is empty.
	m_pManager->ClearDecals();
	ASSERT_TRUE(m_pManager->AddDecal(TVector4(0, -0.5f, 0, 1), 1.0f, 1.0f, 0xFFFFFFFFu, nullptr, 1));
	EXPECT_TRUE(PlaceQueued().empty());
}

TEST_F(ADecalManagerPhysicsTest, EveryDecalIsDrawnWithTheTextureOfTheLastPlaced)
{
	m_pManager->Create();
	AddFloor(1, 0.0f);
	Varen::TMaterial aMaterials[2];
	Varen::TTexture* apTextures[2] = {MakeTexture(0xFF0000FFu), MakeTexture(0xFF00FF00u)};
	for (int i = 0; i < 2; i++) {
		aMaterials[i].SetTextureNum(1);
		aMaterials[i].SetTexture(0, apTextures[i]);
		// The decals are half as wide as high and lie wholly on the floor, so each becomes one
		// quad, 12 vertices in total.
		ASSERT_TRUE(m_pManager->AddDecal(TVector4(float(i), 1, 0, 1), 0.5f, 1.0f, 0xFFFFFFFFu, &aMaterials[i], 1));
	}
	EXPECT_EQ(PlaceQueued().size(), 12u);
	// The shader holds one texture for the whole ring, so the second placement replaces the first
	// one's texture for both decals.
	EXPECT_EQ(ADecalShader::GetSingleton()->GetTexture(), apTextures[1]);
}

} // namespace
} // namespace VarenTest
