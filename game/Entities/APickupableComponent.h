#pragma once
// Makes a prop something an entity can pick up, carry and throw. A throw sends it along a tilted
// arc under gravity, spinning about the horizontal axis across its flight, until the first thing
// it hits (neither a player nor its holder) or 4 s; then it lies where it came to rest until a
// reset. An impact radius above 0 makes the landing hit what stands around it.
//
// The throw tuning is the entity data's "GlobalData_APickupableComponentData_EntityData",
// looked up when the entity system starts and dropped when it stops.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Entities/AEntityComponent2.h"

class ACollisionObject;

// The throw's sweep passes players and the holder.
class HittableCollisionFunctor : public ACollisionFunctor
{
public:
	explicit HittableCollisionFunctor(ABaseEntity* a_pHolder) : m_pHolder(a_pHolder) {}
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override;

private:
	ABaseEntity* m_pHolder;
};

class APickupableComponent : public AEntityComponent2
{
public:
	static constexpr const TCHAR* GLOBAL_DATA_SYMBOL = "GlobalData_APickupableComponentData_EntityData";
	static constexpr TFLOAT MAX_FLIGHT_TIME = 4.0f;

	enum STATE : TINT
	{
		STATE_Idle = 0,
		STATE_PickedUp = 1,
		STATE_Thrown = 2,
		STATE_Landed = 3,
	};

	enum MESSAGE : TINT32
	{
		MESSAGE_PickUp = 3,
		MESSAGE_Land = 16,
		// Sent to the entity that picks the prop up.
		MESSAGE_PickedUp = 25,
		MESSAGE_Throw = 26,
		MESSAGE_Drop = 27,
	};

	// The entity data record (32-bit floats).
	struct GlobalData
	{
		TFLOAT m_fUnused;
		// Added to the velocity's y per second (+y points down).
		TFLOAT m_fGravity;
		TFLOAT m_fThrowSpeed;
		// Radians about the horizontal axis across the throw.
		TFLOAT m_fThrowTilt;
		// Radians per second.
		TFLOAT m_fSpinRate;
	};

	// What the throw and drop messages' parameter points at.
	struct ThrowParams
	{
		TBOOL m_bThrown;
		Varen::TVector4 m_vDirection;
	};

	// The owner is a prop.
	APickupableComponent(ABaseEntity* a_pOwner, TINT a_iImpactDamage, TINT a_iImpactValue, TFLOAT a_fImpactRadius);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;

	// A record outside the entity data, or none, is reported once and leaves the data null (a
	// throw then drops the prop where it is).
	static void LoadGlobalData();
	static void ReleaseGlobalData() { sm_pGlobalData = TNULL; }
	static const GlobalData* GetGlobalData() { return sm_pGlobalData; }
	// The radius the impact looks for entities within.
	static TFLOAT GetImpactQueryRadius(TFLOAT a_fImpactRadius);

	// The entities the impact sphere at the owner's position reaches (an entity's reach is its
	// bounding box around its position), other than the owner; at most a_iMax.
	TINT FindImpactVictims(ABaseEntity** a_ppOut, TINT a_iMax) const;

	STATE GetState() const { return m_eState; }
	ABaseEntity* GetHolder() const { return m_pHolder; }
	const Varen::TVector4& GetVelocity() const { return m_vVelocity; }
	TFLOAT GetFlightTime() const { return m_fFlightTime; }

private:
	void Throw(const Varen::TVector4& a_rvDirection);
	void Land();
	void Impact(const Varen::TVector4& a_rvDirection);
	void SetCollideMask(TUINT8 a_uiMask);

	STATE m_eState;
	ABaseEntity* m_pHolder;
	Varen::TVector4 m_vVelocity;
	Varen::TQuaternion m_qOrientation;
	TFLOAT m_fFlightTime;
	TINT m_iImpactDamage;
	TINT m_iImpactValue;
	TFLOAT m_fImpactRadius;

	static const GlobalData* sm_pGlobalData;
};
