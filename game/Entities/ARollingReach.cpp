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

// Accepts exactly the civilians and the critters.
class ReachFilter : public AEntityHashFilter
{
public:
	ReachFilter() : m_oCivs(&TGetClass(ACiv)), m_oCritters(&TGetClass(ACritter)) {}
	TBOOL Accept(ABaseEntity* a_pEntity) override { return m_oCivs.Accept(a_pEntity) || m_oCritters.Accept(a_pEntity); }

private:
	AEntityHashFilterOnlyThisType m_oCivs;
	AEntityHashFilterOnlyThisType m_oCritters;
};

} // namespace

void ARollingReach::ReactToRollingHero(APlomEntity* a_pHero)
{
	const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(a_pHero->GetPlomSize());
	if (pSize != TNULL) ReactAround(a_pHero, a_pHero->GetBodyPosition(), pSize->m_fRadius);
}

void ARollingReach::ReactAround(ABaseEntity* a_pHero, const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius)
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return;
	ReachFilter oFilter;
	TINT iCount = 0;
	const TFLOAT fQuery = a_fRadius - 1.0f > MIN_QUERY_RADIUS ? a_fRadius - 1.0f : MIN_QUERY_RADIUS;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(a_rvCentre, fQuery, iCount, &oFilter, TFALSE, AEntityHash::MAX_RESULTS,
	                                                  TFALSE, TFALSE, TFALSE);
	const TFLOAT fReach = (a_fRadius + 1.0f) * (a_fRadius + 1.0f);
	for (TINT i = 0; i < iCount; i++) {
		if (Varen::TVector4::DistanceSq(ppFound[i]->GetPosition(), a_rvCentre) >= fReach) continue;
		AEntityIOPacket oPacket(MESSAGE_ROLLEDBY);
		ppFound[i]->OnMessage(a_pHero, &oPacket);
	}
}
