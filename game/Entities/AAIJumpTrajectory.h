#pragma once
// The ballistic arc of an AI character's jump between two points: a start, a launch velocity and
// half the gravity give the position at any time, p(t) = start + v t + a t^2, with +Y down (an
// upward launch speed is a negative y). Two scheduled events change the flight: a second upward
// impulse (double jump) and a change of the horizontal velocity, each re-basing the arc at its
// moment. The ground motor flies one for its jump move; the move probe creates one to test
// whether a jump between two points is possible.
//
// Create checks both ends and fits the arc: the launch speed puts the apex JUMP_APEX_CLEARANCE
// above the higher end, the horizontal speed is the motor's speed limit; a jump too long for a
// single arc takes a double jump when the character may make one (MOVEABILITY_JumpArc).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class AConsoleVar;
struct AIBlocker;

class AAIJumpTrajectory
{
public:
	enum ARCKIND : TINT32
	{
		ARC_Auto = 0,
		// Horizontal travel first, then a straight fall.
		ARC_TravelThenFall = 1,
		// Horizontal travel spread over the whole flight.
		ARC_Spread = 2,
		// A straight rise first, then horizontal travel.
		ARC_RiseThenTravel = 3,
	};

	// Squared horizontal distance below which ends are too close to jump between.
	static constexpr TFLOAT MIN_DISTANCE_SQ = 0.02f;
	// The drop of a 50-degree slope over one unit (tan 50): an airborne start snaps to ground
	// within the owner's radius times this.
	static constexpr TFLOAT START_SNAP_SCALE = 1.1917535f;
	// Height of the apex above the higher end.
	static constexpr TFLOAT JUMP_APEX_CLEARANCE = 1.0f;
	// A hit in the last 2% of the flight, late in its sweep and on standable ground is the landing.
	static constexpr TFLOAT LANDING_FRACTION = 0.98f;
	static constexpr TFLOAT SWEEP_STEP = 0.1f;

	struct JumpParams
	{
		ABaseEntity* m_pOwner = TNULL;
		Varen::TVector4 m_vStart = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vEnd = Varen::TVector4(0, 0, 0, 1);
		// The pathfinding component's probe flags: they narrow the layers of the arc's sweeps.
		TINT32 m_iMoveFlags = 0;
		// When given, the fitted arc is swept and what blocks it is written here.
		AIBlocker* m_pObstruction = TNULL;
		TINT32 m_eArcKind = ARC_Auto;
		// Only 1 tests the end's ground.
		TINT32 m_iTestEndGround = 0;
		TBOOL m_bSkipMinDistance = TFALSE;
	};

	AAIJumpTrajectory() = default;

	// "ai_jump_trajectory": registered while the entity system runs.
	static AConsoleVar& GetDebugVariable();
	static void OnEntitySystemStart();
	static void OnEntitySystemStop();

	// Checks both ends (snapping them onto ground) and fits the arc; false when the ends are too
	// close, either has no standable ground, or no arc reaches the end.
	TBOOL Create(JumpParams a_oParams);
	// Looks for standable ground within a_fHeight (-1: 1.0) centred on the point and moves the
	// point onto it; on failure the point is left raised by half the height.
	TBOOL SnapToGround(Varen::TVector4& a_rvPoint, TFLOAT a_fHeight);
	// Advances the flight; true while it lasts.
	TBOOL Update(TFLOAT a_fDeltaTime);
	// The position a_fTimeOffset after now, held at the end of the flight.
	void GetPosition(Varen::TVector4& a_rvOut, TFLOAT a_fTimeOffset) const;
	void GetVelocity(Varen::TVector4& a_rvOut) const;
	// An occupied landing point invalidates the arc; true when it is occupied near the end of
	// the flight.
	TBOOL CheckLanding(TFLOAT a_fTimeOffset);
	// Sweeps the owner's box along the rest of the arc in SWEEP_STEP steps. On an obstruction
	// writes it and answers false, leaving the arc advanced to it; otherwise restores the arc at
	// time 0 and answers true.
	TBOOL IsArcClear(TINT32 a_iFlags, AIBlocker* a_pObstruction);

	// Single and double jump fits: a the gravity, b the upward launch speed, c the horizontal
	// distance, d the horizontal speed. False (the arc untouched) when the jump is impossible.
	TBOOL FitJump(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvEnd, TFLOAT a_fGravity, TFLOAT a_fLaunchSpeed,
	              TFLOAT a_fDistance, TFLOAT a_fSpeed, TINT32 a_iFlags, AIBlocker* a_pObstruction);
	TBOOL FitDoubleJump(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvEnd, TFLOAT a_fGravity,
	                    TFLOAT a_fLaunchSpeed, TFLOAT a_fDistance, TFLOAT a_fSpeed, TINT32 a_iFlags,
	                    AIBlocker* a_pObstruction);

	TBOOL HasValidTrajectory() const { return m_bValid; }
	void Invalidate() { m_bValid = TFALSE; }

	ABaseEntity* GetOwner() const { return m_pOwner; }
	TINT32 GetArcKind() const { return m_eArcKind; }
	TFLOAT GetTime() const { return m_fTime; }
	TFLOAT GetTotalTime() const { return m_fTotalTime; }
	TFLOAT GetBoostTime() const { return m_fBoostTime; }
	TFLOAT GetHorizontalEventTime() const { return m_fHorizontalEventTime; }
	const Varen::TVector4& GetStart() const { return m_vStart; }
	void SetTimeScale(TFLOAT a_fScale) { m_fTimeScale = a_fScale; }

	// The collision layers of the arc's sweeps for probe flags.
	static TUINT32 SweepLayersFor(TINT32 a_iFlags);

private:
	Varen::TVector4 PositionAt(TFLOAT a_fTime) const;
	// Moves the arc's start to its point at a_fTime, with the velocity it has there.
	void Rebase(TFLOAT a_fTime);
	// The launch from a_rvStart towards a_rvEnd with its horizontal motion; the boost is the caller's.
	void SetArc(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvEnd, TFLOAT a_fGravity, TFLOAT a_fLaunchSpeed,
	            TFLOAT a_fTotalTime, TFLOAT a_fDistance, TFLOAT a_fSpeed);
	// Sets the horizontal launch velocity and event for the arc kind over flight time T.
	void SetHorizontalMotion(const Varen::TVector4& a_rvDirection, TFLOAT a_fDistance, TFLOAT a_fSpeed, TFLOAT a_fTotalTime);
	TBOOL FinishFit(TINT32 a_iFlags, AIBlocker* a_pObstruction);

	ABaseEntity* m_pOwner = TNULL;
	// Time since the start of the current arc segment.
	TFLOAT m_fTime = 0.0f;
	TFLOAT m_fTimeScale = 1.0f;
	TBOOL m_bValid = TFALSE;
	// Half the gravity: (0, g / 2, 0).
	Varen::TVector4 m_vAccel = Varen::TVector4(0, 0, 0, 1);
	// Velocity and position at the start of the current segment.
	Varen::TVector4 m_vVelocity0 = Varen::TVector4(0, 0, 0, 1);
	Varen::TVector4 m_vStart = Varen::TVector4(0, 0, 0, 1);
	// Flight time from the segment start.
	TFLOAT m_fTotalTime = 0.0f;
	TFLOAT m_fBoostSpeed = 0.0f;
	// -1: no such event.
	TFLOAT m_fBoostTime = -1.0f;
	TFLOAT m_fHorizontalEventTime = -1.0f;
	// Horizontal velocity taken at the event of a rise-then-travel arc.
	Varen::TVector4 m_vLateHorizontalVelocity = Varen::TVector4(0, 0, 0, 1);
	TINT32 m_eArcKind = ARC_Auto;
};
