#pragma once
// The timed actions of an IO entity (fade 62, scale 63, move 60, rotate 59, shake 39), carried
// out frame by frame. The owner makes one updater per such action record at level load, keeps
// them in a singly linked list (newest first), starts one when its action runs, updates it while
// it is active and deletes it. Updaters act on the owner through its entity operations only.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class AIOEntity;
struct AIOActionData;
struct AIOEventData;

class IIOMessageUpdater
{
public:
	IIOMessageUpdater() : m_bActive(TFALSE), m_fTime(0.0f), m_pOwner(TNULL), m_pAction(TNULL), m_pEvent(TNULL), m_pNext(TNULL) {}
	virtual ~IIOMessageUpdater() = default;

	IIOMessageUpdater(const IIOMessageUpdater&) = delete;
	IIOMessageUpdater& operator=(const IIOMessageUpdater&) = delete;

	virtual void Update(TFLOAT a_fDeltaTime) = 0;
	virtual void Start() { m_bActive = TTRUE; }
	// The entity the updater works against (the shake's); others ignore it.
	virtual void SetOther(ABaseEntity*) {}

	const AIOActionData* GetAction() const { return m_pAction; }
	const AIOEventData* GetEvent() const { return m_pEvent; }
	AIOEntity* GetOwner() const { return m_pOwner; }
	TBOOL IsActive() const { return m_bActive; }
	TFLOAT GetTime() const { return m_fTime; }
	IIOMessageUpdater* GetNext() const { return m_pNext; }
	void SetAction(const AIOActionData* a_pAction) { m_pAction = a_pAction; }
	void SetEvent(const AIOEventData* a_pEvent) { m_pEvent = a_pEvent; }
	void SetOwner(AIOEntity* a_pOwner) { m_pOwner = a_pOwner; }
	void SetNext(IIOMessageUpdater* a_pNext) { m_pNext = a_pNext; }
	// Seconds: elapsed (move, rotate) or remaining (fade, scale).
	void SetTime(TFLOAT a_fTime) { m_fTime = a_fTime; }
	void Stop()
	{
		m_bActive = TFALSE;
		m_fTime = 0.0f;
	}

	// The event a completion code raises: 1-4 give 12-15, 5-8 give 74-77; -1 for none.
	static TINT GetCompletionEvent(TINT a_iCode);

protected:
	// The argument block of the updater's action record.
	template <class T>
	const T& Arguments() const;
	// Raises the completion event of a_iCode on the owner, with no caller.
	void RaiseCompletion(TINT a_iCode);

	TBOOL m_bActive;
	TFLOAT m_fTime;
	AIOEntity* m_pOwner;
	const AIOActionData* m_pAction;
	const AIOEventData* m_pEvent;
	IIOMessageUpdater* m_pNext;
};

// Alpha from the start value to the block's, over the duration; m_fTime counts down.
class IOFadeUpdater : public IIOMessageUpdater
{
public:
	void Update(TFLOAT a_fDeltaTime) override;
	void SetStartAlpha(TFLOAT a_fAlpha) { m_fStartAlpha = a_fAlpha; }

private:
	TFLOAT m_fStartAlpha = 0.0f;
};

// Scale from the start value to the block's, over the duration; m_fTime counts down.
class IOScaleUpdater : public IIOMessageUpdater
{
public:
	void Update(TFLOAT a_fDeltaTime) override;
	void SetStartScale(const Varen::TVector4& a_rvScale) { m_vStartScale = a_rvScale; }

private:
	Varen::TVector4 m_vStartScale = Varen::TVector4(1.0f, 1.0f, 1.0f, 1.0f);
};

// To the target over the duration, or (duration -1) accelerating towards it at a bounded speed.
class IOMoveUpdater : public IIOMessageUpdater
{
public:
	void Update(TFLOAT a_fDeltaTime) override;
	void Start() override;
	// The entity a move to a link goes to; without one such a move never starts.
	void SetTarget(ABaseEntity* a_pTarget) { m_pTarget = a_pTarget; }
	const Varen::TVector4& GetTargetPosition() const { return m_vTarget; }

private:
	void UpdateTimed(TFLOAT a_fDeltaTime);
	void UpdateSpeed(TFLOAT a_fDeltaTime);
	void Complete();
	// Raises the completion event early once the position is within the block's radius.
	void TestProximity(const Varen::TVector4& a_rvPosition);

	Varen::TVector4 m_vVelocity = Varen::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	Varen::TVector4 m_vStart = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	Varen::TVector4 m_vTarget = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	ABaseEntity* m_pTarget = TNULL;
	TBOOL m_bCompletionRaised = TFALSE;
};

// Turns the owner about one of its own axes by an angle (relative) or to an angle (absolute),
// over the duration or (duration -1) at an accelerating, bounded speed. Angles in degrees.
class IORotateUpdater : public IIOMessageUpdater
{
public:
	void Update(TFLOAT a_fDeltaTime) override;
	void Start() override;
	TBOOL IsReversed() const { return m_bReverse; }
	TFLOAT GetAngleToTurn() const { return m_fAngleToTurn; }

private:
	void StartAbsolute();
	// Turns a copy of the owner's transform by a_fDegrees about the block's axis and sets it.
	void Turn(TFLOAT a_fDegrees);
	// Inactive, with the completion event once.
	void Finish();

	TBOOL m_bReverse = TFALSE;
	// Speed mode: degrees per frame.
	TFLOAT m_fStep = 0.0f;
	TFLOAT m_fCurrentAngle = 0.0f;
	TFLOAT m_fAngleToTurn = 0.0f;
	TFLOAT m_fTurned = 0.0f;
	TBOOL m_bCompletionRaised = TFALSE;
};

// Three swings out and back about Z or X, away from the other entity, with decaying angles,
// while the owner bobs up and down three times. Not restarted while it runs.
class IOShakeUpdater : public IIOMessageUpdater
{
public:
	static constexpr TINT NUM_SWINGS = 3;
	static constexpr TINT NUM_BOBS = 3;
	// Swing and bob stage of a shake at rest.
	static constexpr TINT IDLE = -1;

	struct Swing
	{
		// 0 +x, 1 -x, 2 -z, 3 +z: the direction kind; 0 and 1 swing about Z, 2 and 3 about X.
		TINT32 m_iKind;
		// Radians.
		TFLOAT m_fAngle;
	};

	void Update(TFLOAT a_fDeltaTime) override;
	void Start() override;
	void SetOther(ABaseEntity* a_pOther) override { m_pOther = a_pOther; }

	TINT GetSwingStage() const { return m_iSwingStage; }
	TINT GetBobStage() const { return m_iBobStage; }
	const Swing& GetSwing(TINT a_iIndex) const { return m_aSwings[a_iIndex]; }

private:
	TBOOL IsSwinging() const { return m_iSwingStage >= 0 && m_iSwingStage < NUM_SWINGS; }
	TBOOL IsBobbing() const { return m_iBobStage >= 0 && m_iBobStage < NUM_BOBS; }
	void UpdateSwing(TFLOAT a_fDeltaTime);
	void UpdateBob(TFLOAT a_fDeltaTime);

	ABaseEntity* m_pOther = TNULL;
	TINT32 m_iSwingStage = IDLE;
	// Radians turned in the current half swing.
	TFLOAT m_fSwingProgress = 0.0f;
	TBOOL m_bSecondHalf = TFALSE;
	Swing m_aSwings[NUM_SWINGS] = {};
	// 0 to 1.
	TFLOAT m_fBobPhase = 0.0f;
	TFLOAT m_fBobHeight = 0.1f;
	TFLOAT m_fBaseHeight = 0.0f;
	TINT32 m_iBobStage = IDLE;
	TBOOL m_bBobReturning = TFALSE;
};
