#pragma once
// Shared fixtures of the challenge tests: a recording stand-in for what challenges ask of the
// game, and a level with the entity system (the four revolutionary classes made by name), an
// optional physics world, and challenge data written by the challenge-data writer and loaded.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeNeighbours.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/ChallengeDataWriter.h"

namespace ChallengeTest {

// Seconds per frame: the physics step the game's levels run at.
TFLOAT FrameTime();

// Logs what challenges do to the game as short texts ("sound 1/45", "help 2 161 5", "points 125",
// "pickup 2", "region 7 on", "camera 3", "failed", "briefing", "retry 16 40"); answers from its
// fields.
class RecordingNeighbours : public AChallengeNeighbours
{
public:
	RecordingNeighbours();
	~RecordingNeighbours() override;

	AChallenge* FindChallenge(TINT a_iGUID) override;
	void ChallengeFailed(AChallenge* a_pChallenge) override;
	AChallenge* GetCurrentChallenge() override { return m_pCurrent; }
	AChallenge* GetPendingChallenge() override { return m_pPending; }
	void SetPendingChallenge(AChallenge* a_pChallenge) override { m_pPending = a_pChallenge; }
	void RequestBriefing() override { Log("briefing"); }
	TBOOL IsBriefingOpen() override { return m_bBriefingOpen; }
	TBOOL IsUIIdle() override { return m_bUIIdle; }
	void SetRetryPoint(const Varen::TVector4& a_rvPosition, AChallenge* a_pChallenge, TINT a_iColour,
	                   TINT a_iPoints) override;
	void ResetChallengeEntities() override { Log("entities reset"); }
	TBOOL IsSprintLevel() override { return m_bSprint; }
	TBOOL IsLevelTimerPaused() override { return m_bTimerPaused; }
	TFLOAT GetLevelTimeLeft() override { return m_fLevelTimeLeft; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override { m_fLevelTimeLeft = a_fSeconds; }
	TINT GetChallengeReward(TINT a_iDifficulty) override { return m_aiRewards[a_iDifficulty - 1]; }
	void AddPoints(TINT a_iPoints) override { Log("points " + std::to_string(a_iPoints)); }
	TBOOL GetHeroState(HeroState& a_rState) override;
	TINT GetCameraMode() override { return m_iCameraMode; }
	void PlayKeyFrameCamera(TINT a_iShot) override { Log("camera " + std::to_string(a_iShot)); }
	void SpawnPickupNearPlayer(TINT a_iPoolType) override { Log("pickup " + std::to_string(a_iPoolType)); }
	TBOOL IsMainHudActive() override { return m_bMainHud; }
	void ShowHelp(TINT a_iKind, TINT a_iMessageID, TFLOAT a_fSeconds) override;
	void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester) override;
	void EnableCameraRegion(TINT a_iRegionID, TBOOL a_bEnable) override;
	TBOOL HasCameraWithout(TINT a_iRegionID, TUINT32 a_uiFlag) override;

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// The calls logged since the last Take, and none after it.
	std::vector<std::string> Take();
	// How many logged calls are a_strCall.
	int Count(const std::string& a_strCall) const;

	std::vector<std::string> m_vecCalls;
	std::map<TINT, AChallenge*> m_mapChallenges;
	AChallenge* m_pCurrent = nullptr;
	AChallenge* m_pPending = nullptr;
	TBOOL m_bBriefingOpen = TFALSE;
	TBOOL m_bUIIdle = TTRUE;
	TBOOL m_bSprint = TFALSE;
	TBOOL m_bTimerPaused = TFALSE;
	TFLOAT m_fLevelTimeLeft = 600.0f;
	TINT m_aiRewards[3] = {50, 100, 200};
	TBOOL m_bHero = TTRUE;
	HeroState m_oHero = {Varen::TVector4(1.0f, 2.0f, 3.0f, 0.0f), 3, 40, TFALSE};
	TINT m_iCameraMode = 0;
	TBOOL m_bMainHud = TTRUE;
	// Regions whose fixed cameras all carry the entry flag.
	std::vector<TINT> m_vecFlaggedRegions;

private:
	AChallengeNeighbours* m_pPrevious;
};

// The entity system with the revolutionaries' classes, and optionally a physics world at the
// game's own step and gravity.
class ChallengeLevel
{
public:
	explicit ChallengeLevel(bool a_bPhysics = false);
	~ChallengeLevel();
	ChallengeLevel(const ChallengeLevel&) = delete;
	ChallengeLevel& operator=(const ChallengeLevel&) = delete;

	// Writes the described records and loads them as a container of their own, which lives as long
	// as the level.
	Varen::TVRB& Load(const VarenFormats::ChallengeDataSpec& a_rSpec);
	Varen::TVRB& Load(const VarenFormats::RecordImage& a_rImage);
	// The spec's challenge data, checked against generous limits; null when refused.
	ChallengesData* LoadChecked(const VarenFormats::ChallengeDataSpec& a_rSpec);
	// An entity of the test class holding the id, recording its messages.
	EntityTest::ATestEntity* Entity(TINT a_iID);
	Varen::TPhysicsManager& Physics() { return *m_pPhysics; }
	EntityTest::EntityLevel& Entities() { return m_oEntities; }

	static constexpr ChallengesData::Limits LIMITS = {100, 10, 5};

private:
	EntityTest::EntityLevel m_oEntities;
	Varen::TPhysicsManager* m_pPhysics = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	int m_iLoads = 0;
};

// A challenge of one kind, GUID and time at a place.
VarenFormats::ChallengeSpec Challenge(VarenFormats::ChallengeKind a_eKind, int32_t a_iGUID, int16_t a_iTime = -1);

} // namespace ChallengeTest
