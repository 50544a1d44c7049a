#pragma once
// How the current level is going: level and level mode, multiplayer game type, the level timer,
// each local player's score and counters, checkpoints, the level-start and level-end gates,
// the end of the level with its ranks and winner, and the level-name tables. One instance,
// created by the first game state and kept until the application ends; the in-game state
// updates it once a frame before the entity tick.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "engine/VarenTools/T2DynamicVector.h"
#include "game/App/ALevelInformation.h"
#include "game/GameController/APointDataFunction.h"

class ABuildingInstance;
class ACamera;
class ATreeInstance;
class AIOEntity;
class APlomEntity;
class AProp;
class APropGrassBomb;
class APlomScoreFloatHud;
class APlomGoalHud;
class APlomScoreHud;
class APlomMedalsHud;
class APlomLeaderBoardHud;

namespace TerrainTypes {
struct Instance;
}

namespace Varen {
class TMatrix44;
class TVector4;
class TVRB;
class TWorldMaterialHAL;
class TXUIElement;
class TXUITimelineControl;
} // namespace Varen

class AGameStatus : public Varen::TSingleton<AGameStatus>
{
public:
	typedef ALevelInformation::LevelProperties LevelProperties;

	// Level modes; -1 counts as normal play wherever a mode is tested.
	enum
	{
		Mode_Normal = 0,
		Mode_FreePaint = 1,
	};

	// Multiplayer game types (m_iMultiPlayerGameType).
	enum
	{
		GAMETYPE_MP_NONE = -1,
		GAMETYPE_MP_COUNT = 4,
	};

	// Story levels and sprint levels, indices of the two name tables.
	enum
	{
		SPLevel_LastResort = 0,
		SPLevel_NUMOF = 10,
		SprintLevel_NUMOF = 20,
	};

	static constexpr TINT MAX_PLAYERS = 4;
	static constexpr TINT MAX_CHECKPOINTS = 64;
	static constexpr TINT NUM_TARGETS = 6;
	static constexpr TINT NUM_GLINT_SLOTS = 90;
	static constexpr TINT NUM_LEVEL_COUNTS = 7;
	static constexpr TINT TEXT_SIZE = 256;

	struct CheckPoint
	{
		AIOEntity* m_pEntity;
		TBOOL m_bEnabled;
	};

	// One entry of the standings, best first.
	struct Rank
	{
		TINT m_iRank;   // 1 = first
		TINT m_iPlayer; // -1 = no player
		TINT m_iPoints;
		TFLOAT m_fPercent;
	};

	// One local player's record of the level; zeroed at level start.
	struct PlayerData
	{
		TINT m_iPoints;
		TINT m_iBuildingsPainted;
		TINT m_iTreesPainted;
		TINT m_iCitizensFreed;
		TINT m_iCiviliansHit;
		TINT m_iLandmarksCompleted;
		TINT m_iLandmarks2Completed;
		TINT m_iGrassBombsUsed;
		TFLOAT m_fComboTime; // seconds left of the running combo
		TINT m_iComboCount;
		TINT m_iComboState;  // kind of the running combo, 0 none
		TUINT32 m_uiAwards;  // award bits already given
		TFLOAT m_fColourAmount;
		TINT m_iPatternsCollected;
		TINT m_iBonusesCollected;
		// Counted help points found (help triggers of type 4); the level's total is level count 5.
		TINT m_iHelpPointsFound;
	};

	class LevelData
	{
	public:
		LevelData();

		// Time limit and time left by level mode, counters and HUD state cleared.
		void Reset(const LevelProperties* a_pProps);
		void Update(TFLOAT a_fDeltaTime);
		// Sets the time limit and time left from a level-table timer value (minutes, -1 untimed)
		// and shows it.
		void SetTimer(TINT a_iMinutes, TINT a_iSeconds);

		TINT GetPoints(TINT a_iPlayer) const;
		PlayerData& GetPlayerData(TINT a_iPlayer);
		TBOOL IsTimeUp() const { return m_fTimeLeft <= 0.0f; }
		TBOOL IsWithinParTime() const { return m_fParTime != -1.0f && m_fElapsed <= m_fParTime; }

		// HUD registration; each may be null.
		void SetScoreFloat(TINT a_iPlayer, APlomScoreFloatHud* a_pHud);
		void SetGoalHud(APlomGoalHud* a_pHud) { m_pGoalHud = a_pHud; }
		void SetScoreHud(APlomScoreHud* a_pHud) { m_pScoreHud = a_pHud; }
		void SetMedalsHud(APlomMedalsHud* a_pHud) { m_pMedalsHud = a_pHud; }
		void SetCitizenCounter(Varen::TXUIElement* a_pCounter);
		void SetGoal(TINT a_iValue, TINT a_iMode);

		TBOOL m_bMultiplayer;
		TFLOAT m_fTimeLimit; // seconds, -1 untimed
		TFLOAT m_fTimeLeft;
		TBOOL m_bTimerPaused;
		PlayerData m_aPlayerData[MAX_PLAYERS];
		// [0] buildings, [1] trees, [2] landmarks of the first kind, [3] of the second kind,
		// [4] grass bombs, [5] unused, [6] oppressed citizens to free.
		TUINT32 m_auiLevelCounts[NUM_LEVEL_COUNTS];
		TINT m_iPatternsInLevel;
		TINT m_iNumChallenges;
		TINT m_iChallengesCompleted;
		TWCHAR m_szCitizenMessage[TEXT_SIZE];
		TINT m_iGoalMode;
		TINT m_iGoalValue; // -1 no goal
		TBOOL m_bCompletedByCheat;
		APlomScoreFloatHud* m_apScoreFloats[MAX_PLAYERS];
		TINT m_iScoreFloatCursor;
		APlomGoalHud* m_pGoalHud;
		APlomScoreHud* m_pScoreHud;
		Varen::TXUIElement* m_pCitizenCounter;
		TFLOAT m_fEndMurkinTime;
		TFLOAT m_fLumrinFreeTime;
		const LevelProperties* m_pLevelProps;
		APlomMedalsHud* m_pMedalsHud;
		TFLOAT m_fElapsed; // seconds the level has run
		TFLOAT m_fParTime; // seconds, -1 none
		// Sectors: the sector switches placed, the points (or percent) the next sector needs and
		// its index, the tag of the point data it opens; a cheat opens every sector.
		TINT m_iSectorSwitches;
		TINT m_iNextSectorTarget;
		TINT m_iCurrentSector;
		TBOOL m_bAllSectorsOpen;
		// Set while a key-frame camera sequence holds play; a skipped sequence clears it.
		TBOOL m_bCameraSequence;

		void SetNextSector(TINT a_iTarget, TINT a_iSector);
		// The level's sector tables (NUM_SECTORS entries each); 0 without a table or outside it.
		TINT GetSectorScore(TINT a_iSector) const;
		TINT GetSectorPercentage(TINT a_iSector) const;
		// The player's painted buildings and first-kind landmarks, and the level's totals of both.
		void GetPaintCounts(TINT a_iPlayer, TINT& a_riPainted, TINT& a_riTotal) const;
		// The hot plate's drained pickups are time bonuses taken from the level's time left.
		TBOOL HasTimeToDrain() const { return m_fTimeLimit != -1.0f && m_fTimeLeft > 0.0f; }
		void DrainTime(TFLOAT a_fSeconds);

		// Scoring, combos and awards
		// Points enter only here: through the score HUD when one player has one, else at once.
		void AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus);
		// Adds to the record (never below 0), opens grass bombs, recomputes multiplayer ranks.
		void AddScoreDirect(TINT a_iPlayer, TINT a_iPoints);
		// The building after it changed to a colour; a_bSilent scores without texts or combos.
		void OnBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, const Varen::TVector4& a_rvPosition,
		                       TINT a_iBonus, TBOOL a_bSilent);
		// Inked by a player (a_bByPlayer), or lost to another player's colour.
		void OnBuildingUnpainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, TBOOL a_bByPlayer,
		                         const Varen::TVector4& a_rvPosition, TINT a_iSign);
		void OnEnemyKilled(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints);
		void OnCitizenFreed(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints);
		void AddTreesPainted(TINT a_iPlayer, TINT a_iCount);
		void AddCitizensFreed(TINT a_iPlayer, TINT a_iCount);
		// Oppressed citizens placed (level count 6), never below 0.
		void AddCitizensToFree(TINT a_iCount);
		void AddLandmarksCompleted(TINT a_iPlayer, TINT a_iCount);
		void AddCivilianHit(TINT a_iPlayer);
		void AddGrassBombUsed(TINT a_iPlayer);
		void AddPatternCollected(TINT a_iPlayer);
		void AddBonusCollected(TINT a_iPlayer);
		// Percent of the buildings and first-kind landmarks done; of those landmarks alone.
		TFLOAT GetPercentComplete(TINT a_iPlayer) const;
		TFLOAT GetLandmarkPercent(TINT a_iPlayer) const;

		TINT GetComboState(TINT a_iPlayer) const;
		// Starts a combo of kind a_eMode (COMBO_*) and returns its time.
		TFLOAT StartCombo(TINT a_iPlayer, TINT a_eMode);
		void IncrementCombo(TINT a_iPlayer);
		void EndCombo(TINT a_iPlayer);
		// The player's score float; in single player the next registered one of the four.
		APlomScoreFloatHud* GetScoreFloat(TINT a_iPlayer);
		// Each frame, each active player: combo time, awards, paint amount, and the combos the
		// hero's state ends.
		void UpdatePlayers(TFLOAT a_fDeltaTime);

	private:
		TBOOL IsValidPlayer(TINT a_iPlayer) const;
		TINT BuildingPoints(const ABuildingInstance* a_pBuilding) const;
		TINT RunningMultiplier(TINT a_iPlayer, TINT a_eKind) const;
		void RefreshCombo(TINT a_iPlayer, TINT a_eKind);
		void RunDownCombo(PlayerData& a_rPlayer, TFLOAT a_fDeltaTime);
		void EndCombosOnHeroState(TINT a_iPlayer);
		void UpdateAwards(TINT a_iPlayer);
		TBOOL GiveMedal(PlayerData& a_rPlayer, TBOOL& a_rbHelpShown);
		TBOOL GiveCompletionAward(PlayerData& a_rPlayer);
		TBOOL GiveCountAward(PlayerData& a_rPlayer);
		TBOOL GiveCollectionAward(PlayerData& a_rPlayer);
		void UpdatePaintAmount(PlayerData& a_rPlayer);
		void ShowCitizenCount(TINT a_iPlayer);

	public:
		// End scoring

	private:
		void UpdateTimer(TFLOAT a_fDeltaTime);
		void RestartTimerForGate();
	};

	AGameStatus();
	~AGameStatus();

	// Level set-up and play, in the order the game states call them.
	TBOOL SetLevelIndex(TINT a_iLevelIndex);
	void StartLevel(const LevelProperties* a_pProps);
	void OnLevelStarted();
	void ReleaseTargets();
	void Clear();
	void Update(TFLOAT a_fDeltaTime);
	void OnLevelComplete();
	void OnGameOver();
	// The hold flag: set while the game status holds play for a scripted moment.
	TBOOL IsHoldActive() const { return m_bHoldActive; }
	void SetHoldActive(TBOOL a_bActive) { m_bHoldActive = a_bActive; }

	LevelData& GetLevelData() { return m_oLevelData; }
	const LevelData& GetLevelData() const { return m_oLevelData; }
	TBOOL IsMultiplayer() const { return m_oLevelData.m_bMultiplayer; }
	const LevelProperties* GetLevelProps() const { return m_oLevelData.m_pLevelProps; }
	TFLOAT GetLevelTimeLeft() const { return m_oLevelData.m_fTimeLeft; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) { m_oLevelData.m_fTimeLeft = a_fSeconds; }
	TINT GetLevelIndex() const { return m_iLevelIndex; }
	TINT GetMultiPlayerGameType() const { return m_iMultiPlayerGameType; }
	void SetMultiPlayerGameType(TINT a_iType);
	TINT GetLevelMode() const { return m_eLevelMode; }
	void SetLevelMode(TINT a_eMode) { m_eLevelMode = a_eMode; }
	TINT GetSPLevel() const { return m_iSPLevel; }
	void SetSPLevel(TINT a_iLevel) { m_iSPLevel = a_iLevel; }
	TINT GetSprintLevel() const { return m_iSprintLevel; }
	void SetSprintLevel(TINT a_iLevel) { m_iSprintLevel = a_iLevel; }
	TINT GetSelectedLevel() const { return m_iSelectedLevel; }
	void SetSelectedLevel(TINT a_iLevel) { m_iSelectedLevel = a_iLevel; }
	TINT GetSelectedGallery() const { return m_iSelectedGallery; }
	void SetSelectedGallery(TINT a_iGallery) { m_iSelectedGallery = a_iGallery; }
	static const TUINT32* GetScoringProperties() { return ms_pScoringProperties; }
	APlomLeaderBoardHud* GetLeaderBoard() const { return m_pLeaderBoard; }
	void SetLeaderBoard(APlomLeaderBoardHud* a_pHud) { m_pLeaderBoard = a_pHud; }
	TBOOL IsGateSequenceActive() const { return m_bGateSequence; }
	AProp* GetLevelEndGate() const { return m_pLevelEndGate; }
	void SetLevelEndGate(AProp* a_pGate) { m_pLevelEndGate = a_pGate; }
	AProp* GetLevelStartGate() const { return m_pLevelStartGate; }
	void SetLevelStartGate(AProp* a_pGate);
	APropGrassBomb* GetActiveGrassBomb() const { return m_pActiveGrassBomb; }
	void SetActiveGrassBomb(APropGrassBomb* a_pBomb) { m_pActiveGrassBomb = a_pBomb; }
	// The level's boss-completion grass bomb (its "Trigger Boss Level Completion" set), or null.
	APropGrassBomb* GetGrassBomb() const { return m_pBossGrassBomb; }
	void SetBossGrassBomb(APropGrassBomb* a_pBomb) { m_pBossGrassBomb = a_pBomb; }
	TBOOL IsEndSequencePending() const { return m_bEndSequencePending; }
	void SetEndSequencePending(TBOOL a_bPending) { m_bEndSequencePending = a_bPending; }
	TBOOL IsLevelFinished() const { return m_bLevelFinished; }
	TBOOL AreResultsReady() const { return m_bResultsReady; }
	// Finished with final results: not timed out, lost or a sprint without a medal.
	TBOOL IsLevelCompleted() const;
	TBOOL IsSprint() const;
	TINT GetWinner() const { return m_iWinner; }
	const Rank& GetRank(TINT a_iEntry) const;

	// HUD registration.
	void SetWingElement(Varen::TXUIElement* a_pElement);
	// The timeline a HUD element plays its named ranges on: a scene's or a visual's own, a
	// control's visual's; null for null or any other element.
	static Varen::TXUITimelineControl* GetElementTimeline(Varen::TXUIElement* a_pElement);

	// Level-start gate sequence.
	void SetGateSequence(TBOOL a_bActive, TBOOL a_bRespawn);
	TBOOL GetGateCamera(Varen::TMatrix44& a_rMatrix, TFLOAT& a_rBlend);
	TBOOL GetGateAttachPoint(Varen::TVector4& a_rPoint);
	TFLOAT GetGateAnimTime();
	void OpenLevelEndGate();

	// Checkpoints.
	TBOOL SetCurrentCheckPoint(TINT a_iIndex);
	TINT GetCurrentCheckPoint() const { return m_iCurrentCheckPoint; }
	TBOOL HasCheckPoints();
	CheckPoint* FindCheckPoint(const AIOEntity* a_pEntity);
	CheckPoint* GetCheckPoint(TINT a_iIndex);
	TINT GetNumCheckPoints() const { return m_oCheckPoints.Size(); }
	// The list names entities of the current level only.
	void ClearCheckPoints();
	static void UpdateCurrentCheckPoint();
	// IO actions 56, 57 and 58 on a_pEntity; a_iFirstParam is the first int of the event's
	// parameter record, a_iSelector the action's selector.
	static void CheckPointOn(AIOEntity* a_pEntity);
	static void CheckPointOff(AIOEntity* a_pEntity);
	static void RegisterCheckPoint(AIOEntity* a_pEntity, TINT a_iFirstParam, TINT a_iSelector);

	// Multiplayer game types.
	void OnPlayerTagged(APlomEntity* a_pHero);
	void OnPlayerTaggedBy(APlomEntity* a_pVictim, APlomEntity* a_pTagger);
	void ComputeRanks();
	static const TWCHAR* GetColourName(TINT a_iColour);
	// The locale string of a colour's name; -1 for a colour without one.
	static TINT GetColourNameId(TINT a_iColour);
	TBOOL IsNextBuildingPaintable(const ABuildingInstance* a_pInstance) const;

	// Level names.
	static const TCHAR* GetSPLevelName(TINT a_eLevel);
	static const TCHAR* GetSprintLevelName(TINT a_eSprintLevel);
	// The table's own name matching a_szName up to its first '.', without regard to case;
	// null when none does.
	static const TCHAR* FindLevelName(const TCHAR* a_szName);
	static TBOOL IsPaintSprint(TINT a_eSprintLevel);
	static TBOOL IsCombatSprint(TINT a_eSprintLevel);
	static TBOOL IsRaceSprint(TINT a_eSprintLevel);
	static TBOOL IsLandmarkSprint(TINT a_eSprintLevel);

private:
	// Minutes, seconds and, when asked for, tenths on the HUD's timer.
	static void ShowTime(TFLOAT a_fSeconds, TBOOL a_bTenths);
	static void SetCheckPointEnabled(AIOEntity* a_pEntity, TBOOL a_bEnabled);
	TBOOL IsTimed() const { return m_oLevelData.m_fTimeLimit != -1.0f; }
	void UpdateSinglePlayer();
	void UpdatePaintTag();
	void OnNoColourLeft();
	void UpdateTargets(TFLOAT a_fDeltaTime);
	void UpdatePoints();
	void SetWingPlayer(TINT a_iPlayer);
	void UpdateWingPosition();
	void PickTarget(TINT a_iSlot, const Varen::TVector4& a_rvCentroid);
	void EndMultiplayerLevel();
	void StartTargetGame();
	void StartQuarterGame();
	void TagWearer(APlomEntity* a_pWearer);
	// -1 for a hero of no player.
	TINT FindPlayer(const APlomEntity* a_pHero) const;
	Varen::TVector4 GetPlayersCentroid() const;

	TBOOL m_bNoColourLeft;
	Varen::TXUIElement* m_pWingElement;
	TUINT32 m_uiWingPlayer;
	TBOOL m_bEndSequencePending;
	TINT m_iLevelIndex;
	TBOOL m_bHoldActive = TFALSE;
	TINT m_iCurrentCheckPoint;
	TINT m_iMultiPlayerGameType;
	Varen::T2DynamicVector<CheckPoint> m_oCheckPoints;
	LevelData m_oLevelData;
	TBOOL m_bLevelFinished;
	TBOOL m_bResultsReady;
	TINT m_iWinner;
	Rank m_aoRanks[MAX_PLAYERS];
	TINT m_iNumFreeProjections;
	TINT m_aiFreeProjections[NUM_GLINT_SLOTS];
	TINT m_iTargetSearchColour;
	TINT m_iTargetColour;
	ABuildingInstance* m_apNextBuildingPaintable[NUM_TARGETS];
	TINT m_iSPLevel;
	TINT m_iSelectedLevel;
	TINT m_iSprintLevel;
	TINT m_eLevelMode;
	TINT m_iSelectedGallery;
	AProp* m_pLevelStartGate;
	AProp* m_pLevelEndGate;
	TBOOL m_bGateSequence;
	TBOOL m_bGateRespawn;
	TBOOL m_bTargetsPending;
	APlomLeaderBoardHud* m_pLeaderBoard;
	APropGrassBomb* m_pActiveGrassBomb;
	APropGrassBomb* m_pBossGrassBomb;

	// The "PlomScoringProperties" record, read by field index; null when absent.
	static const TUINT32* ms_pScoringProperties;

	// Scoring, combos and awards
public:
	// Kinds of combo (PlayerData::m_iComboState).
	enum COMBO : TINT
	{
		COMBO_None = 0,
		COMBO_Paint = 1, // buildings painted while airborne or on a wall
		COMBO_Kill = 2,
		COMBO_Citizen = 3,
		COMBO_Ink = 4,
	};

	// Award bits (PlayerData::m_uiAwards).
	enum : TUINT32
	{
		AWARD_Medal1 = 0x1,
		AWARD_Medal2 = 0x2,
		AWARD_Medal3 = 0x4,
		AWARD_Medals = 0x7,
		AWARD_Complete25 = 0x10,
		AWARD_Complete50 = 0x20,
		AWARD_Complete75 = 0x40,
		AWARD_Complete100 = 0x80,
		AWARD_Completion = 0xF0,
		AWARD_AllChallenges = 0x100,
		AWARD_ParTime = 0x200,
		AWARD_AllPatterns = 0x400,
		AWARD_AllTrees = 0x800,
		AWARD_AllLandmarks = 0x1000,
		AWARD_AllLandmarks2 = 0x2000,
		AWARD_AllGrassBombs = 0x4000,
		AWARD_AllCitizens = 0x8000,
		AWARD_Car = 0x10000,
	};

	// A level's medal table: basis 0 by points, 1 by challenge progress; point and time
	// (whole seconds left) thresholds of medals 1 .. 3, -1 not tested.
	struct MedalTable
	{
		TINT m_iBasis;
		TINT m_aiPoints[3];
		TINT m_aiSeconds[3];
	};

	// The end-of-level score screens' record.
	struct ScoreSummary
	{
		TINT m_iPoints;
		TINT m_iTimeBonus;
		TINT m_iPatternBonus;
		TINT m_iCompletionBonus;
		TINT m_iTotal;
		TINT m_iCompletionText;
	};

	void AddBonusPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition);
	void OnPlayerKnockedOut(TINT a_iKillerPlayerNumber, TINT a_iPlayerToBeKilled);
	void OnPlayerTimedOut(TINT a_iPlayer);
	void GiveCarAward();
	void ShowHudMessage(const TWCHAR* a_szText, TINT a_iType, const Varen::TVector4& a_rvPosition, TINT a_iPlayer);
	void FillScoreSummary(ScoreSummary& a_rSummary) const;
	static TINT GetComboMultiplier(TINT a_iCount);
	// The medal the table gives for the value and the whole seconds left: 1 .. 3, 0 for none.
	static TINT FindMedal(const MedalTable& a_rTable, TINT a_iValue, TINT a_iSecondsLeft);
	// The current level's table; every threshold -1 without level properties.
	MedalTable GetMedalTable() const;

	// Integer and float fields of the scoring record (AScoringProperties::FIELD_*); 0 without one.
	static TINT GetScoringInt(TINT a_iField);
	static TFLOAT GetScoringFloat(TINT a_iField);
	// Opens the scoring record into the container; null, with one Error line, when unsound.
	static const TUINT32* LoadScoringProperties(Varen::TVRB& a_rVRB);

	// The renderer of lightmapped instances counts each paintable instance it draws: 1 drawn,
	// and its painted weight (0 unpainted). Zeroed per level.
	static void CountDrawnInstance(TFLOAT a_fPaintedWeight);
	static void ResetDrawnCounts();

private:
	static TINT ms_iDrawnInstances;
	static TFLOAT ms_fPaintedDrawn;
	// End scoring

	// Glints
public:
	// Projection slots a glint may hold; the last is the special one, never returned to the pool.
	static constexpr TINT GLINT_FIRST_SLOT = 8;
	static constexpr TINT GLINT_SPECIAL_SLOT = 90;
	// The pool game type 2 glints its targets from: slots 89 down to 84.
	static constexpr TINT GLINT_TARGET_SLOT = 89;
	static constexpr const TCHAR* GLINT_TEXTURE = "building_glint.tga";

	// The free-slot stack. Slot GLINT_SPECIAL_SLOT is never pushed; a push onto a full stack is
	// reported and stores nothing; popping an empty one answers -1.
	void PushFreeGlint(TINT a_iSlot);
	TINT PopFreeGlint();
	void ClearFreeGlints() { m_iNumFreeProjections = -1; }
	// Slots GLINT_FIRST_SLOT to 89, the last on top.
	void FillFreeGlints();
	TINT GetNumFreeGlints() const { return m_iNumFreeProjections + 1; }
	// Game type 2's pool: an empty stack given the six target slots, 89 down to 84.
	void FillTargetGlints();
	// Game type 2 only: the building's glint detached and its slot pushed back.
	void ReleaseGlint(ABuildingInstance* a_pBuilding);
	// Game type 2: the targets' glints aimed from the camera of the viewport being drawn, in the
	// colour of the hero it follows.
	void UpdateTargetGlints(TINT a_eViewport);

	// The sweep phase every glint shares, 0 to 1: fast at first, slowing towards 1, then again.
	static TFLOAT GetGlintPhase() { return ms_fGlintPhase; }
	static void SetGlintPhase(TFLOAT a_fPhase) { ms_fGlintPhase = a_fPhase; }
	static void AdvanceGlintPhase(TFLOAT a_fDeltaTime);
	// Gives the building the slot and its terrain instance's materials the glint pass; with
	// a_bReset the sweep starts at its end. A slot outside GLINT_FIRST_SLOT..GLINT_SPECIAL_SLOT
	// is reported and attaches nothing (false).
	static TBOOL AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iProjUDataNum, TBOOL a_bReset);
	// The old slot, -1 when it had none; the glint passes are removed.
	static TINT DetachGlint(ABuildingInstance* a_pBuilding);
	// Takes the glint pass (its last stage) off a material that wears one, its user-data index 0
	// a glint slot: true when it did. Its blend mode is left to the caller.
	static TBOOL RemoveGlintPass(Varen::TWorldMaterialHAL* a_pMaterial);
	// The sweep of the building's slot follows the phase.
	static void UpdateGlint(ABuildingInstance* a_pInstance, TFLOAT a_fDeltaTime);
	// Aims the building's glint from the camera in a colour of the colour table (its alpha
	// cleared unless opaque). Nothing without a camera.
	static void AimGlint(ABuildingInstance* a_pInstance, ACamera* a_pCamera, TINT a_iColour, TBOOL a_bOpaque);
	// The same for a tree (a terrain instance of type 3), measured by its current model's
	// bounding sphere; the tree's glint materials draw the pass.
	static TBOOL AttachTreeGlint(TerrainTypes::Instance* a_pInstance, TINT a_iProjUDataNum, TBOOL a_bReset);
	static void UpdateTreeGlint(ATreeInstance* a_pInstance, TFLOAT a_fDeltaTime);
	static void AimTreeGlint(ATreeInstance* a_pInstance, ACamera* a_pCamera, TINT a_iColour, TBOOL a_bOpaque);

private:
	static TFLOAT ms_fGlintPhase;
	// End glints

	// Point data
public:
	APointDataFunction& GetPointDataFunction() { return m_oPointDataFunction; }

private:
	APointDataFunction m_oPointDataFunction;
	// End point data
};
