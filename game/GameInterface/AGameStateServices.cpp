#include "game/GameInterface/AGameStateServices.h"

#include "engine/Core/TDebug.h"
#include "game/App/AApplication.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Input/APlomInputMap.h"

AGameStateServices* AGameStateServices::ms_pInstalled = TNULL;
AApplication* AGameStateServices::ms_pApplication = TNULL;

namespace {

TBOOL IsViewport(TINT a_iViewport)
{
	TBOOL bValid = a_iViewport >= 0 && a_iViewport < AGameStateServices::NUM_FADE_VIEWPORTS;
	TASSERT_SITE(bValid, "a_iViewport >= 0 && a_iViewport < NUM_FADEVIEWPORT", "TASSERT");
	return bValid;
}

} // namespace

AGameStateServices::AGameStateServices() : m_bTickEntitiesWhilePaused(TTRUE)
{
	for (TINT i = 0; i < NUM_FADE_VIEWPORTS; i++) {
		m_afFadeAlpha[i] = 0.0f;
		m_abFadeVisible[i] = TFALSE;
	}
}

AGameStateServices::~AGameStateServices()
{
	if (ms_pInstalled == this) ms_pInstalled = TNULL;
}

AGameStateServices& AGameStateServices::Get()
{
	// Constructed on first use: the default needs no allocator beyond the global one.
	static AGameStateServices s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AGameStateServices* AGameStateServices::Install(AGameStateServices* a_pServices)
{
	AGameStateServices* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pServices;
	return pPrevious;
}

// Without fade rectangles a fade has nothing to show, so it reaches its end at once.
void AGameStateServices::FadeIn(TFLOAT, TINT a_iViewport)
{
	SetFadeAlpha(0.0f, a_iViewport);
}

void AGameStateServices::FadeOut(TFLOAT, TINT a_iViewport)
{
	SetFadeAlpha(1.0f, a_iViewport);
}

TBOOL AGameStateServices::IsFading(TINT a_iViewport)
{
	IsViewport(a_iViewport);
	return TFALSE;
}

TFLOAT AGameStateServices::GetFadeAlpha(TINT a_iViewport)
{
	return IsViewport(a_iViewport) ? m_afFadeAlpha[a_iViewport] : 0.0f;
}

void AGameStateServices::SetFadeAlpha(TFLOAT a_fAlpha, TINT a_iViewport)
{
	if (!IsViewport(a_iViewport)) return;
	m_afFadeAlpha[a_iViewport] = a_fAlpha;
	m_abFadeVisible[a_iViewport] = a_fAlpha != 0.0f;
}

TBOOL AGameStateServices::IsFadeVisible(TINT a_iViewport)
{
	return IsViewport(a_iViewport) && m_abFadeVisible[a_iViewport];
}

void AGameStateServices::SetFadeVisible(TBOOL a_bVisible, TINT a_iViewport)
{
	if (IsViewport(a_iViewport)) m_abFadeVisible[a_iViewport] = a_bVisible;
}

void AGameStateServices::SetFadeColour(TUINT32, TINT) {}

void AGameStateServices::ResetFades()
{
	for (TINT i = 0; i < NUM_FADE_VIEWPORTS; i++) {
		m_afFadeAlpha[i] = 0.0f;
		m_abFadeVisible[i] = TFALSE;
	}
}

void AGameStateServices::SetTickEntitiesWhilePaused(TBOOL a_bTick)
{
	m_bTickEntitiesWhilePaused = a_bTick;
	if (ms_pApplication != TNULL) ms_pApplication->SetTickEntitiesWhilePaused(a_bTick);
}

TBOOL AGameStateServices::GetTickEntitiesWhilePaused()
{
	return ms_pApplication != TNULL ? ms_pApplication->GetTickEntitiesWhilePaused() : m_bTickEntitiesWhilePaused;
}

void AGameStateServices::SetApplicationPaused(TBOOL a_bPaused)
{
	if (ms_pApplication != TNULL) ms_pApplication->SetPaused(a_bPaused);
}

TBOOL AGameStateServices::GetLevelFact(LEVELFACT a_eFact)
{
	// Without a terrain the current cell is always ready.
	return a_eFact == LEVELFACT_CurrentCellReady;
}

TBOOL AGameStateServices::GetUIFact(UIFACT a_eFact)
{
	return a_eFact != UIFACT_TransitionPending;
}

TBOOL AGameStateServices::IsStreamingIdle()
{
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	return pStreaming == TNULL || !pStreaming->HasActiveJobs();
}

TBOOL AGameStateServices::IsSkipPressed()
{
	APlomInputMap* pInputMap = APlomInputMap::GetInstance();
	return pInputMap != TNULL && pInputMap->WasPressed(0, APlomInputMap::ACTION_Skip);
}
