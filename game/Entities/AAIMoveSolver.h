#pragma once
// Chooses a heading from weighted arcs of the compass. Each constraint rates an arc of yaw as good
// (attract) or bad (repel, forbid); the solver spreads every arc over 60 buckets of 6 degrees,
// adds the buckets up and answers the heading of the best one. Yaws are degrees in [0, 360),
// yaw 0 along +Z and yaw 90 along +X.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/VarenTools/T2DynamicVector.h"

class AAIMoveSolver
{
public:
	enum WEIGHT : TINT32
	{
		// Input weight w > 0 maps to 0.2 .. 0.8.
		WEIGHT_Attract = 0,
		// -0.3 .. -0.8.
		WEIGHT_Repel = 1,
		// Always -1.
		WEIGHT_Forbid = 2,
	};

	// Side bits of an attracting arc: its weight falls off more softly (by 0.8) on the half named,
	// below or above its centre.
	enum SIDE : TUINT8
	{
		SIDE_SoftBelow = 1,
		SIDE_SoftAbove = 2,
	};

	struct Arc
	{
		// Degrees.
		TFLOAT m_fCenter;
		// Degrees, at least 1 and below 360.
		TFLOAT m_fSpan;
	};

	struct Constraint
	{
		// In [0, 1]; mapped by class before use.
		TFLOAT m_fWeight;
		WEIGHT m_eWeightClass;
		Arc m_oArc;
		TUINT8 m_uiSide;
		// The probe distance that produced the constraint; the solver does not read it.
		TFLOAT m_fDistance;
	};

	typedef Varen::T2DynamicVector<Constraint> ConstraintList;

	static constexpr TINT NUM_BUCKETS = 60;
	static constexpr TINT BUCKET_DEGREES = 360 / NUM_BUCKETS;

	// Both vectors come from a_pAllocator.
	explicit AAIMoveSolver(Varen::T2Allocator* a_pAllocator = Varen::GetGlobalAllocator());
	~AAIMoveSolver() = default;

	AAIMoveSolver(const AAIMoveSolver&) = delete;
	AAIMoveSolver& operator=(const AAIMoveSolver&) = delete;

	void AddConstraint(const Constraint& a_rConstraint);
	void Clear();
	const ConstraintList& GetConstraints() const { return m_lConstraints; }

	// The heading from a_rExtra together with the solver's own constraints; false when no bucket
	// scores above 0. The solver's own constraints alone never give a heading. A single extra
	// constraint and no own ones answer its centre as it stands.
	TBOOL Solve(const ConstraintList& a_rExtra, TFLOAT& a_rfYaw);

	// atan2(x, z) in whole degrees, wrapped into [0, 360).
	static TINT YawFromDirection(const Varen::TVector4& a_rvDirection);
	// One turn added or taken away.
	static void WrapYaw(TINT& a_riYaw);
	// (sin yaw, 0, cos yaw, 1).
	static Varen::TVector4 DirectionFromYaw(TINT a_iYaw);
	static Varen::TVector4 DirectionFromYaw(TFLOAT a_fYaw);
	// The smaller angle between two yaws in [0, 360): 0 .. 180.
	static TFLOAT AngleBetween(TFLOAT a_fA, TFLOAT a_fB);

private:
	// Lets the tests read the buckets.
	friend class AAIMoveSolverTestAccess;

	struct Bucket
	{
		TFLOAT m_fTotal;
		// The largest value one constraint gave the bucket, and that constraint.
		TFLOAT m_fBest;
		const Constraint* m_pBest;
	};

	// Spreads a_rExtra and the own constraints over the NUM_BUCKETS buckets, which start empty;
	// false when a_rExtra is empty. The best constraints point into m_lTempConstraints.
	TBOOL FillBuckets(const ConstraintList& a_rExtra, Bucket* a_pBuckets);
	// One prepared constraint over the buckets it covers, from the lower end of its arc.
	static void Spread(const Constraint& a_rConstraint, Bucket* a_pBuckets);

	ConstraintList m_lConstraints;
	// The extra constraints followed by the own ones, mapped and wrapped; kept to reuse its array.
	ConstraintList m_lTempConstraints;
};
