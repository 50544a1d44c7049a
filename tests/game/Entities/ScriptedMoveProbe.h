#pragma once
// A move probe whose answers the test scripts, for the tests of paths and the path finder: every
// walk, jump and fly test is recorded, clears the blocker record as the real probe does and asks
// the script (default: clear). APathfindingComponentTestAccess puts it in a pathfinding
// component's place.

#include <functional>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Entities/AAIMoveProbe.h"
#include "game/Entities/APathfindingComponent.h"

class APathfindingComponentTestAccess
{
public:
	// The component owns and deletes the probe put in.
	static void SetMoveProbe(APathfindingComponent& a_rPathfinding, AAIMoveProbe* a_pProbe)
	{
		delete a_rPathfinding.m_pMoveProbe;
		a_rPathfinding.m_pMoveProbe = a_pProbe;
	}
};

namespace AITest {

class ScriptedMoveProbe : public AAIMoveProbe
{
public:
	enum KIND : char
	{
		KIND_Walk = 'w',
		KIND_Jump = 'j',
		KIND_Fly = 'f',
	};
	struct Call
	{
		KIND m_eKind;
		Varen::TVector4 m_vFrom;
		Varen::TVector4 m_vTo;
		TUINT32 m_uiFlags;
	};
	typedef std::function<TINT(const Call&)> Script;

	// Made for the owner and put into a_rPathfinding's place.
	ScriptedMoveProbe(ABaseEntity* a_pOwner, APathfindingComponent& a_rPathfinding)
	    : AAIMoveProbe(a_pOwner), m_rPathfinding(a_rPathfinding)
	{
		APathfindingComponentTestAccess::SetMoveProbe(a_rPathfinding, this);
	}

	TINT TestWalk(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags) override
	{
		return Run({KIND_Walk, a_rvStart, a_rvGoal, a_uiFlags});
	}
	TINT TestFly(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags) override
	{
		return Run({KIND_Fly, a_rvStart, a_rvGoal, a_uiFlags});
	}
	TINT TestJump(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, TUINT32 a_uiFlags) override
	{
		return Run({KIND_Jump, a_rvStart, a_rvGoal, a_uiFlags});
	}

	// The script blocks with this: the object and a wall's normal go to the blocker record.
	TINT Block(TINT a_iResult, ACollisionObject* a_pObject)
	{
		m_rPathfinding.SetBlocker(a_pObject, Varen::TVector4(-1, 0, 0, 0));
		return a_iResult;
	}

	Script m_fnScript;
	std::vector<Call> m_vecCalls;

private:
	TINT Run(const Call& a_rCall)
	{
		m_vecCalls.push_back(a_rCall);
		m_rPathfinding.ClearBlocker();
		return m_fnScript ? m_fnScript(a_rCall) : PROBE_Clear;
	}

	APathfindingComponent& m_rPathfinding;
};

} // namespace AITest
