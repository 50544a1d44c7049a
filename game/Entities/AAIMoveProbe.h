#pragma once
// Answers, without moving anyone, whether a character can get from one point to another by a
// kind of move: walking over the ground (triangle by triangle), flying straight or jumping. A
// blocked test writes what stopped it to the pathfinding component's blocker record; every test
// clears that record first. Also offers finer ground tools: whether the owner stands well
// inside a floor triangle, settling a stepped position onto the ground, a plain ground probe.
// The world is y-down: a floor's normal has a negative y.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TString8.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Entities/AEntityComponent2.h"

namespace Varen {
class TPhysicsPhantomContainer;
}

class ACollisionObject;
class AGndMotorComponent;
class APathfindingComponent;

// Results of the move tests: 0..4 are failures, 5 success.
enum PROBE : TINT
{
	// The fly test met world geometry.
	PROBE_WorldBlock = 0,
	PROBE_HeroBlock = 1,
	PROBE_EntityBlock = 2,
	// The walk or jump test met world geometry.
	PROBE_Blocked = 3,
	// No ground, too many ground triangles, or no jump arc.
	PROBE_NoGround = 4,
	PROBE_Clear = 5,
};

class AAIMoveProbe : public AEntityComponent2, public ACollisionFunctor
{
public:
	// Ground is standable where its upward normal part (-y) exceeds this (cos 50 degrees).
	static constexpr TFLOAT s_fGroundDot = 0.64278764f;

	// The walk test's ground sweep: keeps the nearest floor-like hit and its triangle, or notes
	// that the nearest was a body without triangles.
	class GroundPolyFunctor : public ACollisionFunctor
	{
	public:
		GroundPolyFunctor() { Reset(); }
		void Reset();

		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;
		void OnHitAccepted(const Varen::TVector4* a_pTriangle, TFLOAT a_fDistance) override;

		Varen::TVector4 m_avTriangle[3];
		TBOOL m_bHasTriangle;
		TFLOAT m_fBestDistance;
		TBOOL m_bHitWithoutTriangle;
	};

	// Floor-like hits only.
	class GroundProbeCollideFunctor : public ACollisionFunctor
	{
	public:
		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;
	};

	// Floor-like hits only; keeps the triangle of an accepted mesh hit.
	class StandablePosCollideFunctor2 : public ACollisionFunctor
	{
	public:
		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;

		TBOOL m_bHasTriangle = TFALSE;
		Varen::TVector4 m_avTriangle[3];
	};

	// Walls and steep faces only (floor-like hits are rejected); the parameter is a name.
	class StepFilter : public ACollisionFunctor
	{
	public:
		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;
		TBOOL RejectHit(const Varen::TVector4& a_rvNormal) override;
		// a_pParam is a zero-terminated string.
		void SetParam(const void* a_pParam, TINT a_iParam) override;

		Varen::TString8 m_strName;
	};

	explicit AAIMoveProbe(ABaseEntity* a_pOwner);
	~AAIMoveProbe() override;

	// Copies the motor from the owner's pathfinding component.
	void OnReset() override;

	// Each test clears the blocker record and answers a PROBE value. a_uiFlags are the
	// pathfinding component's probe flags; they narrow the collision layers. Virtual so that the
	// path finder's tests can script the answers.
	virtual TINT TestWalk(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags);
	virtual TINT TestFly(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags);
	virtual TINT TestJump(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags);
	// Always PROBE_NoGround, with the blocker cleared.
	TINT TestLastBlocker(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags);

	// The entity system's start and stop: the probes keep no shared state.
	static void OnEntitySystemStart() {}
	static void OnEntitySystemStop() {}

	// Puts the probe's box phantom (made on the first true) into the physics world at the
	// owner's box centre, or takes it out. The walk test sweeps through it.
	void SetPhantomActive(TBOOL a_bActive);

	// Sweeps the box down from a_rvPosition over a_rfProbeDst (> 0) against floor-like hits;
	// true on a hit, with a_rfProbeDst shortened to it. No gate object: false, no query.
	TBOOL ProbeGround(TFLOAT& a_rfProbeDst, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvHalfExtents,
	                  ACollisionObject* a_pGate);
	// Whether the owner stands on a floor triangle at least 0.2 inside each of its edges (x/z),
	// looking down a_fProbeDist (> 0) from 0.8 above the owner's position.
	TBOOL IsStandablePosition(TFLOAT a_fProbeDist);
	// Settles a_rvPosition, stepped from a_rvStart along a_rvDirection, onto the ground over a
	// kerb (a_fStepHeight) or up a slope. Answers 1 done, -1 no ground, -2 no ground after
	// the step, -3 blocked after the slope (blocker recorded). a_ruiFlags: 0x01 narrow mask,
	// 0x02 skip the first ground probe (cleared when the last probe finds ground), 0x08/0x10/
	// 0x20 the overlap's retry bits.
	TINT AdjustForStep(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvDirection, Varen::TVector4& a_rvPosition,
	                   TFLOAT a_fStepHeight, TUINT32& a_ruiFlags, ACollisionObject* a_pGate);

	// PROBE_WorldBlock for world geometry (or an object of no known kind), PROBE_HeroBlock for the
	// hero, PROBE_EntityBlock for another entity.
	static TINT ClassifyBlocker(const ACollisionObject* a_pObject);
	// The foot of q on segment a-b (x/z points); false when a and b (nearly) coincide or the
	// foot falls outside the segment.
	static TBOOL ProjectOnSegmentXZ(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB, const Varen::TVector2& a_rvQ,
	                                Varen::TVector2& a_rvOut);

	AGndMotorComponent* GetMotor() const { return m_pMotor; }
	Varen::TPhysicsPhantomContainer* GetPhantom() const { return m_pPhantom; }

private:
	TINT WalkAlongGround(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TFLOAT a_fProbeHeight,
	                     TUINT32 a_uiFlags);
	APathfindingComponent* GetPathfinding() const;
	void ClearBlocker() const;
	void SetBlocker(ACollisionObject* a_pObject, const Varen::TVector4& a_rvNormal) const;
	ACollisionObject* GetOwnerObject() const;

	// Not used by the tests; kept for the owner's other movement parts.
	AGndMotorComponent* m_pMotor;
	Varen::TPhysicsPhantomContainer* m_pPhantom;
};
