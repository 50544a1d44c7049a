// Camera regions: volumes, the region search with its smallest-cylinder rule, the record
// searches with their use counts and swing limit, enabling, and the checks of malformed blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/Cameras/ANedCameraFunction.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using Varen::TVector4;
using VarenFormats::NedCameraSpec;
using VarenFormats::NedFixedCamSpec;
using VarenFormats::NedRegionSpec;
using VarenFormats::NedSequenceSpec;
using VarenFormats::NedSplineSpec;
using VarenFormats::RecordImage;

using Ned = ANedCameraFunction;

constexpr uint32_t GENERAL = Ned::RS_GENERAL;
constexpr uint32_t CYLINDER = Ned::RF_CYLINDER;
// This bit marks a region as enabled. Loading sets it on regions whose specs leave it out, and
// EnableRegion switches it, whereas records carry it only as their spec gives it.
constexpr uint32_t ALWAYS = Ned::RS_ALWAYS;

// Adds the cylinder flag to whatever flags are passed and leaves the centre at the spec's default.
// The height of 10 runs upward, toward negative y, from the base at the centre.
NedRegionSpec Cylinder(int a_iID, float a_fRadius, uint32_t a_uiFlags = GENERAL)
{
	NedRegionSpec oRegion;
	oRegion.m_iID = a_iID;
	oRegion.m_uiFlags = a_uiFlags | CYLINDER;
	oRegion.m_fRadius = a_fRadius;
	oRegion.m_fHeight = 10.0f;
	return oRegion;
}

// Leaves the axes at the spec's default; a test that needs a turned box sets m_aafAxes on the
// result.
NedRegionSpec Box(int a_iID, std::array<float, 3> a_afCentre, std::array<float, 3> a_afHalf, uint32_t a_uiFlags = GENERAL)
{
	NedRegionSpec oRegion;
	oRegion.m_iID = a_iID;
	oRegion.m_uiFlags = a_uiFlags;
	oRegion.m_afCentre = a_afCentre;
	oRegion.m_afHalfExtents = a_afHalf;
	return oRegion;
}

// The height is fixed at -2, so from ORIGIN each of these cameras is off by the same 1 in y, and
// comparing distances comes down to x and z.
NedFixedCamSpec Camera(float a_fX, float a_fZ, uint32_t a_uiFlags = GENERAL | ALWAYS)
{
	NedFixedCamSpec oCam;
	oCam.m_afPosition = {a_fX, -2.0f, a_fZ};
	oCam.m_uiFlags = a_uiFlags;
	return oCam;
}

// One unit above the ground plane, since y points down. That puts it inside a cylinder based at y
// = 0, which a point at positive y would miss.
const TVector4 ORIGIN(0.0f, -1.0f, 0.0f, 1.0f);

// A spec passes through the writer into an image, then through a container file into m_oNed, so
// the tests cover the reader's handling of the stored layout as well as the searches.
class NedCameraTest : public CameraTest::CameraDataFixture
{
protected:
	bool Load(const NedCameraSpec& a_rSpec, int a_iInstances = 4)
	{
		RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, a_rSpec);
		return LoadImage(oImage, a_iInstances);
	}
	// Hides the base class function of the same name, which is why the call below is qualified.
	// Malformed images come in here directly, after they have been cut or patched.
	bool LoadImage(const RecordImage& a_rImage, int a_iInstances = 4)
	{
		// The instances are replaced before the load because the reader resolves indices to
		// pointers into this set. Pointers taken from an earlier load must not be used after this.
		m_oInstances = CameraTest::FakeTerrainInstances(a_iInstances);
		// The number of containers held so far goes into the file name, to keep several loads
		// within one test apart.
		const Varen::TVRB* pVRB = CameraDataFixture::LoadImage("NEDCamera" + std::to_string(m_vecVRBs.size()) + ".vrb", a_rImage);
		return m_oNed.Load(pVRB, m_oInstances.Data(), m_oInstances.Count());
	}

	// Declared before m_oNed so that it is destroyed after it, as the loaded cameras point at
	// these instances.
	CameraTest::FakeTerrainInstances m_oInstances{0};
	Ned m_oNed;
};

TEST_F(NedCameraTest, ReadingResolvesInstancesAndEnablesEveryRegion)
{
	NedCameraSpec oSpec;
	oSpec.m_vecRegions = {Box(7, {0, 0, 0}, {5, 5, 5}), Cylinder(8, 3.0f)};
	NedFixedCamSpec oCam = Camera(1.0f, 1.0f);
	// The indices are in descending order, so the checks below would notice a reader that sorted
	// the list or numbered the instances by position.
	oCam.m_vecInstances = {2, 0};
	oSpec.m_vecRegions[0].m_vecFixedCams = {oCam};
	ASSERT_TRUE(Load(oSpec));

	ASSERT_EQ(m_oNed.GetRegionCount(), 2);
	// The specs gave only GENERAL and the cylinder flag, so the enabled bit seen here was added by
	// the load.
	for (int i = 0; i < 2; i++) EXPECT_NE(m_oNed.GetRegion(i)->m_iFLAGS & ALWAYS, 0) << i;
	const Ned::FixedCam& rCam = m_oNed.GetRegion(0)->m_pFixedCams.Get()[0];
	ASSERT_EQ(rCam.m_iNumInstances, 2);
	EXPECT_EQ(rCam.m_piInstances.Get()[0].m_pInstance.Get(), m_oInstances.At(2));
	EXPECT_EQ(rCam.m_piInstances.Get()[1].m_pInstance.Get(), m_oInstances.At(0));
	// The lookup goes by the region's ID and not its index: ID 8 is at index 1.
	EXPECT_EQ(m_oNed.FindRegion(8), m_oNed.GetRegion(1));
	EXPECT_EQ(m_oLog.Count(), 0u);
}

TEST_F(NedCameraTest, PointsOnTheBoundsOfAVolumeAreInside)
{
	NedCameraSpec oSpec;
	// With the axes below, the half extent 2 runs along z, 3 along y and 4 along x. The box
	// therefore covers x from 6 to 14, y from -3 to 3 and z from -2 to 2.
	NedRegionSpec oBox = Box(1, {10, 0, 0}, {2, 3, 4});
	// Axes turned a quarter about y: the first axis runs along z.
	oBox.m_aafAxes = {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
	NedRegionSpec oCylinder = Cylinder(2, 2.0f);
	oCylinder.m_afCentre = {0, 0, 0};
	// The base is at y = 0 and the top at y = -5; a point just under the base, at y = 0.01, is
	// already outside.
	oCylinder.m_fHeight = 5.0f;
	oSpec.m_vecRegions = {oBox, oCylinder};
	ASSERT_TRUE(Load(oSpec));
	const Ned::Region* pBox = m_oNed.GetRegion(0);
	const Ned::Region* pCylinder = m_oNed.GetRegion(1);

	struct Case
	{
		const Ned::Region* m_pRegion;
		TVector4 m_vPoint;
		bool m_bInside;
	};
	// Points exactly on a bound are paired with points 0.01 past it. The last cylinder point has x
	// and z both within the radius of 2, but lies sqrt(4.5), about 2.12, from the axis, so a test
	// of each coordinate by itself would wrongly accept it.
	const Case aCases[] = {
	    {pBox, TVector4(10.0f, 0.0f, 2.0f, 1.0f), true},    // on the face along the first axis
	    {pBox, TVector4(10.0f, 0.0f, 2.01f, 1.0f), false},
	    {pBox, TVector4(14.0f, 3.0f, -2.0f, 1.0f), true},   // a corner
	    {pBox, TVector4(14.01f, 0.0f, 0.0f, 1.0f), false},  // beyond the third axis
	    {pBox, TVector4(10.0f, -3.01f, 0.0f, 1.0f), false},
	    {pCylinder, TVector4(2.0f, 0.0f, 0.0f, 1.0f), true},  // rim at its base
	    {pCylinder, TVector4(0.0f, -5.0f, 0.0f, 1.0f), true}, // top, the world being y-down
	    {pCylinder, TVector4(0.0f, -5.01f, 0.0f, 1.0f), false},
	    {pCylinder, TVector4(0.0f, 0.01f, 0.0f, 1.0f), false},
	    {pCylinder, TVector4(1.5f, -1.0f, 1.5f, 1.0f), false},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(Ned::IsInRegion(rCase.m_pRegion, rCase.m_vPoint), rCase.m_bInside)
		    << rCase.m_vPoint.x << ", " << rCase.m_vPoint.y << ", " << rCase.m_vPoint.z;

	// The corners go round the face below the third axis, then the face above it.
	const Ned::Volume& rBox = *pBox->m_pVolume.Get();
	TVector4 avCorners[8];
	Ned::GetBoxCorners(avCorners, rBox.m_vCentre, rBox.m_avAxes, rBox.m_afHalfExtents);
	// The third axis is -x, so its lower face is at x = 10 + 4 = 14 and its upper one at x = 6. On
	// each face the corners start at the low end of the first two axes, then step up the first
	// axis, up the second, and back down the first.
	const float aafExpected[8][3] = {{14, -3, -2}, {14, -3, 2}, {14, 3, 2}, {14, 3, -2},
	                                 {6, -3, -2},  {6, -3, 2},  {6, 3, 2},  {6, 3, -2}};
	for (int i = 0; i < 8; i++) {
		EXPECT_TRUE(avCorners[i].IsEqual(TVector4(aafExpected[i][0], aafExpected[i][1], aafExpected[i][2], 1.0f))) << i;
		EXPECT_TRUE(Ned::IsInRegion(pBox, avCorners[i])) << i;
	}
}

TEST_F(NedCameraTest, NestedCylindersGiveTheSmallerEvenWhenItIsDisabled)
{
	NedCameraSpec oSpec;
	// The smaller first, so that the search from the last meets the larger one first.
	oSpec.m_vecRegions = {Cylinder(1, 3.0f), Cylinder(2, 10.0f), Cylinder(3, 6.0f, Ned::RS_CANNON)};
	// Each camera sits in a different region, so the camera returned later tells which region the
	// search settled on.
	oSpec.m_vecRegions[0].m_vecFixedCams = {Camera(1.0f, 0.0f)};
	oSpec.m_vecRegions[1].m_vecFixedCams = {Camera(9.0f, 0.0f)};
	ASSERT_TRUE(Load(oSpec));
	const Ned::Region* pSmall = m_oNed.GetRegion(0);
	const Ned::Region* pLarge = m_oNed.GetRegion(1);

	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL), pSmall);
	// The point is 5 from the axis, outside radius 3 but within both 6 and 10. The cylinder of
	// radius 6 would be the smaller match, but it has no GENERAL flag and so drops out.
	EXPECT_EQ(m_oNed.FindRegionAt(TVector4(5.0f, -1.0f, 0.0f, 1.0f), GENERAL), pLarge);

	// The larger region is enabled and is found first; a smaller cylinder around the point then
	// replaces it if it has the bits asked for. The enabled bit is not among them here, so the
	// disabled cylinder still wins.
	m_oNed.EnableRegion(1, false);
	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL), pSmall);
	// The camera search follows the same choice of region, so it returns a camera of the disabled
	// cylinder.
	EXPECT_EQ(m_oNed.FindFixedCamera(ORIGIN, ORIGIN, GENERAL), &pSmall->m_pFixedCams.Get()[0]);
	// Asked for the enabled bit, the disabled cylinder cannot replace the larger one.
	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL | ALWAYS), pLarge);
}

TEST_F(NedCameraTest, ADisabledRegionIsNeverTheFirstFound)
{
	NedCameraSpec oSpec;
	// Boxes take no part in the smallest-cylinder replacement, so here a disabled region stays out
	// of the result. Both boxes hold ORIGIN.
	oSpec.m_vecRegions = {Box(1, {0, 0, 0}, {5, 5, 5}), Box(2, {0, 0, 0}, {2, 2, 2})};
	// Both cameras start with their single use spent and differ in the reset flag, so the counts
	// at the end show what enabling does to each.
	NedFixedCamSpec oReset = Camera(1.0f, 0.0f, GENERAL | ALWAYS | Ned::RF_RESET_ON_ENABLE);
	oReset.m_iMaxUses = 1;
	oReset.m_iUses = 1;
	NedFixedCamSpec oKept = Camera(2.0f, 0.0f);
	oKept.m_iMaxUses = 1;
	oKept.m_iUses = 1;
	oSpec.m_vecRegions[1].m_vecFixedCams = {oReset, oKept};
	ASSERT_TRUE(Load(oSpec));

	m_oNed.EnableRegion(2, false);
	// The second box comes first in the search from the last region; once it is disabled, the
	// search goes on to the first box.
	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL), m_oNed.GetRegion(0));
	m_oNed.EnableAllRegions(false);
	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL), nullptr);

	// Enabling region 2 leaves region 1 disabled, and sets back the use count of the camera with
	// the reset flag from 1 to 0. The other camera keeps its count of 1.
	m_oNed.EnableRegion(2, true);
	EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, GENERAL), m_oNed.GetRegion(1));
	const Ned::FixedCam* pCams = m_oNed.GetRegion(1)->m_pFixedCams.Get();
	EXPECT_EQ(pCams[0].m_sUses, 0);
	EXPECT_EQ(pCams[1].m_sUses, 1);
}

TEST_F(NedCameraTest, UsedUpCamerasWaitForResetAndTiesGoToTheLowerIndex)
{
	NedCameraSpec oSpec;
	oSpec.m_vecRegions = {Box(1, {0, 0, 0}, {20, 20, 20}, GENERAL | Ned::RS_SEQUENCE)};
	// At 1 unit to the side this is the nearest camera, so while it is passed over the reason can
	// only be its 2 uses out of 2.
	NedFixedCamSpec oUsedUp = Camera(1.0f, 0.0f);
	oUsedUp.m_iMaxUses = 2;
	oUsedUp.m_iUses = 2;
	// Two at the same distance, farther than the used-up one.
	oSpec.m_vecRegions[0].m_vecFixedCams = {Camera(0.0f, 5.0f), oUsedUp, Camera(5.0f, 0.0f), Camera(0.0f, 6.0f, GENERAL)};
	// The last two values are the largest number of uses and the uses so far: 1 of 1, so used up.
	// Elsewhere -1 as the maximum leaves a sequence available.
	oSpec.m_vecRegions[0].m_vecSequences = {{3, GENERAL | ALWAYS | Ned::RS_SEQUENCE, 1, 1}};
	ASSERT_TRUE(Load(oSpec));
	const Ned::FixedCam* pCams = m_oNed.GetRegion(0)->m_pFixedCams.Get();

	// Cameras 0 and 2 both have a squared distance of 25 + 1 = 26 from ORIGIN, and the tie goes to
	// the lower index.
	EXPECT_EQ(m_oNed.FindFixedCamera(ORIGIN, ORIGIN, GENERAL), &pCams[0]);
	EXPECT_EQ(m_oNed.FindSequence(ORIGIN, GENERAL), nullptr);
	// Resets cameras and sequences alike, without the reset flag being needed. Camera 1, at a
	// squared distance of 2, now beats the pair at 26.
	m_oNed.ResetUseCounts();
	EXPECT_EQ(m_oNed.FindFixedCamera(ORIGIN, ORIGIN, GENERAL), &pCams[1]);
	EXPECT_NE(m_oNed.FindSequence(ORIGIN, GENERAL), nullptr);
}

TEST_F(NedCameraTest, TheSwingLimitComparesHorizontalDirectionsFromTheTarget)
{
	const TVector4 vFrom(10.0f, -4.0f, 0.0f, 1.0f);
	// Seen from the target, this camera is turned 0.6 radians from vFrom. Its height differs
	// widely from that of vFrom, which would change the angle if y were counted.
	const TVector4 vCam(10.0f * std::cos(0.6f), 7.0f, 10.0f * std::sin(0.6f), 1.0f);
	struct Case
	{
		float m_fLimit;
		bool m_bWithin;
	};
	// The angle of 0.6 is beyond a limit of 0.5 and within 0.7. Zero and negative limits count as
	// no limit, and 3.2 exceeds pi, the largest angle two directions can have.
	for (const Case& rCase : {Case{0.0f, true}, Case{0.5f, false}, Case{0.7f, true}, Case{3.2f, true}, Case{-1.0f, true}})
		EXPECT_EQ(Ned::IsWithinSwingAngle(vFrom, vCam, ORIGIN, rCase.m_fLimit), rCase.m_bWithin) << rCase.m_fLimit;
	// Straight above the target there is no horizontal direction to compare.
	EXPECT_TRUE(Ned::IsWithinSwingAngle(TVector4(0.0f, -9.0f, 0.0f, 1.0f), vCam, ORIGIN, 0.1f));

	NedCameraSpec oSpec;
	oSpec.m_vecRegions = {Box(1, {0, 0, 0}, {20, 20, 20})};
	// This camera is 10 from the target horizontally against 15 for the other, but its turn of 0.6
	// exceeds its limit of 0.5. The search must go on to the farther one rather than give up.
	NedFixedCamSpec oNear = Camera(vCam.x, vCam.z);
	oNear.m_fMaxSwingAngle = 0.5f;
	oSpec.m_vecRegions[0].m_vecFixedCams = {oNear, Camera(-15.0f, 0.0f)};
	ASSERT_TRUE(Load(oSpec));
	EXPECT_EQ(m_oNed.FindFixedCamera(ORIGIN, vFrom, GENERAL), &m_oNed.GetRegion(0)->m_pFixedCams.Get()[1]);
}

TEST_F(NedCameraTest, RecordSearchesNeedTheirCategoryOnRegionAndRecord)
{
	NedCameraSpec oSpec;
	NedRegionSpec oPlain = Box(1, {0, 0, 0}, {5, 5, 5});
	// The sequence has the sequence flag but its region does not, so a search at ORIGIN must find
	// nothing.
	oPlain.m_vecSequences = {{4, GENERAL | ALWAYS | Ned::RS_SEQUENCE, -1, 0}};
	NedRegionSpec oTriggers = Box(2, {20, 0, 0}, {5, 5, 5}, GENERAL | Ned::RS_SEQUENCE | Ned::RS_SPLINE);
	// The second sequence and the second spline below lack their category flag, so the normal
	// searches may return only the first of each.
	oTriggers.m_vecSequences = {{5, GENERAL | ALWAYS | Ned::RS_SEQUENCE, -1, 0}, {6, GENERAL | ALWAYS, -1, 0}};
	oTriggers.m_vecSplines = {{8, GENERAL | ALWAYS | Ned::RS_SPLINE | Ned::RF_SPLINE_NEAREST, {}}, {9, GENERAL | ALWAYS, {}}};
	// Without GENERAL this camera cannot match the region's own flags, which matters for the
	// forced search further down.
	NedFixedCamSpec oVista = Camera(20.0f, 0.0f, ALWAYS | Ned::RS_VISTA | Ned::RS_LANDMARK);
	oVista.m_iVistaID = -2;
	oTriggers.m_vecFixedCams = {oVista};
	oSpec.m_vecRegions = {oPlain, oTriggers};
	ASSERT_TRUE(Load(oSpec));
	const Ned::Region* pTriggers = m_oNed.GetRegion(1);
	const TVector4 vInside(20.0f, -1.0f, 0.0f, 1.0f);

	EXPECT_EQ(m_oNed.FindSequence(ORIGIN, GENERAL), nullptr);
	EXPECT_EQ(m_oNed.FindSequence(vInside, GENERAL), &pTriggers->m_pSequences.Get()[0]);
	EXPECT_EQ(m_oNed.FindSpline(vInside, GENERAL), &pTriggers->m_pSplines.Get()[0]);
	EXPECT_EQ(m_oNed.FindSpline(ORIGIN, GENERAL), nullptr);
	// The vista search goes by ID alone: no position is given, and the region itself has no vista
	// flag.
	EXPECT_EQ(m_oNed.FindVistaCamera(-2), &pTriggers->m_pFixedCams.Get()[0]);
	EXPECT_EQ(m_oNed.FindVistaCamera(0), nullptr);

	// The forced region: its own flags as the mask, its triggers without a flag test.
	EXPECT_EQ(m_oNed.FindForcedFixedCamera(ORIGIN, ORIGIN), nullptr);
	m_oNed.SetForcedRegion(2);
	// An ID that no region has leaves the forced region as it was, whereas -1 clears it.
	m_oNed.SetForcedRegion(77);
	ASSERT_EQ(m_oNed.GetForcedRegion(), pTriggers);
	// The sequence without the category flag comes back, and it is the last in the array, not the
	// first.
	EXPECT_EQ(m_oNed.FindForcedSequence(), &pTriggers->m_pSequences.Get()[1]);
	// The region's flags include GENERAL, which the camera lacks. After the change below they are
	// ALWAYS and RS_LANDMARK, both of which it has. ORIGIN lies outside this region, so a forced
	// region is not tested for position.
	EXPECT_EQ(m_oNed.FindForcedFixedCamera(ORIGIN, ORIGIN), nullptr);
	m_oNed.GetRegion(1)->m_iFLAGS = ALWAYS | Ned::RS_LANDMARK;
	EXPECT_EQ(m_oNed.FindForcedFixedCamera(ORIGIN, ORIGIN), &pTriggers->m_pFixedCams.Get()[0]);
	m_oNed.SetForcedRegion(-1);
	EXPECT_EQ(m_oNed.GetForcedRegion(), nullptr);
}

TEST_F(NedCameraTest, WithoutDataEverySearchFindsNothing)
{
	// The first round runs on an object that was never loaded, the second after a load that
	// failed; both must behave alike.
	for (int iRound = 0; iRound < 2; iRound++) {
		// A mask of 0 asks for no flag, so a null result here comes from having no data and not
		// from a failed flag test.
		EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, 0), nullptr);
		EXPECT_EQ(m_oNed.FindFixedCamera(ORIGIN, ORIGIN, 0), nullptr);
		EXPECT_EQ(m_oNed.FindSequence(ORIGIN, 0), nullptr);
		EXPECT_EQ(m_oNed.FindSpline(ORIGIN, 0), nullptr);
		EXPECT_EQ(m_oNed.FindVistaCamera(0), nullptr);
		EXPECT_EQ(m_oNed.FindRegion(0), nullptr);
		m_oNed.EnableRegion(0, true);
		m_oNed.EnableAllRegions(true);
		m_oNed.ResetUseCounts();
		m_oNed.SetForcedRegion(0);
		EXPECT_EQ(m_oNed.FindForcedSequence(), nullptr);
		// A container without the symbol is no data too, and is not reported.
		RecordImage oOther;
		oOther.AppendWord(0);
		oOther.Symbol("Other", 0);
		EXPECT_FALSE(LoadImage(oOther));
	}
	EXPECT_EQ(m_oLog.Count(), 0u);
}

TEST_F(NedCameraTest, AMalformedBlockIsNoDataWithOneLogLine)
{
	// Builds a new spec for each case, so that one case's damage does not carry over. Instance 3
	// is the last valid index with the default of 4 instances.
	auto Valid = [] {
		NedCameraSpec oSpec;
		oSpec.m_vecRegions = {Box(1, {0, 0, 0}, {5, 5, 5}), Cylinder(2, 3.0f)};
		NedFixedCamSpec oCam = Camera(1.0f, 0.0f);
		oCam.m_vecInstances = {3};
		oSpec.m_vecRegions[0].m_vecFixedCams = {oCam};
		oSpec.m_vecRegions[1].m_vecSequences = {NedSequenceSpec{}};
		oSpec.m_vecRegions[1].m_vecSplines = {NedSplineSpec{}};
		return oSpec;
	};
	// A case does its damage in up to three places: in the spec before writing, by cutting the
	// written image, and by patching words in it afterwards. The patches make layouts that the
	// writer is not asked to produce.
	struct Case
	{
		const char* m_szName;
		std::function<void(NedCameraSpec&)> m_fnBreak;
		// Bytes cut from the end of the image.
		uint32_t m_uiCut = 0;
		std::function<void(RecordImage&)> m_fnPatch = nullptr;
	};
	// Region i of the image: the header (8 bytes) comes first.
	auto Region = [](int a_iIndex) { return 8u + 52u * uint32_t(a_iIndex); };
	const Case aCases[] = {
	    {"negative region count", [](NedCameraSpec& s) { s.m_iNumRegions = -1; }},
	    {"regions past the block", [](NedCameraSpec& s) { s.m_iNumRegions = 100000; }},
	    {"no volume", [](NedCameraSpec& s) { s.m_vecRegions[0].m_bNoVolume = true; }},
	    {"fixed cameras past the block", [](NedCameraSpec& s) { s.m_vecRegions[0].m_iNumFixedCams = 50000; }},
	    {"fixed cameras without an array", [](NedCameraSpec& s) { s.m_vecRegions[1].m_iNumFixedCams = 1; }},
	    {"negative sequence count", [](NedCameraSpec& s) { s.m_vecRegions[1].m_iNumSequences = -3; }},
	    {"splines past the block", [](NedCameraSpec& s) { s.m_vecRegions[1].m_iNumSplines = 0x10000000; }},
	    {"instance index at the count", [](NedCameraSpec& s) { s.m_vecRegions[0].m_vecFixedCams[0].m_vecInstances = {4}; }},
	    {"negative instance index", [](NedCameraSpec& s) { s.m_vecRegions[0].m_vecFixedCams[0].m_vecInstances = {-1}; }},
	    {"instances past the block", [](NedCameraSpec& s) { s.m_vecRegions[0].m_vecFixedCams[0].m_iNumInstances = 9999; }},
	    {"cut into the splines", [](NedCameraSpec&) {}, 4},
	    // Both regions' cameras would then resolve one instance list twice.
	    {"a fixed camera array shared by two regions", [](NedCameraSpec&) {}, 0,
	     [&Region](RecordImage& a_rImage) {
		     // Region 0 starts at byte 8 and region 1 at byte 60. The word at 12 is copied to 64,
		     // so both regions point at one array, and the count at 100 becomes 1, because region
		     // 1 had no fixed cameras of its own.
		     a_rImage.PatchPointer(Region(1) + 4, a_rImage.ReadWord(Region(0) + 4));
		     a_rImage.PatchWord(Region(1) + 40, 1);
	     }},
	    // A trigger's use count over the region's count of fixed cameras.
	    {"a trigger inside the region array", [](NedCameraSpec&) {}, 0,
	     [&Region](RecordImage& a_rImage) { a_rImage.PatchPointer(Region(1) + 8, Region(0) + 16); }},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		NedCameraSpec oSpec = Valid();
		rCase.m_fnBreak(oSpec);
		RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		// A cut of 0 leaves the image whole. Cutting comes before patching, so a patch sees the
		// final size.
		oImage.Truncate(oImage.Size() - rCase.m_uiCut);
		if (rCase.m_fnPatch) rCase.m_fnPatch(oImage);
		// Cleared just before the load, so the single line counted below belongs to this case.
		m_oLog.Clear();
		EXPECT_FALSE(LoadImage(oImage));
		EXPECT_EQ(m_oNed.GetHeader(), nullptr);
		EXPECT_EQ(m_oNed.FindRegionAt(ORIGIN, 0), nullptr);
		std::vector<std::string> vecLines = m_oLog.Messages();
		// Must be an assertion, since the next line reads the first message.
		ASSERT_EQ(vecLines.size(), 1u);
		// The message is expected to hold this fixed name; the numbered files that the fixture
		// writes do not contain it.
		EXPECT_NE(vecLines[0].find("NEDCamera.vrb"), std::string::npos) << vecLines[0];
	}
	// The same block whole is read.
	EXPECT_TRUE(Load(Valid()));
}

} // namespace
