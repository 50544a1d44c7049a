/*
 * Runs a carousel menu whose choice decides which picture gallery is built next. A press on the
 * carousel's field is checked against the profile's unlock bits: a locked entry only pulses, an
 * unlocked one goes into the game status before the gallery scene is created, since that scene
 * reads the number in its constructor. The new scene is moved under this menu's own parent and
 * pushed, and coming back takes the front end out of gallery mode. The front end is looked up from
 * the parent at each use; without it, movies and slides are skipped.
 */
#include "game/XUI/FrontEnd/APlomGalleries.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomGallery.h"

using namespace Varen;

TDEFINE_CLASS(APlomGalleries, APlomMenu);

namespace {

APlomFrontEnd* GalleriesFrontEnd(TXUIScene* a_pScene)
{
	return a_pScene != TNULL && a_pScene->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(a_pScene) : TNULL;
}

} // namespace

APlomGalleries::APlomGalleries() : APlomMenu(GALLERIES_MOVIE)
{
}

void APlomGalleries::OnCreated()
{
	APlomMenu::OnCreated();
	m_oParts.Find(this);
}

TBOOL APlomGalleries::IsUnlocked(TINT a_iGallery)
{
	// The carousel's count comes from the scene file; only the table's galleries open.
	if (a_iGallery < 0 || a_iGallery >= APlomGallery::NUM_GALLERIES) return TFALSE;
	// A missing manager, profile or data block leaves the gallery locked. Gallery 3 tests bit 3,
	// mask 8.
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	const APlayerProfile::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	return pData != TNULL && (pData->m_usGalleriesUnlocked & (1u << TUINT32(a_iGallery))) != 0;
}

// ---- Input ----

TBOOL APlomGalleries::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	m_oParts.FocusFieldForDevicePress(this, a_pControl, a_iController);
	// The null test keeps a press without a control from matching a field that was not found.
	if (!m_oParts.ScrollForArrow(a_pControl) && a_pControl != TNULL && a_pControl == m_oParts.m_pField) {
		const TINT iGallery = m_oParts.GetCurrentItem();
		if (!IsUnlocked(iGallery)) {
			if (m_oParts.m_pCarousel != TNULL) m_oParts.m_pCarousel->PulseLocked();
			return TTRUE;
		}
		OpenGallery(iGallery);
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomGalleries::OpenGallery(TINT a_iGallery)
{
	// Has to come before CreateSceneByIndex: the gallery reads this number once, while it is
	// constructed.
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetSelectedGallery(a_iGallery);
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(GALLERY_RESOURCE) : TNULL;
	TXUIScene* pGallery = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pGallery == TNULL) return;
	APlomFrontEnd* pFrontEnd = GalleriesFrontEnd(GetParentScene());
	if (TXUIScene* pHost = GetParentScene()) {
		// The gallery becomes a sibling of this menu, last under the same parent.
		pGallery->Unlink();
		pHost->AddChildTail(pGallery);
	}
	if (pFrontEnd != TNULL) pFrontEnd->EnterGallery();
	pXUI->PushScene(this, pGallery);
}

TBOOL APlomGalleries::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// While the carousel scrolls, a direction is not taken here but goes on to TXUIScene.
	if (!m_oParts.IsScrolling() && m_oParts.HandleDirection(this, a_iButton, a_iController)) return TTRUE;
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// ---- Transitions ----

void APlomGalleries::TransTo()
{
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = GalleriesFrontEnd(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(GALLERIES_INTRO_MOVIE, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}

void APlomGalleries::TransFrom()
{
	if (APlomFrontEnd* pFrontEnd = GalleriesFrontEnd(GetParentScene())) pFrontEnd->PlaySlideUpFrames();
	APlomMenu::TransFrom();
}

void APlomGalleries::TransBackTo()
{
	if (APlomFrontEnd* pFrontEnd = GalleriesFrontEnd(GetParentScene())) {
		// Undoes the EnterGallery call of OpenGallery.
		pFrontEnd->LeaveGallery();
		pFrontEnd->PlaySlideDownFrames();
	}
	TXUIScene::TransBackTo();
}
