// The hero's coupling to the physics manager: the contact record, the mover that runs the
// physics step, the plug-in around the world step (record reset, riding) and the body's contact
// handler.

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Input/APlomInputMap.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TVector4;

namespace {

// World up is negative y in this code, so the resting normal (0, -1, 0) is that of flat ground.
// POINT_REST also serves as the velocity of something at rest, which is why velocities here may
// carry w = 1.
const TVector4 POINT_REST(0, 0, 0, 1);
const TVector4 NORMAL_REST(0, -1, 0, 1);
// A terrain cell with this flag keeps the query's contacts over the world step.
constexpr TUINT32 CELL_KEEPS_QUERY_CONTACTS = 0x4000000;
// A platform entity with this flag drives its riders itself.
constexpr TUINT32 ENTITY_FLAG_SELFDRIVEN = 0x2000000;
// Squared speed (and stick deflection) below which the hero rests on its ground.
constexpr TFLOAT IDLE_SPEED_SQ = 0.001f;
// Collision layers: breakable terrain, and the terrain instances that are told of a touch.
constexpr TINT LAYER_BREAKABLE = 0x40;
constexpr TINT LAYER_TERRAIN_TOUCH = 0xc9;
constexpr TINT RUMBLE_SLAM = 2;
constexpr TINT32 SLAM_ATTACK_STRENGTH = 4;
constexpr TFLOAT SLAM_SHOCKWAVE_STRENGTH = 0.45f;
// Impact speed along the normal above which the ribbon trail reacts.
constexpr TFLOAT RIBBON_IMPACT_SPEED = 20.0f;
// The unpaintable landmark's effect: its size per unit of the hero's radius, its lift off the
// surface along the normal, and how far the normal must move (squared) to turn it again.
constexpr TFLOAT UNPAINTABLE_SCALE = 0.24f;
constexpr TFLOAT UNPAINTABLE_LIFT = 0.05f;
constexpr TFLOAT UNPAINTABLE_TURN_MOVE_SQ = 0.05f;
const TVector4 WORLD_UP(0.0f, -1.0f, 0.0f, 0.0f);
// Starts with no length, so the first unit normal differs from it by a squared distance of 1, well
// above 0.05, and the turn below is built before it is first used.
TVector4 s_vUnpaintableNormal(0.0f, 0.0f, 0.0f, 1.0f);
TMatrix44 s_oUnpaintableTurn;
// Starts at the highest value so that an ordinary first frame number, 0 included, does not look
// like a frame already handled.
TUINT32 s_uiUnpaintableFrame = ~0u;

// The owner record a game body's user data points at; null for none.
const ACollisionOwner* PlomEntityCouplingOwnerOf(const Varen::TPhysicsObjectContainer* a_pBody)
{
	return a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
}

// The entity owning a body (hero or entity kind), or null.
ABaseEntity* PlomEntityCouplingOwnerEntityOf(const Varen::TPhysicsObjectContainer* a_pBody)
{
	// The kind is checked before the cast because m_pOwner is untyped: terrain owners use the same
	// record, and reading one as an entity would be invalid.
	const ACollisionOwner* pOwner = PlomEntityCouplingOwnerOf(a_pBody);
	if (pOwner == TNULL) return TNULL;
	if (pOwner->m_eKind != ACollisionOwnerKind::Entity && pOwner->m_eKind != ACollisionOwnerKind::Hero) return TNULL;
	return static_cast<ABaseEntity*>(pOwner->m_pOwner);
}

// Narrower than the lookup above: a body owned by another hero gives false here.
TBOOL IsEntityOwned(const Varen::TPhysicsObjectContainer* a_pBody)
{
	const ACollisionOwner* pOwner = PlomEntityCouplingOwnerOf(a_pBody);
	return pOwner != TNULL && pOwner->m_eKind == ACollisionOwnerKind::Entity;
}

} // namespace

// Clears the whole record, the query's present and previous results included. The ground-relative
// matrix goes too, so a caller that needs a riding hero's place must save it first, as PreStep
// does.
void APlomEntity::CollisionCache::Reset()
{
	m_oGroundRelativeMatrix = TMatrix44::IDENTITY;
	m_vLiquidSurface = m_vGroundVelocity = m_vGroundAngularVelocity = POINT_REST;
	m_vGroundContact = m_vWallContact = POINT_REST;
	m_vLiquidNormal = m_vContactNormal = m_vWallNormal = m_vFloorNormal = NORMAL_REST;
	m_pGroundBody = m_pWallBody = m_pLastContactBody = m_pQueryBody = m_pPrevQueryBody = TNULL;
	m_uiGroundSurface = m_uiWallSurface = 0;
	m_uiQueryGroundSurface = m_uiQueryWallSurface = 0;
	m_uiPrevQueryGroundSurface = m_uiPrevQueryWallSurface = 0;
	m_uiContactFlags = m_uiPrevContactFlags = 0;
	m_uiNumContacts = 0;
	m_uiGroundContact = m_uiWallContact = NO_CONTACT;
}

// Drops only what the world step's contacts wrote. The query's results, the stored points and
// normals and the ground-relative matrix stay, so a stored contact point means something only
// while its body pointer is set.
void APlomEntity::CollisionCache::ClearBodyContacts()
{
	m_uiContactFlags &= ~(CONTACT_PHYSICSWALL | CONTACT_PHYSICSGROUND);
	m_vGroundVelocity = m_vGroundAngularVelocity = POINT_REST;
	m_pGroundBody = m_pWallBody = m_pLastContactBody = TNULL;
	m_uiGroundSurface = m_uiWallSurface = 0;
}

void APlomEntity::APlomPhysicsMover::Update(TFLOAT a_fTimeStep, TPhysicsManager*)
{
	// Done before the suspension test, which reads the flags afresh: if this call lifts the
	// suspension, the hero is stepped in the same update and loses no step.
	if (m_pOwner->m_uiFlags & BFLAG_READDPHYSICS) m_pOwner->SuspendPhysics(TFALSE);
	if (!(m_pOwner->m_uiFlags & BFLAG_PHYSICSSUSPENDED)) m_pOwner->UpdatePhysics(a_fTimeStep);
}

TVector4 APlomEntity::APlomPhysicsMover::GetLinearVelocity(TPhysicsManager* a_pManager) const
{
	// The answer stays at rest when there is no manager or the body is not in the simulation, so
	// callers need no check of their own.
	TVector4 v = POINT_REST;
	if (a_pManager != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(m_pOwner->m_pBody))
		a_pManager->GetLinearVelocity(m_pOwner->m_pBody, v);
	return v;
}

// First half of the pair around the world step. The contacts reported during the step fill the
// record again through OnBodyContact, and PostStep then reads the ground they left.
void APlomEntity::APlomPhysicsPlugin::PreStep(TFLOAT, TPhysicsManager*)
{
	CollisionCache& rM = m_pOwner->m_oMotion;
	// Must be read before either clearing path, as both set the ground body to null. PostStep
	// compares it with the new ground to notice a change.
	m_pPrevGround = rM.m_pGroundBody;
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetTerrainCellFlags(m_pOwner) & CELL_KEEPS_QUERY_CONTACTS)
	{
		// On such a cell BFLAG_TOUCHING and the jump component's contact survive as well. The
		// riding place needs no saving here, since ClearBodyContacts does not touch it.
		rM.ClearBodyContacts();
		m_pOwner->m_uiFlags &= ~BFLAG_PHYSICSCONTACT;
		return;
	}
	// The rider's place on its ground outlives the reset: without it a riding hero would be put
	// on the ground body's origin at the next post-step.
	const TMatrix44 oGroundRelative = rM.m_oGroundRelativeMatrix;
	rM.Reset();
	if (m_pOwner->m_uiFlags & BFLAG_RIDING) rM.m_oGroundRelativeMatrix = oGroundRelative;
	m_pOwner->m_uiFlags &= ~(BFLAG_PHYSICSCONTACT | BFLAG_TOUCHING);
	// Withdraws the owner that OnBodyContact handed over in an earlier step; a contact in the
	// coming step sets it again.
	if (m_pOwner->m_pZJumpComponent != TNULL) m_pOwner->m_pZJumpComponent->SetContact(TNULL);
}

// Works out how fast the ground moves under the contact point, then carries the hero with it.
// Riding means keeping the hero's matrix relative to the ground body and rebuilding the world
// matrix from it after each step that gets that far.
void APlomEntity::APlomPhysicsPlugin::PostStep(TPhysicsManager* a_pManager)
{
	APlomEntity& rHero = *m_pOwner;
	CollisionCache& rM = rHero.m_oMotion;
	Varen::TPhysicsObjectContainer* pGround = rM.m_pGroundBody;
	// With no ground the riding flag is left as it was. The next PreStep then saves a null ground,
	// so a later landing, even on the same body, counts as a change and gives up the old place.
	if (pGround == TNULL || a_pManager == TNULL) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	ABaseEntity* pEntity = IsEntityOwned(pGround) ? PlomEntityCouplingOwnerEntityOf(pGround) : TNULL;
	const TBOOL bPlatform = pEntity != TNULL && rN.IsPlatform(pEntity);
	const TBOOL bSelfDriven = bPlatform && (pEntity->GetFlags() & ENTITY_FLAG_SELFDRIVEN) != 0;
	const TVector4 vGroundPos = pGround->m_pTransform != TNULL ? pGround->m_pTransform->GetTranslation() : POINT_REST;

	if (bSelfDriven)
	{
		// Such a platform reports its own speed at the contact point. Its spin is recorded as
		// none, since that speed is all that is taken from it.
		rM.m_vGroundVelocity = pEntity->GetSurfaceVelocity(rM.m_vGroundContact, &rHero);
		rM.m_vGroundVelocity.w = 1.0f;
		rM.m_vGroundAngularVelocity = POINT_REST;
	}
	else
	{
		a_pManager->GetAngularVelocity(pGround, rM.m_vGroundAngularVelocity);
		TVector4 vLinear;
		a_pManager->GetLinearVelocity(pGround, vLinear);
		TVector4 vSpin;
		// A point on a turning body moves at the body's linear velocity plus the spin crossed with
		// its offset from the body's origin. A spin of 2 with a contact 3 units off the axis adds
		// a speed of 6; leaving this out would let the hero slip on a turntable.
		vSpin.CrossProduct(rM.m_vGroundAngularVelocity, rM.m_vGroundContact - vGroundPos);
		rM.m_vGroundVelocity = vLinear + vSpin;
	}

	// Static ground never carries, and dynamic bodies are left to the solver. Of the remaining
	// motion types, ink jets and surfaces flagged against riding are excluded too.
	const TBOOL bMovable = pGround->m_uiMotionType != TPhysicsManager::MotionType_Static &&
	                       pGround->m_uiMotionType != TPhysicsManager::MotionType_Dynamic &&
	                       !(pEntity != TNULL && rN.IsInkJet(pEntity)) &&
	                       !(TPhysicsManager::GetSurfaceFlags(pGround) & SURFACE_NORIDE_MASK);
	// The velocities are already in the record at this point, so ground that is not ridden still
	// reports its motion.
	if (bSelfDriven || !bMovable || rHero.m_eState == STATE_FLOAT) return;
	if (!(rM.m_vGroundVelocity.MagnitudeSq() > 0.0f) && !(rM.m_vGroundAngularVelocity.MagnitudeSq() > 0.0f)) return;

	TBOOL bGroundChanged = TFALSE;
	if (pGround != m_pPrevGround)
	{
		// The stored place is relative to the old ground; applied to the new one it would throw
		// the hero somewhere else.
		rHero.m_uiFlags &= ~BFLAG_RIDING;
		// Only a platform or a car takes the hero along at once. On other ground the place is
		// normally taken when the hero comes to rest.
		bGroundChanged = pEntity != TNULL && (bPlatform || rN.IsCar(pEntity));
	}
	TVector4 vBodyVelocity;
	a_pManager->GetLinearVelocity(rHero.m_pBody, vBodyVelocity);
	// Speed is measured against the ground, not the world, so a hero moving along with a fast
	// platform still counts as idle. The limit of 0.001 is squared: about 0.03 units of speed, and
	// the same for the stick.
	const TBOOL bIdle = (vBodyVelocity - rM.m_vGroundVelocity).MagnitudeSqXZ() < IDLE_SPEED_SQ &&
	                    rHero.GetMoveStick().MagnitudeSq() < IDLE_SPEED_SQ;
	// While the hero slams or touches a wall body the place is taken anew each step, even when
	// already riding. Otherwise the old place would pull the hero back against what stopped it.
	if ((rHero.m_uiFlags & BFLAG_SLAMSPEED) || bGroundChanged || (bIdle && !(rHero.m_uiFlags & BFLAG_RIDING)) ||
	    rM.m_pWallBody != TNULL)
	{
		TMatrix44 oInverseGround;
		if (pGround->m_pTransform != TNULL && oInverseGround.Invert(*pGround->m_pTransform))
		{
			// Inverse ground times hero gives the place. Multiplying it by the same ground below
			// returns the hero's present matrix, so nothing jumps in the step that takes it; the
			// carrying begins when the ground has moved on.
			rM.m_oGroundRelativeMatrix.Multiply(oInverseGround, rHero.m_oPhysicsMatrix);
			rHero.m_uiFlags |= BFLAG_RIDING;
		}
	}
	// The brake alone gives the hero the ground's velocity but does not pin its position.
	if (!(rHero.m_uiFlags & BFLAG_RIDING) && !(rHero.m_uiButtons & BUTTON_BRAKE)) return;

	TPhysicsManager::SetLinearVelocity(rHero.m_pBody, rM.m_vGroundVelocity);
	if (rHero.m_uiFlags & BFLAG_RIDING)
	{
		// Replaces whatever position and rotation the solver gave the hero in this step.
		rHero.m_oPhysicsMatrix.Multiply(*pGround->m_pTransform, rM.m_oGroundRelativeMatrix);
		// The matrix was written directly, so the body has to be updated from it before its
		// position is read.
		TPhysicsManager::UpdateBodyTransform(rHero.m_pBody);
		rHero.m_vLastStepPosition = rHero.GetBodyPosition();
	}
}

// Ink reactions apply to a hero of any size and come first; everything after the size test
// concerns the camera shake alone.
void APlomEntity::APlomCollisionEventHandler::OnContactPointConfirmed(Varen::TPhysicsCollisionInfo& a_rInfo)
{
	APlomEntity* pHero = m_pOwner;
	if (pHero == TNULL || a_rInfo.m_self.m_pBody != pHero->m_pBody) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TUINT32 uiOther = a_rInfo.m_other.m_uiSurfaceFlags;
	if (uiOther & (SURFACE_INKGROUND | SURFACE_INKWALL)) pHero->SetColourIndex(COLOUR_INK);
	if ((uiOther & SURFACE_INKWALL) && pHero->CanBeHurt()) pHero->PushOffSurface();

	if (pHero->m_iSize < LANDING_SHAKE_SIZE) return;
	const TVector4& vVelocity = a_rInfo.m_self.m_vVelocity;
	const TFLOAT fSpeed = vVelocity.Magnitude();
	if (pHero->GetZJumpState() == ZJUMP_STATE_ATTACKSLAM)
	{
		// A slam needs only a speed above 1. This also keeps the division further down away from
		// zero.
		if (!(fSpeed > 1.0f)) return;
	}
	else
	{
		const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
		const TFLOAT fSlamSpeed = pCommon != TNULL ? pCommon->m_fSlamSpeed : 0.0f;
		// A hero whose size is still changing does not shake the camera.
		if (pHero->m_iAppliedSize != pHero->m_iSize || pHero->m_fSizeChangeTime > 0.0f) return;
		if (IsEntityOwned(a_rInfo.m_other.m_pBody)) return;
		// Outside a slam the hero must be faster than half the slam speed: with a slam speed of
		// 40, more than 20. Without the common properties the limit is 0.
		if (!(fSpeed > 0.5f * fSlamSpeed)) return;
	}
	// With a unit normal the quotient is the cosine between motion and normal. Above 0.5 means
	// within 60 degrees of a head-on hit, so grazing contacts at high speed do not shake.
	if (std::fabs(TVector4::DotProduct3(a_rInfo.m_vNormal, vVelocity) / fSpeed) > 0.5f)
		rN.StartCameraShake(pHero, 0, pHero->GetBodyPosition(), 1.0f, TTRUE);
}

void APlomEntity::APlomCollisionEventHandler::OnContactProcess(Varen::TPhysicsCollisionInfo& a_rInfo)
{
	APlomEntity* pHero = m_pOwner;
	if (pHero == TNULL) return;
	// A point of another body would corrupt the record: reported and ignored.
	TASSERT_SITE(pHero->m_pBody == a_rInfo.m_self.m_pBody, "m_pOwner->m_pBody == a_pInfo->m_self.m_pBody", "TASSERT");
	if (pHero->m_pBody != a_rInfo.m_self.m_pBody) return;
	// The owner is dealt with first. When it uses up the contact, as with something broken by a
	// slam, the contact must not enter the record as ground or wall.
	if (pHero->OnContactOwner(a_rInfo)) return;
	pHero->OnBodyContact(a_rInfo);
}

TVector4 APlomEntity::GetMoveStick() const
{
	const APlomInputMap* pInput = APlomInputMap::GetInstance();
	// A zero stick reads as released, so PostStep can treat a hero without a controller as idle.
	if (pInput == TNULL || m_iController < 0) return TVector4(0, 0, 0, 0);
	const Varen::TVector2& vMove = pInput->GetPlayerInput(m_iController).m_vMove;
	return TVector4(vMove.x, vMove.y, 0, 0);
}

// Exchanges messages with whatever owns the other body. True means the contact is used up and
// OnBodyContact must not see it; false lets it be recorded as usual.
TBOOL APlomEntity::OnContactOwner(const Varen::TPhysicsCollisionInfo& a_rInfo)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	Varen::TPhysicsObjectContainer* pOther = a_rInfo.m_other.m_pBody;
	const ACollisionOwner* pOwner = PlomEntityCouplingOwnerOf(pOther);
	if (pOwner == TNULL || pOwner->m_pOwner == TNULL) return TFALSE;
	// Lives on the stack and travels as a pointer inside the packets, so it is valid only while
	// the messages are being handled.
	AEntityContact oContact{a_rInfo.m_vPosition, a_rInfo.m_vNormal, a_rInfo.m_self.m_vVelocity};
	// Read once before any message is sent: a handler may change the jump state, and the tests
	// below must judge the state the hero arrived in.
	const TINT iZJump = GetZJumpState();
	switch (pOwner->m_eKind)
	{
	case ACollisionOwnerKind::Entity:
	{
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(pOwner->m_pOwner);
		// Sent ahead of the touch message. If the attack kills the entity it gets no touch
		// message, though the hero is still greeted with it.
		if (iZJump == ZJUMP_STATE_ATTACKSLAM) SendSlamAttack(pEntity, AAttackMessage::ATTACK_PlayerSlamDirect, a_rInfo.m_vPosition);
		AEntityIOPacket oTouched(MESSAGE_Touched, reinterpret_cast<TINTPTR>(&oContact));
		if (!pEntity->IsDead()) pEntity->OnMessage(this, &oTouched);
		AEntityIOPacket oGreet(MESSAGE_Greet, reinterpret_cast<TINTPTR>(&oContact));
		OnMessage(pEntity, &oGreet);
		// A survivor remains solid, so its contact goes into the record even during a slam.
		if (!pEntity->IsDead()) return TFALSE;
		// The jump component hears of a dead entity in any jump state, before the bounce.
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnEntityRemoved(pEntity);
		if (iZJump != ZJUMP_STATE_ATTACKSLAM) return TFALSE;
		BounceOffSlam();
		if (!rN.IsLeechBot(pEntity) && m_pAnimationComponent != TNULL) m_pAnimationComponent->RequestRecoilAnim();
		return TTRUE;
	}
	case ACollisionOwnerKind::Hero:
	{
		// Only a hero answers as one; anything else under the hero kind is ignored.
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(pOwner->m_pOwner);
		TASSERT_SITE(pEntity->IsA(&TGetClass(APlomEntity)), "pOtherEntity->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
		if (!pEntity->IsA(&TGetClass(APlomEntity))) return TFALSE;
		AEntityIOPacket oTouched(MESSAGE_Touched, reinterpret_cast<TINTPTR>(&oContact));
		pEntity->OnMessage(this, &oTouched);
		AEntityIOPacket oGreet(MESSAGE_Greet, reinterpret_cast<TINTPTR>(&oContact));
		OnMessage(pEntity, &oGreet);
		// Against another hero the attack counts in flight as well as in the slam, but only while
		// locked on to a player. The contact is recorded in either case.
		if ((iZJump == ZJUMP_STATE_ATTACKSLAM || iZJump == ZJUMP_STATE_ATTACKFLIGHT) && m_pZJumpComponent->IsLockedOnPlayer())
			SendSlamAttack(pEntity, AAttackMessage::ATTACK_PlayerSlamDirect, a_rInfo.m_vPosition);
		return TFALSE;
	}
	case ACollisionOwnerKind::TerrainInstance:
		if (!(TPhysicsManager::GetCollisionLayer(pOther) & LAYER_BREAKABLE)) return TFALSE;
		if (iZJump == ZJUMP_STATE_ATTACKSLAM)
		{
			BounceOffSlam();
			return TTRUE;
		}
		// In flight the contact is used up without a bounce, so breakable terrain neither changes
		// the hero's velocity here nor becomes its ground.
		return iZJump == ZJUMP_STATE_ATTACKFLIGHT;
	default:
		return TFALSE;
	}
}

// Records a contact that OnContactOwner let through. It runs for each such point, so within one
// step the last ground point and the last wall point overwrite earlier ones.
void APlomEntity::OnBodyContact(const Varen::TPhysicsCollisionInfo& a_rInfo)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	CollisionCache& rM = m_oMotion;
	Varen::TPhysicsObjectContainer* pOther = a_rInfo.m_other.m_pBody;
	m_uiFlags &= ~BFLAG_NOAIRCONTROL;
	// Moves on with each contact, so a fall is counted from the last place the hero touched
	// something.
	m_vFallStart = GetBodyPosition();
	// A stretch of exactly 1 is what the render step tests for to skip the deformation, so this
	// ends the stretch at once.
	m_fStretch = m_fStretchScale = 1.0f;
	m_vStretchDirection = POINT_REST;
	m_fStretchTime = 0.0f;
	rM.m_pLastContactBody = pOther;

	// Only the part of the velocity along the normal counts. At a speed of 30, a hit 60 degrees
	// off the normal gives 15 and leaves the ribbon alone, while a head-on hit gives 30 and sets
	// it off.
	const TFLOAT fImpact = std::fabs(TVector4::DotProduct3(a_rInfo.m_self.m_vVelocity, a_rInfo.m_vNormal));
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->SetContact(PlomEntityCouplingOwnerOf(pOther));

	const TINT iZJump = GetZJumpState();
	if (iZJump == ZJUMP_STATE_ATTACKSLAM || (iZJump == ZJUMP_STATE_ATTACKFLIGHT && m_pZJumpComponent->IsLockedOnPlayer()))
	{
		rN.Rumble(this, RUMBLE_SLAM);
		// The touched entity is passed along to be left out, since OnContactOwner has already sent
		// it the direct hit.
		SendSlamSplash(a_rInfo.m_vPosition, PlomEntityCouplingOwnerEntityOf(pOther));
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnAttackHit();
		if (rN.GetMultiPlayerGameType() == APlomNeighbours::GAMETYPE_MP_NONE)
			StartShockwave(a_rInfo.m_vPosition, a_rInfo.m_vNormal, SLAM_SHOCKWAVE_STRENGTH, 1.0f, TTRUE);
	}
	if (fImpact > RIBBON_IMPACT_SPEED && CurrentColour() != COLOUR_INK) rN.OnRibbonTrailImpact(this, a_rInfo.m_vNormal);

	m_uiFlags |= BFLAG_PHYSICSCONTACT;
	// Up is negative y. Taking s_fCos70 as about 0.342, a normal with y of -0.9 is ground, 0 is a
	// wall, and 0.9 is neither: a ceiling sets the general contact flag but leaves no body in the
	// record.
	if (a_rInfo.m_vNormal.y < -s_fCos70)
	{
		rM.m_uiContactFlags |= CONTACT_PHYSICSGROUND;
		rM.m_pGroundBody = pOther;
		rM.m_vGroundContact = a_rInfo.m_vPosition;
		rM.m_uiGroundSurface = a_rInfo.m_other.m_uiSurfaceFlags;
	}
	else if (a_rInfo.m_vNormal.y < s_fCos70)
	{
		rM.m_uiContactFlags |= CONTACT_PHYSICSWALL;
		rM.m_pWallBody = pOther;
		rM.m_vWallContact = a_rInfo.m_vPosition;
		rM.m_uiWallSurface = a_rInfo.m_other.m_uiSurfaceFlags;
	}

	const ACollisionOwner* pOwner = PlomEntityCouplingOwnerOf(pOther);
	// The layer is tested as a mask: sharing a single bit with 0xc9 is enough. Since 0xc9 contains
	// 0x40, breakable terrain passes as well.
	if (pOwner != TNULL && pOwner->m_eKind == ACollisionOwnerKind::TerrainInstance && pOwner->m_pOwner != TNULL &&
	    (TPhysicsManager::GetCollisionLayer(pOther) & LAYER_TERRAIN_TOUCH))
	{
		rN.TouchTerrainInstance(pOwner->m_pOwner, this, a_rInfo.m_vPosition);
		if (m_eState != STATE_LMARK && rN.IsUnpaintableLandmark(pOwner->m_pOwner))
			TouchUnpaintableLandmark(a_rInfo.m_vPosition, a_rInfo.m_vNormal);
	}
}

// The sound and the contact flag are set for each touching point, but the effect is placed only
// for the first point in a frame, whichever hero it belongs to.
void APlomEntity::TouchUnpaintableLandmark(const TVector4& a_rvPoint, const TVector4& a_rvNormal)
{
	APlomNeighbours::Get().PlayHeroSound(this, APlomNeighbours::HEROSOUND_LandmarkTouch);
	m_oMotion.m_uiContactFlags |= CONTACT_LANDMARK;
	// The effect moves once a rendered frame, however many points touch; its turn, shared by every
	// hero, is rebuilt only when the normal has moved enough (always the first time).
	const Varen::TSystemManager* pSystem = Varen::TSystemManager::GetSingleton();
	// Without a system the frame is 0: the first touch passes and later ones match it, so the
	// effect is placed once and then stays.
	const TUINT32 uiFrame = pSystem != TNULL ? pSystem->GetFrameCount() : 0;
	if (uiFrame == s_uiUnpaintableFrame) return;
	s_uiUnpaintableFrame = uiFrame;
	StartEffectInSlot(EFFECT_Contact, "Plom_Unpaintable", a_rvPoint, 1.0f);
	const Varen::TParticleEffectHandle& hEffect = GetEffectInstance(EFFECT_Contact);
	if (hEffect == TNULL) return;
	const TVector4 vMoved(a_rvNormal.x - s_vUnpaintableNormal.x, a_rvNormal.y - s_vUnpaintableNormal.y,
	                      a_rvNormal.z - s_vUnpaintableNormal.z, 0.0f);
	// For unit normals a squared distance of 0.05 is a turn of about 13 degrees. Smaller changes
	// keep the old turn, so the effect does not jitter on uneven ground.
	if (vMoved.MagnitudeSq() > UNPAINTABLE_TURN_MOVE_SQ) {
		s_vUnpaintableNormal = a_rvNormal;
		s_oUnpaintableTurn.Identity();
		s_oUnpaintableTurn.LookAtDirection(TVector4(a_rvNormal.x, a_rvNormal.y, a_rvNormal.z, 0.0f), WORLD_UP);
		s_oUnpaintableTurn.RotateX(-Varen::TMath::HALF_PI);
	}
	const TFLOAT fScale = UNPAINTABLE_SCALE * GetRadius();
	// Scaled as a copy: the shared turn must stay a pure rotation, because heroes of different
	// sizes use it. At a radius of 3.6 the scale is 0.864.
	TMatrix44 oMatrix = s_oUnpaintableTurn;
	oMatrix.Scale(fScale, fScale, fScale);
	// Lifts along the stored normal rather than the new one, so the offset agrees with the turn
	// being shown.
	oMatrix.SetTranslation(TVector4(a_rvPoint.x + s_vUnpaintableNormal.x * UNPAINTABLE_LIFT,
	                                a_rvPoint.y + s_vUnpaintableNormal.y * UNPAINTABLE_LIFT,
	                                a_rvPoint.z + s_vUnpaintableNormal.z * UNPAINTABLE_LIFT, 1.0f));
	hEffect->SetMatrix(oMatrix);
}

// Needs both the size's properties and the entity hash; without either there is no splash.
void APlomEntity::SendSlamSplash(const TVector4& a_rvPoint, ABaseEntity* a_pTouched)
{
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pSize == TNULL || pHash == TNULL) return;
	const TFLOAT fRadius = pSize->m_fSlamRadius;
	TINT iCount = 0;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(a_rvPoint, fRadius, iCount, TNULL, TTRUE, AEntityHash::MAX_RESULTS,
	                                                  TFALSE, TFALSE, TFALSE);
	for (TINT i = 0; i < iCount; i++)
	{
		ABaseEntity* pEntity = ppFound[i];
		if (pEntity == this || pEntity == a_pTouched) continue;
		const TVector4 vFoot = pEntity->GetFootPosition();
		// The hash query is narrowed to a distance measured to the entity's edge. With a slam
		// radius of 10, an entity 12 away with a bounding radius of 3 is hit (9), and one with a
		// radius of 1 is not (11).
		if (TVector4::Distance(a_rvPoint, vFoot) - pEntity->GetBoundingRadius() >= fRadius) continue;
		SendSlamAttack(pEntity, AAttackMessage::ATTACK_PlayerSlamSplash, a_rvPoint);
	}
}

void APlomEntity::SendSlamAttack(ABaseEntity* a_pTarget, TINT a_eType, const TVector4& a_rvPoint)
{
	// Points from the target's foot back to the impact. w is cleared so that it adds nothing to
	// the length.
	TVector4 vDirection = a_rvPoint - a_pTarget->GetFootPosition();
	vDirection.w = 0.0f;
	// A target standing exactly on the point gets a zero direction instead of a division by zero.
	if (vDirection.MagnitudeSq() > 0.0f) vDirection.Normalise();
	AAttackMessage oAttack;
	oAttack.Init(a_eType, a_rvPoint, m_iSize, SLAM_ATTACK_STRENGTH, vDirection, TFALSE);
	AEntityIOPacket oPacket(MESSAGE_HeroAttack, reinterpret_cast<TINTPTR>(&oAttack));
	a_pTarget->OnMessage(this, &oPacket);
}

void APlomEntity::BounceOffSlam()
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	const TFLOAT fSlamSpeed = pCommon != TNULL ? pCommon->m_fSlamSpeed : 0.0f;
	// Replaces the hero's motion rather than adding to it: sideways speed and spin are lost.
	// Without the common properties the hero simply stops.
	SetKitVelocities(TVector4(0, fSlamSpeed, 0, 0), TVector4(0, 0, 0, 0));
}
