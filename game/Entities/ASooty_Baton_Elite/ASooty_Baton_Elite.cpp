/*
 * Adds a colour to the baton soldier. SetType lets the base check and store the type first, so the
 * tint and the priority work from m_uiType in the range 0 to 7 rather than from the raw argument.
 * A plain type stops there, untinted and with the base's priority.
 */
#include "game/Entities/ASooty_Baton_Elite/ASooty_Baton_Elite.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/AModelInstance2.h"

TDEFINE_CLASS(ASooty_Baton_Elite, ASooty_Baton);

namespace {

// Mesh setting 1 is the soldier's body.
constexpr TINT SOOTY_BATON_ELITE_MESH_Body = 1;

} // namespace

TINT ASooty_Baton_Elite::GetColour()
{
	TASSERT(m_uiType != 0);
	// The type goes in the low four bits: type 3 gives 3 | COLOUR_Ink.
	return (m_uiType & 0xF) | AEnemyNeighbours::COLOUR_Ink;
}

TUINT8 ASooty_Baton_Elite::GetPriorityOfType(TINT a_iType)
{
	// Indexed by type and not in rising order: type 4 gets 23, below the 24 of type 1.
	static const TUINT8 s_auiPriorities[TYPE_LastColour + 1] = {PRIORITY_Plain, 24, 25, 26, 23, 27, 28, 29};
	return a_iType >= 0 && a_iType <= TYPE_LastColour ? s_auiPriorities[a_iType] : PRIORITY_Plain;
}

void ASooty_Baton_Elite::SetType(TINT a_iType)
{
	ASooty_Baton::SetType(a_iType);
	if (m_uiType == TYPE_Plain) return;
	Tint();
	SetZJumpPriority(GetPriorityOfType(m_uiType));
}

void ASooty_Baton_Elite::Tint()
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	// Without a model instance the tint is skipped, but SetType still gives the priority.
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	pInstance->SetUseLightColour(TTRUE);
	// The maps hold an entry for every colour index; m_uiType is 1 to 7 here.
	if (const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight))
		pInstance->SetLightColour(puiLight[m_uiType]);
	pInstance->SetMeshFlag(SOOTY_BATON_ELITE_MESH_Body, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	if (const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody))
		pInstance->SetMeshColour(SOOTY_BATON_ELITE_MESH_Body, puiBody[m_uiType]);
}

void ASooty_Baton_Elite::PlayDeathSound()
{
	AEnemyNeighbours::Get().PlaySound3D(SOUNDGROUP_Elite, SOUND_EliteDeath, GetPosition());
}
