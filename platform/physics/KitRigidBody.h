#pragma once
// Rigid bodies of the kit. Dynamic bodies are integrated by Bullet; keyframed bodies move by
// the velocities they are given, integrated by their world before each step; fixed bodies do
// not move. The body's origin is its owner's frame: a local centre of mass other than the
// origin is kept by an offset inside the body.

#include "engine/Core/TTypes.h"
#include "platform/physics/KitReferenced.h"
#include "platform/physics/PhysicsKit.h"

class btCollisionObject;
class btRigidBody;
class btCompoundShape;

namespace PhysicsKit {

class KitContactListener;
class KitShape;
class KitTriggerListener;
class KitWorld;
struct KitSurfaceVelocity;
struct KitTriggerOverlaps;

struct KitRigidBodyDesc
{
	KitShape* m_pShape;
	TUINT32 m_uiCollisionFilterInfo;
	KitVector4 m_vPosition;
	KitQuaternion m_qRotation;
	KitMassProperties m_oMass; // mass, local centre and inertia tensor
	TFLOAT m_fLinearDamping;
	TFLOAT m_fAngularDamping;
	TFLOAT m_fFriction;
	TFLOAT m_fRestitution;
	TFLOAT m_fMaxLinearVelocity;
	TFLOAT m_fMaxAngularVelocity;
	TFLOAT m_fAllowedPenetrationDepth;
	KitMotionType m_eMotionType;
	KitQualityType m_eQualityType;

	KitRigidBodyDesc();
};

class KitRigidBody : public KitReferenced
{
public:
	// Holds a reference on the description's shape; null without a shape.
	static KitRigidBody* Create(const KitRigidBodyDesc& a_rDesc);
	// The body a Bullet object stands for; null for none or for an object that is not a body.
	static KitRigidBody* Of(const btCollisionObject* a_pObject);

	KitWorld* GetWorld() const { return m_pWorld; }
	KitShape* GetShape() const { return m_pShape; }
	void* GetUserData() const { return m_pUserData; }
	void SetUserData(void* a_pUserData) { m_pUserData = a_pUserData; }

	KitMotionType GetMotionType() const { return m_eMotionType; }
	// Activates the body and re-filters it in its world.
	void SetMotionType(KitMotionType a_eType);
	KitQualityType GetQualityType() const { return m_eQualityType; }
	void SetQualityType(KitQualityType a_eType);

	TUINT32 GetCollisionFilterInfo() const { return m_uiFilterInfo; }
	void SetCollisionFilterInfo(TUINT32 a_uiInfo) { m_uiFilterInfo = a_uiInfo; }

	KitTransform GetTransform() const;
	KitVector4 GetPosition() const;
	// Moves the body without giving it a velocity.
	void SetTransform(const KitTransform& a_rTransform);

	KitVector4 GetLinearVelocity() const;
	KitVector4 GetAngularVelocity() const;
	void SetLinearVelocity(const KitVector4& a_rvVelocity);
	void SetAngularVelocity(const KitVector4& a_rvVelocity);
	// The linear velocity the body began its world's last step with, before the step's solver
	// changed it: what its contacts of that step report. Zero for a fixed body.
	KitVector4 GetStepLinearVelocity() const { return m_vStepLinear; }
	TFLOAT GetMass() const { return m_fMass; }
	KitVector4 GetLocalCentreOfMass() const { return m_vCentre; }
	KitVector4 GetWorldCentreOfMass() const;
	void SetLocalCentreOfMass(const KitVector4& a_rvCentre);
	TFLOAT GetMaxLinearVelocity() const { return m_fMaxLinear; }
	TFLOAT GetMaxAngularVelocity() const { return m_fMaxAngular; }
	void SetMaxLinearVelocity(TFLOAT a_fMax) { m_fMaxLinear = a_fMax; }
	void SetMaxAngularVelocity(TFLOAT a_fMax) { m_fMaxAngular = a_fMax; }
	void SetLinearDamping(TFLOAT a_fDamping);
	void SetAngularDamping(TFLOAT a_fDamping);

	TBOOL IsActive() const;
	void Activate();

	// Each acts as the force applied for a_fDeltaTime seconds, at once.
	void ApplyForce(TFLOAT a_fDeltaTime, const KitVector4& a_rvForce);
	void ApplyForceAtPoint(TFLOAT a_fDeltaTime, const KitVector4& a_rvForce, const KitVector4& a_rvPoint);
	void ApplyTorque(TFLOAT a_fDeltaTime, const KitVector4& a_rvTorque);
	void ApplyLinearImpulse(const KitVector4& a_rvImpulse);
	void ApplyPointImpulse(const KitVector4& a_rvImpulse, const KitVector4& a_rvPoint);

	// Contact reporting (platform/physics/KitContact.h); null listeners stop it.
	void SetContactListener(KitContactListener* a_pListener);
	KitContactListener* GetContactListener() const { return m_pContactListener; }
	// A trigger body has no contact response; its listener hears of overlaps. Set before the
	// body enters a world: its world keeps its triggers from then.
	void SetTriggerListener(KitTriggerListener* a_pListener);
	KitTriggerListener* GetTriggerListener() const { return m_pTriggerListener; }
	KitTriggerOverlaps* GetTriggerOverlaps() const { return m_pOverlaps; }
	// Made on first use; owned by the body.
	KitSurfaceVelocity* CreateSurfaceVelocity(const KitVector4& a_rvVelocity);
	KitSurfaceVelocity* GetSurfaceVelocity() const { return m_pSurfaceVelocity; }

	btRigidBody* GetBulletBody() const { return m_pBody; }

private:
	friend class KitWorld;

	KitRigidBody();
	~KitRigidBody() override;

	void ApplyMotionType();
	void ApplyQualityType();
	void ApplyCentre();
	TBOOL IsKeyframed() const;
	// Keyframed bodies: moves the body along its velocities over a_fDeltaTime.
	void IntegrateKeyframed(TFLOAT a_fDeltaTime);
	void NoteStepVelocity();
	void ClampVelocities();
	void ApplyContactFlags();

	btRigidBody* m_pBody;
	KitShape* m_pShape;
	btCompoundShape* m_pOffsetShape; // the shape moved by -centre, when the centre is not 0
	KitWorld* m_pWorld;
	void* m_pUserData;
	TUINT32 m_uiFilterInfo;
	KitMotionType m_eMotionType;
	KitQualityType m_eQualityType;
	TFLOAT m_fMass;
	KitVector4 m_vInertia; // principal moments, diagonal of the tensor
	KitVector4 m_vCentre;
	TFLOAT m_fMaxLinear;
	TFLOAT m_fMaxAngular;
	KitVector4 m_vKeyLinear;  // velocities of a keyframed body
	KitVector4 m_vKeyAngular;
	KitVector4 m_vStepLinear;
	KitContactListener* m_pContactListener;
	KitTriggerListener* m_pTriggerListener;
	KitTriggerOverlaps* m_pOverlaps;
	KitSurfaceVelocity* m_pSurfaceVelocity;
};

} // namespace PhysicsKit
