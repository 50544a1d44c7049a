#pragma once
// The physics manager's constraints: a list of fixed capacity, their kit constraints in the
// worlds, and the breaks recorded in a step and handed to the bodies' responders after it.
// The manager calls the hooks: the step, body removal and body destruction.

#include "engine/Core/TTypes.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"

namespace Varen {

class TPhysicsManager;
class TPhysicsObjectContainer;

class TPhysicsConstraintList
{
public:
	struct BrokenEvent
	{
		TPhysicsConstraintContainer* m_pConstraint;
		TUINT32 m_uiSerial;
		TFLOAT m_fImpulse;
	};

	explicit TPhysicsConstraintList(TPhysicsManager& a_rManager);
	~TPhysicsConstraintList();

	TPhysicsConstraintList(const TPhysicsConstraintList&) = delete;
	TPhysicsConstraintList& operator=(const TPhysicsConstraintList&) = delete;

	// Sizes come from the manager's initialisation data.
	void Create();
	// Destroys every constraint; before the worlds go.
	void Destroy();

	// Null, reported, when the list is full.
	TPhysicsConstraintContainer* CreateConstraint(TPhysicsObjectContainer* a_pFirst, TPhysicsObjectContainer* a_pSecond,
	                                              TBOOL a_bWantRuntime);
	void AddConstraintToWorld(TPhysicsConstraintContainer* a_pConstraint);
	void RemoveConstraintFromWorld(TPhysicsConstraintContainer* a_pConstraint);
	void DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint);
	TINT FindConstraint(const TPhysicsConstraintContainer* a_pConstraint) const;
	TFLOAT GetConstraintImpulse(const TPhysicsConstraintContainer* a_pConstraint) const;
	TINT GetNumConstraints() const { return m_iNumConstraints; }
	TPhysicsConstraintContainer* GetConstraint(TINT a_iIndex) const;

	// Hooks: a body leaves the simulation (before its kit body is released) or is destroyed.
	void RemoveConstraintsOfBody(const TPhysicsObjectContainer* a_pBody);
	void ForgetBody(const TPhysicsObjectContainer* a_pBody);

	// Hooks of a step: clear the events at its start; record the breaks of world a_iWorld
	// (-1 for both) after it simulates, then hand them out.
	void ResetBrokenEvents() { m_iNumConstraintBrokenCallbacks = 0; }
	void RecordBrokenConstraints(TINT a_iWorld);
	void AddConstraintBrokenEvent(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fImpulse);
	void DispatchConstraintBrokenEvents(TINT a_iWorld);
	TINT GetNumBrokenEvents() const { return m_iNumConstraintBrokenCallbacks; }
	TINT GetMostBrokenEvents() const { return m_iMostConstraintBrokenCallbacks; }

	// Sets the body's damping and speed limit after a break; with a_bBlend, mixes the free
	// and joined values by the share of the body's constraints that have broken.
	void RetuneBodyOnBreak(TPhysicsObjectContainer* a_pBody, const TPhysicsConstraintContainer::BodySettings& a_rFree,
	                       const TPhysicsConstraintContainer::BodySettings& a_rJoined, TBOOL a_bBlend) const;

private:
	TBOOL IsLive(const BrokenEvent& a_rEvent) const;
	void Notify(TPhysicsObjectContainer* a_pBody, TPhysicsConstraintContainer* a_pConstraint,
	            TPhysicsObjectContainer* a_pOther, TFLOAT a_fImpulse);
	void RetuneSide(TPhysicsConstraintContainer* a_pConstraint, TINT a_iSide);

	// The sizes taken from the manager by Create.
	struct Limits
	{
		TINT m_iMaxConstraints;
		TINT m_iMaxConstraintBrokenCallbacks;
	};

	TPhysicsManager& m_rManager;
	Limits m_initData;
	TPhysicsConstraintContainer** m_ppConstraints;
	TINT m_iNumConstraints;
	BrokenEvent* m_pBrokenEvents;
	TINT m_iNumConstraintBrokenCallbacks;
	TINT m_iMostConstraintBrokenCallbacks;
	TUINT32 m_uiNextSerial;
};

} // namespace Varen
