/*
 * Checks how keyframes are found by time and blended, on keys that have gone through the real
 * container format. The fixture writes a test's keys to a container, loads it and hands out the
 * channel inside; the tests then pass neighbouring keys to the interpolation and compare whole
 * matrices or single components. Expected matrices come from the same helper that makes the keys,
 * so a blended result is stated as the key it should equal.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/ANEDKeyframeInterpolation.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using Varen::TMatrix44;
using VarenFormats::IOKeySpec;

constexpr float kInterpolationTolerance = 1e-5f;

// A key at a_fTime: rotation a_fAngle (radians) about Y, each axis scaled by a_fScale,
// translation a_afTranslation.
IOKeySpec InterpolationKey(float a_fTime, float a_fAngle, float a_fScale, std::array<float, 3> a_afTranslation)
{
	// The scale is multiplied into the sine and cosine, so the axes built from them have the
	// length a_fScale.
	const float c = std::cos(a_fAngle) * a_fScale;
	const float s = std::sin(a_fAngle) * a_fScale;
	IOKeySpec oKey;
	oKey.m_fTime = a_fTime;
	// Four floats per axis, with the translation in elements 12 to 14. A quarter turn at scale 2
	// gives the first axis (0, 0, -2) and the third (2, 0, 0).
	oKey.m_afTransform = {c, 0, -s, 0, 0, a_fScale, 0, 0, s, 0, c, 0, a_afTranslation[0], a_afTranslation[1], a_afTranslation[2], 1};
	return oKey;
}

class ANEDKeyframeInterpolationTest : public testing::Test
{
protected:
	// One channel of a_vecKeys, read in place from a loaded container.
	const AIOKeyframeChannel* Channel(const std::vector<IOKeySpec>& a_vecKeys)
	{
		VarenFormats::IOKeyframeSpec oSpec;
		oSpec.m_strSymbol = "keys";
		oSpec.m_vecTracks.resize(1);
		oSpec.m_vecTracks[0].m_vecChannels.resize(1);
		oSpec.m_vecTracks[0].m_vecChannels[0].m_vecKeys = a_vecKeys;
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteIOKeyframeData(oImage, oSpec);
		m_oFiles.Add("keys.vrb", oImage);
		// The container is reused, so whatever an earlier call loaded is closed first. A channel
		// from that call points into the closed data and must not be used any more.
		m_oVRB.Close();
		EXPECT_EQ(m_oVRB.Load("keys.vrb", 0), Varen::TVRB::ERROR_OK);
		const AIOKeyframeData* pData = static_cast<const AIOKeyframeData*>(m_oVRB.GetSymbol("keys"));
		// The data is checked before the pointers in it are followed below.
		EXPECT_TRUE(AIOData::CheckKeyframeData(&m_oVRB, pData, "keys"));
		return pData->tracks.Get()[0].channels.Get();
	}

	static void ExpectMatrix(const TMatrix44& a_rMatrix, const std::array<float, 16>& a_afExpected)
	{
		// Reads the matrix as 16 floats in a row, in the element order that the key's transform is
		// written in.
		const float* pfActual = reinterpret_cast<const float*>(&a_rMatrix);
		for (int i = 0; i < 16; i++) EXPECT_NEAR(pfActual[i], a_afExpected[i], kInterpolationTolerance) << "element " << i;
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
};

TEST_F(ANEDKeyframeInterpolationTest, LinearKeysBlendTranslationScaleAndRotation)
{
	// An eighth of a turn, pi / 4; the keys below use twice this, a quarter turn.
	const float fQuarter = 0.25f * 3.14159265f;
	const AIOKeyframeChannel* pChannel = Channel({InterpolationKey(0, 0, 1, {0, 0, 0}), InterpolationKey(1, 0, 1, {10, 0, 0}),
	                                              InterpolationKey(2, 2 * fQuarter, 2, {0, 4, -8}),
	                                              InterpolationKey(3, 2 * fQuarter, 2, {0, 4, -8})});
	const AIOKeyframeKey* pKeys = pChannel->keys;
	TMatrix44 mOut;

	// Equal rotations stay equal; the translation moves a quarter of the way.
	ANEDKeyframeInterpolation::InterpolateTransform(&pKeys[0], &pKeys[1], 0.25f, &mOut);
	ExpectMatrix(mOut, InterpolationKey(0, 0, 1, {2.5f, 0, 0}).m_afTransform);

	// Halfway from no turn to a quarter turn is an eighth turn; the scale goes from 1 to 2.
	ANEDKeyframeInterpolation::InterpolateTransform(&pKeys[0], &pKeys[2], 0.5f, &mOut);
	// Rotation and scale have to be blended apart. Averaging the matrices element by element would
	// give a first axis of (0.5, 0, -1), about 1.12 long instead of 1.5.
	ExpectMatrix(mOut, InterpolationKey(0, fQuarter, 1.5f, {0, 2, -4}).m_afTransform);

	// Two alike scaled keys give their own transform.
	ANEDKeyframeInterpolation::InterpolateTransform(&pKeys[2], &pKeys[3], 0.75f, &mOut);
	ExpectMatrix(mOut, InterpolationKey(0, 2 * fQuarter, 2, {0, 4, -8}).m_afTransform);
}

TEST_F(ANEDKeyframeInterpolationTest, TheFirstKeyStandsAtTimeZeroOrWithoutASecondKey)
{
	// An unnormalised transform comes back as it is stored.
	IOKeySpec oOdd;
	// Sixteen different values that are no valid rotation and scale: taking them apart and putting
	// them together again would change them, so equality proves a plain copy.
	oOdd.m_afTransform = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	const AIOKeyframeChannel* pChannel = Channel({oOdd, InterpolationKey(1, 1, 1, {1, 1, 1})});
	TMatrix44 mOut;
	ANEDKeyframeInterpolation::InterpolateTransform(&pChannel->keys.Get()[0], &pChannel->keys.Get()[1], 0.0f, &mOut);
	ExpectMatrix(mOut, oOdd.m_afTransform);
	// Without a second key the time has no effect, even at 0.5.
	ANEDKeyframeInterpolation::InterpolateTransform(&pChannel->keys.Get()[0], nullptr, 0.5f, &mOut);
	ExpectMatrix(mOut, oOdd.m_afTransform);
}

TEST_F(ANEDKeyframeInterpolationTest, TheFirstKeysTypeDecidesEachComponent)
{
	IOKeySpec oA = InterpolationKey(0, 0, 2, {4, 8, 12});
	IOKeySpec oB = InterpolationKey(1, 0, 6, {8, 16, 24});
	// x constant, y of an unknown type, z linear; scale x constant.
	oA.m_vecTypes = {2, 1, 0, 0, 0, 0, 2, 0, 0};
	// The second key is linear throughout. If its types were used, x would move away from 4 and y
	// would blend instead of giving 0.
	oB.m_vecTypes = {0, 0, 0, 0, 0, 0, 0, 0, 0};
	const AIOKeyframeChannel* pChannel = Channel({oA, oB});
	const AIOKeyframeKey* pKeys = pChannel->keys;
	// Time 1 is included because a constant component keeps the first key's value even there and
	// doesn't jump to the second's.
	for (float fTime : {0.25f, 0.5f, 1.0f}) {
		SCOPED_TRACE(fTime);
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], fTime, 0, 0), 4.0f);
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], fTime, 0, 1), 0.0f);
		// From 12 to 24, so 15 at a quarter, 18 at half and 24 at the end.
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], fTime, 0, 2), 12.0f + 12.0f * fTime);
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], fTime, 0, 6), 2.0f);
		// Scale y is linear beside the constant scale x: from 2 to 6, which gives 4 at half time.
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], fTime, 0, 7), 2.0f + 4.0f * fTime);
	}
	// Components 3-5 are 0 whatever the transform; so is everything under other flags.
	for (int iComponent : {3, 4, 5}) EXPECT_EQ(ANEDKeyframeInterpolation::GetComponentValue(&pKeys[1], 0, iComponent), 0.0f);
	EXPECT_EQ(ANEDKeyframeInterpolation::GetComponentValue(&pKeys[1], 1, 0), 0.0f);
	EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::GetComponentValue(&pKeys[1], 0, 8), 6.0f);
}

TEST_F(ANEDKeyframeInterpolationTest, AComponentPastTheKeyOrATimeOutsideIsReported)
{
	IOKeySpec oA = InterpolationKey(0, 0, 1, {0, 0, 0});
	// Ten type entries make 9 the last valid component, so 10 below is the first one past the end.
	oA.m_vecTypes.assign(10, 0);
	const AIOKeyframeChannel* pChannel = Channel({oA, InterpolationKey(1, 0, 1, {2, 0, 0})});
	const AIOKeyframeKey* pKeys = pChannel->keys;
	{
		VarenTest::AssertCapture oCapture;
		// A component outside the key is reported and gives 0, whichever end it misses.
		EXPECT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], 0.5f, 0, 10), 0.0f);
		EXPECT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], 0.5f, 0, -1), 0.0f);
		EXPECT_TRUE(oCapture.Saw("a_component >= 0 && a_component < a_source->componentCount"));
	}
	{
		VarenTest::AssertCapture oCapture;
		// The time is reported but not clamped: the blend from 0 to 2 carries on to 2 x 1.5 = 3.
		EXPECT_FLOAT_EQ(ANEDKeyframeInterpolation::InterpolateComponent(&pKeys[0], &pKeys[1], 1.5f, 0, 0), 3.0f);
		EXPECT_TRUE(oCapture.Saw("a_time >= 0 && a_time <= 1.0f"));
	}
}

TEST_F(ANEDKeyframeInterpolationTest, FindKeyPicksTheKeyBeforeTheTime)
{
	const AIOKeyframeChannel* pChannel =
	    Channel({InterpolationKey(0, 0, 1, {0, 0, 0}), InterpolationKey(1, 0, 1, {0, 0, 0}), InterpolationKey(2, 0, 1, {0, 0, 0})});
	// A key counts from its own time on, so 1.0 picks key 1 while 0.5 still picks key 0. Before
	// the first key there is none, which gives -1; after the last one the last stays.
	const std::vector<std::pair<float, int>> vecTimes = {{-0.5f, -1}, {0.0f, 0}, {0.5f, 0}, {1.0f, 1}, {1.99f, 1}, {2.0f, 2}, {7.0f, 2}};
	for (const auto& [fTime, iKey] : vecTimes) EXPECT_EQ(ANEDKeyframeInterpolation::FindKey(pChannel, fTime), iKey) << fTime;
	// This call reloads the container, so pChannel is no longer valid after it. An empty channel
	// answers like a time before the first key.
	const AIOKeyframeChannel* pEmpty = Channel({});
	EXPECT_EQ(ANEDKeyframeInterpolation::FindKey(pEmpty, 0.0f), -1);
}

} // namespace
