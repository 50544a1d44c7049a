#pragma once
// What a challenge asks of the rest of the game: the challenge manager, the game status and its
// clock, player 0 and its hero, the HUD, help lines, sounds, pickups and the camera regions. One
// instance is installed at a time (tests install a recording one); the default forwards to the
// game's subsystems, answering as an empty level where one does not exist.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class AChallenge;

class AChallengeNeighbours
{
public:
	// What a retry restores and the countdown and reward read of player 0's hero.
	struct HeroState
	{
		Varen::TVector4 m_vPosition;
		TINT m_iColour;
		TINT m_iPoints;
		TBOOL m_bDead;
	};

	AChallengeNeighbours() = default;
	virtual ~AChallengeNeighbours() = default;

	AChallengeNeighbours(const AChallengeNeighbours&) = delete;
	AChallengeNeighbours& operator=(const AChallengeNeighbours&) = delete;

	// The installed instance, or the default one.
	static AChallengeNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AChallengeNeighbours* Install(AChallengeNeighbours* a_pNeighbours);

	// --- Challenge manager ---
	virtual AChallenge* FindChallenge(TINT a_iGUID);
	virtual void ChallengeFailed(AChallenge* a_pChallenge);
	virtual AChallenge* GetCurrentChallenge();
	virtual AChallenge* GetPendingChallenge();
	virtual void SetPendingChallenge(AChallenge* a_pChallenge);
	// The briefing opens on the manager's next update.
	virtual void RequestBriefing();
	virtual TBOOL IsBriefingOpen();
	virtual TBOOL IsUIIdle();
	// Hero position with w = 1, the challenge, the hero's colour and paint points.
	virtual void SetRetryPoint(const Varen::TVector4& a_rvPosition, AChallenge* a_pChallenge, TINT a_iColour,
	                           TINT a_iPoints);
	virtual void ResetChallengeEntities();

	// --- Game status ---
	virtual TBOOL IsSprintLevel();
	virtual TBOOL IsLevelTimerPaused();
	virtual TFLOAT GetLevelTimeLeft();
	virtual void SetLevelTimeLeft(TFLOAT a_fSeconds);
	// The scoring properties' challenge reward of difficulty 1 .. 3.
	virtual TINT GetChallengeReward(TINT a_iDifficulty);
	// Points for player 0, without bonus.
	virtual void AddPoints(TINT a_iPoints);

	// --- Player 0 ---
	// False without a hero.
	virtual TBOOL GetHeroState(HeroState& a_rState);
	virtual TINT GetCameraMode();
	virtual void PlayKeyFrameCamera(TINT a_iShot);
	virtual void SpawnPickupNearPlayer(TINT a_iPoolType);

	// --- User interface and sound ---
	// The active scene is the main HUD itself (a subclass does not count).
	virtual TBOOL IsMainHudActive();
	// A help line of the kind for the given seconds.
	virtual void ShowHelp(TINT a_iKind, TINT a_iMessageID, TFLOAT a_fSeconds);
	// ASoundInterface::PlayEvent, a miss reported in the requester's name.
	void PlaySound(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlaySoundFor(a_iGroup, a_iSound, a_szRequester);
	}
	virtual void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester);

	// --- Camera regions ---
	virtual void EnableCameraRegion(TINT a_iRegionID, TBOOL a_bEnable);
	// Whether any fixed camera of the region lacks the entry flag.
	virtual TBOOL HasCameraWithout(TINT a_iRegionID, TUINT32 a_uiFlag);

private:
	static AChallengeNeighbours* ms_pInstalled;
};
