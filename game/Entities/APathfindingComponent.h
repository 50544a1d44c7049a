#pragma once
// The component through which an AI character moves with intent. It holds what the movement
// parts share: the character's ground motor (not owned), the flags handed to every move probe,
// what the character may do (walk, jump, fly ...) and what blocked the last probe. It owns the
// four movement parts (move probe, steering, path finder, navigator) and forwards its update
// and reset to them, in that order.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityComponent2.h"

class AAIMoveProbe;
class AAINavigator;
class AAIPathFinder;
class AAISteer;
class ACollisionObject;
class AGndMotorComponent;

// The movement abilities.
enum MOVEABILITY : TUINT8
{
	MOVEABILITY_Walk = 0x01,
	MOVEABILITY_Jump = 0x02,
	// May double-jump.
	MOVEABILITY_JumpArc = 0x04,
	MOVEABILITY_Fly = 0x08,
	// When walking straight fails, a detour to one side of the goal direction is tried.
	MOVEABILITY_ApexDetour = 0x20,
	MOVEABILITY_UseNetwork = 0x40,
	// Suppresses MOVEABILITY_Jump for the probes.
	MOVEABILITY_NoJump = 0x80,
};

// What stopped a probe: the object hit and the hit normal; null and (0, 0, 0, 1) for nothing.
struct AIBlocker
{
	ACollisionObject* m_pObject = TNULL;
	Varen::TVector4 m_vNormal = Varen::TVector4(0, 0, 0, 1);

	void Clear()
	{
		m_pObject = TNULL;
		m_vNormal = Varen::TVector4(0, 0, 0, 1);
	}
};

class APathfindingComponent : public AEntityComponent2
{
public:
	// Probe flags that the move helper's sweeps read as well: they narrow the collision layers.
	enum FLAGS : TUINT32
	{
		// Test layers 0x083 instead of 0x087.
		FLAG_MoveMaskNarrow = 0x2,
		// Leave out layers 0x001 and 0x080.
		FLAG_MoveSkipsStatic = 0x8,
		// Leave out layer 0x004.
		FLAG_MoveSkipsLayer4 = 0x20,
	};

	// What the navigator is doing, as the ground motor reads it.
	enum NAVSTATE : TINT
	{
		NAVSTATE_Idle = 0,
		NAVSTATE_Moving = 1,
		NAVSTATE_Finished = 2,
	};

	APathfindingComponent(ABaseEntity* a_pOwner, AGndMotorComponent* a_pMotor);
	~APathfindingComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;

	AGndMotorComponent* GetMotor() const { return m_pMotorComponent; }
	AAIMoveProbe* GetMoveProbe() const { return m_pMoveProbe; }
	AAIPathFinder* GetPathFinder() const { return m_pPathFinder; }
	AAISteer* GetSteer() const { return m_pSteer; }
	AAINavigator* GetNavigator() const { return m_pNavigator; }

	// The probe flags.
	TUINT32 GetFlags() const { return m_uiProbeFlags; }
	void SetFlags(TUINT32 a_uiFlags) { m_uiProbeFlags = a_uiFlags; }
	void SetProbeFlag(TUINT32 a_uiBit, TBOOL a_bSet)
	{
		m_uiProbeFlags = a_bSet ? (m_uiProbeFlags | a_uiBit) : (m_uiProbeFlags & ~a_uiBit);
	}

	TUINT8 GetMoveAbilities() const { return m_uiMoveAbilities; }
	void AddMoveAbilities(TUINT8 a_uiBits) { m_uiMoveAbilities |= a_uiBits; }
	TBOOL AbleToFly() const { return (m_uiMoveAbilities & MOVEABILITY_Fly) != 0; }
	// Jumping for the probes: MOVEABILITY_Jump without MOVEABILITY_NoJump.
	TBOOL AbleToJump() const { return (m_uiMoveAbilities & (MOVEABILITY_Jump | MOVEABILITY_NoJump)) == MOVEABILITY_Jump; }

	// An entity's horizontal direction of motion (unit, w 1) and speed: the hero's from its body,
	// another's from its ground motor; an entity of neither kind (or null) does not move.
	static void GetEntityMotion(ABaseEntity* a_pEntity, Varen::TVector4& a_rvDirection, TFLOAT& a_rfSpeed);

	// The navigator reports its state here.
	NAVSTATE GetNavigatorState() const { return m_eNavigatorState; }
	void SetNavigatorState(NAVSTATE a_eState) { m_eNavigatorState = a_eState; }

	// What blocked the last probe or frame move.
	AIBlocker& GetBlockerRecord() { return m_oBlocker; }
	void SetBlocker(ACollisionObject* a_pBlocker, const Varen::TVector4& a_rvNormal)
	{
		m_oBlocker.m_pObject = a_pBlocker;
		m_oBlocker.m_vNormal = a_rvNormal;
	}
	ACollisionObject* GetBlocker() const { return m_oBlocker.m_pObject; }
	const Varen::TVector4& GetBlockerNormal() const { return m_oBlocker.m_vNormal; }
	void ClearBlocker() { m_oBlocker.Clear(); }

private:
	// Lets the tests put scripted movement parts in place.
	friend class APathfindingComponentTestAccess;

	AGndMotorComponent* m_pMotorComponent;
	AAIMoveProbe* m_pMoveProbe;
	AAISteer* m_pSteer;
	AAIPathFinder* m_pPathFinder;
	AAINavigator* m_pNavigator;
	TUINT32 m_uiProbeFlags;
	TUINT8 m_uiMoveAbilities;
	AIBlocker m_oBlocker;
	NAVSTATE m_eNavigatorState;
};
