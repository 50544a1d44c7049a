/*
 * Fills the vista scene with the rating text and count and keeps the vista moving while it is
 * open. OnCreated registers the scene through the neighbours object and the destructor clears that
 * entry, so the pointer does not outlive the scene. Whether the level is over decides what is
 * hidden at the start and whether leaving also ends the vista.
 */
#include "game/XUI/InGame/HUD/APlomVistaHud.h"

#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIText.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomVistaHud, TXUIScene);

namespace {

const TWCHAR* VistaLocale(TINT a_iString)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iString) : TNULL;
}

void VistaSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
	else if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
}

} // namespace

APlomVistaHud::~APlomVistaHud()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	rN.SetVistaHud(TNULL);
	rN.BlockGameInput(INPUT_BLOCK_TIME);
}

void APlomVistaHud::OnCreated()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	m_uiSceneFlags &= TUINT8(~SCENEFLAG_HITTEST);
	rN.SetVistaHud(this);
	m_pTitle = FindChildElementByID(ID_Title);
	m_pSecond = FindChildElementByID(ID_Second);
	m_pCount = FindChildElementByID(ID_Count);
	m_pHidden = FindChildElementByID(ID_Hidden);
	if (m_pHidden != TNULL) m_pHidden->SetVisible(TFALSE);
	m_pExtra = FindChildElementByID(ID_Extra);
	VistaSetText(m_pTitle, VistaLocale(rN.GetVistaRatingString()));
	// One of two elements is hidden: the continue control during play, the default focus once the
	// level is over.
	if (!rN.IsLevelOver()) {
		if (TXUIElement* pContinue = FindChildControlByID(ID_Continue)) pContinue->SetVisible(TFALSE);
	} else if (m_pDefaultFocus != TNULL) {
		m_pDefaultFocus->SetVisible(TFALSE);
	}
}

void APlomVistaHud::SetCount(TINT a_iCount)
{
	// The text is kept in the member buffer even when the count element is missing, so
	// GetCountText still has it.
	ALocaleFormat::FormatInt(m_wszCount, COUNTLENGTH, VistaLocale(STRING_COUNT), a_iCount);
	if (m_pCount != TNULL && m_pCount->IsA(&TGetClass(TXUIText))) static_cast<TXUIText*>(m_pCount)->SetText(m_wszCount);
}

void APlomVistaHud::Tick(TFLOAT a_fDeltaTime)
{
	TXUIScene* pBack = GetBackScene();
	// Only the scene directly beneath counts; over anything but the in-game root the vista is not
	// advanced from here.
	if (pBack != TNULL && pBack->IsA(&TGetClass(APlomInGame))) AOverlayHudNeighbours::Get().UpdateVista(a_fDeltaTime);
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->UpdateInput(a_fDeltaTime);
	TXUIScene::Tick(a_fDeltaTime);
}

TBOOL APlomVistaHud::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// In any other vista state accept goes on to the base handler.
	if (a_iButton == BUTTON_ACCEPT && AOverlayHudNeighbours::Get().GetVistaState() == VISTASTATE_CLOSABLE) {
		if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomVistaHud::TransBackFrom()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	if (!rN.IsLevelOver()) rN.EndVista(0);
	TXUIScene::TransBackFrom();
}
