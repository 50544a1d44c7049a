/*
 * Gives a melee enemy its capsule, type, slam rule and death. m_uiType, set through SetType,
 * decides in SlamCounts whose slam is accepted, and the elite subclass builds on it. The effect
 * pointers and model marks are static, shared with the elites: each construction clears them, and
 * PrepareModel sets the marks again once a level has loaded.
 */
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"

TDEFINE_CLASS(ASooty_Baton, AEnemyMelee);

Varen::TParticleEffect* ASooty_Baton::sm_pSplatEffect = TNULL;
Varen::TParticleEffect* ASooty_Baton::sm_pStrikeEffect = TNULL;
TUINT8 ASooty_Baton::sm_uiModelMarks = 0;

ASooty_Baton::ASooty_Baton() : m_uiType(TYPE_Plain)
{
	sm_pSplatEffect = TNULL;
	sm_pStrikeEffect = TNULL;
	// The first soldiers loaded for a level prepare the shared model again.
	sm_uiModelMarks = 0;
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
	PrepareModel();
}

TINT ASooty_Baton::GetColour()
{
	TASSERT(m_uiType == 0);
	return 0;
}

TINT ASooty_Baton::GetMaxHitPoints()
{
	return GetData().GetInt(DATA_HitPoints, 0);
}

void ASooty_Baton::SetType(TINT a_iType)
{
	// Checked as an int before it is narrowed: 263 would wrap to the valid type 7.
	if (a_iType < TYPE_Plain || a_iType > TYPE_LastColour) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "Baton soldier type %d is not 0 to 7; taken as 0\n", a_iType);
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
	// From here on the type is a colour, 1 to 7, compared directly with the hero's colour.
	if (m_uiType == TYPE_Plain) return TTRUE;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	return rNeighbours.GetHeroColour(a_pHero) == m_uiType ||
	       (rNeighbours.GetHeroFlags(a_pHero) & HEROFLAG_FullPaint) != 0;
}

void ASooty_Baton::Kill(ABaseEntity* a_pKiller)
{
	SplatDecal();
	// Virtual, so an elite dying through this method plays its own sound.
	PlayDeathSound();
	AEntityIOPacket oPacket(MESSAGE_PlayerHit, 0);
	Die(&oPacket, a_pKiller);
}

void ASooty_Baton::PlayDeathSound()
{
	AEnemyNeighbours::Get().PlaySound3D(SOUNDGROUP_Baton, SOUND_BatonDeath, GetPosition());
}

void ASooty_Baton::PrepareModel()
{
	if ((sm_uiModelMarks & (MODELMARK_Plain | MODELMARK_Elite)) == (MODELMARK_Plain | MODELMARK_Elite)) return;
	ASkinMaterialHAL* apMaterials[MAX_SKIN_MATERIALS];
	const TINT iCount = GetSkinMaterials(apMaterials, MAX_SKIN_MATERIALS);
	// No mark is set, so a later soldier tries again.
	if (iCount == 0) return;
	Varen::TTexture* pSphereMap = FindSphereMap();
	TUINT8 uiLastKind = 0;
	for (TINT i = 0; i < iCount; i++) {
		const TCHAR* szName = apMaterials[i]->GetName() != TNULL ? apMaterials[i]->GetName() : "";
		// Neither name contains the other, so the order of the tests does not matter. Other
		// materials get kind 0, which never stops the walk, and receive the sphere map too.
		const TUINT8 uiKind = std::strstr(szName, "ss_sooty") != TNULL         ? MODELMARK_Plain
		                      : std::strstr(szName, "ss_elite_sooty") != TNULL ? MODELMARK_Elite
		                                                                       : 0;
		// A kind already prepared by an earlier soldier ends the walk.
		if ((sm_uiModelMarks & uiKind) != 0) break;
		uiLastKind = uiKind;
		AddSphereMap(apMaterials[i], pSphereMap);
	}
	// A walk that stops at its first material adds 0 and leaves the marks as they were.
	sm_uiModelMarks |= uiLastKind;
}
