/*
 * Runs a pickup through its life: appearing, flying or falling, lying idle, flashing out, being
 * collected and, where a respawn time is set, coming back. m_eState decides what OnUpdate does
 * each frame. Drop, Launch and Spawn start a cycle, Land ends a movement, Collect ends the cycle
 * and Respawn makes the pickup available again. Placed pickups get their settings from ReadParams
 * and their home position from OnLevelLoaded, while pooled ones hand their entry back in Collect.
 * World +y points down, so gravity adds to y and upward speeds are negative.
 */
#include "game/Entities/APickup.h"

#include <cmath>

#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Render/AInstanceRenderer.h"

using Varen::TVector4;

TDEFINE_CLASS_ABSTRACT(APickup, ABaseEntity);

// Shared by the pickups, so that ones made or respawned in succession take successive rotations.
TUINT8 APickup::ms_iNextRotation = 0;

namespace {

constexpr TUINT8 COLLISION_ACTIVE = ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged;
constexpr TFLOAT PICKUP_SHADOW_SIZE = 8.0f;
constexpr TFLOAT SHADOW_ALPHA = 0.5f;
constexpr TFLOAT HALF_PI = 1.5707963f;
// Horizontal distances below this give no arc: the target is straight above or below.
constexpr TFLOAT MIN_ARC_DISTANCE = 0.001f;
constexpr TINT AMBIENT_WHITE = -1;

const TVector4 PICKUP_EXTENTS(APickup::HALF_EXTENT, APickup::HALF_EXTENT, APickup::HALF_EXTENT, 0.0f);

} // namespace

// A respawn time of -1 means the pickup does not come back, and a lifetime of -1 that it does not
// expire.
APickup::APickup(TUINT8 a_uiKind)
    : m_vVelocity(0, 0, 0, 1), m_vHomePosition(0, 0, 0, 1), m_oShadow(PICKUP_SHADOW_SIZE, 0), m_fRespawnTime(-1.0f),
      m_fRespawnTimer(0.0f), m_fLifeTime(-1.0f), m_fAlpha(1.0f), m_oListNode(this), m_pOwner(TNULL),
      m_pCollisionObject(TNULL), m_fFlightTime(0.0f), m_fAppearDelay(0.0f), m_pPoolEntry(TNULL),
      m_pfnCollectCallback(TNULL), m_pCollectCallbackData(TNULL), m_uiMeshIndex(NO_MESH), m_uiMesh2Index(NO_MESH),
      m_uiKind(a_uiKind), m_eState(PICKUPSTATE_Idle), m_uiRotationIndex(TakeNextRotation()), m_uiPickupFlags(0)
{
	m_Flags |= FLAG_TransformChanged;
	m_oShadow.Initialise(PICKUP_SHADOW_SIZE, 0);
	m_oShadow.SetAlpha(SHADOW_ALPHA);
}

APickup::~APickup()
{
	// The node must leave the list before the pickup's memory goes. Without a manager it unlinks
	// itself.
	if (m_oListNode.IsLinked()) {
		if (APickupManager* pManager = APickupManager::GetSingleton())
			pManager->RemovePickup(*this);
		else
			m_oListNode.Remove();
	}
	delete m_pCollisionObject;
	UnregisterMesh(m_uiMeshIndex);
	UnregisterMesh(m_uiMesh2Index);
}

TUINT8 APickup::TakeNextRotation()
{
	const TUINT8 uiRotation = ms_iNextRotation;
	ms_iNextRotation = TUINT8((ms_iNextRotation + 1) % APickupManager::ROTATION_COUNT);
	return uiRotation;
}

void APickup::RegisterMesh(TUINT8& a_ruiSlot, const TCHAR* a_szName)
{
	// A slot already filled is kept, so reading the parameters again does not register a second
	// model.
	if (a_ruiSlot != NO_MESH) return;
	AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance();
	if (pInstances == TNULL) return;
	// An invalid slot (-1) reads as NO_MESH.
	a_ruiSlot = TUINT8(pInstances->RegisterModel(a_szName));
}

void APickup::UnregisterMesh(TUINT8& a_ruiSlot)
{
	AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance();
	if (a_ruiSlot != NO_MESH && pInstances != TNULL) pInstances->UnregisterModel(TINT8(a_ruiSlot));
	// Cleared even without a renderer, so a second call does not unregister the same slot twice.
	a_ruiSlot = NO_MESH;
}

void APickup::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	ATriggerUtil::ReadParams(a_rData);
	TFLOAT fRespawn;
	if (a_rData.GetFloat(fRespawn, "RespawnTime")) {
		// Zero and negative times are accepted and mean no respawn, as the later tests are for a
		// time above 0.
		if (std::isfinite(fRespawn))
			m_fRespawnTime = fRespawn;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pickup %d: 'RespawnTime' is not a number: ignored", GetID());
	}
	const TCHAR* szMesh;
	if (a_rData.GetString(szMesh, "Mesh")) RegisterMesh(m_uiMeshIndex, szMesh);
	if (a_rData.GetString(szMesh, "Mesh2")) RegisterMesh(m_uiMesh2Index, szMesh);
	SetBoundingExtents(PICKUP_EXTENTS);
	if (m_pCollisionObject != TNULL) m_pCollisionObject->AddFlags(COLLISION_ACTIVE);
	TASSERT(APickupManager::IsSingletonCreated());
	if (APickupManager* pManager = APickupManager::GetSingleton()) pManager->AddPickup(*this);
}

void APickup::OnCreate()
{
	ABaseEntity::OnCreate();
	if (m_pCollisionObject == TNULL) m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, 0);
	m_pCollisionObject->SetCollideMask(0);
	SetVisible(TTRUE);
}

void APickup::OnLevelLoaded()
{
	ATriggerUtil::OnLevelLoaded();
	m_Flags |= FLAG_Pickup;
	SetBoundingExtents(PICKUP_EXTENTS);
	// OnCollected puts a respawning pickup back here, wherever it was when taken.
	m_vHomePosition = GetPosition();
}

void APickup::OnCreatePooled(TINT)
{
	// Cleared so that Collect takes the path without a respawn, which stops the ticking.
	m_fRespawnTime = -1.0f;
	SetBoundingExtents(PICKUP_EXTENTS);
	if (m_pCollisionObject != TNULL) m_pCollisionObject->AddFlags(COLLISION_ACTIVE);
}

void APickup::SetVisible(TBOOL a_bVisible)
{
	ABaseEntity::SetVisible(a_bVisible);
	m_oShadow.SetHidden(!a_bVisible);
}

void APickup::SetBoundingExtents(TVector4 a_vHalfExtents)
{
	if (m_pCollisionObject != TNULL) m_pCollisionObject->AddFlags(COLLISION_ACTIVE);
	ABaseEntity::SetBoundingExtents(a_vHalfExtents);
}

void APickup::OnRender()
{
	if (!IsFlagged(FLAG_Visible)) return;
	m_oShadow.Update(GetPosition(), m_oTransform.AsBasisVector4(2), IsFlagged(FLAG_TransformChanged));
}

void APickup::OnReset(ABaseEntity*)
{
	m_fAlpha = 1.0f;
	m_Flags = (m_Flags & ~(FLAG_LODMask_Level | FLAG_LODValid)) | FLAG_LowLOD;
	Respawn();
}

void APickup::OnReturnedToPool()
{
	if (m_pfnCollectCallback != TNULL) {
		// The pointer is cleared before the call, so one registration fires at most once and the
		// callback may set a new one. If Collect has already run it, there is nothing left to call
		// here.
		t_CollectCallback fnCallback = m_pfnCollectCallback;
		m_pfnCollectCallback = TNULL;
		fnCallback(this, m_pCollectCallbackData);
	}
	if (m_oListNode.IsLinked()) {
		if (APickupManager* pManager = APickupManager::GetSingleton()) pManager->RemovePickup(*this);
	}
}

void APickup::SetCollectCallback(t_CollectCallback a_fnCallback, void* a_pUserData)
{
	m_pfnCollectCallback = a_fnCallback;
	m_pCollectCallbackData = a_pUserData;
}

void APickup::OnLODChanged(TUINT32 a_uiLODFlag)
{
	if ((a_uiLODFlag & FLAG_LowLOD) != 0) {
		SetVisible(TFALSE);
		return;
	}
	// These three states are hidden on purpose; coming closer must not reveal a pickup that is
	// gone or has yet to appear.
	if (m_eState != PICKUPSTATE_Collected && m_eState != PICKUPSTATE_Respawning && m_eState != PICKUPSTATE_Delayed)
		SetVisible(TTRUE);
}

void APickup::OnUpdate(TFLOAT a_fDeltaTime)
{
	switch (m_eState) {
	case PICKUPSTATE_Moving:
		UpdatePickup(a_fDeltaTime);
		// Has no effect while still moving. If UpdatePickup has just landed the pickup, its
		// lifetime starts to count in this same frame.
		LifetimeStep(a_fDeltaTime);
		break;
	case PICKUPSTATE_Respawning:
		m_fRespawnTimer -= a_fDeltaTime;
		if (m_fRespawnTimer < 0.0f) Respawn();
		break;
	case PICKUPSTATE_Delayed:
		m_fAppearDelay -= a_fDeltaTime;
		if (m_fAppearDelay <= 0.0f) Respawn();
		break;
	default: LifetimeStep(a_fDeltaTime); break;
	}
	// Tested after the state step, so a pickup that expired in this frame is no longer drawn.
	if (GetLOD() == FLAG_HighLOD && IsFlagged(FLAG_Visible)) QueueMeshes();
	ABaseEntity::OnUpdate(a_fDeltaTime);
}

void APickup::QueueMeshes()
{
	AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance();
	APickupManager* pManager = APickupManager::GetSingleton();
	if (pInstances == TNULL || pManager == TNULL) return;
	if (m_uiMeshIndex != NO_MESH)
		pInstances->AddInstance(TINT8(m_uiMeshIndex), &pManager->GetRotation(m_uiRotationIndex, TFALSE), &GetPosition(),
		                        m_fAlpha, AMBIENT_WHITE);
	if (m_uiMesh2Index != NO_MESH)
		pInstances->AddInstance(TINT8(m_uiMesh2Index), &pManager->GetRotation(m_uiRotationIndex, TTRUE), &GetPosition(),
		                        m_fAlpha, AMBIENT_WHITE);
}

void APickup::LifetimeStep(TFLOAT a_fDeltaTime)
{
	// A lifetime of 0 or less in the idle state means no limit, so it is not counted down.
	if (m_eState == PICKUPSTATE_Idle && m_fLifeTime > 0.0f) {
		m_fLifeTime -= a_fDeltaTime;
		if (m_fLifeTime <= FLASH_TIME) m_eState = PICKUPSTATE_Flashing;
	} else if (m_eState == PICKUPSTATE_Flashing) {
		m_fLifeTime -= a_fDeltaTime;
		if (m_fLifeTime <= 0.0f)
			Collect();
		else
			m_fAlpha = m_fLifeTime;
	}
}

void APickup::UpdatePickup(TFLOAT a_fDeltaTime)
{
	const TBOOL bInFlight = (m_uiPickupFlags & PICKUPFLAG_InFlight) != 0;
	TFLOAT fDeltaTime = a_fDeltaTime;
	// The last step is cut to the flight time left, so a launched pickup stops at its target and
	// not past it. With 0.01 s left, a frame of 0.016 s moves it for 0.01 s only.
	if (bInFlight && fDeltaTime > m_fFlightTime) fDeltaTime = m_fFlightTime;

	const TVector4 vPosition = GetPosition();
	TVector4 vNewPosition = vPosition;
	vNewPosition.x += m_vVelocity.x * fDeltaTime;
	// Uses the velocity from the start of the step plus half the gravity term; the velocity itself
	// is advanced further down. Together they follow the same parabola whatever the frame length,
	// which LaunchTo depends on.
	vNewPosition.y += m_vVelocity.y * fDeltaTime + 0.5f * GRAVITY * fDeltaTime * fDeltaTime;
	vNewPosition.z += m_vVelocity.z * fDeltaTime;

	ACollisionManager2* pCollision = ACollisionManager2::GetSingleton();
	// A timed flight is not swept against the world, so its arc passes through whatever lies
	// between start and target.
	if (!bInFlight && pCollision != TNULL) {
		TVector4 vDirection = vNewPosition - vPosition;
		vDirection.w = 0.0f;
		TFLOAT fDistance = vDirection.Magnitude();
		// Without movement there is no direction, and the division below would be by zero.
		if (fDistance > 0.0f) {
			vDirection.Divide(fDistance);
			TVector4 vNormal(0, 0, 0, 0);
			TFLOAT fStep;
			APickupCollisionFunctor oFunctor(this);
			ACollisionObject* pIgnore = m_pOwner != TNULL ? m_pOwner->GetCollisionObject() : TNULL;
			if (pCollision->SweptBoxTest(GetFootPosition(), m_vBoundingExtents, vDirection, fDistance, vNormal, 0.0f, fStep,
			                             pIgnore, &oFunctor, MOTION_LAYERS, TNULL) != TNULL) {
				// The pickup stops where the sweep stopped, never inside what it hit.
				vNewPosition = vPosition;
				vNewPosition.x += vDirection.x * fDistance;
				vNewPosition.y += vDirection.y * fDistance;
				vNewPosition.z += vDirection.z * fDistance;
				const TBOOL bNormal = vNormal.Magnitude() > 0.0f;
				TASSERT_SITE(bNormal, "vNormal.Magnitude() > 0", "TASSERT");
				// A slow hit, or one without a usable normal, ends the movement instead of
				// bouncing.
				if (m_vVelocity.Magnitude() > BOUNCE_SPEED && bNormal) {
					vNormal.Normalise();
					// Mirrors the velocity on the surface, v - 2(v.n)n, then damps it. Falling at
					// (0, 10, 0) onto a floor with normal (0, -1, 0), the dot product is -10 and
					// fDot -20, so y becomes 10 - 20 = -10, upwards, before damping.
					const TFLOAT fDot = 2.0f * TVector4::DotProduct3(m_vVelocity, vNormal);
					m_vVelocity.x = (m_vVelocity.x - fDot * vNormal.x) * BOUNCE_DAMPING;
					m_vVelocity.y = (m_vVelocity.y - fDot * vNormal.y) * BOUNCE_DAMPING;
					m_vVelocity.z = (m_vVelocity.z - fDot * vNormal.z) * BOUNCE_DAMPING;
				} else {
					// Runs before SetPosition below, so OnLanded still sees the position from the
					// start of the step. At the end of a timed flight it sees the final one.
					Land();
				}
			}
		}
	}

	SetPosition(vNewPosition);
	// Skipped after landing, as Land has zeroed the velocity and it must stay so.
	if (m_eState == PICKUPSTATE_Moving) m_vVelocity.y += GRAVITY * fDeltaTime;

	if (bInFlight) {
		m_fFlightTime -= fDeltaTime;
		if (m_fFlightTime <= 0.0f) Land();
	}
}

void APickup::Land()
{
	m_uiPickupFlags &= TUINT8(~PICKUPFLAG_InFlight);
	m_vVelocity = TVector4(0, 0, 0, 1);
	// Ticking goes on only if a delay or a lifetime still has to be counted down.
	if (m_fAppearDelay <= 0.0f && m_fLifeTime <= 0.0f) SetTicking(TFALSE);
	OnLanded();
	// Set after OnLanded, which therefore still sees the moving state; a state chosen there would
	// be overwritten.
	m_eState = PICKUPSTATE_Idle;
}

void APickup::OnCollected(ABaseEntity*)
{
	TASSERT_SITE(IsFlagged(FLAG_Visible), "( TUINT8( m_Flags >> 2 ) & 1 ) != 0", "TASSERT");
	TASSERT_SITE(m_eState == PICKUPSTATE_Idle || m_eState == PICKUPSTATE_Fading || m_eState == PICKUPSTATE_Flashing,
	             "( m_eState == PICKUPSTATE_Idle ) || ( m_eState == PICKUPSTATE_Fading ) || ( m_eState == PICKUPSTATE_Flashing )",
	             "TASSERT");
	// Signalled before Collect, which may give the pickup back to its pool.
	SendToTargets(this);
	Collect();
	if (m_fRespawnTime > 0.0f) {
		m_fRespawnTimer = m_fRespawnTime;
		// Must follow Collect, which leaves the state at collected; OnUpdate counts the timer only
		// in the respawning state.
		m_eState = PICKUPSTATE_Respawning;
		SetPosition(m_vHomePosition);
	} else {
		RemoveFromSimulation();
	}
}

void APickup::Collect()
{
	m_eState = PICKUPSTATE_Collected;
	if (m_pfnCollectCallback != TNULL) {
		t_CollectCallback fnCallback = m_pfnCollectCallback;
		m_pfnCollectCallback = TNULL;
		fnCallback(this, m_pCollectCallbackData);
	}
	// A pickup that will respawn keeps ticking, since its timer runs in OnUpdate.
	if (m_fRespawnTime <= 0.0f) {
		m_Flags |= FLAG_DontTick;
		SetTicking(TFALSE);
	}
	SetHashed(TFALSE);
	SetVisible(TFALSE);
	if (IsPooled() && m_pPoolEntry != TNULL) {
		APooledEntity* pEntry = m_pPoolEntry;
		// Forgotten before the release, so that a nested call cannot release the same entry twice.
		m_pPoolEntry = TNULL;
		if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->Release(pEntry);
		m_fAlpha = 1.0f;
	}
}

// Puts the pickup back to idle, visible and hashed. Position, lifetime and alpha are left alone,
// so Spawn can set them beforehand, and ticking is not switched on: callers that need it do so
// themselves.
void APickup::Respawn()
{
	m_Flags &= ~FLAG_DontTick;
	m_vVelocity = TVector4(0, 0, 0, 1);
	m_eState = PICKUPSTATE_Idle;
	m_fRespawnTimer = 0.0f;
	m_pOwner = TNULL;
	m_uiRotationIndex = TakeNextRotation();
	SetHashed(TTRUE);
	SetVisible(TTRUE);
}

void APickup::Drop(ABaseEntity* a_pOwner, const TVector4& a_rvVelocity)
{
	// Has to come first, as it clears the owner, velocity and state set below.
	Respawn();
	m_pOwner = a_pOwner;
	m_vVelocity = a_rvVelocity;
	m_fFlightTime = -1.0f;
	m_uiPickupFlags &= TUINT8(~PICKUPFLAG_InFlight);
	m_Flags &= ~FLAG_DontTick;
	m_eState = PICKUPSTATE_Moving;
	SetTicking(TTRUE);
}

void APickup::Launch(const TVector4& a_rvVelocity, TFLOAT a_fFlightTime, ABaseEntity* a_pOwner)
{
	Respawn();
	m_pOwner = a_pOwner;
	m_vVelocity = a_rvVelocity;
	m_eState = PICKUPSTATE_Moving;
	m_fFlightTime = a_fFlightTime;
	// With a flight time of 0 or less the pickup moves as if dropped: it is swept against the
	// world and bounces until it lands.
	if (a_fFlightTime > 0.0f)
		m_uiPickupFlags |= PICKUPFLAG_InFlight;
	else
		m_uiPickupFlags &= TUINT8(~PICKUPFLAG_InFlight);
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
}

void APickup::LaunchTo(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_fAngle)
{
	TVector4 vDelta = a_rvTo - a_rvFrom;
	vDelta.w = 0.0f;
	if (vDelta.Magnitude() < MIN_LAUNCH_DISTANCE) return;
	const TFLOAT fHorizontal = vDelta.MagnitudeXZ();
	// Height gained, upwards: world +y points down.
	const TFLOAT fRise = -vDelta.y;
	TFLOAT fAngle = a_fAngle;
	// An angle outside 0 to 90 degrees asks for a chosen one, halfway between the line to the
	// target and straight up. A level target gives 45 degrees, one seen at 45 degrees gives 67.5,
	// and one below counts as level.
	if (fAngle < 0.0f || fAngle > HALF_PI) {
		TFLOAT fElevation = std::atan2(fRise, fHorizontal);
		if (fElevation < 0.0f) fElevation = 0.0f;
		fAngle = fElevation + (HALF_PI - fElevation) * 0.5f;
	}
	// The arc through both points at that angle: v^2 = g d^2 / (2 cos^2 a (d tan a - h)).
	const TFLOAT fCos = std::cos(fAngle);
	// Positive only if a straight line at this angle passes above the target. For a level target
	// 10 away at 45 degrees it is 2 * 0.5 * (10 - 0) = 10, so the squared speed is GRAVITY * 100 /
	// 10.
	const TFLOAT fDenominator = 2.0f * fCos * fCos * (fHorizontal * std::tan(fAngle) - fRise);
	if (fHorizontal < MIN_ARC_DISTANCE || !(fDenominator > 0.0f)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pickup %d: no arc reaches the launch target: not launched", GetID());
		return;
	}
	const TFLOAT fSpeed = std::sqrt(GRAVITY * fHorizontal * fHorizontal / fDenominator);
	const TFLOAT fFlightTime = fHorizontal / (fSpeed * fCos);
	// Scales the horizontal offset to the horizontal speed. For an offset of (3, 4) and a speed of
	// 10 the factor is 10 / 5 = 2, giving (6, 8).
	const TFLOAT fAcross = fSpeed * fCos / fHorizontal;
	const TVector4 vVelocity(vDelta.x * fAcross, -fSpeed * std::sin(fAngle), vDelta.z * fAcross, 1.0f);
	Launch(vVelocity, fFlightTime, TNULL);
	SetPosition(a_rvFrom);
}

void APickup::Spawn(const TVector4& a_rvPosition, TFLOAT a_fDelay, TFLOAT a_fLifeTime)
{
	SetPosition(a_rvPosition);
	m_fLifeTime = a_fLifeTime;
	m_fAlpha = 1.0f;
	m_fAppearDelay = a_fDelay;
	// A delayed pickup stays hidden until OnUpdate has counted the delay down and calls Respawn.
	if (a_fDelay > 0.0f) {
		m_eState = PICKUPSTATE_Delayed;
		SetVisible(TFALSE);
	} else {
		Respawn();
	}
	// Both countdowns run in OnUpdate, so either one needs ticking.
	if (a_fDelay > 0.0f || a_fLifeTime > 0.0f) {
		m_Flags &= ~FLAG_DontTick;
		SetTicking(TTRUE);
	}
	if (APickupManager* pManager = APickupManager::GetSingleton()) pManager->AddPickup(*this);
}

// Lets a moving pickup pass through the entity that dropped it, which it would otherwise hit at
// once when starting inside it. Without an owner nothing is ignored. IsEntity is asked before the
// owners are compared, as a collision object need not belong to an entity.
TBOOL APickupCollisionFunctor::IgnoreObject(ACollisionObject* a_pObject)
{
	ABaseEntity* pOwner = m_pPickup->GetOwner();
	return pOwner != TNULL && a_pObject != TNULL && a_pObject->IsEntity() && a_pObject->GetOwner() == pOwner;
}
