/*
 * Exercises the height field container and the shape built on it, from single packed samples up to
 * a simulated body. Most tests make a container through Grid, write heights or materials by column
 * and row, and compare raw samples with what reads back. Where input is bad on purpose, an
 * AssertCapture records the report so that the outcome can still be checked. Sphere queries call
 * the shape directly, while the scene test goes through the physics manager and lets bodies
 * settle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/Physics/TPhysicsHFContainer.h"
#include "engine/Physics/TPhysicsHeightFieldShape.h"
#include "platform/win32/Win32Memory.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

struct ContainerDeleter
{
	void operator()(TPhysicsHFContainer* a_p) const { TPhysicsHFContainer::Destroy(a_p); }
};
using ContainerPtr = std::unique_ptr<TPhysicsHFContainer, ContainerDeleter>;

// World width and depth equal the sample counts, which puts neighbouring samples one unit apart
// and lets tests use grid coordinates as world coordinates.
ContainerPtr Grid(TINT a_iX, TINT a_iY, TFLOAT a_fMin, TFLOAT a_fMax)
{
	ContainerPtr pGrid(TPhysicsHFContainer::Create());
	pGrid->Initialise(a_iX, a_iY, a_fMin, a_fMax, TFLOAT(a_iX), TFLOAT(a_iY));
	return pGrid;
}

} // namespace

TEST(PhysicsHeightField, HeightsQuantiseToThirteenBits)
{
	// A sample counts in steps of range / 4096: height 5 in 0 to 10 gives 5 / 10 * 4096 = 2048.
	// Thirteen bits reach 8191, so heights above the maximum still fit up to nearly twice the
	// range; 25 clamps to 8191, which reads back as 8191 / 4096 * 10 = 19.9976.
	struct Case
	{
		TFLOAT m_fMin, m_fMax, m_fHeight;
		TUINT16 m_uiSample;
		TFLOAT m_fReadBack;
	} aCases[] = {
	    {0, 10, 5, 2048, 5},        {0, 10, 10, 4096, 10},   {0, 10, 0, 0, 0},
	    {0, 10, -3, 0, 0},          {0, 10, 25, 0x1FFF, 19.9976f}, // clamped, material bits stay clear
	    {5, 5, 5.0005f, 2048, 5.0005f},                            // range 0.001
	};
	for (const Case& c : aCases) {
		ContainerPtr pGrid = Grid(2, 2, c.m_fMin, c.m_fMax);
		pGrid->SetHeight(1, 1, c.m_fHeight);
		EXPECT_EQ(pGrid->GetSamples()[3], c.m_uiSample) << c.m_fHeight;
		EXPECT_NEAR(pGrid->GetHeight(1, 1), c.m_fReadBack, 1e-3f) << c.m_fHeight;
		EXPECT_EQ(pGrid->GetMaterialIndex(1, 1), 0);
	}
	// Equal limits would leave a range of zero to scale by, so the container widens it to 0.001.
	EXPECT_FLOAT_EQ(Grid(2, 2, 5, 5)->GetHeightRange(), 0.001f);
}

TEST(PhysicsHeightField, MaterialIndexSharesTheSample)
{
	ContainerPtr pGrid = Grid(3, 2, 0, 10);
	pGrid->SetHeight(2, 1, 5);
	pGrid->SetMaterialIndex(2, 1, 3);
	EXPECT_EQ(pGrid->GetMaterialIndex(2, 1), 3);
	EXPECT_FLOAT_EQ(pGrid->GetHeight(2, 1), 5.0f);
	pGrid->SetMaterial(3, 0.5f, 0.25f, 2.0f);
	TFLOAT a = 0, b = 0;
	// Flipped rows: z = 0 is the last row.
	pGrid->GetMaterialFlipped(2, 0, a, b);
	EXPECT_FLOAT_EQ(a, 0.5f);
	EXPECT_FLOAT_EQ(b, 0.25f);
	EXPECT_FLOAT_EQ(pGrid->GetHeightFlipped(2, 0), 5.0f);
	// SetHeight rewrites the whole sample and so resets the material to 0; a caller that needs
	// both must set the height first.
	pGrid->SetHeight(2, 1, 5);
	EXPECT_EQ(pGrid->GetMaterialIndex(2, 1), 0);
}

TEST(PhysicsHeightField, BadCoordinatesAreReportedAndNotTouched)
{
	ContainerPtr pGrid = Grid(2, 2, 0, 10);
	VarenTest::AssertCapture oCapture;
	pGrid->SetHeight(2, 0, 5);
	pGrid->SetHeight(0, -1, 5);
	pGrid->SetMaterialIndex(-1, 0, 2);
	// Three bits remain beside the 13 height bits, so material indices run from 0 to 7 and 8 is
	// the first bad one.
	pGrid->SetMaterial(8, 1, 1, 1);
	EXPECT_TRUE(oCapture.Saw("a_x < m_x"));
	EXPECT_TRUE(oCapture.Saw("a_y >= 0"));
	EXPECT_TRUE(oCapture.Saw("a_x >= 0"));
	EXPECT_TRUE(oCapture.Saw("a_index < 8"));
	for (TINT i = 0; i < 4; i++) EXPECT_EQ(pGrid->GetSamples()[i], 0);

	// An empty container has no samples to read.
	ContainerPtr pEmpty = Grid(0, 4, 0, 10);
	EXPECT_EQ(pEmpty->GetSamples(), nullptr);
	EXPECT_FLOAT_EQ(pEmpty->GetHeight(0, 0), pEmpty->GetMinHeight());
	EXPECT_TRUE(oCapture.Saw("m_data"));
}

TEST(PhysicsHeightField, MalformedHeadersAreRefused)
{
	// A record's samples lie below 4 GiB.
	TUINT16* pSamples = static_cast<TUINT16*>(Win32::HeapAlloc(Win32::GetProcessHeap(), 12 * sizeof(TUINT16)));
	for (TINT i = 0; i < 12; i++) pSamples[i] = 0;
	pSamples[0] = 4096;
	const TFLOAT fNaN = std::numeric_limits<TFLOAT>::quiet_NaN();
	// The accepted 4 x 3 grid needs 12 samples of 2 bytes, 24 in all, so 23 is one byte short. The
	// last row multiplies to 2^32, which wraps to 0 in 32 bits and would pass a size check done in
	// that width.
	struct Case
	{
		TINT32 m_x, m_y;
		TFLOAT m_fMin;
		TUINT16* m_pSamples;
		TUINT32 m_uiBytes;
		TBOOL m_bAccepted;
	} aCases[] = {
	    {4, 3, 0, pSamples, 24, TTRUE},     {4, 3, 0, pSamples, 23, TFALSE}, {0, 3, 0, pSamples, 24, TFALSE},
	    {4, -3, 0, pSamples, 24, TFALSE},   {4, 3, 0, nullptr, 24, TFALSE},  {4, 3, fNaN, pSamples, 24, TFALSE},
	    {0x10000, 0x10000, 0, pSamples, 24, TFALSE},
	};
	for (const Case& c : aCases) {
		TPhysicsHFContainer::Header oHeader;
		oHeader.m_x = c.m_x;
		oHeader.m_y = c.m_y;
		oHeader.m_fMinHeight = c.m_fMin;
		oHeader.m_fMaxHeight = 8.0f;
		oHeader.m_pSamples = c.m_pSamples;
		ContainerPtr pGrid(TPhysicsHFContainer::Create());
		EXPECT_EQ(pGrid->InitialiseFromData(oHeader, c.m_uiBytes), c.m_bAccepted) << c.m_x << " x " << c.m_y;
		EXPECT_EQ(pGrid->GetSamples(), c.m_bAccepted ? pSamples : nullptr);
		if (!c.m_bAccepted) continue;
		EXPECT_TRUE(pGrid->IsExternalData());
		EXPECT_FLOAT_EQ(pGrid->GetWidth(), 4.0f);
		EXPECT_FLOAT_EQ(pGrid->GetDepth(), 3.0f);
		EXPECT_FLOAT_EQ(pGrid->GetHeight(0, 0), 8.0f);
	}
	// External samples outlive the containers that used them.
	EXPECT_EQ(pSamples[0], 4096);
	// The accepted container only borrowed this block and is already destroyed, so the test frees
	// it, once.
	Win32::HeapFree(Win32::GetProcessHeap(), pSamples);
}

TEST(PhysicsHeightField, SphereQueryFollowsTheCellsTriangles)
{
	// Heights rise by 1 per grid step along x: every cell is a slope.
	ContainerPtr pSlope = Grid(4, 4, 0, 8);
	ContainerPtr pFlat = Grid(4, 4, 0, 8);
	for (TINT y = 0; y < 4; y++)
		for (TINT x = 0; x < 4; x++) {
			pSlope->SetHeight(x, y, TFLOAT(x));
			pFlat->SetHeight(x, y, 2.0f);
		}
	TVector4 aSpheres[] = {TVector4(1.5f, 5, 1.5f, 0.5f), TVector4(1.25f, 5, 1.75f, 0.5f), TVector4(-0.5f, 5, 1, 0.5f),
	                       TVector4(3.5f, 5, 1, 0.5f), TVector4(1, 5, -100000, 0.5f)};
	TVector4 aResults[5];

	TPhysicsHeightFieldShape(pFlat.get()).CollideSpheres(aSpheres, 2, aResults);
	for (TINT i = 0; i < 2; i++) {
		EXPECT_FLOAT_EQ(aResults[i].y, 1.0f);
		EXPECT_NEAR(aResults[i].w, 5 - 2 - 0.5f, 1e-4f);
	}

	TPhysicsHeightFieldShape(pSlope.get()).CollideSpheres(aSpheres, 5, aResults);
	const TFLOAT fHalf = std::sqrt(0.5f);
	for (TINT i = 0; i < 2; i++) {
		EXPECT_NEAR(aResults[i].x, -fHalf, 1e-4f);
		EXPECT_NEAR(aResults[i].y, fHalf, 1e-4f);
		// The distance is measured straight down, not along the normal: at x = 1.5 the slope is
		// 1.5 high, so 5 - 1.5 - 0.5 = 3.
		EXPECT_NEAR(aResults[i].w, 5 - aSpheres[i].x - 0.5f, 1e-3f);
	}
	// Outside the grid (before it, on its last column, far off): no contact.
	for (TINT i = 2; i < 5; i++) {
		EXPECT_FLOAT_EQ(aResults[i].w, TPhysicsHeightFieldShape::NO_HIT_DISTANCE) << i;
		EXPECT_FLOAT_EQ(aResults[i].y, 1.0f);
	}
}

// A body of the field's shape stands the grid up from its frame: heights along +z and the
// grid's rows along -y. Rows 0 to 3 lie at height 1, rows 4 to 7 at 3; a sphere falling
// along -z settles on the row below it, at that height plus its radius.
class HeightFieldScene : public VarenTest::PhysicsTest
{
protected:
	void SetUp() override
	{
		// The base fixture leaves a created manager behind, and a second Create on it is reported
		// as an error, so it is destroyed before being created again with gravity along -z.
		PhysicsTest::SetUp();
		TPhysicsManager::InitData oData;
		oData.m_vGravity = TVector4(0, 0, -9.8f, 1);
		m_pManager->Destroy();
		m_pManager->Create(&oData);
	}
};

TEST_F(HeightFieldScene, SphereRestsOnTheSampledHeight)
{
	ContainerPtr pGrid = Grid(8, 8, 0, 4);
	for (TINT y = 0; y < 8; y++)
		for (TINT x = 0; x < 8; x++) pGrid->SetHeight(x, y, y < 4 ? 1.0f : 3.0f);

	TPhysicsObjectContainer* pGround = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetHeightFieldShape(pGround, pGrid.get(), TTRUE);
	EXPECT_EQ(pGround->m_uiShapeType, TPhysicsObjectContainer::SHAPE_HEIGHTFIELD);
	EXPECT_TRUE(pGround->m_flags & TPhysicsObjectContainer::PMF_HEIGHTFIELD_OPTION);
	m_pManager->AddBody(Solid(pGround));
	ASSERT_NE(pGround->m_body, nullptr);

	const TMatrix44& rPlaced = *pGround->m_pTransform;
	EXPECT_NEAR(rPlaced.AsBasisVector4(1).z, 1.0f, 1e-6f);
	// Flipped row z lies at world y = 8 - z, and container row r is z = 7 - r, which gives y = r +
	// 1.
	EXPECT_NEAR(rPlaced.GetTranslation().y, 8.0f, 1e-6f);
	TMatrix44 mProduct;
	mProduct.Multiply(pGrid->m_oInverseTransform, rPlaced);
	EXPECT_NEAR(mProduct.AsBasisVector4(1).y, 1.0f, 1e-5f);
	EXPECT_NEAR(mProduct.GetTranslation().y, 0.0f, 1e-5f);

	// Container row r lies at world y = r + 1.
	TPhysicsObjectContainer* pLow = Sphere(TPhysicsManager::MotionType_Dynamic, 3.5f, 2.5f, 6, 0.5f);
	// At y = 7.5 this sphere is between rows 6 and 7, so it should rest at 3 + 0.5 = 3.5. The ramp
	// between rows 3 and 4 spans y = 4 to 5, clear of both spheres.
	TPhysicsObjectContainer* pHigh = Sphere(TPhysicsManager::MotionType_Dynamic, 4.5f, 7.5f, 6, 0.5f);
	m_pManager->AddBody(pLow);
	m_pManager->AddBody(pHigh);
	RunSeconds(3.0f);
	EXPECT_NEAR(pLow->m_pTransform->GetTranslation().z, 1.5f, 0.05f);
	EXPECT_NEAR(pHigh->m_pTransform->GetTranslation().z, 3.5f, 0.05f);
	EXPECT_NEAR(pLow->m_pTransform->GetTranslation().y, 2.5f, 0.05f);

	// The body leaves its world without a reference left over on its kit shape or body.
	VarenTest::AssertCapture oCapture;
	m_pManager->RemoveBody(pGround);
	EXPECT_EQ(pGround->m_body, nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
	m_pManager->DestroyPOC(pGround);
}

TEST(PhysicsHeightField, ContainerWithoutUsableSamplesBuildsNoShape)
{
	// A cell needs two neighbouring columns, so a single column has samples but no surface.
	for (TINT iSide : {0, 1}) {
		ContainerPtr pGrid = Grid(iSide, 4, 0, 1);
		EXPECT_EQ(TPhysicsHeightFieldShape(pGrid.get()).CreateKitShape(), nullptr) << iSide;
	}
}
