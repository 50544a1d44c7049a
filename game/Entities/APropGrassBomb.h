#pragma once
// A grass bomb: a placed prop the hero uses by slamming onto it from a Z-jump. It waits ghosted
// and unusable (pending) until it becomes available: when player 0's points reach its "Required
// Score", at once in free paint, or when the boss fight releases the level's boss-completion
// bomb. With a "Scripted Sequence" the camera shot is queued first and the bomb arms once the shot
// has been shown. Used, it runs a six-step ending on its own clock: the hero vanishes into it, the
// letterbox comes up, a fixed camera region takes over, the link targets fire, the letterbox goes
// and play resumes; the boss-completion bomb fades to white and ends the level instead.
//
// Steps 1 and 4 wait for the user interface (in-game HUD, letterbox) and hold the clock until it
// is ready, so the ending never runs ahead of the screens.

#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AProp.h"

namespace Varen {
class TParticleEffect;
} // namespace Varen

class APropGrassBomb : public AProp
{
	TDECLARE_CLASS(APropGrassBomb, AProp)

public:
	enum GRASSBOMBFLAG : TUINT8
	{
		GRASSBOMBFLAG_HumPlaying = 0x1,
		GRASSBOMBFLAG_Armed = 0x2,
		GRASSBOMBFLAG_BossLevelCompletion = 0x4,
		GRASSBOMBFLAG_HintShown = 0x8,
		GRASSBOMBFLAG_CameraQueued = 0x10,
	};

	// Steps of the ending; each waits for its time on the sequence clock.
	enum SEQUENCESTATE : TUINT8
	{
		SEQUENCE_Start = 0,
		SEQUENCE_StopPlayer = 1,
		SEQUENCE_StartTransition = 2,
		SEQUENCE_Trigger = 3,
		SEQUENCE_EndTransition = 4,
		SEQUENCE_ReturnToGame = 5,
	};

	// Which of the level's two lists holds the bomb.
	enum BOMBLIST : TUINT8
	{
		BOMBLIST_None = 0,
		BOMBLIST_Pending = 1,
		BOMBLIST_Armed = 2,
	};

	// A link of the pending list.
	struct ListNode
	{
		ListNode* m_pNext;
		ListNode* m_pPrev;
		APropGrassBomb* m_pOwner;
	};

	static constexpr TINT ZJUMP_PRIORITY = 13;
	static constexpr TFLOAT PENDING_ALPHA = 0.25f;
	static constexpr TFLOAT HINT_TIME = 3.0f;
	// The body without placed collision: a sphere whose centre lies its radius above the origin.
	static constexpr TFLOAT SPHERE_RADIUS = 3.5f;
	// The hero's view of the bomb during the ending: from the clock VIEW_START on, VIEW_DISTANCE
	// units from the camera towards the point VIEW_HEIGHT above the bomb.
	static constexpr TFLOAT VIEW_START = 2.5f;
	static constexpr TFLOAT VIEW_DURATION = 1.5f;
	static constexpr TFLOAT VIEW_ALPHA = 0.6f;
	static constexpr TFLOAT VIEW_DISTANCE = 5.0f;
	static constexpr TFLOAT VIEW_HEIGHT = 20.0f;
	// The shortest fade to white.
	static constexpr TFLOAT MIN_FADE_TIME = 0.01f;
	static constexpr TUINT32 FADE_COLOUR = 0xFFFFFFFF;
	// The slam message and the hero flag that forbids using a bomb.
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TUINT32 HEROFLAG_NoGrassBomb = 0x8000;
	static constexpr TINT HERO_ANIMSTATE_GrassBomb = 32;
	// Camera phase of a shot that has played to its end.
	static constexpr TINT CAMERA_PHASE_End = 5;
	static constexpr TINT SOUNDGROUP_Common = 1;
	static constexpr TINT SOUND_Use = 35;
	static constexpr TINT SOUND_Hum = 37;
	static constexpr const TCHAR* MUSIC_SNAPSHOT = "grassbomb";
	static constexpr const TCHAR* EFFECT_Idle = "Plom_Grassbomb_Idle";
	static constexpr const TCHAR* EFFECT_Pickup = "Plom_Pickup_GrassBomb";
	// The five sequence times, in the order the clock reaches them.
	static constexpr TINT NUM_SEQUENCE_TIMES = 5;

	APropGrassBomb();
	~APropGrassBomb() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// True while the bomb is invisible.
	TBOOL IsDead() const override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override;
	TBOOL IsTargetableFromBelow() override { return TTRUE; }
	void OnReset(ABaseEntity* a_pCaller) override;

	// Leaves the pending list and queues the bomb's camera shot, or arms at once. Nothing while
	// armed, queued or invisible.
	void MakeAvailable();
	void Arm();

	// The game status calls it when a player's points change (outside multiplayer): every
	// pending bomb whose "Required Score" is at most the points becomes available, in ascending
	// score order, except the boss-completion bomb.
	static void OnPointsChanged(TINT a_iPoints);

	TUINT8 GetGrassBombFlags() const { return m_uiGrassBombFlags; }
	TBOOL IsArmed() const { return (m_uiGrassBombFlags & GRASSBOMBFLAG_Armed) != 0; }
	TBOOL IsQueued() const { return (m_uiGrassBombFlags & GRASSBOMBFLAG_CameraQueued) != 0; }
	TBOOL IsBossLevelCompletion() const { return (m_uiGrassBombFlags & GRASSBOMBFLAG_BossLevelCompletion) != 0; }
	TINT32 GetRequiredScore() const { return m_iRequiredScore; }
	TINT32 GetCameraRegion() const { return m_iCameraRegion; }
	TINT32 GetScriptedSequence() const { return m_iScriptedSequence; }
	// Seconds of the ending; negative while the bomb is not in use.
	TFLOAT GetTime() const { return m_fTime; }
	TUINT8 GetSequenceState() const { return m_eSequenceState; }
	TFLOAT GetHintTime() const { return m_fHintTime; }
	BOMBLIST GetList() const { return m_eList; }
	TFLOAT GetStopPlayerTime() const { return m_fStopPlayerTime; }
	TFLOAT GetStartTransitionTime() const { return m_fStartTransitionTime; }
	TFLOAT GetTriggerTime() const { return m_fTriggerTime; }
	TFLOAT GetEndTransitionTime() const { return m_fEndTransitionTime; }
	TFLOAT GetReturnToGameTime() const { return m_fReturnToGameTime; }
	const Varen::TParticleEffectHandle& GetIdleEffect() const { return m_hIdleEffect; }

	// The idle and pickup effects found among the level's effects, and forgotten with them.
	static void LoadEffects();
	static void ReleaseEffects();
	// The level's two grass-bomb lists live with the bombs: the game status only asks them to
	// unlock (OnPointsChanged). The pending list runs in ascending "Required Score" (equal scores
	// in insertion order). The boss-completion bomb is the game status's (AGameStatus::GetGrassBomb).
	static const ListNode* GetFirstPending() { return sm_pFirstPending; }
	// The armed bombs as an array, for the hero's navigation ring; the count is returned.
	static TINT GetArmedBombs(ABaseEntity* const*& a_rpBombs);

private:
	void SetFlag(TUINT8 a_uiFlags, TBOOL a_bOn)
	{
		m_uiGrassBombFlags = TUINT8(a_bOn ? (m_uiGrassBombFlags | a_uiFlags) : (m_uiGrassBombFlags & ~a_uiFlags));
	}
	// The sequence times; missing or badly ordered ones are logged and replaced by a rising
	// ladder, so the ending always runs its steps in order.
	void ReadSequenceTimes(const AEntityLoader::EntityData& a_rData);
	void CreateBody(const AEntityLoader::EntityData& a_rData);
	void InsertPending();
	void JoinArmed();
	void LeaveList();
	void KillIdleEffect();
	void StartHum();
	void StopHum();
	void Use();
	void UpdateHint(TFLOAT a_fDeltaTime);
	void UpdateView(TFLOAT a_fPreviousTime);
	// Runs the step due; false when the user interface holds the clock.
	TBOOL RunStep();
	void UpdateSequence(TFLOAT a_fDeltaTime);
	void UpdateQueuedShot();
	void FinishSequence();

	TUINT8 m_uiGrassBombFlags;
	TINT32 m_iRequiredScore;
	TINT32 m_iCameraRegion;
	TINT32 m_iScriptedSequence;
	TFLOAT m_fTime;
	ListNode m_oListNode;
	BOMBLIST m_eList;
	Varen::TParticleEffectHandle m_hIdleEffect;
	TFLOAT m_fStopPlayerTime;
	TFLOAT m_fStartTransitionTime;
	TFLOAT m_fTriggerTime;
	TFLOAT m_fEndTransitionTime;
	TFLOAT m_fReturnToGameTime;
	TUINT8 m_eSequenceState;
	TFLOAT m_fHintTime;

	// Found by LoadEffects, forgotten by ReleaseEffects.
	static Varen::TParticleEffect* sm_pIdleEffect;
	static Varen::TParticleEffect* sm_pPickupEffect;
	static ListNode* sm_pFirstPending;
	static std::vector<ABaseEntity*> sm_vArmedArray;
};
