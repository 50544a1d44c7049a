#pragma once
// The owner of every challenge of the current level: builds one object per record of the level's
// "Challenges" data, links and resets them, knows the pending and the running challenge, opens the
// briefing, updates the running challenge, forwards game events to it, ends it with success or
// failure and drives the end screen, the sprint chain and the tutorial hint.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Entities/AZJumpData.h"

class AChallenge;
class APlomEntity;
class APaintChallenge;
class AZJumpChallenge;
class ACombatChallenge;
class ARaceChallenge;
class ALandmarkChallenge;
class ACivilianChallenge;
class ACarChallenge;
class ANullChallenge;
class AUberChallenge;
class ABuildingInstance;
class ALandmarkInstance;
class ATreeInstance;
class APlomChallengeStatusHud;
class AFXCompositionInstance;
namespace Varen {
class TXUIScene;
}

namespace Varen {
class TMatrix44;
class TVRB;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

class AChallengeManager : public Varen::TSingleton<AChallengeManager>
{
public:
	// Where the end screen's "Retry" puts the hero back, stored by AChallenge::Start.
	struct RetryPoint
	{
		Varen::TVector4 m_vPosition;
		AChallenge* m_pChallenge;
		// The hero's colour; any ink colour is stored as COLOUR_Ink.
		TINT m_iColour;
		TUINT32 m_uiPoints;
	};

	static constexpr TINT COLOUR_Ink = 16;
	// The reward effect's FX composition.
	static constexpr const TCHAR* REWARD_EFFECT = "Plom_Powerup_med";
	static constexpr TFLOAT TUTORIAL_HINT_TIME = 180.0f;
	static constexpr TUINT32 TUTORIAL_Challenges = 0x800;
	static constexpr TINT TEXT_InkedBriefing = 44;
	static constexpr TINT TEXT_UnlockedOne = 197;
	static constexpr TINT TEXT_UnlockedSeveral = 198;
	static constexpr TFLOAT MESSAGE_TIME = 5.0f;
	static constexpr TFLOAT CHEER_RANGE = 100.0f;
	static constexpr TINT CHEER_MAX_RESULTS = 500;
	// Player 0's camera transition state once no transition runs.
	static constexpr TINT CAMERATRANSITION_Idle = 5;

	AChallengeManager();
	~AChallengeManager();

	AChallengeManager(const AChallengeManager&) = delete;
	AChallengeManager& operator=(const AChallengeManager&) = delete;

	// ---- Life cycle ----
	// Builds the challenges of the current level's challenge data block; nothing (logged) when the
	// block is missing or its "Challenges" fail the checks.
	void Create();
	// The same over a loaded container whose records index the level's data within the limits.
	// Ids are replaced by pointers in place, so a container's data is built once: a restart
	// resets, and a second build is refused (logged).
	TBOOL Create(Varen::TVRB* a_pVRB, const ChallengesData::Limits& a_rLimits);
	// What the current level's terrain instances, Z-jump sets and waypoint sets allow.
	static ChallengesData::Limits GetLevelLimits();
	void ResetChallenges();
	void Destroy();
	void Update(TFLOAT a_fDeltaTime);
	// Switches off every camera region the raw data lists, built or not.
	void DisableAllCameraRegions();
	void StartNearestChallenge();
	void HideRevolutionaries(TBOOL a_bHide);

	static void CreateRewardEffect();
	static void DestroyRewardEffect();
	static void PlayRewardEffect(const Varen::TMatrix44& a_rmTransform);

	// ---- Flow ----
	void StartPendingChallenge();
	void RetryChallenge();
	// a_bAlreadyDone: the goals were met at the briefing, or the outro shot is over.
	void ChallengeSucceeded(AChallenge* a_pChallenge, TBOOL a_bAlreadyDone);
	void SucceedCurrentChallenge();
	void ChallengeFailed(AChallenge* a_pChallenge);
	void FailCurrentChallenge();
	// The running challenge ended by a lost life: it fails (asserts that one runs).
	void EndChallengeOnLifeLost();
	void QuitChallenge(TBOOL a_bForce);
	void EndChallenge(AChallenge* a_pChallenge, TBOOL a_bFailed, TBOOL a_bSilent);
	void OpenBriefing();
	void DeclineBriefing();
	// A hero died: a challenge in its outro or about to succeed ends at once; one whose record
	// fails on death is remembered by the hero, whose life-lost screen ends it.
	void OnHeroDied(APlomEntity* a_pHero);
	void OnCameraShotEnded();

	// ---- Game events, forwarded to the running challenge ----
	void OnBuildingColourChanged(ABuildingInstance* a_pBuilding);
	void OnZJumpSet(const AZJumpData::Set* a_pSet);
	void OnTargetDestroyed(TINT a_iEntityID);
	void OnCivilianFreed(TINT a_iEntityID);
	void OnCarPainted(TINT a_iEntityID);
	void OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark);
	void OnLandmarkCompleted(ALandmarkInstance* a_pLandmark);
	void OnTreeColourChanged(ATreeInstance* a_pTree);

	// ---- Trigger volumes and scenes ----
	// A challenge's trigger volume makes it pending; the briefing opens on the next update when
	// requested.
	void SetPendingChallenge(AChallenge* a_pChallenge) { m_pPendingChallenge = a_pChallenge; }
	void RequestBriefing() { m_bBriefingRequest = TTRUE; }
	TBOOL IsBriefingRequested() const { return m_bBriefingRequest; }
	// The briefing scene sets these when it initialises and clears them when it is destroyed.
	void SetBriefingScene(Varen::TXUIScene* a_pScene) { m_pBriefingScene = a_pScene; }
	Varen::TXUIScene* GetBriefingScene() const { return m_pBriefingScene; }
	void SetBriefingOpen(TBOOL a_bOpen) { m_bBriefingOpen = a_bOpen; }
	void SetBriefingActive(TBOOL a_bActive) { m_bBriefingActive = a_bActive; }

	// ---- Queries ----
	AChallenge* GetCurrentChallenge() const { return m_pCurrentChallenge; }
	AChallenge* GetPendingChallenge() const { return m_pPendingChallenge; }
	TBOOL IsChallengeEnding() const { return m_bEnding; }
	TBOOL IsChallengeEndingFailed() const { return m_bEndingFailed; }
	TBOOL IsBriefingOpen() const { return m_bBriefingOpen; }
	TBOOL IsBriefingActive() const { return m_bBriefingActive; }
	APlomChallengeStatusHud* GetStatusHud() const { return m_pStatusHud; }
	void SetStatusHud(APlomChallengeStatusHud* a_pHud) { m_pStatusHud = a_pHud; }
	const RetryPoint& GetRetryPoint() const { return m_oRetryPoint; }
	void SetRetryPoint(const RetryPoint& a_rPoint) { m_oRetryPoint = a_rPoint; }
	TINT GetProgressDone() const { return m_iProgressDone; }
	TINT GetProgressTotal() const { return m_iProgressTotal; }
	void SetProgress(TINT a_iDone, TINT a_iTotal);
	const TWCHAR* GetProgressText() const { return m_wszProgressText; }
	TINT GetTotalNumChallenges() const { return m_iTotalNumChallenges; }
	TINT GetTotalCompletedChallenges() const { return m_iTotalCompletedChallenges; }
	TINT GetNumSubChallenges() const { return m_iNumSubChallenges; }
	// The challenges the game status counts for its awards: all but null records,
	// sub-challenges and challenges that cannot be offered.
	TINT GetNumCountedChallenges() const;
	ChallengesData* GetChallengesData() const { return m_pChallengesData; }
	TINT GetLastPercentComplete() const { return m_iLastPercentComplete; }
	TINT GetLastNumLinked() const { return m_iLastNumLinked; }
	TFLOAT GetTutorialTimer() const { return m_fTutorialTimer; }
	AChallenge* GetChallenge(TINT a_iIndex) const;
	AChallenge* FindChallenge(TINT a_iGUID) const;
	AZJumpChallenge* FindZJumpChallenge(const AZJumpData::Set* a_pSet) const;
	AChallenge* FindNearestAvailable(const Varen::TVector4& a_rvPosition) const;
	AChallenge* FindNearestAvailableOnScreen(const Varen::TVector4& a_rvPosition) const;
	static AChallenge* FindNearestAvailableChallenge(TBOOL a_bOnScreen);
	// The squared x/z distance to the nearest challenge (the largest float when none), its
	// position in a_rvOut ((0, 0, 0, 1) when none).
	TFLOAT GetNearestChallengePosition(const Varen::TVector4& a_rvPosition, Varen::TVector4& a_rvOut) const;
	// The wanted colour the running paint challenge (or an uber's current paint sub-challenge)
	// gives an instance; -1 for none.
	TINT GetRequiredColour(const TerrainTypes::Instance* a_pInstance) const;
	TBOOL CanOfferBriefing() const;
	// The pause menu's plain entry animation: no challenge runs, the running one is ending, or
	// its outro shot plays.
	TBOOL IsNormalPauseAnimation() const;
	// The running challenge, an uber's current sub-challenge in its place.
	AChallenge* GetActiveChallenge() const;

	static TBOOL IsSprintLevel();
	// No scene transition and no control press under way.
	static TBOOL IsUIIdle();
	// Leech bots caught in their holding states are activated again and hydrants reset.
	static void ResetChallengeEntities();

private:
	template <class T, class R>
	void BuildKind(T*& a_rpObjects, TINT a_iKind, TINT& a_riNext);
	void RefreshAllChallenges();
	void ClearRetryPoint();
	void UpdateUnlockMessage();
	void UpdateTutorialTimer(TFLOAT a_fDeltaTime);
	void UpdateRunning(TFLOAT a_fDeltaTime);
	void UpdateEndScreen();
	void ShowChallengeTime();
	void PlayHudRange(const TCHAR* a_szFrom, const TCHAR* a_szTo);
	void CheerNearbyCivilians();

	ChallengesData* m_pChallengesData;
	AChallenge** m_apChallenges;
	APaintChallenge* m_aPaintChallenges;
	AZJumpChallenge* m_aZJumpChallenges;
	ACombatChallenge* m_aCombatChallenges;
	ARaceChallenge* m_aRaceChallenges;
	ALandmarkChallenge* m_aLandmarkChallenges;
	ACivilianChallenge* m_aCivilianChallenges;
	ACarChallenge* m_aCarChallenges;
	ANullChallenge* m_aNullChallenges;
	AUberChallenge* m_aUberChallenges;
	AChallenge* m_pPendingChallenge;
	AChallenge* m_pCurrentChallenge;
	Varen::TXUIScene* m_pBriefingScene;
	APlomChallengeStatusHud* m_pStatusHud;
	TBOOL m_bBriefingActive;
	TWCHAR m_wszProgressText[128];
	TINT m_iTotalNumChallenges;
	TINT m_iTotalCompletedChallenges;
	TINT m_iNumSubChallenges;
	TBOOL m_bBriefingOpen;
	TINT m_iLastPercentComplete;
	TINT m_iProgressDone;
	TINT m_iProgressTotal;
	TFLOAT m_fTutorialTimer;
	TBOOL m_bEnding;
	TBOOL m_bEndingFailed;
	TINT m_iLastNumLinked;
	TBOOL m_bBriefingRequest;
	TBOOL m_bUnlockMessagePending;
	AChallenge* m_completedChallenge;
	RetryPoint m_oRetryPoint;

	static AFXCompositionInstance* s_pEffect;
};
