/*
 * Keeps the list of pickups in play, turns the rotations they share, and hands a pickup to the
 * hero who touches it. Update turns the rotations first, then queries the entity hash around each
 * hero and calls OnCollected on the pickups within reach. Spawning takes an entity from a pool and
 * lets the pickup start itself. The particle effects sit in a static table that LoadEffects fills
 * and ReleaseEffects clears; until it is filled, PlayEffect does nothing.
 */
#include "game/Entities/APickupManager.h"

#include <cmath>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APooledEntityManager.h"

using Varen::TMatrix44;
using Varen::TVector4;

Varen::TParticleEffect* APickupManager::m_pParticleEffects[PICKUPEFFECT_COUNT] = {};

namespace {

// Indexed by effect number, so the order must match the PICKUPEFFECT values. The tag entries have
// to stay together, because APickupBonus adds its set number to the first of them.
const TCHAR* const EFFECT_NAMES[APickupManager::PICKUPEFFECT_COUNT] = {
    "Plom_Pickup_Life", "Plom_Pickup_Pattern", "Plom_Pickup_Time", "Plom_Pickup_Energy",
    "Plom_Pickup_TagA", "Plom_Pickup_TagB",    "Plom_Pickup_TagC", "Plom_Pickup_TagD",
    "Plom_Pickup_TagE", "Plom_Pickup_TagF",    "Plom_Pickup_TagG", "Plom_Pickup_TagH",
};

constexpr TFLOAT QUARTER_TURN = 1.5707963f;

TBOOL IsEffect(TINT a_iEffect)
{
	const TBOOL bValid = a_iEffect >= 0 && a_iEffect < APickupManager::PICKUPEFFECT_COUNT;
	TASSERT_SITE(bValid, "a_iEffect >= 0 && a_iEffect < PICKUPEFFECT_COUNT", "TASSERT");
	return bValid;
}

// The ground below a point: a ray from one unit above it to 99 below.
TBOOL FindGround(const TVector4& a_rvPoint, TVector4& a_rvOut)
{
	// Starting a unit higher lets the ray meet ground that lies exactly at the point: for y = 10
	// it starts at 9, hits at distance 1 and returns 10.
	const TVector4 vStart(a_rvPoint.x, a_rvPoint.y - 1.0f, a_rvPoint.z, 1.0f);
	const TVector4 vDown(0, 1, 0, 0);
	TFLOAT fDistance = APickupManager::GROUND_PROBE_LENGTH;
	TVector4 vNormal(0, 0, 0, 0);
	// The distance goes in as the ray's length and comes back as the distance to the hit. On a
	// miss a_rvOut is left as it was, which SpawnPickupNearPlayer relies on.
	if (ACollisionManager2::RayTest(vStart, vDown, fDistance, vNormal, TNULL, TNULL, APickupManager::NEAR_PLAYER_LAYERS,
	                                TNULL) == TNULL)
		return TFALSE;
	a_rvOut = TVector4(vStart.x, vStart.y + fDistance, vStart.z, 1.0f);
	return TTRUE;
}

} // namespace

APickupManager::APickupManager() : m_iNumPatternPickups(0), m_iNumTagPickups(0)
{
	for (TINT i = 0; i < ROTATION_COUNT; i++) {
		m_aRotations[i] = TMatrix44::IDENTITY;
		// Neighbouring slots start a quarter turn apart, so pickups with different slots do not
		// face the same way. The counter set starts equal and then turns the opposite way.
		m_aRotations[i].RotateY(TFLOAT(i) * QUARTER_TURN);
		m_aCounterRotations[i] = m_aRotations[i];
	}
}

APickupManager::~APickupManager()
{
	TASSERT(m_lPickupList.IsEmpty());
	while (!m_lPickupList.IsEmpty()) m_lPickupList.PopFront();
}

void APickupManager::AddPickup(APickup& a_rPickup)
{
	// Linking a node twice would break the list and count the pickup twice, so a linked one is
	// refused.
	const TBOOL bFree = !a_rPickup.GetListNode().IsLinked();
	TASSERT_SITE(bFree, "!a_rPickup.GetListNode().IsLinked()", "TASSERT");
	if (!bFree) return;
	m_lPickupList.PushBack(&a_rPickup.GetListNode());
	if (a_rPickup.GetKind() == APickup::PICKUPKIND_Pattern) m_iNumPatternPickups++;
	if (a_rPickup.GetKind() == APickup::PICKUPKIND_Bonus) m_iNumTagPickups++;
}

void APickupManager::RemovePickup(APickup& a_rPickup)
{
	// Asks for membership of this very list, not just for a link, so the counters drop only for a
	// pickup that AddPickup counted here.
	const TBOOL bListed = m_lPickupList.IsInList(&a_rPickup.GetListNode());
	TASSERT_SITE(bListed, "m_lPickupList.IsInList( &a_rPickup.GetListNode() )", "TASSERT");
	if (!bListed) return;
	if (a_rPickup.GetKind() == APickup::PICKUPKIND_Pattern) m_iNumPatternPickups--;
	if (a_rPickup.GetKind() == APickup::PICKUPKIND_Bonus) m_iNumTagPickups--;
	a_rPickup.GetListNode().Remove();
}

// Walks the whole list, so the cost grows with the number of pickups.
TINT APickupManager::GetNumPickups() const
{
	TINT iCount = 0;
	for (auto it = m_lPickupList.Begin(); it != m_lPickupList.End(); ++it) iCount++;
	return iCount;
}

const TMatrix44& APickupManager::GetRotation(TINT a_RotationIndex, TBOOL a_bSecondSet) const
{
	const TBOOL bValid = a_RotationIndex >= 0 && a_RotationIndex < ROTATION_COUNT;
	TASSERT_SITE(bValid, "a_RotationIndex >= 0 && a_RotationIndex < ROTATION_COUNT", "TASSERT");
	// An invalid index falls back to slot 0, so the returned reference is always to a real matrix.
	const TINT iIndex = bValid ? a_RotationIndex : 0;
	return a_bSecondSet ? m_aCounterRotations[iIndex] : m_aRotations[iIndex];
}

// Only checks that every pickup was removed and both counters returned to zero; it resets nothing.
void APickupManager::CheckLevelEnd()
{
	TASSERT(m_lPickupList.IsEmpty());
	TASSERT(m_iNumPatternPickups == 0);
	TASSERT(m_iNumTagPickups == 0);
}

void APickupManager::Update(TFLOAT a_fDeltaTime)
{
	for (TINT i = ROTATION_COUNT - 1; i >= 0; i--) {
		// The elapsed time is used directly as the angle in radians, so a full turn takes about
		// 6.28 time units. This comes before the early return, so pickups spin even with no player
		// present.
		m_aRotations[i].RotateY(a_fDeltaTime);
		m_aCounterRotations[i].RotateY(-a_fDeltaTime);
	}
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	if (rNeighbours.GetNumPlayers() < 1 || AEntityHash::GetSingleton() == TNULL) return;
	// Slots are tried from 3 down to 0, so when two heroes touch the same pickup in one update,
	// the higher slot is served first.
	for (TINT iPlayer = 3; iPlayer >= 0; iPlayer--) {
		if (ABaseEntity* pHero = rNeighbours.GetHero(iPlayer)) CollectTouched(pHero);
	}
}

void APickupManager::CollectTouched(ABaseEntity* a_pHero)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	const TVector4 vBody = rNeighbours.GetBodyPosition(a_pHero);
	const TFLOAT fHeroRadius = rNeighbours.GetHeroRadius(a_pHero) + 1.0f;
	TINT iCount = 0;
	// A coarse query, widened by a margin; the exact distance test follows for each result.
	ABaseEntity** ppFound = AEntityHash::GetSingleton()->GetEntitiesInRange(
	    vBody, fHeroRadius + TOUCH_QUERY_MARGIN, iCount, TNULL, TTRUE, TOUCH_QUERY_CAPACITY, TFALSE, TFALSE, TTRUE);
	for (TINT i = 0; i < iCount; i++) {
		ABaseEntity* pEntity = ppFound[i];
		TASSERT_SITE((pEntity->GetFlags() & ABaseEntity::FLAG_Pickup) != 0,
		             "( pEntity->GetFlags() & ABaseEntity::FLAG_Pickup ) != 0", "TASSERT");
		// An entity of another class in the pickup lists is reported and skipped.
		APickup* pPickup = Varen::TObject::DynamicCast<APickup>(pEntity);
		TASSERT_SITE(pPickup != TNULL, "pEntity->IsA( &TGetClass( APickup ) )", "TASSERT");
		if (pPickup == TNULL) continue;
		// Read afresh for each entity, since collecting an earlier one may have changed it.
		// Moving, delayed or already collected pickups are passed over.
		const TUINT8 uiState = pPickup->GetPickupState();
		if (uiState != APickup::PICKUPSTATE_Idle && uiState != APickup::PICKUPSTATE_Flashing) continue;
		const TFLOAT fReach = fHeroRadius + pPickup->GetBoundingRadius();
		TVector4 vApart = pPickup->GetPosition() - vBody;
		// Compares squares to avoid a root. A hero radius of 1 becomes 2 with the added unit; with
		// a pickup radius of 2 the reach is 4, and a distance of exactly 4 still counts.
		if (fReach * fReach >= vApart.MagnitudeSq()) pPickup->OnCollected(a_pHero);
	}
}

// Expects an empty table, so ReleaseEffects must come between two loads. Without a particle system
// the entries are null.
void APickupManager::LoadEffects()
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	for (TINT i = 0; i < PICKUPEFFECT_COUNT; i++) {
		TASSERT(TNULL == m_pParticleEffects[i]);
		m_pParticleEffects[i] = pSystem != TNULL ? pSystem->GetEffectManager()->FindEffect(EFFECT_NAMES[i]) : TNULL;
	}
}

// Forgets the pointers without destroying the effects.
void APickupManager::ReleaseEffects()
{
	for (TINT i = 0; i < PICKUPEFFECT_COUNT; i++) m_pParticleEffects[i] = TNULL;
}

const TCHAR* APickupManager::GetEffectName(TINT a_iEffect)
{
	return IsEffect(a_iEffect) ? EFFECT_NAMES[a_iEffect] : TNULL;
}

Varen::TParticleEffect* APickupManager::GetEffect(TINT a_iEffect)
{
	return IsEffect(a_iEffect) ? m_pParticleEffects[a_iEffect] : TNULL;
}

void APickupManager::PlayEffect(TINT a_iEffect, const TVector4& a_rvPosition)
{
	Varen::TParticleEffect* pEffect = GetEffect(a_iEffect);
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	if (pEffect == TNULL || pSystem == TNULL) return;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	pSystem->GetEffectManager()->CreateInstance(pEffect)->SetMatrix(oMatrix);
}

APickup* APickupManager::SpawnPickup(TINT a_ePoolType, const TVector4& a_rvPosition, TFLOAT a_fDelay, TFLOAT a_fLifeTime)
{
	const TINT iMode = AEntityNeighbours::Get().GetLevelMode();
	// Any other level mode spawns nothing, so callers must expect null here as well as when the
	// pool yields no entity.
	if (iMode != 0 && iMode != -1) return TNULL;
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	if (pPools == TNULL) return TNULL;
	APooledEntity* pEntry = pPools->Spawn(a_ePoolType, a_rvPosition, TVector4(1, 0, 0, 0), TNULL);
	if (pEntry == TNULL) return TNULL;
	APickup* pPickup = Varen::TObject::DynamicCast<APickup>(pEntry->GetEntity());
	if (pPickup == TNULL) {
		// A pool of another class: the entity goes straight back.
		pPools->Release(pEntry);
		return TNULL;
	}
	// The pickup gets its pool entry before Spawn puts it into play.
	pPickup->SetPoolEntry(pEntry);
	pPickup->Spawn(a_rvPosition, a_fDelay, a_fLifeTime);
	return pPickup;
}

// Looks for a free spot ahead of the hero, then at the other three quarter turns, and takes the
// first with a clear path and ground below. If none fits, the pickup goes to the hero's own place
// after a delay.
APickup* APickupManager::SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	ABaseEntity* pHero = rNeighbours.GetHero(a_iPlayer);
	if (pHero == TNULL) return TNULL;
	const TMatrix44 oMatrix = rNeighbours.GetHeroModelMatrix(pHero);
	const TVector4 vFoot = rNeighbours.GetHeroFootPosition(pHero);
	const TVector4& rvForward = oMatrix.AsBasisVector4(2);
	// The hero faces against the matrix's third axis, hence the negation. A zero vector is left
	// alone, as normalising it would divide by zero.
	TVector4 vAhead(-rvForward.x, -rvForward.y, -rvForward.z, 0.0f);
	if (vAhead.Magnitude() > 0.0f) vAhead.Normalise();

	TVector4 vSpawn = vFoot;
	TFLOAT fDelay = BLOCKED_SPAWN_DELAY;
	TBOOL bFound = TFALSE;
	for (TINT i = 0; i < 4 && !bFound; i++) {
		const TFLOAT fSin = std::sin(TFLOAT(i) * QUARTER_TURN);
		const TFLOAT fCos = std::cos(TFLOAT(i) * QUARTER_TURN);
		// Turns the direction about the y axis. From (0, 0, 1) the four passes give (0, 0, 1), (1,
		// 0, 0), (0, 0, -1) and (-1, 0, 0).
		const TVector4 vDirection(vAhead.x * fCos + vAhead.z * fSin, vAhead.y, vAhead.z * fCos - vAhead.x * fSin, 0.0f);
		const TVector4 vTarget(vFoot.x + NEAR_PLAYER_DISTANCE * vDirection.x, vFoot.y + NEAR_PLAYER_DISTANCE * vDirection.y,
		                       vFoot.z + NEAR_PLAYER_DISTANCE * vDirection.z, 1.0f);
		// Set anew in each pass because RayTest can overwrite it with a hit distance.
		TFLOAT fDistance = NEAR_PLAYER_DISTANCE;
		TVector4 vNormal(0, 0, 0, 0);
		if (ACollisionManager2::RayTest(vFoot, vDirection, fDistance, vNormal, TNULL, TNULL, NEAR_PLAYER_LAYERS, TNULL) != TNULL)
			continue;
		if (FindGround(vTarget, vSpawn)) {
			// A negative delay makes the pickup appear at once.
			fDelay = -1.0f;
			bFound = TTRUE;
		}
	}
	// The ground under the foot is the second choice and the foot itself the last. fDelay still
	// holds BLOCKED_SPAWN_DELAY on this path.
	if (!bFound && !FindGround(vFoot, vSpawn)) vSpawn = vFoot;
	return SpawnPickup(a_ePoolType, vSpawn, fDelay, NEAR_PLAYER_LIFETIME);
}
