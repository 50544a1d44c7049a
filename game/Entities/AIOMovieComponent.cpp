/*
 * Takes the movie name from the component's record in Create and, when the play-movie action
 * arrives, pushes a new movie state with that name onto the game-state controller.
 */
#include "game/Entities/AIOMovieComponent.h"

#include "game/Entities/AIOData.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AMovieState.h"

AIOMovieComponent::AIOMovieComponent(AIOEntity* a_pOwner) : AIOEntityComponent(AIOComponentData::MOVIE_COMPONENT, a_pOwner) {}

void AIOMovieComponent::Create(const AIOComponentData* a_pData, Varen::TVRB*)
{
	CheckType(a_pData->componentType == AIOComponentData::MOVIE_COMPONENT);
	if (const AIOMovieComponentData* pData = a_pData->GetData<AIOMovieComponentData>()) m_szMovieName = pData->movieName.Get();
}

TBOOL AIOMovieComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	if (a_pAction->action != IOACTION_PlayMovie) return TFALSE;
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The language's audio track, no language suffix, nothing after it.
	if (pController != TNULL && m_szMovieName != TNULL) pController->PushState(new AMovieState(m_szMovieName, TTRUE, TFALSE, TNULL));
	// The action counts as handled even without a controller or a name, so the result does not
	// tell whether a movie started.
	return TTRUE;
}
