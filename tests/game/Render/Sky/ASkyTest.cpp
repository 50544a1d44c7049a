/*
 * Checks the values ASky computes, read back through its getters with plain ASky objects and no
 * render fixture. The small helpers build camera matrices and colour records, which the tests feed
 * in before comparing the quad's scale, turn and colours, the blended colours, the transition from
 * clouds to stars, and the queue of cameras. The transition tests share a fixture that calls
 * LoadSkySpace and then blends fully to known colours, so their numbers count from that state.
 * Time moves through Update, with steps picked to land just before, on or after a phase's end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/Sky/ASky_DX11.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

constexpr float PI = 3.14159265358979f;
// A square of half side 1 has its corners sqrt(2) from the centre, so a quad turned by 45 degrees
// against it needs that half side to reach them; 0.1 is margin.
const float COVER_MAX = std::sqrt(2.0f) + 0.1f;

// A camera looking along +z, rolled about its view axis.
TMatrix44 Rolled(float a_fDegrees)
{
	const float fA = a_fDegrees * PI / 180.0f;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	// Both axes turn by the same angle, so the matrix stays a pure rotation: at 90 degrees x
	// becomes (0, 1, 0) and y becomes (-1, 0, 0).
	oMatrix.AsBasisVector4(0) = TVector4(std::cos(fA), std::sin(fA), 0.0f, 0.0f);
	oMatrix.AsBasisVector4(1) = TVector4(-std::sin(fA), std::cos(fA), 0.0f, 0.0f);
	return oMatrix;
}

// A level camera pitched up by the angle (world up is -y).
TMatrix44 Pitched(float a_fDegrees)
{
	const float fA = a_fDegrees * PI / 180.0f;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.AsBasisVector4(1) = TVector4(0.0f, std::cos(fA), std::sin(fA), 0.0f);
	// At 30 degrees the view axis is (0, -0.5, 0.866); its y is negative because up is -y.
	oMatrix.AsBasisVector4(2) = TVector4(0.0f, -std::sin(fA), std::cos(fA), 0.0f);
	return oMatrix;
}

// The zenith goes to entry 0 and the horizon to entry 2. Entries 1 and 3 are fixed fillers; entry
// 3's green of 1 is what the half blend below is checked against.
ASky::ColourRecord Record(const TVector4& a_rvZenith, const TVector4& a_rvHorizon)
{
	return {{a_rvZenith, TVector4(0.5f, 0.5f, 0.5f, 1.0f), a_rvHorizon, TVector4(0.0f, 1.0f, 0.0f, 1.0f)}};
}

const TVector4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const TVector4 BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const TVector4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

TEST(ASkyBackgroundTest, TheCoverScaleFollowsTheRollAndNeverLeavesTheCornersBare)
{
	ASky oSky;
	const float fUpright = TMath::Lerp(COVER_MAX, 1.0f, 0.5f);
	// The scale repeats every 90 degrees and peaks at odd multiples of 45. The blend towards 1
	// falls evenly from 0.5 at no roll to 0 at 45 degrees, hence 0.25 at 22.5.
	const struct
	{
		float m_fRoll;
		float m_fScale;
	} aCases[] = {{0.0f, fUpright}, {45.0f, COVER_MAX}, {90.0f, fUpright}, {135.0f, COVER_MAX}, {-45.0f, COVER_MAX},
	              {180.0f, fUpright}, {22.5f, TMath::Lerp(COVER_MAX, 1.0f, 0.25f)}};
	for (const auto& rCase : aCases) {
		const ASky::Background oBackground = oSky.ComputeBackground(Rolled(rCase.m_fRoll));
		EXPECT_NEAR(oBackground.m_fScale, rCase.m_fScale, 1e-4f) << rCase.m_fRoll;
		// The quad turns back against the roll: its x axis keeps the screen's horizon level.
		const float fTurned = std::atan2(oBackground.m_oTransform.AsBasisVector4(0).y, oBackground.m_oTransform.AsBasisVector4(0).x);
		// The remainder folds the sum into -pi to pi, so a full turn counts as zero. At 180
		// degrees atan2 may answer pi or -pi, and both must pass.
		EXPECT_NEAR(std::remainder(fTurned + oBackground.m_fRoll, 2.0f * PI), 0.0f, 1e-4f) << rCase.m_fRoll;
		EXPECT_NEAR(oBackground.m_oTransform.AsBasisVector4(2).z, 1.0f, 1e-6f);
	}
}

TEST(ASkyBackgroundTest, EdgeColoursBlendTowardsTheZenithAsTheCameraLooksUp)
{
	ASky oSky;
	const ASky::ColourRecord aClouds[ASky::NUM_LAYERS] = {};
	oSky.BlendSettings(1.0f, Record(RED, BLUE), aClouds);
	// The mix follows the sine of the pitch: sin 30 = 0.5, and half of 255 packs as 0x80 in red
	// and blue. Looking up changes the bottom edge alone, as the top is already the full zenith
	// colour; looking down mirrors this.
	const struct
	{
		const char* m_szName;
		TMatrix44 m_oCamera;
		TUINT32 m_uiTop;
		TUINT32 m_uiBottom;
	} aCases[] = {
		{"level", Pitched(0.0f), 0xFFFF0000u, 0xFF0000FFu},
		{"straight up", Pitched(90.0f), 0xFFFF0000u, 0xFFFF0000u},
		{"30 degrees up", Pitched(30.0f), 0xFFFF0000u, 0xFF800080u},
		{"30 degrees down", Pitched(-30.0f), 0xFF800080u, 0xFF0000FFu},
	};
	for (const auto& rCase : aCases) {
		const ASky::Background oBackground = oSky.ComputeBackground(rCase.m_oCamera);
		EXPECT_EQ(oBackground.m_uiTop, rCase.m_uiTop) << rCase.m_szName;
		EXPECT_EQ(oBackground.m_uiBottom, rCase.m_uiBottom) << rCase.m_szName;
	}
}

TEST(ASkyColourTest, ColoursPackClampedAndNotANumberAsZero)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	// 2 clamps to FF, -1 to 00, and 0.5 gives 80; alpha takes the top byte, then red, green and
	// blue.
	EXPECT_EQ(ASky::Pack(TVector4(2.0f, -1.0f, 0.5f, 1.0f), 1.0f), 0xFFFF0080u);
	EXPECT_EQ(ASky::Pack(TVector4(fNaN, 1.0f, fNaN, fNaN), 1.0f), 0x0000FF00u);
}

TEST(ASkyColourTest, BlendSettingsMovesEachColourByTheFactor)
{
	ASky oSky;
	const ASky::ColourRecord aClouds[ASky::NUM_LAYERS] = {Record(WHITE, RED), Record(BLUE, WHITE), Record(RED, BLUE)};
	// Factor 0 leaves a new sky at its starting colours, which are black with full alpha.
	oSky.BlendSettings(0.0f, Record(RED, BLUE), aClouds);
	EXPECT_EQ(oSky.GetBackgroundColours().m_avColours[0].x, 0.0f);
	EXPECT_EQ(oSky.GetTopColour(), 0xFF000000u);
	EXPECT_EQ(oSky.GetSlotColours(1).m_uiColour0, 0xFF000000u);

	// The calls build on each other: red goes from 0 halfway to 1 here, and the later factor of 1
	// must hit the target exactly, without a rounding remainder.
	oSky.BlendSettings(0.5f, Record(RED, BLUE), aClouds);
	EXPECT_EQ(oSky.GetBackgroundColours().m_avColours[0].x, 0.5f);
	EXPECT_EQ(oSky.GetBackgroundColours().m_avColours[3].y, 0.5f);

	oSky.BlendSettings(1.0f, Record(RED, BLUE), aClouds);
	for (int i = 0; i < ASky::NUM_COLOURS; i++) {
		const TVector4& rv = oSky.GetBackgroundColours().m_avColours[i];
		const TVector4& rvTarget = Record(RED, BLUE).m_avColours[i];
		EXPECT_TRUE(rv.x == rvTarget.x && rv.y == rvTarget.y && rv.z == rvTarget.z && rv.w == rvTarget.w) << i;
	}
	EXPECT_EQ(oSky.GetTopColour(), 0xFFFF0000u);
	EXPECT_EQ(oSky.GetBottomColour(), 0xFF0000FFu);
	// Each dome's slot holds its zenith and horizon colours.
	EXPECT_EQ(oSky.GetSlotColours(0).m_uiColour0, 0xFFFFFFFFu);
	EXPECT_EQ(oSky.GetSlotColours(0).m_uiColour1, 0xFFFF0000u);
	EXPECT_EQ(oSky.GetSlotColours(2).m_uiColour1, 0xFF0000FFu);
}

class ASkyTransitionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The sky space is loaded before the blend, so that the colours are set on a fully loaded
		// sky.
		m_oSky.LoadSkySpace();
		m_oSky.BlendSettings(1.0f, Record(RED, BLUE), m_aClouds);
	}

	ASky m_oSky;
	const ASky::ColourRecord m_aClouds[ASky::NUM_LAYERS] = {Record(WHITE, RED), Record(WHITE, WHITE), Record(RED, BLUE)};
};

TEST_F(ASkyTransitionTest, TheGradientFadesTheCloudsSinkAndTheStarsSettleThenTwinkle)
{
	// Descent speed 1 for 2 s, stars 10 units up falling 4 per second for 2.5 s.
	m_oSky.StartSkySpaceTransition(1.0f, 2.0f, 10.0f, 4.0f, 2.5f);
	EXPECT_TRUE(m_oSky.AreStarsVisible());
	// Up is -y, so stars 10 units up start at -10 and fall towards 0.
	EXPECT_EQ(m_oSky.GetStarOffset().y, -10.0f);
	m_oSky.Update(0.25f);
	EXPECT_EQ(m_oSky.GetBackgroundFade(), 0.5f);
	m_oSky.Update(0.25f);
	EXPECT_EQ(m_oSky.GetBackgroundFade(), 0.0f);
	// The background's alpha goes with the fade.
	EXPECT_EQ(m_oSky.ComputeBackground(TMatrix44::IDENTITY).m_uiTop, 0x00FF0000u);
	// Speed grows by 2 per second: 1.5 then 2 after the two steps, offsets 0.375 + 0.5.
	EXPECT_NEAR(m_oSky.GetCloudOffset().y, 0.875f, 1e-5f);
	// Seven steps make 1.75 s, just short of the 2 s descent; the eighth reaches 2 s and hides the
	// clouds.
	for (int i = 0; i < 5; i++) m_oSky.Update(0.25f);
	EXPECT_TRUE(m_oSky.AreCloudsVisible());
	m_oSky.Update(0.25f);
	EXPECT_FALSE(m_oSky.AreCloudsVisible());
	EXPECT_FALSE(m_oSky.IsTransitionFinished());
	// At 2.5 s the stars have fallen 4 x 2.5 = 10 units and rest at 0, but the transition ends
	// only once the time is past 2.5 s.
	m_oSky.Update(0.5f);
	EXPECT_NEAR(m_oSky.GetStarOffset().y, 0.0f, 1e-5f);
	EXPECT_FALSE(m_oSky.IsTransitionFinished());
	m_oSky.Update(0.1f);
	EXPECT_TRUE(m_oSky.IsTransitionFinished());

	// Layer 0 shines steadily; the others never fall below 0.4 of their alpha.
	float fLowest = 1.0f;
	// Forty seconds in small steps, long enough for the twinkle to come within 0.01 of its lowest
	// point.
	for (int i = 0; i < 400; i++) {
		m_oSky.Update(0.1f);
		EXPECT_EQ(m_oSky.GetSlotColours(3).m_uiColour0, 0xFFFFFFFFu);
		for (int iSlot : {4, 5}) fLowest = std::min(fLowest, float(m_oSky.GetSlotColours(iSlot).m_uiColour0 >> 24) / 255.0f);
	}
	EXPECT_NEAR(fLowest, 0.4f, 0.01f);
	EXPECT_EQ(m_oSky.GetSlotColours(5).m_uiColour1 & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(ASkyTransitionTest, ASecondStartChangesNothingAndResetReturnsToTheClouds)
{
	m_oSky.StartSkySpaceTransition(1.0f, 2.0f, 10.0f, 4.0f, 2.5f);
	m_oSky.Update(0.25f);
	const TVector4 vClouds = m_oSky.GetCloudOffset();
	const TVector4 vStars = m_oSky.GetStarOffset();
	m_oSky.StartSkySpaceTransition(5.0f, 9.0f, 50.0f, 1.0f, 1.0f);
	EXPECT_EQ(m_oSky.GetCloudOffset().y, vClouds.y);
	EXPECT_EQ(m_oSky.GetStarOffset().y, vStars.y);
	// Five seconds, well past the 2.5 s the first start asked for; the next start must be ignored
	// in the finished state too.
	for (int i = 0; i < 20; i++) m_oSky.Update(0.25f);
	ASSERT_TRUE(m_oSky.IsTransitionFinished());
	m_oSky.StartSkySpaceTransition(5.0f, 9.0f, 50.0f, 1.0f, 1.0f);
	EXPECT_TRUE(m_oSky.IsTransitionFinished());
	EXPECT_FALSE(m_oSky.AreCloudsVisible());

	// While a transition runs the clouds keep their colours; the stars follow.
	m_oSky.BlendSettings(1.0f, Record(BLUE, RED), m_aClouds);
	m_oSky.Reset();
	EXPECT_TRUE(m_oSky.AreCloudsVisible());
	EXPECT_FALSE(m_oSky.AreStarsVisible());
	EXPECT_EQ(m_oSky.GetBackgroundFade(), 1.0f);
	EXPECT_EQ(m_oSky.GetCloudOffset().y, 0.0f);
	EXPECT_FALSE(m_oSky.IsTransitionStarted());
}

TEST_F(ASkyTransitionTest, DomesAndStarsTurnAtTheirMultiples)
{
	m_oSky.SetRotationSpeed(0.1f);
	m_oSky.Update(1.0f);
	EXPECT_NEAR(m_oSky.GetDomeAngle(0), 0.1f, 1e-6f);
	EXPECT_NEAR(m_oSky.GetDomeAngle(1), 0.2f, 1e-6f);
	EXPECT_NEAR(m_oSky.GetDomeAngle(2), 0.3f, 1e-6f);
	EXPECT_EQ(m_oSky.GetStarAngle(2), 0.0f);
	m_oSky.StartSkySpaceTransition(1.0f, 0.5f, 0.0f, 0.0f, 0.0f);
	m_oSky.Update(1.0f);
	EXPECT_FALSE(m_oSky.AreCloudsVisible());
	// Taken after the clouds are hidden and before the next update, so any later movement would
	// show.
	const float afDomes[3] = {m_oSky.GetDomeAngle(0), m_oSky.GetDomeAngle(1), m_oSky.GetDomeAngle(2)};
	m_oSky.Update(1.0f);
	// Two updates since the start leave the star layers at angles in the ratio 1 : 2 : 5, against
	// 1 : 2 : 3 for the domes.
	EXPECT_NEAR(m_oSky.GetStarAngle(0), 0.2f, 1e-6f);
	EXPECT_NEAR(m_oSky.GetStarAngle(1), 0.4f, 1e-6f);
	EXPECT_NEAR(m_oSky.GetStarAngle(2), 1.0f, 1e-6f);
	// Hidden clouds stand still.
	EXPECT_EQ(m_oSky.GetDomeAngle(1), afDomes[1]);
}

TEST(ASkyRenderTest, AFifthCameraBeforeAFlushIsReportedAndDropped)
{
	ASky oSky;
	ACamera aCameras[5];
	for (int i = 0; i < 4; i++) oSky.Render(&aCameras[i]);
	{
		VarenTest::AssertCapture oCapture;
		oSky.Render(&aCameras[4]);
		EXPECT_TRUE(oCapture.Saw("m_iNumRenderCalls < MAX_RENDER_CALLS"));
	}
	EXPECT_EQ(oSky.GetNumRenderCalls(), 4);
	// The camera turns after Render but before the flush, and the flush still sees the new roll.
	// Render therefore keeps the camera's address, and a camera must live until the flush.
	aCameras[3].SetTransform(Rolled(45.0f));
	oSky.FlushBackground();
	EXPECT_EQ(oSky.GetNumRenderCalls(), 0);
	EXPECT_NEAR(oSky.GetLastBackground().m_fScale, COVER_MAX, 1e-4f);
	oSky.Render(&aCameras[4]);
	EXPECT_EQ(oSky.GetNumRenderCalls(), 1);
}

} // namespace
