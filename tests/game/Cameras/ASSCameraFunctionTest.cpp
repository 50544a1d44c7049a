// Camera sets: reading and checking the block, set lookup, the key search of both evaluations,
// ease curves and the smooth curve's time-gap tangents.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math/TQuaternion.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

namespace {

using Varen::TQuaternion;
using Varen::TVector2;
using Varen::TVector4;
using VarenFormats::RecordImage;
using VarenFormats::SSCameraSpec;
using VarenFormats::SSKeySpec;
using VarenFormats::SSSetSpec;

using SS = ASSCameraFunction;

// Fade is tied to time as a tenth of it, so a blended fade can be predicted: keys at 0 and 2 carry
// 0 and 0.2, and halfway gives 0.1.
SSKeySpec Key(float a_fTime, float a_fX, float a_fFOV = 1.0f)
{
	SSKeySpec oKey;
	oKey.m_fTime = a_fTime;
	oKey.m_afPosition = {a_fX, 0.0f, 0.0f};
	oKey.m_fFOV = a_fFOV;
	oKey.m_fFade = a_fTime / 10.0f;
	return oKey;
}

SSSetSpec Set(int a_iID, std::vector<SSKeySpec> a_vecKeys)
{
	SSSetSpec oSet;
	oSet.m_iID = a_iID;
	oSet.m_vecKeys = std::move(a_vecKeys);
	return oSet;
}

// The tests share one path: a spec is written into a RecordImage, loaded into m_oSS, and its sets
// are read back through FindSet. Reloading refills the same m_oSS, so set and key pointers have to
// be fetched again after each load.
class SSCameraTest : public CameraTest::CameraDataFixture
{
protected:
	bool Load(const SSCameraSpec& a_rSpec)
	{
		RecordImage oImage;
		VarenFormats::WriteSSCamera(oImage, a_rSpec);
		return LoadImage(oImage);
	}
	bool LoadImage(const RecordImage& a_rImage)
	{
		// The base class must be named here, because this one-argument LoadImage hides the base's
		// two-argument one. The current size of m_vecVRBs goes into the file name.
		return m_oSS.Load(CameraDataFixture::LoadImage("SSCamera" + std::to_string(m_vecVRBs.size()) + ".vrb", a_rImage));
	}
	// The keys of a single set.
	const SS::SSCam* LoadKeys(std::vector<SSKeySpec> a_vecKeys)
	{
		SSCameraSpec oSpec;
		oSpec.m_vecSets = {Set(1, std::move(a_vecKeys))};
		EXPECT_TRUE(Load(oSpec));
		return m_oSS.FindSet(1);
	}

	SS m_oSS;
};

TEST_F(SSCameraTest, SetsAreFoundByIdFromTheLast)
{
	SSCameraSpec oSpec;
	// ID 4 appears at index 0 with two keys and at index 2 with none; the later one must win
	// although it is empty.
	oSpec.m_vecSets = {Set(4, {Key(0, 0), Key(2.5f, 1)}), Set(-1, {Key(0, 0)}), Set(4, {}), Set(6, {})};
	ASSERT_TRUE(Load(oSpec));
	EXPECT_EQ(m_oSS.GetSetCount(), 4);
	EXPECT_EQ(m_oSS.FindSet(4), m_oSS.GetSet(2));
	// Index 1 does hold a set with ID -1, yet a search for -1 has to come back empty.
	EXPECT_EQ(m_oSS.FindSet(-1), nullptr);
	EXPECT_EQ(m_oSS.FindSet(5), nullptr);
	EXPECT_FLOAT_EQ(SS::GetDuration(m_oSS.GetSet(0)), 2.5f);
	EXPECT_EQ(SS::GetDuration(m_oSS.GetSet(2)), 0.0f);
	EXPECT_EQ(SS::GetKeyCount(nullptr), 0);
	EXPECT_EQ(SS::GetKeyFrame(nullptr, 0), nullptr);
	{
		VarenTest::AssertCapture oAsserts;
		// Set 0 has two keys, so index 2 is the first one out of range: it gives null and also
		// raises the assert, whereas the null set above is only expected to give null.
		EXPECT_EQ(SS::GetKeyFrame(m_oSS.GetSet(0), 2), nullptr);
		EXPECT_TRUE(oAsserts.Saw("a_iKeyFrame < a_pCam->m_iCount"));
	}
	m_oSS.Clear();
	EXPECT_EQ(m_oSS.FindSet(4), nullptr);
	EXPECT_EQ(m_oSS.GetSetCount(), 0);
}

// Among equal times the last key wins: {0, 1, 1, 2} at 1 gives key 2 and x 20. Past the end the
// last key is held, and before the first key the first one is, with an assert.
TEST_F(SSCameraTest, TheKeySearchPicksTheLastKeyAtOrBeforeTheTime)
{
	struct Case
	{
		const char* m_szName;
		std::vector<float> m_vecTimes;
		float m_fTime;
		int m_iCurrent;
		// The out key's position x.
		float m_fX;
		// Text of the assert expected from EvaluateLinear, or null when it must raise none.
		const char* m_szReport;
	};
	// Key i stands at x = 10 i.
	const Case aCases[] = {
	    {"on a key time", {0, 1, 2, 3}, 1.0f, 1, 10.0f, nullptr},
	    {"between keys", {0, 1, 2, 3}, 1.5f, 1, 15.0f, nullptr},
	    {"past the end", {0, 1, 2, 3}, 7.0f, 3, 30.0f, nullptr},
	    {"equal times", {0, 1, 1, 2}, 1.0f, 2, 20.0f, nullptr},
	    {"decreasing times", {5, 1}, 0.0f, 1, 10.0f, "fGap >= 0.0f"},
	    {"before the first key", {1, 2}, 0.0f, 0, 0.0f, "fdiff >= 0"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::vector<SSKeySpec> vecKeys;
		for (size_t i = 0; i < rCase.m_vecTimes.size(); i++) vecKeys.push_back(Key(rCase.m_vecTimes[i], 10.0f * float(i), 1.0f + float(i)));
		const SS::SSCam* pSet = LoadKeys(vecKeys);
		ASSERT_NE(pSet, nullptr);
		const SS::SSKeyFrame* pKeys = pSet->m_pKeyFrames.Get();

		VarenTest::AssertCapture oAsserts;
		SS::SSKeyFrame oOut{};
		const SS::SSKeyFrame* apOut[4] = {};
		ASSERT_TRUE(SS::EvaluateLinear(pSet, rCase.m_fTime, oOut, &apOut[0], &apOut[1], &apOut[2], &apOut[3]));
		EXPECT_EQ(apOut[0], &pKeys[rCase.m_iCurrent]);
		EXPECT_NEAR(oOut.m_vPosition.x, rCase.m_fX, 1e-4f);
		if (rCase.m_szReport != nullptr)
			EXPECT_TRUE(oAsserts.Saw(rCase.m_szReport));
		else
			EXPECT_EQ(oAsserts.Count(), 0u);

		// The assert checks above cover EvaluateLinear alone, since they run before this call.
		SS::SSKeyFrame oSmooth{};
		ASSERT_TRUE(SS::EvaluateSmooth(pSet, rCase.m_fTime, oSmooth, &apOut[0], &apOut[2], &apOut[3]));
		// The two searches differ on decreasing times: for {5, 1} at 0 the linear one lands on key
		// 1, the smooth one on key 0. Only that case has both current key 1 and a report, so only
		// there is the expected index replaced by 0.
		EXPECT_EQ(apOut[0], &pKeys[rCase.m_iCurrent == 1 && rCase.m_szReport != nullptr ? 0 : rCase.m_iCurrent]);
	}
}

TEST_F(SSCameraTest, ACopyOfAKeyCarriesAllItsFieldsAndAnInterpolatedFrameOnlyTheBlended)
{
	std::vector<SSKeySpec> vecKeys = {Key(0, 0, 1.0f), Key(2, 10, 2.0f)};
	vecKeys[1].m_fTension = 0.25f;
	const SS::SSCam* pSet = LoadKeys(vecKeys);
	const SS::SSKeyFrame& rLast = pSet->m_pKeyFrames.Get()[1];

	SS::SSKeyFrame oOut{};
	// A marker that must survive the blend, as tension is not among the interpolated fields.
	oOut.m_fTension = 9.0f;
	ASSERT_TRUE(SS::EvaluateLinear(pSet, 1.0f, oOut, nullptr, nullptr, nullptr, nullptr));
	EXPECT_FLOAT_EQ(oOut.m_fFOV, 1.5f);
	EXPECT_FLOAT_EQ(oOut.m_fFade, 0.1f);
	EXPECT_FLOAT_EQ(oOut.m_fTime, 1.0f);
	EXPECT_EQ(oOut.m_fTension, 9.0f);

	// Time 2 is exactly the last key's, so the whole key is copied and its tension 0.25 replaces
	// the marker. The byte comparison covers every field, and any padding too.
	ASSERT_TRUE(SS::EvaluateSmooth(pSet, 2.0f, oOut, nullptr, nullptr, nullptr));
	EXPECT_EQ(std::memcmp(&oOut, &rLast, sizeof(oOut)), 0);
}

TEST_F(SSCameraTest, ASetWithoutKeysEvaluatesToFalse)
{
	const SS::SSCam* pSet = LoadKeys({});
	// The cast is needed because a braced list in a range-for must have elements of one type, and
	// a bare nullptr would not match pSet.
	for (const SS::SSCam* pCam : {pSet, static_cast<const SS::SSCam*>(nullptr)}) {
		SS::SSKeyFrame oOut{};
		// Filling the out pointers with a non-null address first proves that a failed evaluation
		// resets them to null.
		const SS::SSKeyFrame* pDummy = reinterpret_cast<const SS::SSKeyFrame*>(&oOut);
		const SS::SSKeyFrame* apOut[4] = {pDummy, pDummy, pDummy, pDummy};
		EXPECT_FALSE(SS::EvaluateLinear(pCam, 0.0f, oOut, &apOut[0], &apOut[1], &apOut[2], &apOut[3]));
		for (const SS::SSKeyFrame* pKey : apOut) EXPECT_EQ(pKey, nullptr);
		EXPECT_FALSE(SS::EvaluateSmooth(pCam, 0.0f, oOut, &apOut[0], &apOut[1], &apOut[2]));
	}
}

TEST_F(SSCameraTest, EaseCurvesMapTimeToProgress)
{
	const TVector2 aLine[] = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
	// Plain Catmull-Rom through these points would overshoot to 1.0625 at 0.75, while the expected
	// progress stays at 1.
	const TVector2 aSteep[] = {{0, 0}, {0, 0}, {0.5f, 1}, {1, 1}, {1, 1}};
	struct Case
	{
		const TVector2* m_pPoints;
		int m_iCount;
		float m_fTime;
		float m_fProgress;
	};
	const Case aCases[] = {
	    {aLine, 4, 0.5f, 0.5f},
	    {aLine, 4, 0.0f, 0.0f},
	    {aLine, 4, 1.0f, 1.0f},
	    {aLine, 4, 1.5f, 1.0f},
	    {aLine, 4, -0.5f, 0.0f},
	    {aSteep, 5, 0.75f, 1.0f},
	    {aSteep, 5, 0.5f, 1.0f},
	    {aLine, 3, 0.3f, 0.3f},
	};
	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oAsserts;
		EXPECT_NEAR(SS::EvaluateEase(rCase.m_pPoints, rCase.m_iCount, rCase.m_fTime), rCase.m_fProgress, 1e-5f)
		    << rCase.m_iCount << " points at " << rCase.m_fTime;
		// With fewer than four points there is no curve: the time itself comes back, 0.3 for 0.3,
		// with exactly one assert. Times outside 0 to 1 give the end values without one.
		EXPECT_EQ(oAsserts.Count(), rCase.m_iCount < 4 ? 1u : 0u);
	}
}

TEST_F(SSCameraTest, SmoothTangentsDivideTheBackwardDifferenceByBothGaps)
{
	// Segment from key 1 (x 10, tension 2) to key 2 (x 30) at its middle; without ease curves the
	// progress is the time ratio. Hermite at 0.5: (p1 + p2) / 2 + (T1 - T2) / 8.
	struct Case
	{
		const char* m_szName;
		// Time of key 0; -1 widens the gap before key 1 from 1 to 2.
		float m_fFirstTime;
		bool m_bUsePrevKey;
		bool m_bUseNextKey;
		float m_fX;
	};
	// The expected x follows from the midpoint 20 plus an eighth of T1 - T2: 20 + (30 - 25) / 8 =
	// 20.625 for unit gaps, and 20 + (30 - 10) / 8 = 22.5 without the next key.
	const Case aCases[] = {
	    // T1 = 2 (0.5 x 10 + 0.5 x 20) = 30, T2 = 0.5 x 20 + 0.5 x 30 = 25.
	    {"unit gaps", 0.0f, true, true, 20.625f},
	    // The start key stands in for key 0: T1 = 2 x 0.5 x 20 = 20.
	    {"without the previous key", 0.0f, false, true, 19.375f},
	    // Gaps 2 and 1: T1 = 2 (0.5 x 10 / 2 + 10) = 25.
	    {"a longer first gap", -1.0f, true, true, 20.0f},
	    // Key 2 stands in for key 3: T2 = 0.5 x 20 = 10.
	    {"without the next key", 0.0f, true, false, 22.5f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::vector<SSKeySpec> vecKeys = {Key(rCase.m_fFirstTime, 0), Key(1, 10), Key(2, 30), Key(3, 60)};
		vecKeys[1].m_fTension = 2.0f;
		// The neighbour flags and ease curves of a segment are read from its end key, here key 2,
		// while the tension set on start key 1 scales T1.
		vecKeys[2].m_bUsePrevKey = rCase.m_bUsePrevKey;
		vecKeys[2].m_bUseNextKey = rCase.m_bUseNextKey;
		// Linear progress at the middle of the segment.
		vecKeys[2].m_vecPositionEase = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
		vecKeys[2].m_vecRotationEase = vecKeys[2].m_vecPositionEase;
		const SS::SSCam* pSet = LoadKeys(vecKeys);
		SS::SSKeyFrame oOut{};
		const SS::SSKeyFrame* apOut[3] = {};
		ASSERT_TRUE(SS::EvaluateSmooth(pSet, 1.5f, oOut, &apOut[0], &apOut[1], &apOut[2]));
		EXPECT_NEAR(oOut.m_vPosition.x, rCase.m_fX, 1e-4f);
		EXPECT_FLOAT_EQ(oOut.m_fBlendTime, 0.5f);
		// The last out pointer reports the key used after the segment, which is end key 2 itself
		// when its next key is switched off.
		EXPECT_EQ(apOut[2], &pSet->m_pKeyFrames.Get()[rCase.m_bUseNextKey ? 3 : 2]);
		// Keys that all look the same way give that rotation.
		EXPECT_NEAR(std::fabs(oOut.m_qRotation.w), 1.0f, 1e-5f);
	}
}

TEST_F(SSCameraTest, TheSmoothPathFollowsItsEaseCurves)
{
	std::vector<SSKeySpec> vecKeys = {Key(0, 0, 1.0f), Key(1, 10, 3.0f)};
	// Progress reaches its end halfway through the segment.
	vecKeys[1].m_vecPositionEase = {{0, 0}, {0, 0}, {0.5f, 1}, {1, 1}, {1, 1}};
	// Field of view follows this curve and not the position's: 1 + 0.624 x (3 - 1) = 2.248 at time
	// 0.6, where the position curve would already give 3.
	vecKeys[1].m_vecRotationEase = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
	// The set has just these two keys, so the segment has no neighbour on either side.
	vecKeys[1].m_bUsePrevKey = false;
	vecKeys[1].m_bUseNextKey = false;
	vecKeys[0].m_fTension = 0.0f;
	vecKeys[1].m_fTension = 0.0f;
	const SS::SSCam* pSet = LoadKeys(vecKeys);
	SS::SSKeyFrame oOut{};
	ASSERT_TRUE(SS::EvaluateSmooth(pSet, 0.6f, oOut, nullptr, nullptr, nullptr));
	EXPECT_NEAR(oOut.m_vPosition.x, 10.0f, 1e-4f);
	// The rotation curve's Catmull-Rom progress at 0.6 is 0.624.
	EXPECT_NEAR(oOut.m_fFOV, 2.248f, 1e-4f);
}

TEST_F(SSCameraTest, AMalformedBlockIsNoDataWithOneLogLine)
{
	// Each case starts from a fresh spec, so one case's damage never carries into the next. Only
	// the second key of set 1 has ease points, which lets a case claim points on a key that has
	// none.
	auto Valid = [] {
		SSCameraSpec oSpec;
		SSKeySpec oEased = Key(1, 10);
		oEased.m_vecPositionEase = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
		oEased.m_vecRotationEase = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
		oSpec.m_vecSets = {Set(1, {Key(0, 0), oEased}), Set(2, {Key(0, 0)})};
		return oSpec;
	};
	struct Case
	{
		const char* m_szName;
		std::function<void(SSCameraSpec&)> m_fnBreak;
		// Bytes dropped from the end of the finished image; at 0 the image keeps its size and only
		// the edited spec is at fault.
		uint32_t m_uiCut = 0;
	};
	const Case aCases[] = {
	    {"negative set count", [](SSCameraSpec& s) { s.m_iNumSets = -2; }},
	    {"sets past the block", [](SSCameraSpec& s) { s.m_iNumSets = 3000; }},
	    {"negative key count", [](SSCameraSpec& s) { s.m_vecSets[1].m_iNumKeys = -1; }},
	    {"keys past the block", [](SSCameraSpec& s) { s.m_vecSets[0].m_iNumKeys = 40; }},
	    {"keys without an array", [](SSCameraSpec& s) {
		     s.m_vecSets[1].m_vecKeys.clear();
		     s.m_vecSets[1].m_iNumKeys = 1;
	     }},
	    {"position ease past the block", [](SSCameraSpec& s) { s.m_vecSets[0].m_vecKeys[1].m_iNumPositionEase = 100000; }},
	    {"rotation ease without points", [](SSCameraSpec& s) { s.m_vecSets[0].m_vecKeys[0].m_iNumRotationEase = 4; }},
	    {"cut into the last key", [](SSCameraSpec&) {}, 8},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		SSCameraSpec oSpec = Valid();
		rCase.m_fnBreak(oSpec);
		RecordImage oImage;
		VarenFormats::WriteSSCamera(oImage, oSpec);
		oImage.Truncate(oImage.Size() - rCase.m_uiCut);
		// Emptied for each case, because exactly one line is expected from the load that follows.
		m_oLog.Clear();
		EXPECT_FALSE(LoadImage(oImage));
		EXPECT_EQ(m_oSS.GetHeader(), nullptr);
		// One bad entry rejects the whole block: set 1 is not found even when only set 2 was
		// damaged.
		EXPECT_EQ(m_oSS.FindSet(1), nullptr);
		std::vector<std::string> vecLines = m_oLog.Messages();
		// A fatal check, since the first line is read right after it.
		ASSERT_EQ(vecLines.size(), 1u);
		EXPECT_NE(vecLines[0].find("SSCamera.vrb"), std::string::npos) << vecLines[0];
	}
	// The undamaged spec loads after all the failures, so the cases failed through their own
	// change and a rejected block does not stop a later load.
	EXPECT_TRUE(Load(Valid()));
}

} // namespace
