#pragma once
// A boss arena in miniature: the entity system with the boss's type record and a table of state
// durations, boss stage triggers without platforms (raised, they complete on their first frame
// up), a hazard container with hazard points, a liquid stand-in and a hero stand-in whose state,
// flags and Z-jump the neighbours answer, and neighbours that record what the boss asks of the
// game status, music, cameras and hero.

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlacedEntityBuilder.h"

class ABoss;
class ABossTrigger;
class AContainerHazard;
class AEntityFactory;

namespace BossTest {

using P = VarenFormats::PlacedEntityBuilder::Param;

// Seconds per frame: a power of two, so that state times add up exactly.
constexpr TFLOAT FRAME = 0.125f;

// The state durations of the boss's state data; 0 for states the boss leaves on its own terms.
std::vector<float> StateDurations();

// The boss data record's words from byte 8 (to byte 180): the given round records and tuning.
struct BossData
{
	float m_fVulnerableTime = 6.0f;
	struct Round
	{
		float m_fTurnSpeed;
		int32_t m_iShots;
		float m_fShotInterval;
		float m_fVolleyPause;
	};
	Round m_aRounds[4] = {{0.5f, 3, 0.5f, 2.0f}, {0.75f, 4, 0.4f, 1.5f}, {1.0f, 5, 0.3f, 1.0f}, {1.25f, 6, 0.2f, 0.5f}};
	int32_t m_iTurnsRound = 1;
	float m_fBehindTime = 1.0f;
	float m_fTurnAngle = 90.0f;
	float m_fTurnSpeed = 180.0f;
	// Raw words written over the record, by byte offset.
	std::vector<std::pair<uint32_t, uint32_t>> m_vecRaw;
	// The boss's model file (aiming and marker tests; none otherwise).
	std::string m_strModel;
};

// Logs what it hears (message, and "update" for a frame) under its name.
class ALogEntity : public ABaseEntity
{
public:
	ALogEntity(std::vector<std::string>& a_rLog, const std::string& a_strName) : m_rLog(a_rLog), m_strName(a_strName) {}
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnUpdate(TFLOAT) override { m_rLog.push_back(m_strName + " update"); }

private:
	std::vector<std::string>& m_rLog;
	std::string m_strName;
};

class BossNeighbours : public AEnemyNeighbours
{
public:
	ABaseEntity* GetCurrentPlayerHero() override { return m_pHero; }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : TNULL; }
	TINT GetNumPlayers() override { return m_pHero != TNULL ? 1 : 0; }
	TINT GetHeroState(ABaseEntity*) override { return m_iHeroState; }
	TUINT32 GetHeroFlags(ABaseEntity*) override { return m_uiHeroFlags; }
	TFLOAT GetHeroUntouchableTime(ABaseEntity*) override { return m_fUntouchable; }
	TINT GetHeroZJumpState(ABaseEntity*) override { return m_iZJumpState; }
	ABaseEntity* GetHeroZJumpTarget(ABaseEntity*) override { return m_pZJumpTarget; }
	void SuspendHeroPhysics(ABaseEntity*, TBOOL a_bSuspend) override;
	void EnterHeroBossState(ABaseEntity*, ABaseEntity*) override;
	void StopHeroBody(ABaseEntity*) override { Log("hero stopped"); }
	TBOOL IsLiquidProp(ABaseEntity* a_pEntity) override { return a_pEntity != TNULL && a_pEntity == m_pWater; }
	void SetLevelTimerPaused(TBOOL a_bPaused) override { Log(a_bPaused ? "timer paused" : "timer running"); }
	// The level's completion bomb stands in for the game status's.
	void ReleaseBossGrassBomb() override
	{
		Log("completion bomb released");
		if (m_pCompletionBomb != TNULL) m_pCompletionBomb->MakeAvailable();
	}
	void ResetFreeProjections() override { Log("glint slots free"); }
	void ClearFreeProjections() override { Log("glint slots cleared"); }
	void SetMusicBossLevel(TINT a_iRound) override { Log("music " + std::to_string(a_iRound)); }
	void StartScriptedCamera(const TCHAR* a_szName, const Varen::TMatrix44&) override { Log(std::string("camera ") + a_szName); }
	// The scenes here are fakes: their end is only noted.
	void DestroyXUIScene(void* a_pScene) override
	{
		if (a_pScene != TNULL) Log("scene destroyed");
	}

	void Log(const std::string& a_strCall) { m_vecLog.push_back(a_strCall); }
	int Count(const std::string& a_strCall) const;

	std::vector<std::string> m_vecLog;
	ABaseEntity* m_pHero = TNULL;
	ABaseEntity* m_pWater = TNULL;
	ABaseEntity* m_pZJumpTarget = TNULL;
	APropGrassBomb* m_pCompletionBomb = TNULL;
	TINT m_iHeroState = 1;
	TUINT32 m_uiHeroFlags = 0;
	TFLOAT m_fUntouchable = -1.0f;
	TINT m_iZJumpState = 0;
	TBOOL m_bHeroSuspended = TFALSE;
};

// Lines logged while it lives.
class LogLines : public VarenTest::LogCapture
{
public:
	// Error lines containing the text.
	int Count(const char* a_szText) const { return int(LogCapture::Count(Varen::TUtil::LOGLEVEL_ERROR, a_szText)); }
};

class BossLevel
{
public:
	static constexpr TINT BOSS_ID = 1;
	static constexpr TINT CONTAINER_ID = 2;
	static constexpr TINT WATER_ID = 3;
	static constexpr TINT HERO_ID = 4;
	static constexpr TINT BOMB_ID = 5;
	static constexpr TINT DESPAWNED_ID = 6;
	static constexpr TINT DESPAWN_VOLUME_ID = 7;
	// Triggers take ids from here on.
	static constexpr TINT FIRST_TRIGGER_ID = 10;

	explicit BossLevel(const BossData& a_rData = BossData());
	~BossLevel();
	BossLevel(const BossLevel&) = delete;
	BossLevel& operator=(const BossLevel&) = delete;

	// One trigger per stage given, each with the boss as its target (and the extra targets).
	void AddTriggers(const std::vector<TINT>& a_rvecStages, const std::vector<int32_t>& a_rvecExtraTargets = {});
	// A trigger volume that sends the despawn message (44) to the despawn stand-in.
	void AddDespawnVolume();
	// A container with the hazard points (none: no "HazardPointList").
	void AddContainer(const std::vector<Varen::TVector4>& a_rvecPoints);
	// The level's boss-completion grass bomb, pending.
	APropGrassBomb& AddCompletionBomb();
	// The boss at the origin facing +z, linked to a_rvecTargets (default: the triggers, the
	// container and the liquid), level-loaded after everything else.
	ABoss& PlaceBoss();
	ABoss& PlaceBoss(const std::vector<int32_t>& a_rvecTargets);

	// One frame: the triggers (while they tick), then the boss.
	void Frame();
	// Message 1, then frames until BOSS_Fight with the triggers held (a trigger without platforms
	// would complete before the fight began).
	bool StartFight();
	// The level restart: triggers, container and boss.
	void Restart();
	// Frames until the boss is in the state; false after a_iMaxFrames.
	bool RunUntil(TINT a_iState, TINT a_iMaxFrames = 400);
	void Send(ABaseEntity& a_rTo, TINT32 a_iMessage, ABaseEntity* a_pCaller);

	ABoss& Boss() const { return *m_pBoss; }
	ABossTrigger& Trigger(TINT a_iIndex) const { return *m_vecTriggers[size_t(a_iIndex)]; }
	TINT NumTriggers() const { return TINT(m_vecTriggers.size()); }
	std::vector<int32_t> AllTargets() const;

	GameTest::ContainerFiles m_oFiles;
	BossNeighbours m_oNeighbours;
	bool m_bTriggersTick = true;
	std::vector<std::string> m_vecWaterLog;
	ALogEntity m_oWater;
	ALogEntity m_oHero;
	ALogEntity m_oDespawned;

private:
	const AEntityLoader::EntityData& Record(const std::string& a_strClass, const std::vector<P>& a_rvecParams,
	                                        const std::vector<int32_t>& a_rvecTargets);

	AEnemyNeighbours* m_pPreviousNeighbours;
	AEntityFactory* m_pFactory;
	ABoss* m_pBoss = TNULL;
	AContainerHazard* m_pContainer = TNULL;
	ABaseEntity* m_pDespawnVolume = TNULL;
	std::vector<ABossTrigger*> m_vecTriggers;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecRecords;
};

} // namespace BossTest
