/*
 * Ties the cursor's vision look, the hero's fade and the overlay tint to the life of the scene.
 * OnCreated sets them up, Tick watches for the release and for a colour change, and the transition
 * methods switch the cursor off when the scene is left for another and on again on return. The
 * stored colour index links them: it is both what Tick compares and what the return restores.
 */
#include "game/XUI/InGame/HUD/APlomVisionHud.h"

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomVisionHud, TXUIScene);

namespace {

constexpr TINT kVisionHero = 0;

} // namespace

// The cursor is reset here too, for a scene that ends without passing through TransFrom.
APlomVisionHud::~APlomVisionHud()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	rN.SetCursorVision(TFALSE, 0);
	rN.EnableCursors(TFALSE);
}

void APlomVisionHud::OnCreated()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	m_uiSceneFlags &= TUINT8(~SCENEFLAG_HITTEST);
	rN.FadeHeroModel(rN.GetHero(kVisionHero), 0.0f, HERO_FADE_RATE);
	PlayNamedFrameRangeByName(u"Normal", u"EndNormal");
	ApplyColour();
	rN.EnableCursors(TTRUE);
}

void APlomVisionHud::ApplyColour()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	const TINT iColour = rN.GetHeroColour(rN.GetHero(kVisionHero));
	m_uiColour = TUINT32(iColour);
	const TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(TUINT(iColour));
	if (TXUIElement* pTint = FindChildElementByID(ID_Tint)) pTint->SetColour(uiARGB);
	rN.SetCursorVision(TTRUE, uiARGB);
}

void APlomVisionHud::Tick(TFLOAT a_fDeltaTime)
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	TASSERT_SITE(rN.IsInGameState(), "pGameState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	APlomEntity* pHero = rN.GetHero(kVisionHero);
	TXUI* pXUI = TXUI::GetSingleton();
	// A release while paused or under another scene does not close the vision; the test runs again
	// each Tick and pops once neither holds.
	if (!rN.IsGamePaused() && !rN.IsVisionInputHeld(pHero) && pXUI != TNULL && pXUI->GetActiveScene() == this)
		pXUI->PopScene(this);
	if (TUINT32(rN.GetHeroColour(pHero)) != m_uiColour) ApplyColour();
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomVisionHud::TransFrom()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	rN.SetCursorVision(TFALSE, 0);
	rN.EnableCursors(TFALSE);
	TXUIScene::TransFrom();
}

void APlomVisionHud::TransBackTo()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	// Uses the stored index; if the hero's colour has changed meanwhile, the next Tick applies the
	// new one.
	rN.SetCursorVision(TTRUE, APlomColourComponent::GetPaintARGB(TUINT(m_uiColour)));
	rN.EnableCursors(TTRUE);
	TXUIScene::TransBackTo();
}

void APlomVisionHud::OnTransBackToComplete()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	rN.SetCursorVision(TTRUE, APlomColourComponent::GetPaintARGB(TUINT(m_uiColour)));
	rN.EnableCursors(TTRUE);
	TXUIScene::OnTransBackToComplete();
}

void APlomVisionHud::OnTransBackFromComplete()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	APlomEntity* pHero = rN.GetHero(kVisionHero);
	rN.ClearVisionFlag(pHero);
	const TBOOL bInGame = rN.IsInGameState();
	TASSERT_SITE(bInGame, "pGameState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	if (bInGame) rN.SetGamePaused(TFALSE);
	rN.FadeHeroModel(pHero, 1.0f, HERO_FADE_RATE);
	// The call stays outside the assert so that the camera is told to leave even where asserts
	// compile to nothing.
	const TBOOL bFollow = rN.SetCameraVisionExit(pHero);
	TASSERT_SITE(bFollow, "pCamera->IsA( &TGetClass( APlomFollowCamera ) )", "TASSERT");
	TXUIScene::OnTransBackFromComplete();
}
