#pragma once
// A task a level offers at a fixed place: a revolutionary stands there, the hero rolls into the
// challenge's trigger volumes, accepts it in a briefing and must reach its goal before its time
// runs out. The base owns what the nine kinds share: the record in the level's challenge data,
// the trigger sphere and boxes, the revolutionary, the countdown, the reminder text, the reward,
// the prerequisites and the messages to the record's linked entities. The challenge manager
// builds, runs and ends the challenges; the kinds override the game events and goal queries.
//
// Life of a level run: created (unavailable) -> available -> pending (hero in a trigger) ->
// briefing -> running (Start, then Update each frame) -> completed, or failed or abandoned (back
// to available, with FLAG_Retry) -> retried (Reset, MarkRetry, Start).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/Varen/T2DList.h"
#include "game/Challenges/AChallengeData.h"

namespace Varen {
class TMatrix44;
class TPhysicsObjectContainer;
} // namespace Varen

class ABuildingInstance;
class ALandmarkInstance;
class ARevolutionary;
class ATreeInstance;

class AChallenge
{
public:
	enum TYPE : TINT32
	{
		Type_Paint = 0,
		Type_Landmark = 1,
		Type_Civilian = 2,
		Type_ZJump = 3,
		Type_Combat = 4,
		Type_Race = 5,
		Type_Car = 6,
		Type_Null = 7,
		Type_Uber = 8,
		Type_NUMOF = 9,
	};

	enum FLAG : TUINT32
	{
		FLAG_Completed = 0x01,
		FLAG_Failed = 0x02,
		FLAG_Available = 0x04,
		FLAG_OutroShot = 0x08,
		FLAG_Retry = 0x10,
	};

	// Entity messages to the record's linked entities (parameter 0, no sender).
	enum MESSAGE : TINT
	{
		MESSAGE_Created = 35,
		MESSAGE_Reset = 36,
		MESSAGE_Completed = 37,
		MESSAGE_Started = 38,
		MESSAGE_CameraShotEnded = 45,
	};

	static constexpr TFLOAT TRIGGER_RADIUS = 10.0f;
	static constexpr TUINT32 TRIGGER_LAYER = 0x200;
	// The hero's layer: what the triggers test against, and what an entering body must carry.
	static constexpr TUINT32 TRIGGER_TESTS = 0x4;
	// Placement rows no longer than this keep their length.
	static constexpr TFLOAT MIN_ROW_LENGTH = 1e-5f;
	// Limits from 0 up to this leave the revolutionary waiting while the timer runs.
	static constexpr TFLOAT SHORT_TIME_LIMIT = 10.0f;
	// The countdown sound plays as each whole second from this one down to 1 passes.
	static constexpr TINT COUNTDOWN_FROM = 5;
	static constexpr TINT COUNTDOWN_SOUND_GROUP = 1;
	static constexpr TINT COUNTDOWN_SOUND = 45;
	// Player 0's camera mode while a key-frame shot plays.
	static constexpr TINT CAMERA_MODE_KEYFRAME = 4;
	static constexpr TFLOAT REMINDER_INTERVAL = 30.0f;
	static constexpr TINT REMINDER_HELP_KIND = 2;
	static constexpr TFLOAT REMINDER_SECONDS = 5.0f;
	static constexpr TFLOAT FIRST_TRY_FACTOR = 1.25f;
	static constexpr TINT REWARD_PICKUP_TYPE = 2;
	// A hero colour with this bit is ink; the retry point stores it as INK_COLOUR.
	static constexpr TINT INK_COLOUR_BIT = 0x10;
	static constexpr TINT INK_COLOUR = 16;
	// A fixed camera entry of a null challenge's region with this flag keeps the region off.
	static constexpr TUINT32 CAMERA_ENTRY_FLAG = 0x200;

	// The responder of every trigger volume of the challenge.
	class CollisionHandler : public Varen::TPhysicsResponder
	{
	public:
		explicit CollisionHandler(AChallenge* a_pChallenge) : m_pChallenge(a_pChallenge) {}
		void OnTriggerEnter(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;
		void OnTriggerLeave(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;

	private:
		AChallenge* m_pChallenge;
	};

	explicit AChallenge(TYPE a_eType);
	// Removes and destroys the triggers and deletes the prerequisite nodes.
	virtual ~AChallenge();

	AChallenge(const AChallenge&) = delete;
	AChallenge& operator=(const AChallenge&) = delete;

	// The timer and the world state of a run; kinds call it at the end of their own Start (the
	// combat and uber kinds first).
	virtual void Start();
	// Completed: rewards and switches the world state back.
	virtual void Complete();
	// Called by Complete, Fail and Abort.
	virtual void OnEnd() {}

	// Game events the manager forwards to the running challenge.
	virtual void OnBuildingColourChanged(ABuildingInstance*) {}
	virtual void OnZJumpSet(const AZJumpData::Set*) {}
	virtual void OnTargetDestroyed(TINT) {}
	virtual void OnCivilianFreed(TINT) {}
	virtual void OnCarPainted(TINT) {}
	virtual void OnLandmarkTriggerPainted(ALandmarkInstance*) {}
	virtual void OnLandmarkCompleted(ALandmarkInstance*) {}
	virtual void OnTreeColourChanged(ATreeInstance*) {}

	// The countdown, its sounds and the reminder; the manager calls it each frame of a run.
	virtual void Update(TFLOAT a_fDeltaTime);
	// Builds the triggers, the revolutionary and the linked entities from a record checked by
	// ChallengesData::Check. False, with one Error line and nothing built, for a GUID outside
	// 0 .. MAX_GUID or held by an entity, or a record built before.
	virtual TBOOL Create(ChallengeData* a_pData);
	// Turns the linked GUIDs into challenges and makes this one their prerequisite.
	virtual void ResolveLinks();
	// Back to idle.
	virtual void Reset(TBOOL a_bRetry);
	virtual TINT GetPercentComplete() { return 0; }
	virtual TBOOL AreGoalsMet() { return TFALSE; }
	// -1: no reminder.
	virtual TINT GetReminderTextID() { return -1; }
	// False for a challenge that can never run: it is never made available and the level's
	// count of challenges leaves it out.
	virtual TBOOL CanBeOffered() const { return TTRUE; }

	ChallengeData* GetData() const { return m_pData; }
	TYPE GetType() const { return m_eType; }
	TFLOAT GetTimeLeft() const { return m_fTimeLeft; }
	void SetTimeLeft(TFLOAT a_fSeconds) { m_fTimeLeft = a_fSeconds; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	void SetFlags(TUINT32 a_uiFlags) { m_uiFlags = a_uiFlags; }
	ARevolutionary* GetRevolutionary() const { return m_pRevolutionary; }
	TBOOL IsCompleted() const { return (m_uiFlags & FLAG_Completed) != 0; }
	TBOOL IsAvailable() const { return (m_uiFlags & FLAG_Available) != 0; }
	void MarkRetry() { m_uiFlags |= FLAG_Retry; }

	// The revolutionary goes down, Reset(true), then failed, available and retried; OnEnd.
	void Fail();
	// Reset(true), available and retried; OnEnd. The revolutionary is not told.
	void Abort();
	void OnBriefingOpened();
	void OnBriefingDeclined();
	void OnCameraShotEnded();
	// A sub-challenge, or one that cannot be offered, is left as it is; otherwise available when
	// allowed, not completed and every prerequisite completed (or a_bIgnorePrerequisites), the
	// revolutionary told either way.
	void RefreshAvailability(TBOOL a_bAllow, TBOOL a_bIgnorePrerequisites);
	TBOOL HasLinkedChallenge(const AChallenge* a_pChallenge) const;
	// The linked challenges after ResolveLinks (null for a GUID that named none).
	TINT GetNumLinkedChallenges() const;
	AChallenge* GetLinkedChallenge(TINT a_iIndex) const;
	void AddPrerequisite(AChallenge* a_pChallenge);
	TBOOL HasPrerequisites() const { return !m_oPrerequisites.IsEmpty(); }
	// Seconds onto the level's clock in sprint levels, and onto the challenge's when it is timed.
	void AddTime(TFLOAT a_fSeconds);
	// The translation of the placement matrix.
	Varen::TVector4 GetPosition() const;

	// The message to each linked entity that exists.
	static void SendToEntities(const ChallengeData* a_pData, TINT a_iMessage);

	// The sphere and the boxes (null before Create).
	Varen::TPhysicsObjectContainer* GetTrigger() const { return m_pTrigger; }
	Varen::TPhysicsObjectContainer* GetTriggerBox(TINT a_iIndex) const;

protected:
	// The reminder counts its 30 s from now.
	void RestartHelpTimer() { m_fHelpTimer = 0.0f; }

private:
	struct Prerequisite : public Varen::T2DList<Prerequisite>::Node
	{
		explicit Prerequisite(AChallenge* a_pChallenge) : m_pChallenge(a_pChallenge) {}
		AChallenge* m_pChallenge;
	};

	TBOOL CheckGUID(const ChallengeData& a_rData) const;
	void CreateTriggers();
	// A box of the half extents, or without them the sphere.
	Varen::TPhysicsObjectContainer* CreateTrigger(Varen::TMatrix44* a_pTransform, void* a_pUserData,
	                                              const Varen::TVector4* a_pvHalfExtents);
	void DestroyTriggers();
	void CreateRevolutionary();
	void LinkEntities();
	void EnableCameraRegions(TBOOL a_bEnable);
	void GiveReward();
	void CountDown(TFLOAT a_fDeltaTime, TBOOL a_bSprint);
	void OnTriggerEnter(Varen::TPhysicsObjectContainer* a_pTrigger);
	void OnTriggerLeave();

	ChallengeData* m_pData;
	Varen::T2DList<Prerequisite> m_oPrerequisites;
	TFLOAT m_fHelpTimer;
	TFLOAT m_fTimeLeft;
	Varen::TPhysicsObjectContainer* m_pTrigger;
	Varen::TPhysicsObjectContainer** m_apTriggerBoxes;
	CollisionHandler m_oCollisionHandler;
	TUINT32 m_uiFlags;
	ARevolutionary* m_pRevolutionary;
	TYPE m_eType;
};
