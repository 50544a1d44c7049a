#include "game/XUI/FrontEnd/APlomTrackSelection.h"

#include "engine/XUI/TXUIScene.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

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

} // namespace

APlomTrackSelection::APlomTrackSelection() : APlomMenu(NO_MOVIE), m_bReturnFromMixer(TFALSE)
{
}

APlomTrackSelection::~APlomTrackSelection()
{
	DeleteMixerScene();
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
