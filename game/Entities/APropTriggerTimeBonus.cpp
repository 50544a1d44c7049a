/*
 * Gives the hero extra seconds, the amount and the model depending on one of three types. Placed
 * pickups get their type in ReadParams and pooled ones in OnCreatePooled; both go through SetType,
 * which fills m_iSeconds and registers the mesh. OnCollected later adds those seconds to the
 * running clocks and shows them on the HUD.
 */
#include "game/Entities/APropTriggerTimeBonus.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Locale/ALocaleFormat.h"

using Varen::TVector4;

TDEFINE_CLASS(APropTriggerTimeBonus, APickup);

namespace {

struct BonusType
{
	TINT m_iSeconds;
	const TCHAR* m_szModel;
};

// Indexed by type, in the same order as the time pools, since OnCreatePooled derives the index by
// subtraction.
constexpr BonusType s_aTypes[APropTriggerTimeBonus::TYPE_COUNT] = {
    {30, "model\\pickups\\PICKUP_Time_3.vrb"},
    {60, "model\\pickups\\PICKUP_Time_2.vrb"},
    {180, "model\\pickups\\PICKUP_Time_1.vrb"},
};

// Guards each read of s_aTypes, so any integer may be passed: the getters answer 0 or null outside
// the range.
TBOOL IsType(TINT a_iType) { return a_iType >= 0 && a_iType < APropTriggerTimeBonus::TYPE_COUNT; }

} // namespace

APropTriggerTimeBonus::APropTriggerTimeBonus() : APickup(PICKUPKIND_TimeBonus), m_iType(0), m_iSeconds(0), m_wszText() {}

TINT APropTriggerTimeBonus::GetSecondsOfType(TINT a_iType) { return IsType(a_iType) ? s_aTypes[a_iType].m_iSeconds : 0; }

const TCHAR* APropTriggerTimeBonus::GetModelOfType(TINT a_iType) { return IsType(a_iType) ? s_aTypes[a_iType].m_szModel : TNULL; }

TBOOL APropTriggerTimeBonus::SetType(TINT a_iType)
{
	// Stored even when refused; the seconds and mesh then keep their earlier values, which on a
	// new pickup means 0 seconds.
	m_iType = a_iType;
	if (!IsType(a_iType)) return TFALSE;
	m_iSeconds = s_aTypes[a_iType].m_iSeconds;
	RegisterMesh(m_uiMeshIndex, s_aTypes[a_iType].m_szModel);
	return TTRUE;
}

void APropTriggerTimeBonus::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	TINT32 iType = -1;
	a_rData.GetInt(iType, "TimeBonusType");
	TASSERT_MSG(iType != -1, "m_iType != -1");
	// A missing type is the assertion's report; a wrong one gets a line of its own.
	if (!SetType(iType) && iType != -1) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Time bonus %d: TimeBonusType %d refused", a_rData.m_iID, iType);
	APickup::ReadParams(a_rData);
}

void APropTriggerTimeBonus::OnCreatePooled(TINT a_ePoolType)
{
	const TBOOL bTimePool = a_ePoolType >= APooledEntityManager::POOL_TimeBonus30 && a_ePoolType <= APooledEntityManager::POOL_TimeBonus180;
	TASSERT_MSG(bTimePool, "sModelName && *sModelName");
	// The first time pool gives type 0, the 30 second entry; the pool values must be consecutive
	// for the others to match.
	if (bTimePool) SetType(a_ePoolType - APooledEntityManager::POOL_TimeBonus30);
	APickup::OnCreatePooled(a_ePoolType);
}

void APropTriggerTimeBonus::OnCollected(ABaseEntity* a_pHero)
{
	APickupNeighbours& rPickups = APickupNeighbours::Get();
	APropNeighbours& rProps = APropNeighbours::Get();
	const TVector4 vBody = rPickups.GetBodyPosition(a_pHero);
	APickupManager::PlayEffect(APickupManager::PICKUPEFFECT_Time, vBody);
	// Only clocks that run take time: a stopped clock reads 0.
	const TFLOAT fLevelLeft = rProps.GetLevelTimeLeft();
	// FLT_MIN is the smallest normal positive float. With 12.5 left, a 30 second bonus gives 42.5,
	// while a clock at 0 stays there.
	if (fLevelLeft > FLT_MIN) rProps.SetLevelTimeLeft(fLevelLeft + TFLOAT(m_iSeconds));
	if (rProps.GetChallengeTimeLeft() > FLT_MIN) rProps.AddChallengeTime(m_iSeconds);
	// One text serves both messages below: the first also gets the pickup's position, the second
	// none.
	ALocaleFormat::FormatInt(m_wszText, TEXT_SIZE, rPickups.GetString(STRING_TIMEBONUS), m_iSeconds);
	const TVector4 vPosition = GetPosition();
	rPickups.ShowHudMessage(HUDMESSAGE_FloatingScore, m_wszText, &vPosition);
	rPickups.ShowHudMessage(HUDMESSAGE_TimeBonus, m_wszText, TNULL);
	rPickups.PlayHeroSound(a_pHero, SOUND_GROUP, SOUND_TIMEBONUS, vBody);
	rPickups.ShowTutorialHelp(HELP_TIMEBONUS);
	// Runs last, after the calls above have read this pickup's position and seconds.
	APickup::OnCollected(a_pHero);
}
