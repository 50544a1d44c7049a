#include "game/XUI/FrontEnd/APlomTrackSelection.h"

#include "engine/GUI/T2GUIElement.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomTrackList.h"

using namespace Varen;

TDEFINE_CLASS(APlomTrackSelection, APlomMenu);

namespace {

// The front-end root above the scene; null when it has none (the scene is being torn down).
APlomFrontEnd* TrackSelectionFrontEnd(TXUIScene* a_pScene)
{
	for (TXUIScene* pScene = a_pScene->GetParentScene(); pScene != TNULL; pScene = pScene->GetParentScene())
		if (pScene->IsA(&TGetClass(APlomFrontEnd))) return static_cast<APlomFrontEnd*>(pScene);
	return TNULL;
}

// Every track list below the element, scenes inside it included.
void TrackSelectionOpenMixers(TXUIElement* a_pElement)
{
	for (T2GUIElement* pChild = a_pElement->GetFirstChild(); pChild != TNULL; pChild = a_pElement->GetNextChild(pChild)) {
		if (!pChild->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) continue;
		TXUIElement* pElement = static_cast<TXUIElement*>(pChild);
		if (pElement->IsA(&TGetClass(APlomTrackList))) static_cast<APlomTrackList*>(pElement)->SetOpensMixer();
		TrackSelectionOpenMixers(pElement);
	}
}

} // namespace

APlomTrackSelection::APlomTrackSelection() : APlomMenu(NO_MOVIE), m_bReturnFromMixer(TFALSE)
{
}

APlomTrackSelection::~APlomTrackSelection()
{
	DeleteMixerScene();
}

void APlomTrackSelection::OnCreated()
{
	APlomMenu::OnCreated();
	TrackSelectionOpenMixers(this);
	m_oParts.Find(this);
}

APlomTrackList* APlomTrackSelection::GetTrackList() const
{
	APlomCarouselList* pCarousel = m_oParts.m_pCarousel;
	return pCarousel != TNULL && pCarousel->IsA(&TGetClass(APlomTrackList)) ? static_cast<APlomTrackList*>(pCarousel) : TNULL;
}

TBOOL APlomTrackSelection::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	m_oParts.FocusFieldForDevicePress(this, a_pControl, a_iController);
	if (m_oParts.ScrollForArrow(a_pControl)) return APlomMenu::OnPress(a_pControl, a_iController);
	APlomTrackList* pTracks = GetTrackList();
	if (a_pControl != TNULL && a_pControl == m_oParts.m_pField && pTracks != TNULL) {
		// A choice during a scroll would take the item the carousel is leaving.
		if (!pTracks->IsMoving()) pTracks->OnItemChosen(pTracks->GetItem(pTracks->GetFocussedItem()));
		return TTRUE;
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

TBOOL APlomTrackSelection::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (m_oParts.IsScrolling()) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	if (m_oParts.HandleDirection(this, a_iButton, a_iController)) return TTRUE;
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomTrackSelection::DeleteMixerScene()
{
	APlomFrontEnd* pFrontEnd = TrackSelectionFrontEnd(this);
	if (pFrontEnd == TNULL) return;
	if (TXUIScene* pMixer = FindSceneByID(pFrontEnd, u"MusicMixerScene")) {
		pMixer->Unlink();
		delete pMixer;
	}
}

void APlomTrackSelection::TransTo()
{
	if (m_bReturnFromMixer) {
		m_bReturnFromMixer = TFALSE;
		DeleteMixerScene();
		SetBackScene(FindFrontEndScene(u"ExtrasScene"));
	}
	if (APlomFrontEnd* pFrontEnd = TrackSelectionFrontEnd(this))
		pFrontEnd->PlayBackgroundMovie(MOVIE_MIXER_LOOP, NO_MOVIE, TTRUE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}

void APlomTrackSelection::TransFrom()
{
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->StopAll();
	APlomMenu::TransFrom();
}
