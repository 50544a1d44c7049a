/*
 * Tells small creatures near a rolling hero that it is passing. ReactToRollingHero takes the
 * centre from the hero's body and the radius from its size's properties, ReactAround makes one
 * pass per kind, and SendRolledBy queries the hash, checks distances and sends. Nothing is kept
 * between calls, so a creature that stays in reach is told again each time.
 */
#include "game/Entities/ARollingReach.h"

#include "game/Entities/ABaseEntity.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ACritter.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"

namespace {

constexpr TFLOAT MIN_QUERY_RADIUS = 0.001f;

// MESSAGE_ROLLEDBY to every entity of exactly a_pKind in reach, from a query of its own: the
// hash's result cap is per kind, and a kind's reactions all come before the next kind's.
void SendRolledBy(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius, Varen::TClass* a_pKind)
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return;
	AEntityHashFilterOnlyThisType oFilter(a_pKind);
	TINT iCount = 0;
	// A radius of 5 queries 4; a radius of 0.5 would give -0.5 and takes the minimum instead.
	const TFLOAT fQuery = a_fRadius - 1.0f > MIN_QUERY_RADIUS ? a_fRadius - 1.0f : MIN_QUERY_RADIUS;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(a_rvCentre, fQuery, iCount, &oFilter, TFALSE, AEntityHash::MAX_RESULTS,
	                                                  TFALSE, TFALSE, TFALSE);
	// Squared to match DistanceSq: a radius of 5 gives 36, and an entity exactly 6 away is
	// skipped.
	const TFLOAT fReach = (a_fRadius + 1.0f) * (a_fRadius + 1.0f);
	for (TINT i = 0; i < iCount; i++) {
		if (Varen::TVector4::DistanceSq(ppFound[i]->GetPosition(), a_rvCentre) >= fReach) continue;
		AEntityIOPacket oPacket(ARollingReach::MESSAGE_ROLLEDBY);
		ppFound[i]->OnMessage(a_pHero, &oPacket);
	}
}

} // namespace

void ARollingReach::ReactToRollingHero(APlomEntity* a_pHero)
{
	const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(a_pHero->GetPlomSize());
	if (pSize != TNULL) ReactAround(a_pHero, a_pHero->GetBodyPosition(), pSize->m_fRadius);
}

void ARollingReach::ReactAround(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius)
{
	SendRolledBy(a_pHero, a_rvCentre, a_fRadius, &TGetClass(ACritter));
	SendRolledBy(a_pHero, a_rvCentre, a_fRadius, &TGetClass(ACiv));
}
