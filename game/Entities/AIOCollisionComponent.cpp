/*
 * Keeps a collision record and a keyframed box body in step with an entity that moves. Create
 * builds both from the component data, but the body enters the physics world only once the level
 * is loaded and the collide mask is not 0. After that SetWorldTransform updates the shared world
 * matrix, and the custom mover drives the body to it during the physics update. Surface velocity
 * and rotation are given only to entities whose groups meet the mask.
 */
#include "game/Entities/AIOCollisionComponent.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMotionBase.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"

using Varen::TMatrix44;
using Varen::TPhysicsObjectContainer;
using Varen::TQuaternion;
using Varen::TVector4;

// Drives the keyframed body to the component's world matrix on the first fixed step of each
// physics update, so that the body moves with a velocity its riders take on.
class AIOCollisionMover : public Varen::TPhysicsMotionBase
{
public:
	// Both pointers are borrowed. The target is the component's own m_mWorld, so a new transform
	// is seen at the next drive without a call, and the mover must be unregistered before the
	// component goes.
	AIOCollisionMover(TPhysicsObjectContainer* a_pBody, const TMatrix44* a_pTarget) : m_pBody(a_pBody), m_pTarget(a_pTarget) {}

	void OnManagerDestroyed() override {}
	void Update(TFLOAT, Varen::TPhysicsManager*) override
	{
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		if (!m_pBody->IsInSimulation() || rPhysics.GetNumStepsThisFrame() >= 1) return;
		rPhysics.DriveKeyframedBody(m_pBody, *m_pTarget, rPhysics.GetFrameStepTime());
	}

private:
	TPhysicsObjectContainer* m_pBody;
	const TMatrix44* m_pTarget;
};

namespace {

// The record's flag bits added at creation and again by ReenableCollision.
constexpr TUINT8 ENABLE_FLAGS = ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged;
// The low byte of an entity's group word: its collision groups.
constexpr TUINT16 GROUP_MASK = 0xFF;
// The body's box, and the layers it is tested against (static, entity and hero switches).
constexpr TFLOAT BOX_HALF_EXTENT = 1.0f;
constexpr TINT BODY_SWITCHES = 3;

// Swaps the stored axes into the game's: (1, 2, 3, 1) becomes (1, -3, 2, 1). The fourth value
// passes through.
TVector4 GameTranslation(const TFLOAT* a_pfData)
{
	return TVector4(a_pfData[0], -a_pfData[2], a_pfData[1], a_pfData[3]);
}

TFLOAT FrameTime()
{
	Varen::TSystemManager* pSystem = Varen::TSystemManager::GetSingleton();
	return pSystem != TNULL ? pSystem->GetTimer().GetDelta() : 0.0f;
}

} // namespace

AIOCollisionComponent::AIOCollisionComponent(AIOEntity* a_pOwner)
    : AIOEntityComponent(AIOComponentData::COLLISION_COMPONENT, a_pOwner), m_aiValues{0, 0}, m_iFlags(0),
      m_pTranslation(TNULL), m_pRotation(TNULL), m_iValue5(0), m_mLocal(TMatrix44::IDENTITY), m_mWorld(TMatrix44::IDENTITY),
      m_pCollisionObject(TNULL), m_oMover(a_pOwner), m_fConveyorSpeed(0.0f), m_pPhysicsData(TNULL), m_pBodyMover(TNULL),
      m_bLevelLoaded(TFALSE)
{
	m_uiFlags |= FLAG_Update;
}

// UpdateBodyPresence adds and removes the mover together with the body, so a body in the
// simulation means a registered mover. It has to be taken out before the body and the mover are
// destroyed, as it points to the body.
AIOCollisionComponent::~AIOCollisionComponent()
{
	if (m_pPhysicsData != TNULL && TPhysicsObjectContainer::IsInSimulation(m_pPhysicsData->m_pBody))
		ACollisionPhysics::Get().RemoveCustomMover(m_pBodyMover);
	AEntityPhysicsData::Destroy(m_pPhysicsData);
	delete m_pBodyMover;
	delete m_pCollisionObject;
}

void AIOCollisionComponent::Create(const AIOComponentData* a_pData, Varen::TVRB*)
{
	CheckType(a_pData->componentType == AIOComponentData::COLLISION_COMPONENT);
	const AIOCollisionComponentData* pData = a_pData->GetData<AIOCollisionComponentData>();
	// Without a data block the members keep their constructor values: an identity local matrix, no
	// flags and a conveyor at rest.
	if (pData != TNULL) {
		m_aiValues[0] = pData->value0;
		m_aiValues[1] = pData->value1;
		m_iFlags = pData->flags;
		m_pTranslation = pData->translation.Get();
		m_pRotation = pData->rotation.Get();
		m_iValue5 = pData->value5;
		m_fConveyorSpeed = pData->conveyorSpeed;
	}
	if (m_pRotation != TNULL) m_mLocal.SetFromQuaternion(TQuaternion(m_pRotation[0], m_pRotation[1], m_pRotation[2], m_pRotation[3]));
	if (m_pTranslation != TNULL) m_mLocal.SetTranslation(GameTranslation(m_pTranslation));
	// Both matrices must be final before CreateBody, which copies them into the shape and the
	// body.
	m_mWorld.Multiply(m_pOwner->GetTransform(), m_mLocal);

	m_pCollisionObject = new ACollisionObject(static_cast<ABaseEntity*>(m_pOwner), ACollisionObject::OwnerType::Entity, 0);
	m_pCollisionObject->AddFlags(ACollisionObject::FLAG_FollowOwner);
	m_pCollisionObject->AddFlags(ENABLE_FLAGS);
	m_pCollisionObject->SetTransform(m_mLocal);
	CreateBody();
	// This sets the mask on the record only; the body waits for OnLevelLoaded, since
	// m_bLevelLoaded is still false during the set-up.
	if (m_iFlags & DATAFLAG_CollideAtStart) SetCollideMask(COLLIDE_ON);
	if (m_iFlags & DATAFLAG_MarkOwner) m_pOwner->SetFlags(m_pOwner->GetFlags() | OWNER_FLAG);
}

void AIOCollisionComponent::CreateBody()
{
	AEntityPhysicsData::Description oDescription{};
	oDescription.m_iMotionCode = AEntityPhysicsData::Description::MOTIONCODE_Keyframed;
	for (TINT i = 0; i < BODY_SWITCHES; i++) oDescription.m_aiCollisionSwitches[i] = 1;
	AEntityPhysicsData::Shape oBox;
	oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
	oBox.m_oMatrix = m_mLocal;
	oBox.m_vParams = TVector4(BOX_HALF_EXTENT, BOX_HALF_EXTENT, BOX_HALF_EXTENT, 0.0f);
	// Null without a physics manager: the component then has its record only.
	m_pPhysicsData = AEntityPhysicsData::Create(m_pOwner, oDescription, &oBox, 1, TFALSE);
	if (m_pPhysicsData == TNULL) return;
	m_pPhysicsData->m_oBodyTransform = m_mWorld;
	m_pBodyMover = new AIOCollisionMover(m_pPhysicsData->m_pBody, &m_mWorld);
}

void AIOCollisionComponent::SetCollideMask(TUINT8 a_uiMask)
{
	if (m_pCollisionObject == TNULL) return;
	m_pCollisionObject->SetCollideMask(a_uiMask);
	UpdateBodyPresence();
}

// Compares the wanted state with the actual one and acts only on a difference, so setting the same
// mask twice does not add the body twice. After level load, mask 251 brings it in and mask 0 takes
// it out.
void AIOCollisionComponent::UpdateBodyPresence()
{
	if (m_pPhysicsData == TNULL) return;
	TPhysicsObjectContainer* pBody = m_pPhysicsData->m_pBody;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	const TBOOL bWanted = m_bLevelLoaded && m_pCollisionObject->GetCollideMask() != 0;
	if (bWanted == pBody->IsInSimulation()) return;
	if (bWanted) {
		// While the body was in the world its stored transform was left to the mover, so it is set
		// afresh before the body enters.
		m_pPhysicsData->m_oBodyTransform = m_mWorld;
		rPhysics.AddCustomMover(m_pBodyMover);
		rPhysics.AddBody(pBody);
		rPhysics.UpdateBodyTransform(pBody);
	} else {
		rPhysics.RemoveCustomMover(m_pBodyMover);
		rPhysics.RemoveBody(pBody);
	}
}

void AIOCollisionComponent::OnLevelLoaded()
{
	// Until now the owner was being placed: a body in the world would have been driven there from
	// wherever it was made.
	m_bLevelLoaded = TTRUE;
	if (m_pCollisionObject != TNULL) UpdateBodyPresence();
}

void AIOCollisionComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_oMover.OnUpdate(a_fDeltaTime);
}

TBOOL AIOCollisionComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	// Keys raised by an entity carry no arguments: they read as 0.
	switch (a_pAction->action) {
	case IOACTION_SetCollision: {
		const AIOSwitchArgs* pArgs = a_pAction->GetArguments<AIOSwitchArgs>();
		// Only the value 1 turns collision on. Any other value, or a missing block, gives mask 0
		// and so also takes the body out of the world.
		SetCollideMask(pArgs != TNULL && pArgs->on == 1 ? COLLIDE_ON : 0);
		return TTRUE;
	}
	case IOACTION_SetConveyorSpeed: {
		const AIOFloatArgs* pArgs = a_pAction->GetArguments<AIOFloatArgs>();
		m_fConveyorSpeed = pArgs != TNULL ? pArgs->value : 0.0f;
		// Later components are offered the action too.
		return TFALSE;
	}
	default: return TFALSE;
	}
}

// Does nothing before Create has made the record. The order matters afterwards: m_mWorld is
// computed first because the record, the mover and a body outside the world all take it from
// there.
void AIOCollisionComponent::SetWorldTransform(const TMatrix44& a_rEntityTransform)
{
	if (m_pCollisionObject == TNULL) return;
	m_mWorld.Multiply(a_rEntityTransform, m_mLocal);
	m_pCollisionObject->SetTransform(m_mWorld);
	// A body in the world is driven there by its mover; one outside is placed at once.
	if (m_pPhysicsData != TNULL && !m_pPhysicsData->m_pBody->IsInSimulation()) m_pPhysicsData->m_oBodyTransform = m_mWorld;
}

// Restores the record's flags only. A mask of 0 stays 0, and the body does not come back through
// this call.
void AIOCollisionComponent::ReenableCollision()
{
	if (m_pCollisionObject != TNULL) m_pCollisionObject->AddFlags(ENABLE_FLAGS);
}

// With the mask 251 (0xFB), a group of 0x01 passes, while 0x04 alone fails because that bit is
// clear in the mask. Bits of the group word above the low byte are ignored.
TBOOL AIOCollisionComponent::MeetsMask(const ABaseEntity* a_pOther) const
{
	return a_pOther != TNULL && m_pCollisionObject != TNULL &&
	       (a_pOther->GetGroupFlags() & GROUP_MASK & m_pCollisionObject->GetCollideMask()) != 0;
}

TVector4 AIOCollisionComponent::GetSurfaceVelocity(const TVector4& a_rvPosition, ABaseEntity* a_pOther)
{
	if (!MeetsMask(a_pOther)) return TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	TVector4 vVelocity = m_oMover.GetSurfaceVelocityAt(a_rvPosition, FrameTime());
	// The conveyor runs along the owner's right axis, not the box's own: with right (1, 0, 0) and
	// speed 2 it adds (2, 0, 0). A negative speed runs the other way.
	if (m_fConveyorSpeed != 0.0f) {
		const TVector4& rRight = m_pOwner->GetTransform().AsBasisVector4(TMatrix44::BASISVECTOR_RIGHT);
		vVelocity.x += rRight.x * m_fConveyorSpeed;
		vVelocity.y += rRight.y * m_fConveyorSpeed;
		vVelocity.z += rRight.z * m_fConveyorSpeed;
	}
	return vVelocity;
}

TQuaternion AIOCollisionComponent::GetSurfaceRotation(ABaseEntity* a_pOther)
{
	return MeetsMask(a_pOther) ? m_oMover.GetSurfaceRotation() : TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
}

TMatrix44 AIOCollisionComponent::GetBoxTransform() const
{
	return m_pCollisionObject != TNULL ? TMatrix44::IDENTITY : m_mLocal;
}
