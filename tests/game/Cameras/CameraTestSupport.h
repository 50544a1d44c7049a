#pragma once
// Shared fakes and fixtures of the camera tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"

class ACamera;

namespace CameraTest {

// ---- Level camera data (regions, sets, splines) ----

// The terrain's instance table as the camera regions see it: records that only need addresses.
class FakeTerrainInstances
{
public:
	explicit FakeTerrainInstances(int a_iCount) : m_vecInstances(size_t(a_iCount)) {}

	TerrainTypes::Instance* Data() { return m_vecInstances.empty() ? nullptr : m_vecInstances.data(); }
	int Count() const { return int(m_vecInstances.size()); }
	TerrainTypes::Instance* At(int a_iIndex) { return &m_vecInstances[size_t(a_iIndex)]; }

private:
	std::vector<TerrainTypes::Instance> m_vecInstances;
};

// The player manager as the cameras see it: the player a camera belongs to (-1 for none) and
// where that player's hero stands (none for a player without a hero).
class FakePlayers
{
public:
	void SetCameraPlayer(const ACamera* a_pCamera, int a_iPlayer) { m_mapCameraPlayers[a_pCamera] = a_iPlayer; }
	int GetCameraPlayer(const ACamera* a_pCamera) const
	{
		auto it = m_mapCameraPlayers.find(a_pCamera);
		return it != m_mapCameraPlayers.end() ? it->second : -1;
	}
	void SetHeroPosition(int a_iPlayer, const Varen::TVector4& a_rvPosition) { m_mapHeroPositions[a_iPlayer] = a_rvPosition; }
	const Varen::TVector4* GetHeroPosition(int a_iPlayer) const
	{
		auto it = m_mapHeroPositions.find(a_iPlayer);
		return it != m_mapHeroPositions.end() ? &it->second : nullptr;
	}

private:
	std::map<const ACamera*, int> m_mapCameraPlayers;
	std::map<int, Varen::TVector4> m_mapHeroPositions;
};

// Loads record images as containers, served from memory; collects logged lines.
class CameraDataFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		ms_vecLog.clear();
		m_fnPreviousSink = Varen::TUtil::SetLogSink(CollectLog);
	}
	void TearDown() override { Varen::TUtil::SetLogSink(m_fnPreviousSink); }

	// Each call loads into a container of its own, alive until the test ends.
	const Varen::TVRB* LoadImage(const std::string& a_strName, const VarenFormats::RecordImage& a_rImage)
	{
		m_oFiles.Add(a_strName, a_rImage);
		m_vecVRBs.emplace_back(new Varen::TVRB);
		EXPECT_EQ(m_vecVRBs.back()->Load(a_strName.c_str(), 0), Varen::TVRB::ERROR_OK);
		return m_vecVRBs.back().get();
	}

	static void CollectLog(TINT, const TCHAR* a_szMessage) { ms_vecLog.push_back(a_szMessage); }

	static inline std::vector<std::string> ms_vecLog;
	GameTest::ContainerFiles m_oFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	Varen::TUtil::LogSink m_fnPreviousSink = nullptr;
};

// ---- Camera base and shake ----

// The player manager as the shake asks it, installed while alive: each player's current camera
// and the hero position seen from one camera.
class ShakePlayers : public ACameraPlayers
{
public:
	ShakePlayers() : m_pPrevious(Install(this)) {}
	~ShakePlayers() override { Install(m_pPrevious); }

	ACamera* GetCurrentCamera(TINT a_iPlayer) override { return m_apCurrent[a_iPlayer]; }
	TBOOL GetHeroPositionForCamera(const ACamera* a_pCamera, Varen::TVector4& a_rvOut) override
	{
		if (a_pCamera != m_pHeroCamera) return TFALSE;
		a_rvOut = m_vHero;
		return TTRUE;
	}

	ACamera* m_apCurrent[MAX_PLAYERS] = {};
	const ACamera* m_pHeroCamera = nullptr;
	Varen::TVector4 m_vHero = Varen::TVector4(0, 0, 0, 1);

private:
	ACameraPlayers* m_pPrevious;
};

} // namespace CameraTest
