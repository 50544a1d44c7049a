#pragma once
// The physics manager's custom movers, in registration order, in a list of fixed capacity.
// The manager runs them at the start of each step.

#include "engine/Core/TTypes.h"

namespace Varen {

class TPhysicsManager;
class TPhysicsMotionBase;

class TPhysicsMoverList
{
public:
	explicit TPhysicsMoverList(TPhysicsManager& a_rManager);
	~TPhysicsMoverList();

	TPhysicsMoverList(const TPhysicsMoverList&) = delete;
	TPhysicsMoverList& operator=(const TPhysicsMoverList&) = delete;

	// The capacity comes from the manager's initialisation data.
	void Create();
	// Unregisters every mover, telling each that the manager is going.
	void Destroy();

	// Registers at the end of the list in the manager's current world; a mover already
	// registered moves to the end. A full list refuses it, reported.
	void AddCustomMover(TPhysicsMotionBase* a_pMover);
	void RemoveCustomMover(TPhysicsMotionBase* a_pMover);
	// Runs the movers of world a_iWorld (-1 for both), each with its world current.
	void UpdateCustomMovers(TINT a_iWorld);

	TINT GetNumCustomMovers() const { return m_iNumCustomMovers; }
	TPhysicsMotionBase* GetCustomMover(TINT a_iIndex) const;

private:
	struct Limits
	{
		TINT m_iMaxCustomMovers;
	};

	TPhysicsManager& m_rManager;
	Limits m_initData;
	TPhysicsMotionBase** m_ppMovers;
	TINT m_iNumCustomMovers;
};

} // namespace Varen
