/*
 * Gives a placed entity its model, a collision object, optional physics bodies, touch paint and
 * animation helpers. ReadParams passes the mesh name to SetMesh, which creates the model component
 * and then the collision object. Physics bodies come from a separate call and need the model to
 * exist. Paint is stored purely as the model instance's colours, so the test for paint reads them
 * back and clearing restores the default. The animation helpers go through the model's animation
 * interface and do nothing when there is none.
 */
#include "game/Entities/AProp.h"

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModelInstance2.h"

using Varen::TAnimation;

TDEFINE_CLASS(AProp, AVisibleEntity);

namespace {

constexpr TUINT8 PROP_COLLISION_ACTIVE = ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged;
// Everything but the group of pickups.
constexpr TUINT8 COLLIDE_PLACED = 251;
// The low byte of the group word: the prop's collision group.
constexpr TUINT16 GROUP_PROP = 32;

AVarenAnimInterface2* AnimInterfaceOf(const AModelInstance2* a_pInstance)
{
	return a_pInstance != TNULL ? a_pInstance->GetAnimInterface() : TNULL;
}

// The animation of the sequence on the model's skeleton, or null.
TAnimation* Playing(const AVarenAnimInterface2* a_pAnim, TINT16 a_iSeqID)
{
	// A negative ID, as GetSequenceID returns for an unknown name, counts as not playing.
	Varen::TSkeletonInstance* pSkeleton = a_pAnim != TNULL ? a_pAnim->GetSkeletonInstance() : TNULL;
	return pSkeleton != TNULL && a_iSeqID >= 0 ? pSkeleton->IsAnimating(a_iSeqID) : TNULL;
}

// The animation must not be null. Without a sequence the length is 0, so the finished tests pass
// at once for times from 0 up.
TFLOAT DurationOf(const TAnimation* a_pAnimation)
{
	const Varen::TSkeletonSequence* pSequence = a_pAnimation->GetSkeletonSequence();
	return pSequence != TNULL ? pSequence->GetDuration() : 0.0f;
}

} // namespace

AProp::AProp() : m_pCollisionObject(TNULL), m_iCurrentSequence(-1), m_uiPropFlags(0) {}

AProp::~AProp()
{
	delete m_pCollisionObject;
}

void AProp::OnCreate()
{
	// The model comes from "Mesh", not from the type's model name.
	ABaseEntity::OnCreate();
	SetVisible(TTRUE);
}

void AProp::OnLevelLoaded() { ATriggerUtil::OnLevelLoaded(); }

void AProp::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	ATriggerUtil::ReadParams(a_rData);
	const TCHAR* szMesh = TNULL;
	// With a model component already made by a subclass the name stays null, and SetMesh below
	// then just sees to the collision object.
	if (m_pModelComponent == TNULL) a_rData.GetString(szMesh, "Mesh");
	TBOOL bPaintable = TFALSE;
	a_rData.GetBool(bPaintable, "Paintable");
	// The flag is written both ways: data without "Paintable" clears a flag set earlier.
	m_uiPropFlags = TUINT8(bPaintable ? (m_uiPropFlags | PROPFLAG_Paintable) : (m_uiPropFlags & ~PROPFLAG_Paintable));
	SetMesh(szMesh);
}

void AProp::SetMesh(const TCHAR* a_szModelName)
{
	// An existing model is never replaced; a later call with another name keeps the first one.
	if (a_szModelName != TNULL && a_szModelName[0] != '\0' && m_pModelComponent == TNULL) {
		CreateModelComponent(a_szModelName);
		CreateFXBreakpointComponent(a_szModelName);
	}
	if (m_pModelComponent != TNULL) CreateCollisionObject();
}

void AProp::CreateCollisionObject()
{
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, ACollisionObject::COLLIDE_ALL);
		m_pCollisionObject->AddFlags(PROP_COLLISION_ACTIVE | ACollisionObject::FLAG_FollowOwner);
	}
	// Replaces the low byte and keeps the high one: 0x0301 becomes 0x0320.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | GROUP_PROP);
}

void AProp::CreateCollisionInstance(TBOOL a_bUseShapes) { CreateCollisionInstance(GetModelInstance(), a_bUseShapes); }

void AProp::CreateCollisionInstance(AModelInstance2* a_pInstance, TBOOL a_bUseShapes)
{
	CreateCollisionInstance(a_pInstance, a_bUseShapes, 0, TNULL);
}

void AProp::CreateShapedCollisionInstance(TINT32 a_iShapeTypeCount, const TINT32* a_piShapeTypes)
{
	CreateCollisionInstance(GetModelInstance(), TTRUE, a_iShapeTypeCount, a_piShapeTypes);
}

void AProp::CreateCollisionInstance(AModelInstance2* a_pInstance, TBOOL a_bUseShapes, TINT32 a_iShapeTypeCount,
                                    const TINT32* a_piShapeTypes)
{
	// A missing model ends the call before anything is allocated.
	Varen::TModelInstance* pEngine = a_pInstance != TNULL ? a_pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pEngine, TNULL);
	pCollision->Create(pEngine->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, static_cast<ABaseEntity*>(this)},
	                   a_bUseShapes, a_iShapeTypeCount, a_piShapeTypes);
	a_pInstance->SetCollisionInstance(pCollision);
}

void AProp::SetUpShellBodies()
{
	// Call this after CreateCollisionInstance; without a collision instance there are no bodies to
	// change.
	ACollisionInstance2* pCollision = GetCollisionInstance();
	if (pCollision == TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		if (pBody == TNULL) continue;
		const TUINT32 uiLayer = TUINT32(Varen::TPhysicsManager::GetCollisionLayer(pBody));
		// The check reports a body on the render layer but does not skip it; the body still gets
		// the shell settings.
		TASSERT_SITE((uiLayer & ACollisionCommon::LAYER_Render) == 0, "( TPhysicsManager::GetCollisionLayer( pBody ) & 8 ) == 0",
		             "TASSERT");
		// Removes one layer bit and keeps the rest: 0x12 becomes 0x02.
		rPhysics.SetCollisionLayer(pBody, uiLayer & ~TUINT32(ACollisionCommon::LAYER_StaticAll));
		pBody->m_uiSurfaceFlags = ACollisionCommon::SURFACE_Glass;
		pBody->m_fFriction = SHELL_FRICTION;
		pBody->m_fRestitution = SHELL_RESTITUTION;
	}
}

void AProp::SetTransform(const Varen::TMatrix44& a_rTransform)
{
	ABaseEntity::SetTransform(a_rTransform);
	// The collision object moves with the prop while FLAG_FollowOwner is set; clearing that flag
	// leaves it where it is.
	if (m_pCollisionObject != TNULL && (m_pCollisionObject->GetFlags() & ACollisionObject::FLAG_FollowOwner))
		m_pCollisionObject->SetTransform(a_rTransform);
}

void AProp::SetBoundingExtents(Varen::TVector4 a_vHalfExtents)
{
	AVisibleEntity::SetBoundingExtents(a_vHalfExtents);
	if (m_pCollisionObject == TNULL) return;
	m_pCollisionObject->AddFlags(PROP_COLLISION_ACTIVE);
	// 251 is binary 11111011, so setting the extents replaces the initial COLLIDE_ALL with a mask
	// that has one group bit off.
	m_pCollisionObject->SetCollideMask(COLLIDE_PLACED);
}

void AProp::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// The parent sees the message first, so paint and reset handling here run on top of what it
	// did.
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TOUCHED:
		if (IsPaintable() && a_pCaller != TNULL && APaintNeighbours::Get().IsHero(a_pCaller)) {
			if (AModelInstance2* pInstance = GetModelInstance()) OnPainted(a_pCaller, pInstance);
		}
		break;
	case AEntityIOPacket::MESSAGE_RESET: OnReset(a_pCaller); break;
	default: break;
	}
}

void AProp::OnPainted(ABaseEntity* a_pPlom, AModelInstance2* a_pInstance)
{
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	TINT iColour = rNeighbours.GetHeroColour(a_pPlom);
	// Ink wins over whatever colour bits come with it. This has to come before the range check,
	// which would otherwise judge the value with the ink bit still in it.
	if (iColour & APaintNeighbours::COLOUR_InkBit) iColour = APaintNeighbours::COLOUR_BLACK;
	if (iColour <= APaintNeighbours::COLOUR_WHITE || iColour > APaintNeighbours::COLOUR_BLACK) return;
	if (iColour == APaintNeighbours::COLOUR_BLACK) {
		ClearPaint(a_pInstance);
		return;
	}
	const TUINT32 uiAmbient = rNeighbours.GetPaintAmbientColour(iColour);
	// A hero who keeps touching the prop in the same colour pays once, because the second touch
	// stops here.
	if (a_pInstance->GetAmbientColour() == uiAmbient) return;
	a_pInstance->SetAmbientColour(uiAmbient);
	a_pInstance->SetUseAmbientColour(TTRUE);
	a_pInstance->SetUseLightColour(TTRUE);
	a_pInstance->SetLightColour(rNeighbours.GetPaintLightColour(iColour));
	// One unit is spent per change of colour; washing the prop with ink returned earlier and costs
	// nothing.
	rNeighbours.SpendPaint(a_pPlom, 1);
}

void AProp::OnReset(ABaseEntity* a_pCaller)
{
	AModelInstance2* pInstance = GetModelInstance();
	// Clears the paint before the parent's reset. A prop that is not paintable keeps its colours.
	if (pInstance != TNULL && IsPaintable()) ClearPaint(pInstance);
	AVisibleEntity::OnReset(a_pCaller);
}

AModelInstance2* AProp::GetModelInstance() const
{
	return m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
}

TINT AProp::GetSequenceID(const TCHAR* a_szName) const
{
	const AVarenAnimInterface2* pAnim = AnimInterfaceOf(GetModelInstance());
	return pAnim != TNULL ? pAnim->GetSequenceID(a_szName) : -1;
}

TAnimation* AProp::PlayAnimation(TINT16 a_iSeqID, TFLOAT a_fStartTime, TFLOAT a_fBlendInTime, TFLOAT a_fWeight,
                                 TFLOAT a_fSpeed)
{
	AVarenAnimInterface2* pAnim = AnimInterfaceOf(GetModelInstance());
	if (pAnim == TNULL) return TNULL;
	// The old animations are stopped before it is known whether the new one starts. If it does
	// not, null is returned and m_iCurrentSequence keeps its old value.
	pAnim->StopAllAnimations(DEFAULT_BLEND_OUT);
	TAnimation* pAnimation = pAnim->PlayAnimation(a_iSeqID, a_fBlendInTime, a_fWeight, a_fSpeed);
	if (pAnimation == TNULL) return TNULL;
	// With -1 and a sequence of 2 seconds the time becomes 2, so the model shows the final pose
	// and HasAnimationFinished is true straight away.
	pAnimation->SetTime(a_fStartTime == -1.0f ? DurationOf(pAnimation) : a_fStartTime);
	pAnimation->SetState(TAnimation::STATE_BLENDINGIN);
	m_iCurrentSequence = a_iSeqID;
	return pAnimation;
}

void AProp::StopAllAnimations(TFLOAT a_fBlendOutTime)
{
	AVarenAnimInterface2* pAnim = AnimInterfaceOf(GetModelInstance());
	if (pAnim != TNULL) pAnim->StopAllAnimations(a_fBlendOutTime == -1.0f ? DEFAULT_BLEND_OUT : a_fBlendOutTime);
}

TBOOL AProp::StopAnimationIfFinished(TINT16 a_iSeqID)
{
	AVarenAnimInterface2* pAnim = AnimInterfaceOf(GetModelInstance());
	TAnimation* pAnimation = Playing(pAnim, a_iSeqID);
	// A sequence that is not playing gives false here but true in HasAnimationFinished, so the two
	// are not interchangeable.
	if (pAnimation == TNULL || pAnimation->GetTime() < DurationOf(pAnimation)) return TFALSE;
	pAnim->StopAnimation(a_iSeqID, DEFAULT_BLEND_OUT);
	return TTRUE;
}

TBOOL AProp::IsAnimationPlaying(TINT16 a_iSeqID) const
{
	return Playing(AnimInterfaceOf(GetModelInstance()), a_iSeqID) != TNULL;
}

TBOOL AProp::HasAnimationFinished(TINT16 a_iSeqID) const
{
	const TAnimation* pAnimation = Playing(AnimInterfaceOf(GetModelInstance()), a_iSeqID);
	// The first test also protects the second from a null animation.
	return pAnimation == TNULL || pAnimation->GetTime() >= DurationOf(pAnimation);
}

TAnimation* AProp::GetCurrentAnimation() const
{
	TAnimation* pAnimation = Playing(AnimInterfaceOf(GetModelInstance()), m_iCurrentSequence);
	if (pAnimation == TNULL) return TNULL;
	const TFLOAT fTime = pAnimation->GetTime();
	// Both ends are excluded: for a 2 second sequence, times 0 and 2 give null and 1.5 gives the
	// animation.
	return fTime > 0.0f && fTime < DurationOf(pAnimation) ? pAnimation : TNULL;
}

TBOOL AProp::IsPainted() const
{
	const AModelInstance2* pInstance = GetModelInstance();
	// Compares the whole colour with the default, so an ambient colour set by other means than
	// paint counts as painted too.
	return pInstance != TNULL && pInstance->GetAmbientColour() != DEFAULT_AMBIENT_COLOUR;
}

void AProp::ClearPaint(AModelInstance2* a_pInstance)
{
	// Restoring this exact value is what makes IsPainted false again.
	a_pInstance->SetAmbientColour(DEFAULT_AMBIENT_COLOUR);
	a_pInstance->SetUseLightColour(TFALSE);
}
