/*
 * Completes as the base does, first requesting the HUD showcase if its description is
 * TIMER_SHOWCASE_TEXT.
 */
#include "game/Challenges/ANullChallenge.h"

#include "game/Challenges/AChallengeKindNeighbours.h"

ANullChallenge::ANullChallenge() : AChallenge(Type_Null) {}

void ANullChallenge::Complete()
{
	if (GetData()->m_iDescriptionText == TIMER_SHOWCASE_TEXT) AChallengeKindNeighbours::Get().RequestHudShowcase();
	AChallenge::Complete();
}
