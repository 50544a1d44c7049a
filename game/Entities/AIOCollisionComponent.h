#pragma once
// Gives its owner a collision record and a keyframed box body (half-extents 1) placed by a local
// matrix in the owner's frame, which characters can stand on and be carried by, optionally as a
// conveyor along the owner's right axis. From level load on, the body is in the physics world
// while the collide mask is not 0. Answers actions 26 (collision on or off) and 73 (conveyor
// speed).

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/APlayerMoverComponent.h"

class ACollisionObject;
class AEntityPhysicsData;
class AIOCollisionMover;

class AIOCollisionComponent : public AIOEntityComponent
{
public:
	// The mask of a component whose collision is on.
	static constexpr TUINT8 COLLIDE_ON = 251;

	enum DATAFLAGS : TINT32
	{
		DATAFLAG_CollideAtStart = 0x1,
		DATAFLAG_MarkOwner = 0x8,
	};

	// The entity flag a DATAFLAG_MarkOwner component gives its owner.
	static constexpr TUINT32 OWNER_FLAG = 0x100000;

	explicit AIOCollisionComponent(AIOEntity* a_pOwner);
	~AIOCollisionComponent() override;

	// The owner is in place: the body may enter the world.
	void OnLevelLoaded() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	// The record and the body follow the local matrix placed in the entity's frame.
	void SetWorldTransform(const Varen::TMatrix44& a_rEntityTransform);
	void ReenableCollision();
	// The carrying velocity at a_rvPosition for a_pOther when its collision group meets the
	// collide mask; the zero vector otherwise.
	Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4& a_rvPosition, ABaseEntity* a_pOther);
	// Under the same test, the carrying rotation; the identity otherwise.
	Varen::TQuaternion GetSurfaceRotation(ABaseEntity* a_pOther);
	ACollisionObject* GetCollisionObject() const { return m_pCollisionObject; }
	Varen::TVector4 GetBoxHalfExtents() const { return Varen::TVector4(1.0f, 1.0f, 1.0f, 1.0f); }
	// The identity at the origin while there is a collision record, so that the owner's bounds
	// grow to cover the origin; the local matrix otherwise.
	Varen::TMatrix44 GetBoxTransform() const;

	void SetCollideMask(TUINT8 a_uiMask);
	TFLOAT GetConveyorSpeed() const { return m_fConveyorSpeed; }
	const Varen::TMatrix44& GetLocalMatrix() const { return m_mLocal; }
	const Varen::TMatrix44& GetWorldMatrix() const { return m_mWorld; }
	AEntityPhysicsData* GetPhysicsData() const { return m_pPhysicsData; }

private:
	TBOOL MeetsMask(const ABaseEntity* a_pOther) const;
	void CreateBody();
	// In the world after level load while the collide mask is not 0.
	void UpdateBodyPresence();

	TINT32 m_aiValues[2];
	TINT32 m_iFlags;
	// In the object container.
	const TFLOAT* m_pTranslation;
	const TFLOAT* m_pRotation;
	TINT32 m_iValue5;
	Varen::TMatrix44 m_mLocal;
	Varen::TMatrix44 m_mWorld;
	ACollisionObject* m_pCollisionObject;
	APlayerMoverComponent m_oMover;
	TFLOAT m_fConveyorSpeed;
	AEntityPhysicsData* m_pPhysicsData;
	AIOCollisionMover* m_pBodyMover;
	TBOOL m_bLevelLoaded;
};
