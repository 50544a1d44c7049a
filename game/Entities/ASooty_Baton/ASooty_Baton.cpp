#include "game/Entities/ASooty_Baton/ASooty_Baton.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

TDEFINE_CLASS(ASooty_Baton, AEnemyMelee);

Varen::TParticleEffect* ASooty_Baton::sm_pSplatEffect = TNULL;
Varen::TParticleEffect* ASooty_Baton::sm_pStrikeEffect = TNULL;

ASooty_Baton::ASooty_Baton() : m_uiType(TYPE_Plain)
{
	sm_pSplatEffect = TNULL;
	sm_pStrikeEffect = TNULL;
}

void ASooty_Baton::OnCreate()
{
	AEnemyMelee::OnCreate();
	CreateCollisionCapsule(CAPSULE_HEIGHT, CAPSULE_RADIUS, 0.0f);
}

void ASooty_Baton::OnLevelLoaded()
{
	AEnemyMelee::OnLevelLoaded();
	if (m_pPathfinding != TNULL) m_pPathfinding->SetProbeFlag(PATHFLAG_Soldier, TTRUE);
	// Not built yet: ASkinMaterialHAL::SetTevMode (pass 1, 12), SetTexCoordGen (pass 1, 2) and
	// ASkinMaterial::SetBlendMode (13, pass 0) with "spheremap_sooty.tga" as texture 1 of the
	// "ss_sooty" and "ss_elite_sooty" skin materials, once a level for each kind.
}

TINT ASooty_Baton::GetColour()
{
	TASSERT(m_uiType == 0);
	return 0;
}

TINT ASooty_Baton::GetMaxHitPoints()
{
	return m_oData.GetInt(DATA_HitPoints, 0);
}

void ASooty_Baton::SetType(TINT a_iType)
{
	if (a_iType < TYPE_Plain || a_iType > TYPE_LastColour) {
		Varen::TUtil::Log(1, "Baton soldier type %d is not 0 to 7; taken as 0\n", a_iType);
		a_iType = TYPE_Plain;
	}
	m_uiType = TUINT8(a_iType);
	SetZJumpPriority(PRIORITY_Plain);
}

TINT ASooty_Baton::GetKillScore()
{
	return AEnemyNeighbours::Get().GetScoringInt(SCORING_BatonKill);
}

void ASooty_Baton::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	OnSoldierMessage(a_pCaller, a_pPacket);
}

TBOOL ASooty_Baton::SlamCounts(ABaseEntity* a_pHero)
{
	if (m_uiType == TYPE_Plain) return TTRUE;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	return rNeighbours.GetHeroColour(a_pHero) == m_uiType ||
	       (rNeighbours.GetHeroFlags(a_pHero) & HEROFLAG_FullPaint) != 0;
}

void ASooty_Baton::Kill(ABaseEntity* a_pKiller)
{
	SplatDecal();
	PlayDeathSound();
	AEntityIOPacket oPacket(MESSAGE_PlayerHit, 0);
	Die(&oPacket, a_pKiller);
}

void ASooty_Baton::PlayDeathSound()
{
	AEnemyNeighbours::Get().PlaySound3D(SOUNDGROUP_Baton, SOUND_BatonDeath, GetPosition());
}
