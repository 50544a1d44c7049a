#include "game/Buildings/APaintNeighbours.h"

#include "game/Buildings/ABuildingInstance.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Terrain2/TerrainTypes.h"

APaintNeighbours* APaintNeighbours::ms_pInstalled = TNULL;

APaintNeighbours& APaintNeighbours::Get()
{
	static APaintNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APaintNeighbours* APaintNeighbours::Install(APaintNeighbours* a_pNeighbours)
{
	APaintNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// Without the heroes' colour data every colour shows white and every dark shade grey.
TUINT32 APaintNeighbours::GetBrightColour(TINT a_iColour)
{
	return a_iColour == COLOUR_WHITE ? 0x00FFFFFF : a_iColour == COLOUR_BLACK ? 0xFF2A2718 : 0xFFFFFFFF;
}

TUINT32 APaintNeighbours::GetDarkColour(TINT a_iColour)
{
	return a_iColour == COLOUR_WHITE ? 0x00FFFFFF : 0xFF404040;
}

const APaintNeighbours::ScoringProperties& APaintNeighbours::GetScoringProperties()
{
	static const ScoringProperties s_oNone;
	return s_oNone;
}

void APaintNeighbours::StartTransition(ABuildingInstance* a_pBuilding, TUINT32 a_uiFrom, TUINT32 a_uiTo, TINT a_iMode,
                                       TINT a_iPlayer, TFLOAT a_fSpeed)
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton())
		pJelly->StartTransition(a_pBuilding, a_uiFrom, a_uiTo, a_iMode, a_iPlayer, a_fSpeed);
}

TBOOL APaintNeighbours::IsBuildingInTransition(ABuildingInstance* a_pBuilding)
{
	AJellyShader* pJelly = AJellyShader::GetSingleton();
	return pJelly != TNULL && pJelly->IsBuildingInTransition(a_pBuilding);
}

void APaintNeighbours::FinishInstance(ABuildingInstance* a_pBuilding)
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->FinishInstance(a_pBuilding);
}

TINT16 APaintNeighbours::NextTexScaleIndex()
{
	AJellyShader* pJelly = AJellyShader::GetSingleton();
	return pJelly != TNULL ? pJelly->AllocTexScaleIndex() : TINT16(0);
}

TBOOL APaintNeighbours::GetPatternSize(ABuildingInstance* a_pBuilding, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	const TerrainTypes::Instance* pInstance = a_pBuilding != TNULL ? a_pBuilding->GetTerrainInstance() : TNULL;
	if (pInstance == TNULL) return TFALSE;
	return AJellyShader::FindLevelPatternSize(pInstance->m_szModel.Get(), a_rfWidth, a_rfHeight);
}
