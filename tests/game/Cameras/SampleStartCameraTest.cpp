// Every level of the sample's table starts on a view of the level: for each of its starts (an
// arena's four), the fixed camera the level start snaps the follow camera to, read back from the
// level's camera file, stands outside every building, podium and ramp the level kit writes, and
// nothing of them stands between it and the hero on that start.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleLevelTable.h"

#ifdef VAREN_SANITIZE
#include "tests/engine/File/LowArena.h"
#endif

namespace {

using Varen::TVector4;

// A solid box of the level, world coordinates (y down, the ground at 0), and what it is.
struct StartCameraBox
{
	std::array<float, 3> m_afMin;
	std::array<float, 3> m_afMax;
	std::string m_strWhat;
};

// The level's buildings (and their podiums) and its ramps, each as its whole box.
std::vector<StartCameraBox> StartCameraSolids(const SampleData::KitLevel& a_rLevel)
{
	std::vector<StartCameraBox> vecBoxes;
	for (size_t b = 0; b < a_rLevel.m_vecBuildings.size(); b++) {
		const SampleData::KitBuilding& rBuilding = a_rLevel.m_vecBuildings[b];
		const SampleData::StreetBox& rBox = rBuilding.m_oBox;
		vecBoxes.push_back({{rBox.m_fX0, -rBox.m_fHeight, rBox.m_fZ0}, {rBox.m_fX1, 0.0f, rBox.m_fZ1}, "building " + std::to_string(b)});
		if (rBuilding.m_fPodium > 0.0f)
			vecBoxes.push_back({{rBox.m_fX0 - rBuilding.m_fPodium, -rBuilding.m_fPodiumHeight, rBox.m_fZ0},
			                    {rBox.m_fX0, 0.0f, rBox.m_fZ1},
			                    "podium of building " + std::to_string(b)});
	}
	for (size_t r = 0; r < a_rLevel.m_vecRamps.size(); r++) {
		const SampleData::KitRamp& rRamp = a_rLevel.m_vecRamps[r];
		vecBoxes.push_back({{rRamp.m_fX0, -rRamp.m_fHeight, rRamp.m_fZ0}, {rRamp.m_fX1, 0.0f, rRamp.m_fZ1}, "ramp " + std::to_string(r)});
	}
	return vecBoxes;
}

bool StartCameraInside(const StartCameraBox& a_rBox, const TVector4& a_rPoint)
{
	const float afPoint[3] = {a_rPoint.x, a_rPoint.y, a_rPoint.z};
	for (int i = 0; i < 3; i++)
		if (afPoint[i] < a_rBox.m_afMin[i] || afPoint[i] > a_rBox.m_afMax[i]) return false;
	return true;
}

// Whether the segment from a_rFrom to a_rTo passes through the box (slabs).
bool StartCameraCrosses(const StartCameraBox& a_rBox, const TVector4& a_rFrom, const TVector4& a_rTo)
{
	const float afFrom[3] = {a_rFrom.x, a_rFrom.y, a_rFrom.z};
	const float afTo[3] = {a_rTo.x, a_rTo.y, a_rTo.z};
	float fEnter = 0.0f, fLeave = 1.0f;
	for (int i = 0; i < 3; i++) {
		const float fStep = afTo[i] - afFrom[i];
		if (fStep == 0.0f) {
			if (afFrom[i] < a_rBox.m_afMin[i] || afFrom[i] > a_rBox.m_afMax[i]) return false;
			continue;
		}
		float fNear = (a_rBox.m_afMin[i] - afFrom[i]) / fStep;
		float fFar = (a_rBox.m_afMax[i] - afFrom[i]) / fStep;
		if (fNear > fFar) std::swap(fNear, fFar);
		fEnter = std::max(fEnter, fNear);
		fLeave = std::min(fLeave, fFar);
		if (fEnter > fLeave) return false;
	}
	return true;
}

class SampleStartCameraTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		VarenTest::FileManagerFixture::SetUp();
		ASSERT_TRUE(SampleData::WriteLevelFiles(Path("Data"), "NEDCamera"));
	}

	// The level's camera file through the game's reader, into a container of its own.
	std::unique_ptr<Varen::TVRB> LoadCameras(const std::string& a_strFolder, ANedCameraFunction& a_rNed)
	{
#ifdef VAREN_SANITIZE
		// Containers made from now on are placed below 4 GiB.
		Varen::TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, &VarenTest::ArenaFree, nullptr);
#endif
		auto pVRB = std::make_unique<Varen::TVRB>();
		Varen::TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
		if (pVRB->Load(Abs("Data/" + a_strFolder + "/NEDCamera.vrb").c_str(), 0) != Varen::TVRB::ERROR_OK) return nullptr;
		if (!a_rNed.Load(pVRB.get(), nullptr, 0)) return nullptr;
		return pVRB;
	}
};

TEST_F(SampleStartCameraTest, EveryStartOfEveryLevelIsSeenFromOutsideTheBuildings)
{
	for (const SampleData::SampleLevelEntry& rEntry : SampleData::MenuLevels()) {
		if (rEntry.m_fnKit == nullptr) continue;
		const SampleData::KitLevel& rLevel = rEntry.m_fnKit();
		ANedCameraFunction oNed;
		const std::unique_ptr<Varen::TVRB> pCameras = LoadCameras(rEntry.m_szFolder, oNed);
		ASSERT_NE(pCameras, nullptr) << rEntry.m_szName;
		const std::vector<StartCameraBox> vecSolids = StartCameraSolids(rLevel);
		int iStarts = 0;
		for (const VarenFormats::PointSpec& rPoint : rLevel.m_vecPoints) {
			// Player 1's start and the other players' (types 1 to 4).
			if (rPoint.m_uiType < 1 || rPoint.m_uiType > 4) continue;
			iStarts++;
			const TVector4 vHero(rPoint.m_afPosition[0], rPoint.m_afPosition[1], rPoint.m_afPosition[2], 1.0f);
			const std::string strWhere = std::string(rEntry.m_szName) + " start " + std::to_string(rPoint.m_uiType) + " at (" +
			                             std::to_string(vHero.x) + ", " + std::to_string(vHero.z) + ")";
			// What the level start snaps to: the start camera of the region round the hero.
			const ANedCameraFunction::FixedCam* pCam = oNed.FindFixedCamera(vHero, vHero, ANedCameraFunction::RS_LEVELSTART);
			ASSERT_NE(pCam, nullptr) << strWhere;
			const TVector4 vCamera = pCam->m_vPosition;
			for (const StartCameraBox& rBox : vecSolids) {
				EXPECT_FALSE(StartCameraInside(rBox, vCamera))
				    << strWhere << ": the camera at (" << vCamera.x << ", " << vCamera.y << ", " << vCamera.z << ") is inside "
				    << rBox.m_strWhat;
				EXPECT_FALSE(StartCameraCrosses(rBox, vCamera, vHero)) << strWhere << ": " << rBox.m_strWhat << " hides the hero";
			}
		}
		// A level has player 1's start; an arena has all four players'.
		EXPECT_EQ(iStarts, std::string(rEntry.m_szName).rfind("MP_", 0) == 0 ? 4 : 1) << rEntry.m_szName;
	}
}

} // namespace
