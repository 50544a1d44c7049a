#pragma once
// The help menu of the pause screens: eight topic buttons, each of which opens its full-screen
// help topic (APlomHelpFullScreen) through the in-game state, which streams the topic's
// container first. Its back control stays off until the topic closes.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomHelp : public APlomMenu
{
	TDECLARE_CLASS(APlomHelp, APlomMenu)

public:
	static constexpr TINT NUM_TOPIC_BUTTONS = 8;
	// Button i has load-order id ID_FirstTopicButton - i.
	static constexpr TINT ID_FirstTopicButton = 12;
	// The topic each button opens.
	static const TINT sm_aiButtonTopics[NUM_TOPIC_BUTTONS];

	APlomHelp();

	// ---- TXUIElement ----
	void OnCreated() override;
	// A topic button queues its topic while none is pending; else the menu's press.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIScene ----
	// The back control works again.
	void OnTransBackToComplete() override;

	Varen::TXUIControl* GetTopicButton(TINT a_iIndex) const;

private:
	// The index of a topic button, -1 for another control.
	TINT FindTopicButton(const Varen::TXUIControl* a_pControl) const;

	Varen::TXUIControl* m_apTopicButtons[NUM_TOPIC_BUTTONS];
};
