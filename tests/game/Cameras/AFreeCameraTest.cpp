// Free camera: flight at real speed whatever "slow_time" is, the speed keys, the pitch cap, the
// console lock, and the recorded positions of "StatsLog.txt" (reader and stepping).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Math/TMatrix44.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Cameras/AFreeCamera.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Input/AInputMap.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/TempFileName.h"
#include "tools/sampledata/SampleLevel.h"

namespace {

using Varen::TInputDeviceKeyboard;
using Varen::TMatrix44;

constexpr float FRAME = 1.0f / 60.0f;

struct Position
{
	float m_afPosition[3];
	float m_afRotation[4];
};

std::vector<Position> Parse(const std::string& a_strText, const char* a_szLevel)
{
	AFreeCamera::ProfileList oList;
	const int iCount = AFreeCamera::ParseProfilePositions(a_strText.c_str(), int(a_strText.size()), a_szLevel, oList);
	std::vector<Position> vecOut;
	while (!oList.IsEmpty()) {
		AFreeCamera::ProfileCamData* pRecord = oList.Begin().Get();
		const Varen::TVector4& rv = pRecord->m_vPosition;
		const Varen::TQuaternion& rq = pRecord->m_qRotation;
		EXPECT_EQ(rv.w, 1.0f);
		vecOut.push_back({{rv.x, rv.y, rv.z}, {rq.x, rq.y, rq.z, rq.w}});
		pRecord->Remove();
		delete pRecord;
	}
	EXPECT_EQ(iCount, int(vecOut.size()));
	return vecOut;
}

std::string StatsRecord(const char* a_szLevel, float a_fX)
{
	char szText[256];
	std::snprintf(szText, sizeof(szText), "Level: %s\nCam Pos: (%g, 2, 3)\nCam Rot: (0,\t0, 0, 1)\nFrames: 100\n", a_szLevel,
	              double(a_fX));
	return szText;
}

TEST(FreeCameraStatsLogTest, OnlyTheCurrentLevelsCompleteRecordsAreReadInFileOrder)
{
	const struct
	{
		const char* m_szName;
		std::string m_strText;
		std::vector<float> m_vecX;
	} aCases[] = {
	    {"three levels, name case ignored", StatsRecord("Alpha", 1) + StatsRecord("Beta", 2) + StatsRecord("ALPHA", 3) + StatsRecord("Gamma", 4),
	     {1, 3}},
	    {"labels in any case", "  level:\tAlpha\r\n\tcam pos: (5,6,7)\r\nCAM ROT: (0.5, 0.5, 0.5, 0.5)\r\nx\r\n", {5}},
	    {"a level line inside a record starts over", "Level: Alpha\nCam Pos: (8, 2, 3)\n" + StatsRecord("Alpha", 9), {9}},
	    {"a record for another level inside one", "Level: Alpha\nCam Pos: (8, 2, 3)\n" + StatsRecord("Beta", 9), {}},
	    {"the last record needs no following line", StatsRecord("Alpha", 1) + "Level: Alpha\nCam Pos: (2, 2, 3)\nCam Rot: (0, 0, 0, 1)",
	     {1, 2}},
	    {"unexpected lines are passed over", "junk\nLevel: Alpha\n\n\nnoise here\nCam Pos: (4, 2, 3)\nmore\nCam Rot: (0, 0, 0, 1)\n\nend\n",
	     {4}},
	    {"a longer or shorter name is another level", StatsRecord("Alpha2", 1) + StatsRecord("Alph", 2), {}},
	    {"a record cut short", "Level: Alpha\nCam Pos: (4, 2", {}},
	    {"empty", "", {}},
	};
	for (const auto& rCase : aCases) {
		std::vector<Position> vecPositions = Parse(rCase.m_strText, "alpha");
		ASSERT_EQ(vecPositions.size(), rCase.m_vecX.size()) << rCase.m_szName;
		for (size_t i = 0; i < vecPositions.size(); i++) {
			EXPECT_EQ(vecPositions[i].m_afPosition[0], rCase.m_vecX[i]) << rCase.m_szName;
			EXPECT_EQ(vecPositions[i].m_afPosition[1], rCase.m_vecX[i] == 5 ? 6.0f : 2.0f) << rCase.m_szName;
		}
	}
	std::vector<Position> vecRotated = Parse("Level: Alpha\nCam Pos: (5,6,7)\nCam Rot: (0.5, -0.5, 0.25, 0.75)\n", "Alpha");
	ASSERT_EQ(vecRotated.size(), 1u);
	EXPECT_EQ(vecRotated[0].m_afPosition[2], 7.0f);
	EXPECT_EQ(vecRotated[0].m_afRotation[1], -0.5f);
	EXPECT_EQ(vecRotated[0].m_afRotation[3], 0.75f);
}

TEST(FreeCameraStatsLogTest, TheSampleLogHoldsTwoPositionsOfTheSampleLevelAndOneOfAnother)
{
	const std::string strText = SampleData::StatsLogText();
	std::vector<Position> vecTutorial = Parse(strText, "tutorial");
	ASSERT_EQ(vecTutorial.size(), 2u);
	EXPECT_EQ(vecTutorial[0].m_afPosition[0], -40.0f);
	EXPECT_EQ(vecTutorial[1].m_afPosition[2], 45.0f);
	EXPECT_FLOAT_EQ(vecTutorial[1].m_afRotation[0], 0.2588190f);
	EXPECT_EQ(Parse(strText, "Bridge").size(), 1u);
	EXPECT_EQ(Parse(strText, "Slums").size(), 0u);
}

// The camera with the game's input manager over the scripted keyboard, at the origin looking
// along +Z.
class FreeCameraTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		CreateManager();
		m_fSlowTime = g_oSlowTime.GetFloat();
	}
	void TearDown() override
	{
		g_oSlowTime.SetFloat(m_fSlowTime);
		GameInputTest::TearDown();
	}

	void Press(const char* a_szKey, TBOOL a_bDown) { Key(AInputMap::FindCodeByName(a_szKey), a_bDown); }

	// a_fSeconds of real time at the given "slow_time", as the camera manager passes it.
	void Fly(AFreeCamera& a_rCamera, float a_fSeconds, float a_fSlowTime)
	{
		g_oSlowTime.SetFloat(a_fSlowTime);
		const int iFrames = int(std::lround(a_fSeconds / FRAME));
		for (int i = 0; i < iFrames; i++) {
			Update(FRAME);
			a_rCamera.OnUpdate(FRAME * a_fSlowTime);
		}
	}

	float m_fSlowTime = 1.0f;
};

TEST_F(FreeCameraTest, HoldingIForASecondFliesTheSpeedTimesTheModifiersAtAnySlowTime)
{
	const struct
	{
		TBOOL m_bShift;
		TBOOL m_bControl;
		float m_fDistance;
	} aCases[] = {{TFALSE, TFALSE, 60.0f}, {TTRUE, TFALSE, 600.0f}, {TFALSE, TTRUE, 6.0f}, {TTRUE, TTRUE, 60.0f}};
	for (const auto& rCase : aCases) {
		for (float fSlowTime : {1.0f, 0.25f, 2.0f}) {
			AFreeCamera oCamera;
			Press("KEY_I", TTRUE);
			Key(TInputDeviceKeyboard::KEY_LSHIFT, rCase.m_bShift);
			Key(TInputDeviceKeyboard::KEY_LCONTROL, rCase.m_bControl);
			Fly(oCamera, 1.0f, fSlowTime);
			const Varen::TVector4& rvPosition = oCamera.GetMatrix().m_mTransform.GetTranslation();
			EXPECT_NEAR(rvPosition.z, rCase.m_fDistance, rCase.m_fDistance * 1e-4f)
			    << rCase.m_bShift << rCase.m_bControl << " slow_time " << fSlowTime;
			EXPECT_EQ(rvPosition.x, 0.0f);
			Press("KEY_I", TFALSE);
			Key(TInputDeviceKeyboard::KEY_LSHIFT, TFALSE);
			Key(TInputDeviceKeyboard::KEY_LCONTROL, TFALSE);
			Update(FRAME);
		}
	}
	// The other keys fly along the camera's own axes.
	AFreeCamera oCamera;
	oCamera.SetSpeed(10.0f);
	oCamera.TurnYaw(-1.5707964f);
	Press("KEY_L", TTRUE);
	Fly(oCamera, 0.5f, 1.0f);
	const Varen::TVector4& rvPosition = oCamera.GetMatrix().m_mTransform.GetTranslation();
	const Varen::TVector4& rvRight = oCamera.GetMatrix().m_mTransform.AsBasisVector4(0);
	EXPECT_NEAR(rvPosition.x, rvRight.x * 5.0f, 1e-3f);
	EXPECT_NEAR(rvPosition.z, rvRight.z * 5.0f, 1e-3f);
}

TEST_F(FreeCameraTest, WithoutInputLockedInProfileModeOrWithoutSlowTimeTheCameraStaysExactlyPut)
{
	AFreeCamera oCamera;
	oCamera.SetPositionAndTarget(Varen::TVector4(1, -2, 3, 1), Varen::TVector4(4, 0, 9, 1));
	const TMatrix44 mStart = oCamera.GetMatrix().m_mTransform;
	auto fnUnmoved = [&](const char* a_szName) {
		EXPECT_EQ(std::memcmp(&oCamera.GetMatrix().m_mTransform, &mStart, sizeof(TMatrix44)), 0) << a_szName;
	};
	Fly(oCamera, 0.5f, 1.0f);
	fnUnmoved("no input");

	Press("KEY_I", TTRUE);
	oCamera.SetLocked(TTRUE);
	Fly(oCamera, 0.5f, 1.0f);
	fnUnmoved("locked by the console");
	oCamera.SetLocked(TFALSE);

	Fly(oCamera, 0.5f, 0.0f);
	fnUnmoved("slow_time 0");
	Fly(oCamera, 0.5f, -1.0f);
	fnUnmoved("slow_time below 0");

	oCamera.SetProfileMode(TTRUE);
	Fly(oCamera, 0.5f, 1.0f);
	fnUnmoved("profile mode");
	oCamera.SetProfileMode(TFALSE);
	Fly(oCamera, 0.5f, 1.0f);
	EXPECT_GT(oCamera.GetMatrix().m_mTransform.GetTranslation().z, mStart.GetTranslation().z);
}

TEST_F(FreeCameraTest, AnAttachedCameraSitsOnItsEntityLookingAlongItsForwardWhateverTheKeys)
{
	ACamera oPlacement;
	oPlacement.SetPositionAndTarget(Varen::TVector4(5, -3, 2, 1), Varen::TVector4(9, -1, 6, 1));
	ABaseEntity oEntity;
	oEntity.SetTransform(oPlacement.GetMatrix().m_mTransform);
	AFreeCamera oCamera;
	oCamera.SetTarget(&oEntity);
	Press("KEY_I", TTRUE);
	Fly(oCamera, 0.25f, 1.0f);
	const TMatrix44& rmCamera = oCamera.GetMatrix().m_mTransform;
	const TMatrix44& rmEntity = oEntity.GetTransform();
	for (int iRow : {2, 3}) {
		const Varen::TVector4& rvCamera = rmCamera.AsBasisVector4(iRow);
		const Varen::TVector4& rvEntity = rmEntity.AsBasisVector4(iRow);
		EXPECT_NEAR(rvCamera.x, rvEntity.x, 1e-5f) << iRow;
		EXPECT_NEAR(rvCamera.y, rvEntity.y, 1e-5f) << iRow;
		EXPECT_NEAR(rvCamera.z, rvEntity.z, 1e-5f) << iRow;
	}
	oCamera.SetTarget(nullptr);
	Fly(oCamera, 0.25f, 1.0f);
	EXPECT_GT(rmCamera.GetTranslation().x, rmEntity.GetTranslation().x);
}

TEST_F(FreeCameraTest, PitchStopsShortOfTheVertical)
{
	for (float fStep : {0.3f, -0.3f}) {
		AFreeCamera oCamera;
		for (int i = 0; i < 40; i++) oCamera.TurnPitch(fStep);
		const float fFromVertical = std::acos(std::fabs(oCamera.GetMatrix().m_mTransform.AsBasisVector4(2).y));
		EXPECT_GE(fFromVertical, 0.1415f - 1e-4f) << fStep;
		EXPECT_LT(fFromVertical, 0.45f) << fStep;
	}
}

// Positions of the current level "Alpha" read from a StatsLog file in the working folder.
class FreeCameraProfileTest : public FreeCameraTest
{
protected:
	void SetUp() override
	{
		FreeCameraTest::SetUp();
		ASSERT_TRUE(Varen::TFileManager::Create());
		m_oLevel.m_name = "Alpha";
		m_oLevel.m_directory = "alpha";
		m_pLevel = new ACurrentLevelInformation(&m_oLevel);
		m_strPath = VarenTest::UniqueTempFileName("StatsLog.txt");
		m_strName = "abs:" + m_strPath;
		AFreeCamera::SetStatsLogFileName(m_strName.c_str());
	}
	void TearDown() override
	{
		AFreeCamera::SetStatsLogFileName("StatsLog.txt");
		std::remove(m_strPath.c_str());
		delete m_pLevel;
		Varen::TFileManager::Destroy();
		FreeCameraTest::TearDown();
	}
	void Write(const std::string& a_strText)
	{
		FILE* pFile = std::fopen(m_strPath.c_str(), "wb");
		ASSERT_NE(pFile, nullptr);
		std::fwrite(a_strText.data(), 1, a_strText.size(), pFile);
		std::fclose(pFile);
	}

	ALevelInformation::LevelProperties m_oLevel{};
	ACurrentLevelInformation* m_pLevel = nullptr;
	std::string m_strPath;
	std::string m_strName;
};

TEST_F(FreeCameraProfileTest, SteppingShowsTheRecordedPositionsAndClampsAtBothEnds)
{
	Write(StatsRecord("Alpha", 10) + StatsRecord("Beta", 20) + StatsRecord("Alpha", 30) + StatsRecord("alpha", 40));
	AFreeCamera oCamera;
	oCamera.StepProfilePosition(1);
	EXPECT_EQ(oCamera.GetMatrix().m_mTransform.GetTranslation().x, 0.0f);
	oCamera.SetProfileMode(TTRUE);
	ASSERT_EQ(oCamera.GetNumProfilePositions(), 3);
	const struct
	{
		int m_iStep;
		int m_iIndex;
		float m_fX;
	} aSteps[] = {{0, 0, 10}, {1, 1, 30}, {5, 2, 40}, {1, 2, 40}, {-1, 1, 30}, {-7, 0, 10}};
	for (const auto& rStep : aSteps) {
		oCamera.StepProfilePosition(rStep.m_iStep);
		EXPECT_EQ(oCamera.GetProfilePosition(), rStep.m_iIndex) << rStep.m_iStep;
		EXPECT_EQ(oCamera.GetMatrix().m_mTransform.GetTranslation().x, rStep.m_fX) << rStep.m_iStep;
		EXPECT_EQ(oCamera.GetMatrix().m_mTransform.GetTranslation().w, 1.0f);
	}
	// A change of the option reloads from the file and shows the first position.
	Write(StatsRecord("Alpha", 50));
	oCamera.SetProfileOption(TFALSE);
	EXPECT_EQ(oCamera.GetNumProfilePositions(), 1);
	EXPECT_EQ(oCamera.GetMatrix().m_mTransform.GetTranslation().x, 50.0f);
	oCamera.SetProfileMode(TFALSE);
	EXPECT_EQ(oCamera.GetProfilePositions(), nullptr);
	EXPECT_EQ(oCamera.GetNumProfilePositions(), 0);
}

TEST_F(FreeCameraProfileTest, AMissingOrOversizedFileHoldsNoPositions)
{
	AFreeCamera oCamera;
	oCamera.SetProfileMode(TTRUE);
	EXPECT_EQ(oCamera.GetNumProfilePositions(), 0);
	oCamera.StepProfilePosition(1);
	EXPECT_EQ(oCamera.GetProfilePosition(), 0);
	oCamera.SetProfileMode(TFALSE);

	std::string strText = StatsRecord("Alpha", 10);
	strText.resize(size_t(AFreeCamera::MAX_STATSLOG_SIZE) + 1, '\n');
	Write(strText);
	oCamera.SetProfileMode(TTRUE);
	EXPECT_EQ(oCamera.GetNumProfilePositions(), 0);
	EXPECT_NE(oCamera.GetProfilePositions(), nullptr);
}

} // namespace
