/*
 * Turns a press on one of the topic buttons into a queued full-screen help topic. OnCreated caches
 * the buttons, OnPress maps the pressed one to a topic number and records the topic and this menu
 * in APropTriggerHelp before the in-game state gets the request. The back control is disabled from
 * that moment until OnTransBackToComplete runs.
 */
#include "game/XUI/InGame/APlomHelp.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Locale/ALocaleManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomHelp, APlomMenu);

// "help_jump", "help_getcolour", "help_mixcolour", "help_compass", "help_cameras",
// "help_fightback", "help_landmarks", "help_zjump".
const TINT APlomHelp::sm_aiButtonTopics[NUM_TOPIC_BUTTONS] = {6, 4, 8, 3, 10, 9, 7, 1};

APlomHelp::APlomHelp() : APlomMenu(NO_MOVIE), m_apTopicButtons{} {}

Varen::TXUIControl* APlomHelp::GetTopicButton(TINT a_iIndex) const
{
	return (a_iIndex >= 0 && a_iIndex < NUM_TOPIC_BUTTONS) ? m_apTopicButtons[a_iIndex] : TNULL;
}

TINT APlomHelp::FindTopicButton(const TXUIControl* a_pControl) const
{
	if (a_pControl == TNULL) return -1;
	for (TINT i = 0; i < NUM_TOPIC_BUTTONS; ++i)
		if (m_apTopicButtons[i] == a_pControl) return i;
	return -1;
}

void APlomHelp::OnCreated()
{
	APlomMenu::OnCreated();
	for (TINT i = 0; i < NUM_TOPIC_BUTTONS; ++i) {
		// Ids count down as the index counts up: button 0 has id 12 and opens topic 6, button 7
		// has id 5 and opens topic 1. A part that is missing or is no control leaves a null slot.
		TXUIElement* pButton = FindChildControlByID(ID_FirstTopicButton - i);
		m_apTopicButtons[i] = (pButton != TNULL && pButton->IsControl()) ? static_cast<TXUIControl*>(pButton) : TNULL;
	}
}

TBOOL APlomHelp::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	const TINT iButton = FindTopicButton(a_pControl);
	// While a topic is pending, even a topic button falls through to the plain menu press, so a
	// second topic can't overwrite the first.
	if (iButton < 0 || APropTriggerHelp::GetFullscreenTopic() != -1) return APlomMenu::OnPress(a_pControl, a_iController);

	const TINT iTopic = sm_aiButtonTopics[iButton];
	TCHAR szPath[APropTriggerHelp::HELP_PATH_SIZE];
	std::snprintf(szPath, sizeof(szPath), "data/xui/%s/%s.vrb", ALocaleManager::GetCurrentLanguageCode(),
	              APropTriggerHelp::GetTopicName(iTopic));
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "pGameState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	// Leaves before the pending topic is set; setting it earlier would block later topic presses
	// with nothing queued.
	if (pState == TNULL) return APlomMenu::OnPress(a_pControl, a_iController);

	APropTriggerHelp::SetFullscreenTopic(iTopic);
	APropTriggerHelp::SetReturnMenu(this);
	pState->QueueFullscreenHelp(APropTriggerHelp::GetHelpVRB(), szPath, TNULL);
	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(TFALSE);
	PlayPressSound(a_pControl);
	return TTRUE;
}

void APlomHelp::OnTransBackToComplete()
{
	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(TTRUE);
	APlomMenu::OnTransBackToComplete();
}
