#pragma once
// Shared fixtures of the civilian and critter tests: placed records held in loaded containers,
// state data for entity types, Error lines logged while a capture lives, and a recording
// stand-in for the subsystems the civilians and critters call (game status, players, pads,
// music, challenges, the spawner that owns a pooled civilian).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APlatformNeighbours.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/WaypointSetWriter.h"

class ACiv;

namespace CivTest {

// Placed records held in loaded containers for as long as this lives.
class PlacedRecords
{
public:
	typedef VarenFormats::PlacedEntityBuilder::Param Param;

	const AEntityLoader::EntityData& Make(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity);
	// A record of the class with the parameters and targets, at the origin.
	const AEntityLoader::EntityData& Make(const std::string& a_strClass, const std::vector<Param>& a_rParams,
	                                      const std::vector<int32_t>& a_rTargets = {});

private:
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
};

// Reloads the entity data with a state-data file giving each type its state durations (seconds,
// 0 for none). Entity types read their state data when an entity is made.
void LoadStateData(GameTest::ContainerFiles& a_rFiles,
                   const std::vector<std::pair<std::string, std::vector<float>>>& a_rTypes);

// Lines logged while alive.
class LogLines : public VarenTest::LogCapture
{
public:
	// Error lines containing the text.
	int Count(const char* a_szText) const { return int(LogCapture::Count(Varen::TUtil::LOGLEVEL_ERROR, a_szText)); }
};

struct Score
{
	TINT m_iPlayer;
	TINT m_iPoints;
	Varen::TVector4 m_vAt;
};

// "%x" of a colour.
std::string Hex(TUINT32 a_uiColour);
// The paint colour table's ARGB of a colour index.
TUINT32 PaintColour(TINT a_iColour);

// Records the calls of the civilians and critters as texts, in order; answers as one player
// whose hero has m_iHeroColour and stands at m_vHeroAt, with fixed random draws.
class RecordingNeighbours : public APlatformNeighbours
{
public:
	RecordingNeighbours() : m_pPrevious(APlatformNeighbours::Install(this)) {}
	~RecordingNeighbours() override { APlatformNeighbours::Install(m_pPrevious); }

	TINT GetScoringInt(TINT a_iIndex) override { return m_aiScoring[a_iIndex]; }
	void AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvAt) override;
	TINT GetCivNumPlayers() override { return m_iPlayers; }
	TINT GetCivPlayerIndex(ABaseEntity*) override { return 0; }
	TINT GetCivCurrentPlayer() override { return 0; }
	ABaseEntity* GetCivFirstPlayerHero() override { return m_pHero; }
	TBOOL IsCivHero(ABaseEntity* a_pEntity) override { return a_pEntity != TNULL && a_pEntity == m_pHero; }
	TINT GetCivHeroColour(ABaseEntity*) override { return m_iHeroColour; }
	Varen::TVector4 GetCivHeroBodyPosition(ABaseEntity*) override { return m_vHeroAt; }
	void StartHeroFaceOverride(ABaseEntity*, TFLOAT a_fTime) override;
	TINT GetComboState(TINT) override { return m_iComboState; }
	void IncrementCombo(TINT a_iPlayer) override { Log("combo up " + std::to_string(a_iPlayer)); }
	void StartCombo(TINT a_iPlayer, TINT a_iState) override;
	void OnCivilianFreed(TINT a_iPlayer, const Varen::TVector4& a_rvAt, TINT a_iPoints) override;
	void AddInkedCivilian(TINT a_iPlayer) override { Log("inked " + std::to_string(a_iPlayer)); }
	void AddCivilianToTotal() override { Log("total"); }
	void NotifyCurrentChallenge(TINT a_iID) override { Log("challenge " + std::to_string(a_iID)); }
	void Rumble(TINT a_iPlayer, TUINT32 a_uiType) override;
	void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4&) override;
	void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override;
	void PlayShellPop(Varen::TParticleEffect*, TUINT32 a_uiColour, const Varen::TVector4&) override { Log("puff " + Hex(a_uiColour)); }
	TINT GetRandomColour() override { return m_iRandomColour; }
	TINT GetRandomInt(TINT) override { return m_iRandomInt; }
	TFLOAT GetRandomFloat() override { return m_fRandom; }
	TBOOL IsCivSpawner(void* a_pOwner) override { return a_pOwner == m_pSpawner; }
	void OnCivFreed(void*, ACiv*) override { Log("spawner freed"); }
	void OnCivInked(void*, ACiv*) override { Log("spawner inked"); }

	const std::vector<std::string>& Calls() const { return m_vecCalls; }
	// Calls starting with the text.
	int Count(const std::string& a_strPrefix) const;
	void Clear() { m_vecCalls.clear(); }
	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }

	TINT m_aiScoring[64] = {};
	std::vector<Score> m_vecScores;
	TINT m_iPlayers = 1;
	ABaseEntity* m_pHero = TNULL;
	void* m_pSpawner = TNULL;
	TINT m_iHeroColour = 0;
	Varen::TVector4 m_vHeroAt = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TINT m_iComboState = 0;
	TINT m_iRandomColour = 1;
	TINT m_iRandomInt = 0;
	TFLOAT m_fRandom = 0.0f;

private:
	std::vector<std::string> m_vecCalls;
	APlatformNeighbours* m_pPrevious;
};

// Seconds that the civilians' timed states last in the fixture's state data (being freed, walking
// out, the end of watching, cheering); the others have no fixed duration.
constexpr float STATE_TIME = 0.5f;
// The walking speed of the civilians' entity data record, world units per second.
constexpr float WALK_SPEED = 2.5f;
// The half extents of the record.
constexpr float HALF_HEIGHT = 1.5f;

// A level of the entity system with the spatial hash, whose entity data holds the civilians' and
// critters' records and state data, a hero (a test entity flagged as the player) at (15, 10, 0)
// and a door spawner stand-in.
class CivFixture : public ::testing::Test
{
protected:
	CivFixture();
	// The platform groups are emptied before the level destroys the civilians.
	~CivFixture() override;

	// A civilian made by the factory at the position, with id 77, 78 ... in order, configured from
	// a placed record without a waypoint set.
	ACiv& MakeCiv(const std::vector<PlacedRecords::Param>& a_rParams, const Varen::TVector4& a_rvAt);
	// A civilian as the pool makes and a spawner takes it: created pooled, spawned as type 2.
	ACiv& Pooled();
	void Touch(ABaseEntity& a_rCiv, TINT a_iHeroColour);
	void RollBy(ABaseEntity& a_rCiv, TINT a_iHeroColour);
	static void Send(ABaseEntity& a_rTo, TINT32 a_iMessage, ABaseEntity* a_pCaller = nullptr);
	// The entity data replaced by the image (before the first entity of a type is made).
	void ReloadEntityData(const VarenFormats::RecordImage& a_rImage);
	// The level's waypoint data made of the sets.
	void LoadWaypoints(const std::vector<VarenFormats::WaypointSetSpec>& a_rSets);
	// A civilian configured from a placed record attached to node a_iNode of set 0.
	ACiv& MakeCivOnSet(const std::vector<PlacedRecords::Param>& a_rParams, TINT a_iNode);

	// Outlives the level, whose end destroys the waypoint data.
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecWaypointVRBs;
	EntityTest::EntityLevel m_oLevel;
	RecordingNeighbours m_oNeighbours;
	PlacedRecords m_oRecords;
	EntityTest::ATestEntity m_oHero;
	EntityTest::ATestEntity m_oSpawner;
	TINT m_iNextID = 77;
};

} // namespace CivTest
