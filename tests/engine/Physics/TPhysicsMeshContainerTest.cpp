/*
 * Checks how a mesh container takes in triangles, from a model's collision record, a MeshDesc or
 * raw arrays, and hands corners, materials and windings back by key. Small arrays whose corners
 * reveal their index go in with different index sizes, strides, strips and packed vertices and are
 * decoded again. Malformed descriptions must leave the container invalid and a body on it out of
 * the simulation. The last test casts rays at a floor body to see the triangle's material and
 * winding arrive in the contact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "platform/win32/Win32Memory.h"
#include "tests/engine/Physics/PhysicsQueryScene.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::Ray;
using Desc = TPhysicsMeshContainer::MeshDesc;

// A model's collision record; its arrays lie below 4 GiB, as the record's 4-byte pointers
// need, also under the sanitizers.
struct CollisionRecord
{
	// The indices cycle through 0, 1, 2 and so stay inside the three vertices for any index count.
	// The number of triangles then depends only on the primitive and the strip count.
	CollisionRecord(TUINT8 a_uiPrimitive, TINT a_iIndexCount, TINT a_iStripCount)
	    : m_pIndices(static_cast<TUINT16*>(Low(sizeof(TUINT16) * size_t(a_iIndexCount)))),
	      m_pVertices(static_cast<TFLOAT*>(Low(sizeof(TFLOAT) * 9)))
	{
		// Has to come before the assignments below, which replace the pattern in the fields that
		// matter.
		memset(&m_oData, 0xCD, sizeof(m_oData)); // the model's bytes: the physics must not care
		for (TINT i = 0; i < a_iIndexCount; i++) m_pIndices[i] = TUINT16(i % 3);
		const TFLOAT afVertices[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
		memcpy(m_pVertices, afVertices, sizeof(afVertices));
		m_oData.m_pVertices = m_pVertices;
		m_oData.m_iVertexCount = 3;
		m_oData.m_iStripCount = a_iStripCount;
		m_oData.m_pIndices = m_pIndices;
		m_oData.m_iIndexCount = a_iIndexCount;
		m_oData.m_uiVertexStride = 12;
		m_oData.m_uiVertexFormat = 0;
		m_oData.m_uiIndexSize = 2;
		m_oData.m_uiIndexStride = 2;
		m_oData.m_uiPrimitive = a_uiPrimitive;
		m_oData.m_iMaterialCount = 0;
		m_oData.m_pMoppCode = nullptr;
		m_oData.m_pStrips = nullptr;
		m_oData.m_pMaterialIndices = nullptr;
		m_oData.m_fBoundingRadius = 2.5f;
	}
	~CollisionRecord()
	{
		Win32::HeapFree(Win32::GetProcessHeap(), m_pIndices);
		Win32::HeapFree(Win32::GetProcessHeap(), m_pVertices);
	}

	static void* Low(size_t a_uiSize) { return Win32::HeapAlloc(Win32::GetProcessHeap(), a_uiSize); }

	TPhysicsCollisionData m_oData;
	// Full-width pointers kept beside the record's own 4-byte ones; the destructor frees the
	// arrays through these.
	TUINT16* m_pIndices;
	TFLOAT* m_pVertices;
};

// Pairs Create with Destroy, so the container is released even when a failed ASSERT leaves the
// test early.
struct MeshHolder
{
	MeshHolder() : m_pMesh(TPhysicsMeshContainer::Create()) {}
	~MeshHolder() { TPhysicsMeshContainer::Destroy(m_pMesh); }
	TPhysicsMeshContainer* operator->() const { return m_pMesh; }
	TPhysicsMeshContainer* m_pMesh;
};

TEST(PhysicsMeshContainer, RecordCountsFollowItsPrimitive)
{
	// Both cases use 300 indices. A list needs three per triangle, 300 / 3 = 100, while each strip
	// loses two indices at its start, 300 - 2 * 2 = 296.
	struct Case
	{
		TUINT8 m_uiPrimitive;
		TINT m_iStrips;
		TINT m_iTriangles;
		TINT m_iKind;
	} aCases[] = {
	    {TPhysicsCollisionData::PRIMITIVE_LIST, 0, 100, TPhysicsMeshContainer::PRIMITIVE_LIST},
	    {TPhysicsCollisionData::PRIMITIVE_STRIPS, 2, 296, TPhysicsMeshContainer::PRIMITIVE_STRIPS},
	};
	for (const Case& c : aCases) {
		// Declared before the mesh, because locals are destroyed in reverse order and the arrays
		// then outlive the container.
		CollisionRecord oRecord(c.m_uiPrimitive, 300, c.m_iStrips);
		MeshHolder oMesh;
		oMesh->SetCollisionData(&oRecord.m_oData);
		EXPECT_TRUE(oMesh->IsValid());
		EXPECT_EQ(oMesh->GetNumTriangles(), c.m_iTriangles);
		EXPECT_EQ(oMesh->GetPrimitiveKind(), c.m_iKind);
		EXPECT_EQ(oMesh->GetIndexCount(), 300);
		EXPECT_FLOAT_EQ(oMesh->GetBoundingRadius(), 2.5f);
		EXPECT_FALSE(oMesh->IsCompressed());
		// The record brings no MOPP code, yet the container must still end up with a tree.
		EXPECT_EQ(oMesh->GetTree() != nullptr, true);
	}
}

// Index sizes, strides, strips and compressed vertices all decode to the same corners.
TEST(PhysicsMeshContainer, TrianglesDecodeFromEveryLayout)
{
	// Float vertices with a stride of 16: (i, 2i, 3i).
	TFLOAT afVertices[8 * 4];
	for (TINT i = 0; i < 8; i++) {
		afVertices[i * 4 + 0] = TFLOAT(i);
		afVertices[i * 4 + 1] = TFLOAT(2 * i);
		afVertices[i * 4 + 2] = TFLOAT(3 * i);
	}
	TUINT8 auiBytes[6] = {7, 1, 2, 3, 4, 5};
	TUINT32 auiWords[6] = {7, 1, 2, 3, 4, 5};
	// Two strips: triangles 0 and 1 from indices 0..3, triangles 2 and 3 from indices 4..7.
	TUINT16 auiStrip[8] = {0, 1, 2, 3, 4, 5, 6, 7};
	// The low bits name the strip and the top bit the winding: 0x81 is strip 1 as stored, 0x01 is
	// strip 1 turned over. A triangle's first index is its key plus two for each strip before its
	// own, so key 2 in strip 1 starts at 2 + 2 = 4 and key 3 at 5.
	TUINT8 auiStripOf[4] = {0x80, 0x00, 0x81, 0x01};

	// The corners are (i, 2i, 3i) with w = 0, so a wrong index shows directly in the values. The
	// ASSERT leaves only this lambda; the test goes on with its next check.
	auto Expect = [&](const TPhysicsMeshContainer& a_rMesh, TINT a_iKey, TINT a_i0, TINT a_i1, TINT a_i2) {
		TVector4 av[3];
		ASSERT_TRUE(a_rMesh.GetTriangle(a_iKey, av)) << a_iKey;
		TINT ai[3] = {a_i0, a_i1, a_i2};
		for (TINT i = 0; i < 3; i++) EXPECT_EQ(av[i], TVector4(ai[i], 2 * ai[i], 3 * ai[i], 0)) << a_iKey;
	};

	// No vertex stride is set, so the description's default has to match the 16 bytes between
	// these vertices.
	Desc oBytes;
	oBytes.m_vertices = afVertices;
	oBytes.m_vertexCount = 8;
	oBytes.m_indices = auiBytes;
	oBytes.m_indexCount = 6;
	oBytes.m_indexSize = 1;
	oBytes.m_indexStride = 1;
	oBytes.m_triangleCount = 2;
	MeshHolder oByteMesh;
	oByteMesh->CreateFromDesc(oBytes);
	Expect(*oByteMesh.m_pMesh, 0, 7, 1, 2);
	Expect(*oByteMesh.m_pMesh, 1, 3, 4, 5);

	Desc oWords = oBytes;
	oWords.m_indices = auiWords;
	oWords.m_indexSize = 4;
	oWords.m_indexStride = 4;
	MeshHolder oWordMesh;
	oWordMesh->CreateFromDesc(oWords);
	Expect(*oWordMesh.m_pMesh, 1, 3, 4, 5);

	// Copied from the byte list, so what describes the indices has to be replaced as a whole:
	// pointer, size, stride and count. Eight indices in two strips make 8 - 2 * 2 = 4 triangles.
	Desc oStrips = oBytes;
	oStrips.m_indices = auiStrip;
	oStrips.m_indexSize = 2;
	oStrips.m_indexStride = 2;
	oStrips.m_indexCount = 8;
	oStrips.m_stripCount = 2;
	oStrips.m_strips = auiStripOf;
	oStrips.m_primitiveKind = TPhysicsMeshContainer::PRIMITIVE_STRIPS;
	oStrips.m_triangleCount = 4;
	MeshHolder oStripMesh;
	oStripMesh->CreateFromDesc(oStrips);
	// The corners come back in index order although triangle 1 is turned over; the winding is
	// reported separately by IsTriangleFlipped.
	Expect(*oStripMesh.m_pMesh, 1, 1, 2, 3);
	Expect(*oStripMesh.m_pMesh, 2, 4, 5, 6);
	Expect(*oStripMesh.m_pMesh, 3, 5, 6, 7);
	// The top bit set means the stored winding: only entries without it turn the face over.
	EXPECT_FALSE(oStripMesh->IsTriangleFlipped(0));
	EXPECT_TRUE(oStripMesh->IsTriangleFlipped(1));

	// Compressed: three signed 16-bit integers over 2^shift.
	TINT16 aiPacked[9] = {256, -512, 1024, 0, 0, 0, 256, 0, 0};
	TUINT16 auiTriangle[3] = {0, 1, 2};
	// Index size and stride stay at their defaults, which therefore have to suit 16-bit indices. A
	// packed vertex takes 3 * 2 = 6 bytes.
	Desc oPacked;
	oPacked.m_vertices = aiPacked;
	oPacked.m_vertexStride = 6;
	oPacked.m_vertexCount = 3;
	oPacked.m_indices = auiTriangle;
	oPacked.m_indexCount = 3;
	oPacked.m_triangleCount = 1;
	oPacked.m_compressed = 1;
	// Divides the stored integers by 2^8 = 256: 256, -512 and 1024 decode to 1, -2 and 4.
	oPacked.m_shift = 8;
	MeshHolder oPackedMesh;
	oPackedMesh->CreateFromDesc(oPacked);
	TVector4 av[3];
	ASSERT_TRUE(oPackedMesh->GetTriangle(0, av));
	EXPECT_EQ(av[0], TVector4(1, -2, 4, 0));
	EXPECT_EQ(av[2], TVector4(1, 0, 0, 0));
	// Key 1 lies past the only triangle, so the call reports failure instead of reading on.
	EXPECT_FALSE(oPackedMesh->GetTriangle(1, av));
}

TEST(PhysicsMeshContainer, MaterialsAndKeys)
{
	// Triangle 0 has two equal corners.
	TFLOAT afVertices[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1};
	TUINT16 auiIndices[] = {0, 0, 1, 0, 1, 2, 1, 3, 2};
	TUINT8 auiMaterialOf[] = {1, 0, 1};
	Desc oDesc;
	oDesc.m_vertices = afVertices;
	oDesc.m_vertexStride = 12;
	oDesc.m_vertexCount = 4;
	oDesc.m_indices = auiIndices;
	oDesc.m_indexCount = 9;
	oDesc.m_triangleCount = 3;
	oDesc.m_materialIndices = auiMaterialOf;
	oDesc.m_materialCount = 2;
	MeshHolder oMesh;
	oMesh->CreateFromDesc(oDesc);
	ASSERT_TRUE(oMesh->IsValid());

	// The walk over keys skips triangle 0 for its repeated corner, and -1 marks the end.
	EXPECT_EQ(oMesh->GetFirstKey(), 1);
	EXPECT_EQ(oMesh->GetNextKey(1), 2);
	EXPECT_EQ(oMesh->GetNextKey(2), -1);

	EXPECT_EQ(oMesh->GetMaterial(-1), nullptr);
	EXPECT_EQ(oMesh->GetMaterial(2), nullptr);
	ASSERT_NE(oMesh->GetMaterial(1), nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(oMesh->GetMaterial(0)) % 16, 0u);
	// Set through the pointer after the mesh is made. Triangle 2 uses material 1 and sees the new
	// word; triangle 1 uses material 0 and still reads 0.
	oMesh->GetMaterial(1)->m_uiFilterInfo = 0x1234;
	EXPECT_EQ(oMesh->GetTriangleMaterial(2), oMesh->GetMaterial(1));
	EXPECT_EQ(oMesh->GetChildFilterInfo(2), 0x1234u);
	EXPECT_EQ(oMesh->GetChildFilterInfo(1), 0u);
	EXPECT_EQ(oMesh->GetTriangleMaterial(3), nullptr);

	// The box query reads the container's box, moved and turned.
	TMatrix44 oTurn = TMatrix44::IDENTITY;
	// A quarter turn about z: the local x axis becomes +y and the local y axis becomes -x.
	oTurn.AsBasisVector4(0) = TVector4(0, 1, 0, 0);
	oTurn.AsBasisVector4(1) = TVector4(-1, 0, 0, 0);
	oTurn.SetTranslation(TVector4(10, 0, 0, 1));
	TVector4 vMin, vMax;
	oMesh->GetAABB(oTurn, 0.5f, vMin, vMax);
	// The box reaches 1 each way from the origin and the tolerance adds 0.5, so x runs from 10 -
	// 1.5 to 10 + 1.5. The vertices lie between 0 and 1 and would have given a smaller box,
	// starting at 9.5.
	EXPECT_EQ(vMin, TVector4(8.5f, -1.5f, -1.5f, 0));
	EXPECT_EQ(vMax, TVector4(11.5f, 1.5f, 1.5f, 0));
}

class MeshTest : public VarenTest::PhysicsQueryTest
{
protected:
	// The query scene's floor, as a description with a material and a strip entry per triangle.
	Desc FloorDesc()
	{
		Desc oDesc;
		oDesc.m_vertices = m_afVertices;
		oDesc.m_vertexStride = 12;
		oDesc.m_vertexCount = 4;
		oDesc.m_indices = m_auiIndices;
		oDesc.m_indexCount = 6;
		oDesc.m_triangleCount = 2;
		oDesc.m_materialIndices = m_auiMaterialOf;
		oDesc.m_materialCount = 2;
		// The description stays a triangle list; its strip entries are there for the winding.
		oDesc.m_strips = m_auiStripOf;
		oDesc.m_stripCount = 6;
		return oDesc;
	}

	TUINT16 m_auiIndices[6] = {0, 1, 2, 0, 2, 3};
	TUINT8 m_auiMaterialOf[2] = {0, 1};
	// Both entries name strip 5, the highest that FloorDesc's count of 6 allows. Only the first
	// has the top bit, so triangle 1 is turned over.
	TUINT8 m_auiStripOf[2] = {0x85, 0x05};
};

// Data that would read outside its arrays leaves the container without a mesh: bodies on it
// cannot enter the simulation.
TEST_F(MeshTest, MalformedMeshesAreRefused)
{
	// This array and the next two each go one past a limit: two materials allow 0 and 1, four
	// vertices allow indices up to 3, six strips allow numbers up to 5.
	TUINT8 auiBadMaterial[2] = {0, 2};
	TUINT16 auiBadIndex[6] = {0, 1, 2, 0, 2, 4};
	TUINT8 auiBadStrip[2] = {0x00, 0x06};
	TFLOAT afNan[12] = {0, 0, 0, 1, 0, 0, NAN, 0, 1, 0, 0, 1};
	struct Case
	{
		const char* m_szName;
		// A plain function pointer, so the lambdas cannot capture; they get the case itself passed
		// in to reach m_pData.
		void (*m_fnBreak)(Desc&, const Case&);
		const void* m_pData;
		const char* m_szReport;
	} aCases[] = {
	    {"material number", [](Desc& d, const Case& c) { d.m_materialIndices = static_cast<const TUINT8*>(c.m_pData); },
	     auiBadMaterial, "bValid"},
	    {"index past the vertices", [](Desc& d, const Case& c) { d.m_indices = c.m_pData; }, auiBadIndex, "bValid"},
	    {"triangles past the indices", [](Desc& d, const Case&) { d.m_triangleCount = 3; }, nullptr, "bValid"},
	    {"index size", [](Desc& d, const Case&) { d.m_indexSize = 3; }, nullptr, "a_meshDesc.m_indexSize"},
	    {"vertex stride", [](Desc& d, const Case&) { d.m_vertexStride = 8; }, nullptr, "bValid"},
	    {"strip number", [](Desc& d, const Case& c) { d.m_strips = c.m_pData; }, auiBadStrip, "bValid"},
	    {"not finite", [](Desc& d, const Case& c) { d.m_vertices = c.m_pData; }, afNan, "bFinite"},
	};
	for (const Case& c : aCases) {
		// Made anew for each case, so a report from one malformed mesh cannot satisfy the check
		// for the next.
		AssertCapture oCapture;
		Desc oDesc = FloorDesc();
		c.m_fnBreak(oDesc, c);
		MeshHolder oMesh;
		oMesh->CreateFromDesc(oDesc);
		EXPECT_FALSE(oMesh->IsValid()) << c.m_szName;
		EXPECT_TRUE(oCapture.Saw(c.m_szReport)) << c.m_szName;
		EXPECT_FALSE(MeshFloor(0.0f, 0x55, oMesh.m_pMesh)->IsInSimulation()) << c.m_szName;
		// The second description of a container is ignored.
		oMesh->CreateFromDesc(FloorDesc());
		EXPECT_FALSE(oMesh->IsValid()) << c.m_szName;
	}
}

// Counts above the description's 16 bits stay whole when a mesh is made from triangles.
TEST_F(MeshTest, LargeTriangleListsKeepTheirCounts)
{
	// 11001 columns of two vertices make 22002 vertices, and the 11000 quads between them 22000
	// triangles. Their 66000 indices exceed 65535, the most that 16 bits can hold.
	const TINT iColumns = 11001;
	std::vector<TFLOAT> vecVertices;
	std::vector<TINT32> vecIndices;
	for (TINT i = 0; i < iColumns; i++) {
		for (TFLOAT z : {0.0f, 1.0f}) vecVertices.insert(vecVertices.end(), {TFLOAT(i) * 0.01f, 0.0f, z});
	}
	for (TINT i = 0; i + 1 < iColumns; i++) {
		// Column i owns vertices 2i (z = 0) and 2i + 1 (z = 1), so the quad to the next column
		// spans a to a + 3.
		TINT32 a = i * 2;
		vecIndices.insert(vecIndices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
	}
	TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create(vecVertices.data(), iColumns * 2, vecIndices.data(),
	                                                             TINT(vecIndices.size() / 3), nullptr);
	ASSERT_NE(pMesh, nullptr);
	EXPECT_EQ(pMesh->GetNumTriangles(), 22000);
	EXPECT_EQ(pMesh->GetIndexCount(), 66000);
	EXPECT_EQ(pMesh->GetVertexCount(), 22002);
	TVector4 av[3];
	// The last quad has a = 2 * 10999 = 21998. Its second triangle ends at vertex a + 3 = 22001,
	// which is column 11000 at x = 110, z = 1.
	ASSERT_TRUE(pMesh->GetTriangle(21999, av));
	EXPECT_EQ(av[2], TVector4(110.0f, 0, 1, 0));
	delete pMesh;
}

// Ray hits on a mesh report the triangle's material: its surface flags, its filter word and
// the winding its strip entry gives.
TEST_F(MeshTest, RayHitsReadTheTrianglesMaterial)
{
	MeshHolder oMesh;
	// Comes before the materials are filled in: the description gives only their number, and the
	// values are written into the container afterwards.
	oMesh->CreateFromDesc(FloorDesc());
	*oMesh->GetMaterial(0) = {0, 0x111, 0.5f, 0.5f};
	*oMesh->GetMaterial(1) = {0x2, 0x222, 0.5f, 0.5f};
	// 0x55 is the body's own surface word; hits must report the materials' 0x111 and 0x222
	// instead.
	TPhysicsObjectContainer* pFloor = MeshFloor(0.0f, 0x55, oMesh.m_pMesh);
	struct Case
	{
		// Points with x above z fall on triangle 0, the others on triangle 1. The rays start at y
		// = -5, so a normal of -1 faces the start and +1 shows a face turned over.
		TFLOAT m_fX, m_fZ;
		TUINT32 m_uiLayers;
		TBOOL m_bHit;
		TUINT32 m_uiFlags;
		TFLOAT m_fNormalY;
	} aCases[] = {
	    {4, -2, 0x1, TTRUE, 0x111, -1.0f},  // triangle 0: word 0 stands for the body's
	    {-2, 4, 0x1, TFALSE, 0, 0},         // triangle 1's own word is layer 2
	    {-2, 4, 0x3, TTRUE, 0x222, 1.0f},   // its strip entry turns the face over
	    {-2, 4, 0x2, TFALSE, 0, 0},         // the body's own word still decides first
	};
	for (const Case& c : aCases) {
		TPhysicsContact oContact;
		TBOOL bHit = m_pManager->CollideRay(Ray(c.m_fX, -5, c.m_fZ, c.m_fX, 5, c.m_fZ, c.m_uiLayers), oContact);
		ASSERT_EQ(bHit, c.m_bHit) << c.m_fX << " " << c.m_uiLayers;
		if (!bHit) continue;
		EXPECT_EQ(oContact.m_pBody, pFloor);
		EXPECT_EQ(oContact.m_uiSurfaceFlags, c.m_uiFlags);
		EXPECT_NEAR(oContact.m_vSurfaceNormal.y, c.m_fNormalY, 1e-5f);
	}
	// Bodies go before their mesh.
	m_pManager->DestroyPOC(pFloor);
}

} // namespace
