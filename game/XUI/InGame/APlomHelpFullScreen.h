#pragma once
// The scene of one full-screen help topic ("<topic>.xur", scene 0): a tab scene "TabScene" whose
// pages each hold a "Message" text that reveals itself, read with "Next" (and "Prev" on the last
// page); or, for the general topic 0, a single message with a title. While it is open the game
// is paused, the music plays its "instruction" mix and the in-game sound category is paused.
// Help triggers and the help menu open it through the in-game state, which streams the topic's
// container first.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APropTriggerHelp;
namespace Varen {
class TXUITabScene;
}

class APlomHelpFullScreen : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomHelpFullScreen, Varen::TXUIScene)

public:
	static constexpr TINT NUM_TOPICS = 18;
	// Topic of the single-message form.
	static constexpr TINT TOPIC_GENERAL = 0;
	// Topics from here on (the enemies) fill every page of their scene.
	static constexpr TINT FIRST_ENEMY_TOPIC = 11;
	// Locale strings of "Next": on the last page and elsewhere.
	static constexpr TINT STRING_NEXT_LAST = 222;
	static constexpr TINT STRING_NEXT = 223;
	// Fade to black before the scene closes over the letterbox, in seconds.
	static constexpr TFLOAT CLOSE_FADE_TIME = 0.5f;
	static constexpr TFLOAT SCENE_SCALE = 1.4f;
	// Pixels the backgrounds move left, and the scene height at which "bg2" stays.
	static constexpr TFLOAT BACKGROUND_SHIFT = 250.0f;
	static constexpr TFLOAT BACKGROUND_FULL_HEIGHT = 1080.0f;
	// Colour of the tab frame: opaque, red 168, green 200, blue 211.
	static constexpr TUINT32 TAB_FRAME_COLOUR = 0xFFA8C8D3u;
	// Player 0's action that stays held after the scene closes, so the closing press does not
	// reach the hero.
	static constexpr TUINT32 HELD_ACTION_MASK = 4;
	// Load-order id of the general scene's title text.
	static constexpr TINT ID_GeneralTitle = 4;
	// Load-order id of the letterbox element shown again when the scene closes over it.
	static constexpr TINT ID_LetterBoxHidden = 1;

	// A topic's page strings (locale ids); topic 0 has none.
	struct PageStrings
	{
		const TINT* m_piStrings;
		TINT m_iNumPages;
	};
	static const PageStrings sm_aPageStrings[NUM_TOPICS];

	APlomHelpFullScreen();
	// Clears the help trigger's full-screen state; LeaveHelp when the scene opened over the HUD or
	// the letterbox.
	~APlomHelpFullScreen() override;

	// Before a queued topic opens: key repeats stopped, cursors on, game paused, "instruction"
	// music, in-game sounds paused.
	static void EnterHelp();
	// Undoes EnterHelp; the game resumes unless it waits for its level start.
	static void LeaveHelp();

	// Fills the pages with the topic's strings and marks the topic seen in the current profile.
	// A topic outside 0..NUM_TOPICS-1 is refused; pages beyond the topic's strings keep the
	// scene file's text.
	void SetTopic(TINT a_iTopic);
	// The general scene's title; switches to the single-message form.
	void SetTitle(const TWCHAR* a_wszTitle);
	// The help trigger that opened the topic (null from the help menu).
	virtual void SetHelpProp(APropTriggerHelp* a_pProp);
	// Fades viewport 0 to black over CLOSE_FADE_TIME; the scene pops when the fade is done.
	void CloseWithFade();

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;
	TBOOL OnChildTabChanged(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackFromComplete() override;

	TINT GetTopic() const { return m_iTopic; }
	TBOOL IsMessageMode() const { return m_bMessageMode; }
	TBOOL IsClosing() const { return m_bClosing; }
	APropTriggerHelp* GetHelpProp() const { return m_pHelpProp; }
	Varen::TXUITabScene* GetTabScene() const { return m_pTabScene; }
	Varen::TXUIControl* GetNext() const { return m_pNext; }
	Varen::TXUIControl* GetPrev() const { return m_pPrev; }

private:
	TBOOL IsSwitchingTabs() const;
	TBOOL IsOnLastPage() const;
	// The page's "Message"; null for a missing page or message.
	Varen::TXUIElement* GetPageMessage(TUINT32 a_uiPage) const;
	// Reveal control of a page's message, when it is a text-reveal label.
	void RevealPage(TUINT32 a_uiPage, TBOOL a_bRevealed);
	void SetNextText(TINT a_iString);
	// Over the letterbox with a fade, else a plain pop.
	void Close();
	TBOOL IsBackSceneLetterBox() const;
	TBOOL IsBackSceneHud() const;

	APropTriggerHelp* m_pHelpProp;
	Varen::TXUIControl* m_pNext;
	Varen::TXUIControl* m_pPrev;
	Varen::TXUITabScene* m_pTabScene;
	Varen::TXUIElement* m_pTabFrame;
	TBOOL m_bMessageMode;
	TINT8 m_iTopic;
	TBOOL m_bClosing;
	// Opened over the HUD or the letterbox: play resumes when the scene goes. Kept from the end of
	// the transition in, so that the destructor reads no back scene that may be gone.
	TBOOL m_bOverPlay;
};
