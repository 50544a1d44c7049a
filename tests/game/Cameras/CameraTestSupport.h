#pragma once
// Shared fakes and fixtures of the camera tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"

namespace CameraTest {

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

// The player manager as the cameras see it, installed while alive: each player's current camera,
// the hero position that a camera views (none for a camera that views no hero), the heroes'
// player index and the level's points.
class FakePlayers : public ACameraPlayers
{
public:
	FakePlayers() : m_pPrevious(ACameraPlayers::Install(this)) {}
	~FakePlayers() override { ACameraPlayers::Install(m_pPrevious); }
	FakePlayers(const FakePlayers&) = delete;
	FakePlayers& operator=(const FakePlayers&) = delete;

	ACamera* GetCurrentCamera(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS ? m_apCurrent[a_iPlayer] : nullptr;
	}
	TBOOL GetHeroPositionForCamera(const ACamera* a_pCamera, Varen::TVector4& a_rvOut) override
	{
		auto it = m_mapHeroes.find(a_pCamera);
		if (it == m_mapHeroes.end()) return TFALSE;
		a_rvOut = it->second;
		return TTRUE;
	}
	void SetHero(const ACamera* a_pCamera, const Varen::TVector4& a_rvPosition) { m_mapHeroes[a_pCamera] = a_rvPosition; }
	TINT GetPlayerIndex(const APlomEntity*) override { return m_iPlayerIndex; }
	TBOOL GetFirstPoint(TINT a_iType, Varen::TVector4& a_rvOut) override
	{
		auto it = m_mapPoints.find(a_iType);
		if (it == m_mapPoints.end()) return TFALSE;
		a_rvOut = it->second;
		return TTRUE;
	}

	ACamera* m_apCurrent[MAX_PLAYERS] = {};
	// Every hero is this player's; the level's first point of each type.
	TINT m_iPlayerIndex = -1;
	std::map<TINT, Varen::TVector4> m_mapPoints;

	// Regions, special modes and input: the follow camera's situations, each a public field.
	TBOOL GetPendingChallenge(PendingChallenge& a_rOut) override
	{
		if (!m_bChallengePending) return TFALSE;
		a_rOut = m_oChallenge;
		return TTRUE;
	}
	TBOOL IsChallengeEnding() override { return m_bChallengeEnding; }
	ANedCameraFunction::FixedCam* GetVistaCamera() override { return m_pVistaCamera; }
	TBOOL IsPlayerViewingVista(TINT) override { return m_pPlayerVistaCamera != nullptr; }
	ANedCameraFunction::FixedCam* GetPlayerVistaCamera(TINT) override { return m_pPlayerVistaCamera; }
	TINT GetLives(TINT) override { return m_iLives; }
	TFLOAT GetLevelTimeLeft() override { return m_fLevelTimeLeft; }
	TINT GetControllerIndex(TINT) override { return m_iController; }
	TBOOL IsHelpCameraRequested() override { return m_bHelpCamera; }
	TBOOL IsLandmarkCameraRequested() override { return m_bLandmarkCamera; }
	TBOOL IsZJumpPointKind1(const APlomEntity*) override { return m_bZJumpPointKind1; }

	TBOOL m_bChallengePending = TFALSE;
	PendingChallenge m_oChallenge = {0, 0, 0, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), TFALSE,
	                                 Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f)};
	TBOOL m_bChallengeEnding = TFALSE;
	ANedCameraFunction::FixedCam* m_pVistaCamera = nullptr;
	ANedCameraFunction::FixedCam* m_pPlayerVistaCamera = nullptr;
	TINT m_iLives = 3;
	TFLOAT m_fLevelTimeLeft = 100.0f;
	TINT m_iController = -1;
	TBOOL m_bHelpCamera = TFALSE;
	TBOOL m_bLandmarkCamera = TFALSE;
	TBOOL m_bZJumpPointKind1 = TFALSE;

private:
	std::map<const ACamera*, Varen::TVector4> m_mapHeroes;
	ACameraPlayers* m_pPrevious;
};

// Loads record images as containers, served from memory; collects logged lines.
class CameraDataFixture : public testing::Test
{
protected:
	// Each call loads into a container of its own, alive until the test ends.
	const Varen::TVRB* LoadImage(const std::string& a_strName, const VarenFormats::RecordImage& a_rImage)
	{
		m_oFiles.Add(a_strName, a_rImage);
		m_vecVRBs.emplace_back(new Varen::TVRB);
		EXPECT_EQ(m_vecVRBs.back()->Load(a_strName.c_str(), 0), Varen::TVRB::ERROR_OK);
		return m_vecVRBs.back().get();
	}

	VarenTest::LogCapture m_oLog;
	GameTest::ContainerFiles m_oFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
};

} // namespace CameraTest
