#include "game/Entities/ARollingReach.h"

#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"

namespace {

constexpr TFLOAT MIN_QUERY_RADIUS = 0.001f;

} // namespace

void ARollingReach::SendRolledBy(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
                                 AEntityHashFilter& a_rFilter)
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return;
	TINT iCount = 0;
	const TFLOAT fQuery = a_fRadius - 1.0f > MIN_QUERY_RADIUS ? a_fRadius - 1.0f : MIN_QUERY_RADIUS;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(a_rvCentre, fQuery, iCount, &a_rFilter, TFALSE, AEntityHash::MAX_RESULTS,
	                                                  TFALSE, TFALSE, TFALSE);
	const TFLOAT fReach = (a_fRadius + 1.0f) * (a_fRadius + 1.0f);
	for (TINT i = 0; i < iCount; i++) {
		if (Varen::TVector4::DistanceSq(ppFound[i]->GetPosition(), a_rvCentre) >= fReach) continue;
		AEntityIOPacket oPacket(MESSAGE_ROLLEDBY);
		ppFound[i]->OnMessage(a_pHero, &oPacket);
	}
}
