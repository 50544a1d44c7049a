/*
 * Tests how camera shakes run over time, weaken with distance, direction and player, and finally
 * turn a camera. Many tests start a record made by Envelope, advance it with Update and read back
 * its strength, time and flags; the static GetShakeStrength is given records filled in by hand.
 * Templates and level shakes take a longer path: specs are written to an image, loaded as a
 * container and then bound, and the malformed cases damage the image on the way. The templates are
 * static, so they have to be unbound after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/CameraShakeWriter.h"

using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::CameraShakeSpec;
using VarenFormats::LevelCameraShakesSpec;
using VarenFormats::RecordImage;
using ShakeData = ACameraShakeFunction::ShakeData;

namespace {

// Delay 1, ramp-up 2, sustain 1, ramp-down 2, rest 1: 7 s in all, strength 2.
ShakeData Envelope(TINT32 a_iFlags)
{
	// On the shake's own clock the ramp-up runs from 1 to 3 s, the sustain to 4, the ramp-down to
	// 6 and the rest to 7. Fields not set here are zero, the current strength among them, so a
	// test that skips Update has to fill that in itself.
	ShakeData oShake{};
	oShake.m_vPosition = TVector4(0, 0, 0, 1);
	oShake.m_fShake_Strength = 2.0f;
	// A negative radius means that distance does not weaken the shake, and player -1 below means
	// that it reaches every player's camera.
	oShake.m_fFullStrengthDistance = -1.0f;
	oShake.m_fDelay_Time = 1.0f;
	oShake.m_fStart_Time = 2.0f;
	oShake.m_fSustain_Time = 1.0f;
	oShake.m_fEnd_Time = 2.0f;
	oShake.m_fRest_Time = 1.0f;
	oShake.m_iStatusFlag = a_iFlags;
	oShake.m_iPlayerEffected = -1;
	return oShake;
}

CameraShakeSpec Template(int a_iType)
{
	CameraShakeSpec oSpec;
	// Id and strength both follow from the type, so a test can tell which template it was given:
	// type 2 has id 102 and strength 0.3, type 11 has id 111. Type 2 is also the one that loops.
	oSpec.m_iID = 100 + a_iType;
	oSpec.m_fStrength = 0.1f * float(a_iType + 1);
	if (a_iType == 2) oSpec.m_iFlags = CameraShakeSpec::FLAG_LOOP_CONSTANT;
	return oSpec;
}

} // namespace

class ACameraShakeFunctionTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}
	void TearDown() override
	{
		// The binding is static and would outlast the fixture, so a following test that expects no
		// templates would find these.
		ACameraShakeFunction::UnloadCommonShakes();
	}

	// Closing first lets one TVRB be loaded again and again within a test. A failed load is
	// reported with EXPECT, because googletest's ASSERT macros can only be used in functions that
	// return void.
	const Varen::TVRB* LoadImage(Varen::TVRB& a_rVRB, const std::string& a_strName, const RecordImage& a_rImage)
	{
		m_oFiles.Add(a_strName, a_rImage);
		a_rVRB.Close();
		EXPECT_EQ(a_rVRB.Load(a_strName.c_str(), 0), Varen::TVRB::ERROR_OK);
		return &a_rVRB;
	}

	void BindTemplates(int a_iCount = ACameraShakeFunction::SHAKE_CUSTOM_TOTAL)
	{
		std::vector<CameraShakeSpec> vecShakes;
		for (int i = 0; i < a_iCount; i++) vecShakes.push_back(Template(i));
		RecordImage oImage;
		VarenFormats::WriteCommonCameraShakes(oImage, vecShakes);
		ACameraShakeFunction::LoadCommonShakes(LoadImage(m_oCommonVRB, "CameraShakeCommon.vrb", oImage));
	}

	// The optional callback gets the finished image and the offset of its header, and damages it
	// before it is loaded. This way a malformed case differs from a good one in just the words it
	// patches.
	void LoadLevel(const LevelCameraShakesSpec& a_rSpec, void (*a_fnBreak)(RecordImage&, uint32_t) = nullptr)
	{
		RecordImage oImage;
		const uint32_t uiHeader = VarenFormats::WriteLevelCameraShakes(oImage, a_rSpec);
		if (a_fnBreak != nullptr) a_fnBreak(oImage, uiHeader);
		m_oShakes.LoadLevelData(LoadImage(m_oLevelVRB, "CameraShake.vrb", oImage));
	}

	GameTest::ContainerFiles m_oFiles;
	// Both containers are members, so they stay loaded while a test uses the records that were
	// bound from them.
	Varen::TVRB m_oCommonVRB;
	Varen::TVRB m_oLevelVRB;
	CameraTest::FakePlayers m_oPlayers;
	ACameraShakeFunction m_oShakes;
	ACamera m_oCamera;
	VarenTest::LogCapture m_oLog;
};

TEST_F(ACameraShakeFunctionTest, TheEnvelopeDelaysRampsUpSustainsRampsDownRestsAndEnds)
{
	struct Case
	{
		float m_fTime;
		float m_fLinear;
		float m_fSquared;
		bool m_bEnabled;
	};
	// Half-way up, at 2.0 s, the fraction is (2 - 1) / 2 = 0.5, which gives 2 * 0.5 = 1 linear and
	// 2 * 0.25 = 0.5 squared. At 4.5 s a quarter of the ramp-down is over and 0.75 is left, which
	// gives 1.5 linear and 2 * 0.5625 = 1.125 squared.
	const Case aCases[] = {
	    {0.5f, 0.0f, 0.0f, true},  // delay
	    {2.0f, 1.0f, 0.5f, true},  // half-way up
	    {3.5f, 2.0f, 2.0f, true},  // sustain
	    {4.5f, 1.5f, 1.125f, true}, // a quarter down
	    {6.5f, 0.0f, 0.0f, true},  // rest
	    {7.5f, 0.0f, 0.0f, false}, // past the end
	};
	const TINT32 iSquared = ACameraShakeFunction::SF_SQUARED_START | ACameraShakeFunction::SF_SQUARED_END;
	for (const Case& rCase : aCases) {
		for (const bool bSquared : {false, true}) {
			// Each time gets a new shake function, so that a single Update brings the shake to
			// exactly that time.
			ACameraShakeFunction oShakes;
			ASSERT_EQ(oShakes.StartShakeData(Envelope(bSquared ? iSquared : 0)), 0);
			oShakes.Update(rCase.m_fTime);
			const ShakeData& rShake = oShakes.GetShake(0);
			EXPECT_FLOAT_EQ(rShake.m_fCurrentStrength, bSquared ? rCase.m_fSquared : rCase.m_fLinear) << rCase.m_fTime << " " << bSquared;
			EXPECT_EQ((rShake.m_iStatusFlag & ACameraShakeFunction::SF_ENABLED) != 0, rCase.m_bEnabled) << rCase.m_fTime;
			// An ended shake keeps its slot until the next update.
			oShakes.Update(0.0f);
			EXPECT_EQ(oShakes.GetShakeCount(), rCase.m_bEnabled ? 1 : 0) << rCase.m_fTime;
		}
	}
}

TEST_F(ACameraShakeFunctionTest, APulseLoopWrapsToItsRampUpWithoutTheDelay)
{
	ShakeData oPulse = Envelope(ACameraShakeFunction::SF_LOOPING_EFFECT_PULSE);
	// The cycle is now five phases of 1 s, with the ramp-up from 1 to 2 s.
	oPulse.m_fStart_Time = 1.0f;
	oPulse.m_fEnd_Time = 1.0f;
	m_oShakes.StartShakeData(oPulse);
	// The caller gave just the kind of loop; starting the shake is what sets the looping flag.
	EXPECT_TRUE(m_oShakes.GetShake(0).m_iStatusFlag & ACameraShakeFunction::SF_LOOPING);
	m_oShakes.Update(5.0f);
	EXPECT_EQ(m_oShakes.GetShake(0).m_fCurrentStrength, 0.0f) << "resting at the end of the cycle";
	m_oShakes.Update(0.5f);
	// The time reaches 5.5, which is 0.5 past the end of the cycle. It wraps to the end of the
	// delay plus that remainder, 1 + 0.5, and not to 0.5, so the delay is not played again.
	EXPECT_FLOAT_EQ(m_oShakes.GetShake(0).m_fTime, 1.5f);
	EXPECT_FLOAT_EQ(m_oShakes.GetShake(0).m_fCurrentStrength, 1.0f) << "half-way up";
}

TEST_F(ACameraShakeFunctionTest, AConstantLoopHoldsUntilStopLoopingThenSustainsRampsDownRestsAndEnds)
{
	ShakeData oConstant = Envelope(ACameraShakeFunction::SF_LOOPING_EFFECT_CONSTANT);
	// Without a delay the ramp-up ends at 1 s, the sustain at 2, the ramp-down at 3 and the rest
	// at 4.
	oConstant.m_fDelay_Time = 0.0f;
	oConstant.m_fStart_Time = 1.0f;
	oConstant.m_fEnd_Time = 1.0f;
	const TINT iID = m_oShakes.StartShakeData(oConstant);
	const ShakeData& rShake = m_oShakes.GetShake(0);
	// A long step must not carry the shake beyond the sustain: even after 10 s more the time is
	// set back to 1.
	for (const float fStep : {1.5f, 10.0f}) {
		m_oShakes.Update(fStep);
		EXPECT_EQ(rShake.m_fCurrentStrength, 2.0f);
		EXPECT_EQ(rShake.m_fTime, 1.0f) << "pinned at the start of the sustain";
	}
	m_oShakes.StopLooping(iID);
	struct Step
	{
		float m_fStep;
		float m_fStrength;
		bool m_bEnabled;
	};
	// Continues from the pinned time of 1: the steps reach 1.5 in the sustain, 2.5 half-way down,
	// 3.5 in the rest and 4.5 past the end. The whole sustain is therefore still played after the
	// loop is stopped.
	for (const Step& rStep : {Step{0.5f, 2.0f, true}, Step{1.0f, 1.0f, true}, Step{1.0f, 0.0f, true}, Step{1.0f, 0.0f, false}}) {
		m_oShakes.Update(rStep.m_fStep);
		EXPECT_FLOAT_EQ(rShake.m_fCurrentStrength, rStep.m_fStrength) << rShake.m_fTime;
		EXPECT_EQ((rShake.m_iStatusFlag & ACameraShakeFunction::SF_ENABLED) != 0, rStep.m_bEnabled) << rShake.m_fTime;
	}
	m_oShakes.Update(0.0f);
	EXPECT_EQ(m_oShakes.GetShakeCount(), 0);
}

TEST_F(ACameraShakeFunctionTest, TenShakesRunAtOnceWithDistinctIdsAndStopsTouchOnlyTheirId)
{
	BindTemplates();
	const TVector4 vAt(1, 2, 3, 1);
	const TINT iFirst = m_oShakes.StartShake(2, vAt, 2.0f, 1);
	const TINT iSecond = m_oShakes.StartShake(2, vAt, 1.0f, -1);
	EXPECT_EQ(iFirst, 0);
	EXPECT_EQ(iSecond, 1);
	const ShakeData& rFirst = m_oShakes.GetShake(0);
	EXPECT_EQ(rFirst.m_iPlayerEffected, 1);
	// The factor passed to StartShake multiplies the template's strength: 0.3 * 2 = 0.6.
	EXPECT_FLOAT_EQ(rFirst.m_fShake_Strength, 0.6f);
	EXPECT_EQ(rFirst.m_vPosition.y, 2.0f);
	EXPECT_EQ(rFirst.m_iStatusFlag & 0x64, ACameraShakeFunction::SF_ENABLED | ACameraShakeFunction::SF_LOOPING |
	                                            ACameraShakeFunction::SF_LOOPING_EFFECT_CONSTANT);
	// Ending the loop lets the shake play out and leaves it enabled, whereas StopShake below takes
	// the enabled flag away at once.
	m_oShakes.StopLooping(iFirst);
	EXPECT_FALSE(m_oShakes.GetShake(0).m_iStatusFlag & ACameraShakeFunction::SF_LOOPING);
	EXPECT_TRUE(m_oShakes.GetShake(1).m_iStatusFlag & ACameraShakeFunction::SF_LOOPING);
	m_oShakes.StopShake(iSecond);
	EXPECT_TRUE(m_oShakes.GetShake(0).m_iStatusFlag & ACameraShakeFunction::SF_ENABLED);
	EXPECT_FALSE(m_oShakes.GetShake(1).m_iStatusFlag & ACameraShakeFunction::SF_ENABLED);

	// The stopped shake still holds its slot, so eight more starts, with ids 2 to 9, fill the ten
	// slots and the next start is refused.
	for (TINT i = 2; i < ACameraShakeFunction::MAX_ACTIVE_SHAKES; i++) EXPECT_EQ(m_oShakes.StartShake(0, vAt, 1.0f, -1), i);
	EXPECT_EQ(m_oShakes.StartShake(0, vAt, 1.0f, -1), -1);
	EXPECT_EQ(m_oShakes.StartShakeData(Envelope(0)), -1);
	EXPECT_EQ(m_oShakes.GetShakeCount(), ACameraShakeFunction::MAX_ACTIVE_SHAKES);
	// The stopped one leaves; the next shake takes a new id.
	m_oShakes.Update(0.1f);
	EXPECT_EQ(m_oShakes.GetShakeCount(), ACameraShakeFunction::MAX_ACTIVE_SHAKES - 1);
	// The shakes behind the removed one move up, so index 1 now holds id 2. An index is therefore
	// good only until the next Update, while the id stays with its shake.
	EXPECT_EQ(m_oShakes.GetShake(1).m_iID, 2);
	// The two refused starts used up no ids, so the next one is 10.
	EXPECT_EQ(m_oShakes.StartShake(0, vAt, 1.0f, -1), 10);
}

TEST_F(ACameraShakeFunctionTest, StartShakeRefusesABadTypeAndRunsNothingWithoutTemplates)
{
	const TVector4 vAt(0, 0, 0, 1);
	EXPECT_EQ(m_oShakes.StartShake(0, vAt, 1.0f, -1), -1) << "no templates bound";
	BindTemplates();
	EXPECT_EQ(ACameraShakeFunction::GetCommonShake(11)->m_iID, 111);
	{
		// A type out of range raises an assertion and returns -1; having no templates, as above,
		// gives just the -1. The capture lets the test check the text of the failed condition.
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_oShakes.StartShake(12, vAt, 1.0f, -1), -1);
		EXPECT_EQ(m_oShakes.StartShake(-1, vAt, 1.0f, -1), -1);
		EXPECT_TRUE(oCapture.Saw("a_eType >= 0 && a_eType < SHAKE_CUSTOM_TOTAL"));
		EXPECT_EQ(ACameraShakeFunction::GetCommonShake(12), nullptr);
	}
	EXPECT_EQ(m_oShakes.GetShakeCount(), 0);
	// Still id 0, because none of the refused starts took one.
	EXPECT_EQ(m_oShakes.StartShake(11, vAt, 1.0f, -1), 0);
	ACameraShakeFunction::UnloadCommonShakes();
	EXPECT_EQ(m_oShakes.StartShake(11, vAt, 1.0f, -1), -1);
}

TEST_F(ACameraShakeFunctionTest, APlacedShakeIsFullWithinItsRadiusAndFallsToNothingAcrossTheRing)
{
	ShakeData oShake = Envelope(ACameraShakeFunction::SF_ENABLED);
	// GetShakeStrength is called without an Update before it, so the enabled flag and the current
	// strength are set by hand.
	oShake.m_fCurrentStrength = 2.0f;
	oShake.m_fFullStrengthDistance = 10.0f;
	oShake.m_fFallOffDistance = 5.0f;
	struct Case
	{
		float m_fDistance;
		float m_fStrength;
	};
	// The full radius is 10 and the ring around it 5 wide, so the strength reaches zero at 15. At
	// 12.5 half of the ring is crossed and 2 * 0.5 = 1 is left.
	for (const Case& rCase : {Case{0.0f, 2.0f}, Case{10.0f, 2.0f}, Case{12.5f, 1.0f}, Case{15.0f, 0.0f}, Case{40.0f, 0.0f}}) {
		oShake.m_vPosition = TVector4(0, 0, rCase.m_fDistance, 1);
		EXPECT_FLOAT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 0.0f), rCase.m_fStrength) << rCase.m_fDistance;
	}
	oShake.m_vPosition = TVector4(0, 0, 5, 1);
	// The last argument is the greatest strength found so far. At distance 5 the shake has its
	// full 2, but it must exceed that value to count, so a tie returns 0.
	EXPECT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 2.0f), 0.0f) << "cannot beat the strongest";

	// Measured from the hero of the camera's player, except for keyframe and scripted cameras.
	oShake.m_iStatusFlag |= ACameraShakeFunction::SF_DISTANCE_FROM_HERO;
	// The hero is 12.5 away from the shake at 5, which is half-way through the ring, while the
	// camera itself is only 5 away and would give 2.
	m_oPlayers.SetHero(&m_oCamera, TVector4(0, 0, 17.5f, 1));
	EXPECT_FLOAT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 0.0f), 1.0f);
	ACamera oScripted(ACamera::CT_SCRIPTED);
	m_oPlayers.SetHero(&oScripted, TVector4(0, 0, 17.5f, 1));
	EXPECT_FLOAT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &oScripted, 0.0f), 2.0f);
}

TEST_F(ACameraShakeFunctionTest, LookingAwayWeakensAShakeByItsLookAtEffect)
{
	ShakeData oShake = Envelope(ACameraShakeFunction::SF_ENABLED);
	oShake.m_fCurrentStrength = 2.0f;
	// With an effect of 0.5, half of the strength is fixed and the other half is multiplied by how
	// far the camera faces the shake.
	oShake.m_fLookAtDirEffect = 0.5f;
	struct Case
	{
		float m_fFullDistance;
		TVector4 m_vPosition;
		float m_fStrength;
	};
	// The facing is the dot product with the view direction, held between 0 and 1. At 45 degrees
	// it is 0.7071, so 2 * (0.5 + 0.5 * 0.7071) = 1.7071. A shake behind the camera counts as 0
	// and leaves 1. For a placed shake the raw offset is used: 0.5 ahead gives 2 * (0.5 + 0.25) =
	// 1.5, and 8 ahead is cut to 1, which gives the full 2 even at an angle.
	const Case aCases[] = {
	    {-1.0f, TVector4(0, 0, 8, 1), 2.0f},   // ahead
	    {-1.0f, TVector4(0, 0, -8, 1), 1.0f},  // behind
	    {-1.0f, TVector4(8, 0, 8, 1), 1.70710678f},
	    {20.0f, TVector4(0, 0, 0.5f, 1), 1.5f}, // placed: the difference is not normalised
	    {20.0f, TVector4(8, 0, 8, 1), 2.0f},
	    {20.0f, TVector4(8, 0, 0, 1), 1.0f},
	};
	for (const Case& rCase : aCases) {
		oShake.m_fFullStrengthDistance = rCase.m_fFullDistance;
		oShake.m_vPosition = rCase.m_vPosition;
		EXPECT_NEAR(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 0.0f), rCase.m_fStrength, 1e-5f)
		    << rCase.m_fFullDistance << " " << rCase.m_vPosition.x << " " << rCase.m_vPosition.z;
	}
}

TEST_F(ACameraShakeFunctionTest, AShakeForOnePlayerReachesOnlyThatPlayersCurrentCamera)
{
	ACamera oOther;
	// The player's current camera is what decides: the shake names player 1, so it is felt by
	// m_oCamera and not by the camera of player 2.
	m_oPlayers.m_apCurrent[1] = &m_oCamera;
	m_oPlayers.m_apCurrent[2] = &oOther;
	ShakeData oShake = Envelope(ACameraShakeFunction::SF_ENABLED);
	oShake.m_fCurrentStrength = 2.0f;
	oShake.m_iPlayerEffected = 1;
	EXPECT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 0.0f), 2.0f);
	EXPECT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &oOther, 0.0f), 0.0f);
	oShake.m_iPlayerEffected = -1;
	EXPECT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &oOther, 0.0f), 2.0f);
	// A record given by a caller with no such player shakes nothing.
	VarenTest::AssertCapture oCapture;
	oShake.m_iPlayerEffected = 4;
	EXPECT_EQ(ACameraShakeFunction::GetShakeStrength(oShake, &m_oCamera, 0.0f), 0.0f);
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(ACameraShakeFunctionTest, OnlyTheStrongestShakeTurnsTheCameraByFreshNoise)
{
	ARandom oRandom;
	// The same seed goes into oExpected below, so the test can repeat the numbers that
	// ApplyToCamera draws.
	oRandom.GetRandom().SetSeed(1234);
	ShakeData oWeak = Envelope(0);
	oWeak.m_fShake_Strength = 0.5f;
	m_oShakes.StartShakeData(oWeak);
	m_oShakes.StartShakeData(Envelope(0));
	// Brings both shakes into their sustain, at strengths 0.5 and 2. If they were added up, the
	// scale below would be 0.5 instead of 0.4.
	m_oShakes.Update(3.5f);

	m_oShakes.ApplyToCamera(&m_oCamera);
	Varen::TRandom oExpected(1234);
	// The order of the draws matters: the first number turns about Y, the second about X and the
	// third about Z. Separate declarators are evaluated from left to right, which keeps that
	// order.
	const float fR1 = oExpected.GetFloat(), fR2 = oExpected.GetFloat(), fR3 = oExpected.GetFloat();
	// Strength 2 at 0.2 rad per unit.
	const float fScale = 2.0f * 0.2f;
	TMatrix44 oTurned = TMatrix44::IDENTITY;
	// A number from 0 to 1 becomes a turn between -0.4 and 0.4 rad. Rotations do not commute, so
	// the sequence X, Z, Y has to be the one ApplyToCamera uses.
	oTurned.RotateX((2.0f * fR2 - 1.0f) * fScale);
	oTurned.RotateZ((2.0f * fR3 - 1.0f) * fScale);
	oTurned.RotateY(-(2.0f * fR1 - 1.0f) * fScale);
	const TMatrix44& rShake = m_oCamera.GetShakeMatrix();
	for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ((&rShake.m_f11)[i], (&oTurned.m_f11)[i]) << i;

	// The next frame draws new noise.
	m_oShakes.ApplyToCamera(&m_oCamera);
	EXPECT_NE(m_oCamera.GetShakeMatrix().m_f12, oTurned.m_f12);

	// Once no shake has strength the matrix is the identity again, and no noise is drawn.
	m_oShakes.Update(10.0f);
	// A copy of the generator gives the same next number only if nothing was drawn in between.
	Varen::TRandom oCopy = oRandom.GetRandom();
	m_oShakes.ApplyToCamera(&m_oCamera);
	for (int i = 0; i < 16; i++) EXPECT_EQ((&m_oCamera.GetShakeMatrix().m_f11)[i], (&TMatrix44::IDENTITY.m_f11)[i]) << i;
	EXPECT_EQ(oRandom.GetRandom().GetInt(), oCopy.GetInt());
}

TEST_F(ACameraShakeFunctionTest, ResetArmsTheLevelShakesThatStartWithTheLevel)
{
	LevelCameraShakesSpec oLevel;
	oLevel.m_vecShakes.resize(4);
	oLevel.m_vecShakes[0].m_iID = 7;
	oLevel.m_vecShakes[0].m_iFlags = CameraShakeSpec::FLAG_ENABLE_ON_START | CameraShakeSpec::FLAG_LOOP_PULSE;
	oLevel.m_vecShakes[1].m_iID = 8;
	oLevel.m_vecShakes[1].m_iFlags = CameraShakeSpec::FLAG_ENABLE_ON_START;
	oLevel.m_vecShakes[2].m_iID = 9;
	// Where ids repeat the last record has the id.
	oLevel.m_vecShakes[3].m_iID = 9;
	LoadLevel(oLevel);
	ASSERT_NE(m_oShakes.GetLevelShakes(), nullptr);
	// Level shakes run inside the loaded records themselves, so their flags and times are read
	// through this pointer and stay visible across the calls below.
	ShakeData* pShakes = m_oShakes.GetLevelShakes()->m_pShakes.Get();
	EXPECT_EQ(m_oShakes.FindLevelShake(9), &pShakes[3]);
	EXPECT_EQ(m_oShakes.FindLevelShake(10), nullptr);
	const TINT32 iRunning = ACameraShakeFunction::SF_ENABLED | ACameraShakeFunction::SF_LOOPING;
	// Loading has already armed the shakes marked to start, before any Reset. The pulse shake also
	// gets the looping flag.
	EXPECT_EQ(pShakes[0].m_iStatusFlag & iRunning, iRunning);
	EXPECT_EQ(pShakes[1].m_iStatusFlag & iRunning, ACameraShakeFunction::SF_ENABLED);
	EXPECT_EQ(pShakes[3].m_iStatusFlag & iRunning, 0);

	// Moves the level away from its starting state in both directions, one shake started and one
	// stopped, so that Reset has something to undo each way.
	m_oShakes.StartLevelShake(9);
	m_oShakes.StopLevelShake(7);
	m_oShakes.StartShakeData(Envelope(0));
	m_oShakes.Update(0.05f);
	EXPECT_EQ(pShakes[3].m_iStatusFlag & iRunning, ACameraShakeFunction::SF_ENABLED);
	EXPECT_FLOAT_EQ(pShakes[3].m_fTime, 0.05f);
	m_oShakes.StartLevelShake(9);
	EXPECT_FLOAT_EQ(pShakes[3].m_fTime, 0.05f) << "a running shake keeps its time";
	EXPECT_EQ(pShakes[0].m_iStatusFlag & iRunning, 0);

	m_oShakes.Reset();
	// Reset drops the shakes that were started by data, but level shakes are put back to how they
	// were after loading: 7 runs and loops again, while 9 is off with its time at zero.
	EXPECT_EQ(m_oShakes.GetShakeCount(), 0);
	EXPECT_EQ(pShakes[0].m_iStatusFlag & iRunning, iRunning);
	EXPECT_EQ(pShakes[3].m_iStatusFlag & iRunning, 0);
	EXPECT_EQ(pShakes[3].m_fTime, 0.0f);
	EXPECT_EQ(m_oShakes.StartShakeData(Envelope(0)), 0) << "ids start again from 0";

	// Without level data every level operation does nothing.
	m_oShakes.ClearLevelData();
	m_oShakes.StartLevelShake(9);
	m_oShakes.StopLevelLooping(7);
	EXPECT_EQ(m_oShakes.FindLevelShake(7), nullptr);
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(ACameraShakeFunctionTest, MalformedShakeBlocksGiveNoDataWithOneLogLine)
{
	// A case sets the count and the player of the second record, and may also patch the image. Two
	// records are written, so a count of 3 reaches beyond them.
	struct Case
	{
		const char* m_szName;
		int32_t m_iCount;
		int32_t m_iPlayer;
		void (*m_fnBreak)(RecordImage&, uint32_t);
	};
	const Case aCases[] = {
	    {"negative count", -1, -1, nullptr},
	    {"more records than the block holds", 3, -1, nullptr},
	    {"player 4", LevelCameraShakesSpec::SHAKE_COUNT, 4, nullptr},
	    {"player -2", LevelCameraShakesSpec::SHAKE_COUNT, -2, nullptr},
	    {"records outside the block", LevelCameraShakesSpec::SHAKE_COUNT, -1,
	     [](RecordImage& a_rImage, uint32_t a_uiHeader) { a_rImage.PatchWord(a_uiHeader, 0x10000000u); }},
	    {"records not aligned", LevelCameraShakesSpec::SHAKE_COUNT, -1,
	     [](RecordImage& a_rImage, uint32_t a_uiHeader) { a_rImage.PatchPointer(a_uiHeader, a_uiHeader + 4); }},
	    {"the last record cut short", LevelCameraShakesSpec::SHAKE_COUNT, -1,
	     [](RecordImage& a_rImage, uint32_t) { a_rImage.Truncate(a_rImage.Size() - 8); }},
	};
	for (const Case& rCase : aCases) {
		m_oLog.Clear();
		LevelCameraShakesSpec oLevel;
		oLevel.m_vecShakes.resize(2);
		oLevel.m_vecShakes[1].m_iPlayer = rCase.m_iPlayer;
		oLevel.m_vecShakes[1].m_iFlags = CameraShakeSpec::FLAG_ENABLE_ON_START;
		oLevel.m_iCount = rCase.m_iCount;
		LoadLevel(oLevel, rCase.m_fnBreak);
		EXPECT_EQ(m_oShakes.GetLevelShakes(), nullptr) << rCase.m_szName;
		EXPECT_EQ(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u) << rCase.m_szName;
		// With the block rejected, updating and applying must still work and simply find no level
		// shakes.
		m_oShakes.Update(0.1f);
		m_oShakes.ApplyToCamera(&m_oCamera);
	}

	// A header lying in the first record's run-time fields: the time written there would make
	// its pointer null and its flags its count.
	{
		m_oLog.Clear();
		RecordImage oImage;
		VarenFormats::AppendCameraShake(oImage, CameraShakeSpec());
		VarenFormats::AppendCameraShake(oImage, CameraShakeSpec());
		// Pointer and count would pass on their own, with two records at offset 0. The fault to be
		// found is that the header at 60 lies inside the range the records cover.
		oImage.PatchPointer(60, 0);
		oImage.PatchWord(64, 2);
		oImage.Symbol("CameraShakeHeader", 60);
		m_oShakes.LoadLevelData(LoadImage(m_oLevelVRB, "Overlap.vrb", oImage));
		EXPECT_EQ(m_oShakes.GetLevelShakes(), nullptr);
		EXPECT_EQ(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
		m_oShakes.Update(0.1f);
	}

	// The templates: eleven records, or one naming player 5.
	for (const int iBad : {0, 1}) {
		m_oLog.Clear();
		std::vector<CameraShakeSpec> vecShakes;
		// The first round writes 11 templates and the second the full 12.
		for (int i = 0; i < 12 - (iBad == 0); i++) vecShakes.push_back(Template(i));
		if (iBad == 1) vecShakes[4].m_iPlayer = 5;
		RecordImage oImage;
		VarenFormats::WriteCommonCameraShakes(oImage, vecShakes);
		ACameraShakeFunction::LoadCommonShakes(LoadImage(m_oCommonVRB, "CameraShakeCommon.vrb", oImage));
		// One bad record, or a missing one, rejects the whole set: type 0 is well-formed in both
		// rounds and is still not available.
		EXPECT_EQ(ACameraShakeFunction::GetCommonShake(0), nullptr) << iBad;
		EXPECT_EQ(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u) << iBad;
	}

	// A level without the symbol has no shakes and says nothing.
	m_oLog.Clear();
	RecordImage oEmpty;
	oEmpty.AppendWord(0);
	m_oShakes.LoadLevelData(LoadImage(m_oLevelVRB, "Empty.vrb", oEmpty));
	EXPECT_EQ(m_oShakes.GetLevelShakes(), nullptr);
	// A null container is accepted as well, and is as silent as a missing symbol.
	m_oShakes.LoadLevelData(nullptr);
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
}
