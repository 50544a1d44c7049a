#pragma once
// Base of every collectable: drawn as copies of one or two instance-renderer meshes spinning
// with the pickup manager's shared rotations, with a ground shadow and a light collision object.
// A small state machine (idle, moving, flashing, collected, respawning, delayed) decides what is
// shown, hashed, ticking and collectable; the manager finds the touches and calls OnCollected.
// Collecting it fires its link list.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/ATriggerUtil.h"
#include "game/Fx/Shadows/AShadow.h"

class APooledEntity;

class APickup : public ABaseEntity, public ATriggerUtil
{
	TDECLARE_CLASS(APickup, ABaseEntity)

public:
	enum PICKUPKIND : TUINT8
	{
		PICKUPKIND_PowerUp = 0,
		PICKUPKIND_Bonus = 1,
		PICKUPKIND_Stencil = 2,
		PICKUPKIND_Pattern = 3,
		PICKUPKIND_Life = 4,
		PICKUPKIND_Energy = 5,
		PICKUPKIND_TimeBonus = 6,
	};

	enum PICKUPSTATE : TUINT8
	{
		PICKUPSTATE_Idle = 0,
		PICKUPSTATE_Collected = 1,
		PICKUPSTATE_Moving = 2,
		PICKUPSTATE_Fading = 3,
		PICKUPSTATE_Respawning = 4,
		PICKUPSTATE_Flashing = 5,
		PICKUPSTATE_Delayed = 6,
	};

	enum PICKUPFLAG : TUINT8
	{
		PICKUPFLAG_InFlight = 0x20,
	};

	static constexpr TUINT8 NO_MESH = 255;
	// World units per second squared, along +y (down).
	static constexpr TFLOAT GRAVITY = 80.0f;
	// Above this speed a hit bounces; at or below it the pickup lands.
	static constexpr TFLOAT BOUNCE_SPEED = 1.5f;
	static constexpr TFLOAT BOUNCE_DAMPING = 0.4f;
	// A launch between points closer than this does nothing.
	static constexpr TFLOAT MIN_LAUNCH_DISTANCE = 0.25f;
	// The lifetime left at which an idle pickup starts to fade out.
	static constexpr TFLOAT FLASH_TIME = 1.0f;
	static constexpr TFLOAT HALF_EXTENT = 2.0f;
	static constexpr TUINT32 MOTION_LAYERS = 0x83;

	typedef Varen::T2DListPointerNode<APickup> ListNode;
	typedef void (*t_CollectCallback)(APickup* a_pPickup, void* a_pUserData);

	explicit APickup(TUINT8 a_uiKind);
	~APickup() override;

	// A hero touched the pickup; kinds apply their effect, then call this.
	virtual void OnCollected(ABaseEntity* a_pHero);
	virtual void OnLanded() {}
	// Back to idle and shown.
	virtual void Respawn();
	// Leaves play: hidden, unhashed, back in its pool.
	virtual void Collect();
	// Falls and bounces from the current position.
	virtual void Drop(ABaseEntity* a_pOwner, const Varen::TVector4& a_rvVelocity);
	virtual void UpdatePickup(TFLOAT a_fDeltaTime);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlag) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCreatePooled(TINT a_ePoolType) override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnRender() override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnReturnedToPool() override;

	void SetCollectCallback(t_CollectCallback a_fnCallback, void* a_pUserData);
	// Shown at the position after the delay (none when 0 or less), gone after the lifetime
	// (forever when 0 or less), and listed by the pickup manager.
	void Spawn(const Varen::TVector4& a_rvPosition, TFLOAT a_fDelay, TFLOAT a_fLifeTime);
	// An arc of a_fFlightTime seconds when above 0, else a bounce.
	void Launch(const Varen::TVector4& a_rvVelocity, TFLOAT a_fFlightTime, ABaseEntity* a_pOwner);
	// An arc from one point to the other under GRAVITY; an angle outside 0..pi/2 is chosen
	// half-way between the elevation of the target and straight up.
	void LaunchTo(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT a_fAngle);

	ListNode& GetListNode() { return m_oListNode; }
	const ListNode& GetListNode() const { return m_oListNode; }
	TUINT8 GetPickupState() const { return m_eState; }
	TUINT8 GetKind() const { return m_uiKind; }
	void SetPoolEntry(APooledEntity* a_pEntry) { m_pPoolEntry = a_pEntry; }
	TFLOAT GetAlpha() const { return m_fAlpha; }
	TFLOAT GetLifeTime() const { return m_fLifeTime; }
	TFLOAT GetRespawnTime() const { return m_fRespawnTime; }
	const Varen::TVector4& GetVelocity() const { return m_vVelocity; }
	const Varen::TVector4& GetHomePosition() const { return m_vHomePosition; }
	TUINT8 GetPickupFlags() const { return m_uiPickupFlags; }
	TUINT8 GetMeshIndex() const { return m_uiMeshIndex; }
	TUINT8 GetMesh2Index() const { return m_uiMesh2Index; }
	AShadow& GetShadow() { return m_oShadow; }
	ABaseEntity* GetOwner() const { return m_pOwner; }

protected:
	// The rotation slot the next constructed or respawned pickup takes.
	static TUINT8 TakeNextRotation();
	void RegisterMesh(TUINT8& a_ruiSlot, const TCHAR* a_szName);
	void UnregisterMesh(TUINT8& a_ruiSlot);
	void Land();
	void LifetimeStep(TFLOAT a_fDeltaTime);
	void QueueMeshes();

	Varen::TVector4 m_vVelocity;
	Varen::TVector4 m_vHomePosition;
	AShadow m_oShadow;
	TFLOAT m_fRespawnTime;
	TFLOAT m_fRespawnTimer;
	TFLOAT m_fLifeTime;
	TFLOAT m_fAlpha;
	// The entity's own node belongs to the factory's lists.
	ListNode m_oListNode;
	ABaseEntity* m_pOwner;
	ACollisionObject* m_pCollisionObject;
	TFLOAT m_fFlightTime;
	TFLOAT m_fAppearDelay;
	APooledEntity* m_pPoolEntry;
	t_CollectCallback m_pfnCollectCallback;
	void* m_pCollectCallbackData;
	TUINT8 m_uiMeshIndex;
	TUINT8 m_uiMesh2Index;
	TUINT8 m_uiKind;
	TUINT8 m_eState;
	TUINT8 m_uiRotationIndex;
	TUINT8 m_uiPickupFlags;

private:
	static TUINT8 ms_iNextRotation;
};

// Ignores the pickup's owner in its motion sweep.
class APickupCollisionFunctor : public ACollisionFunctor
{
public:
	explicit APickupCollisionFunctor(APickup* a_pPickup) : m_pPickup(a_pPickup) {}
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override;

private:
	APickup* m_pPickup;
};
