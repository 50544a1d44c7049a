#pragma once
// The help prompt: a small speech panel inside a HUD with the head of one of four speakers, a
// text and the speaker's chatter. Play goes on while it shows; it goes after its duration, when
// player 1 newly presses Skip, or, for the "you are inked" message, as soon as the hero has no
// ink left. The main HUD's prompt (control 339) serves the HUD help type, the letterbox HUD's the
// letterbox help type.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Sound/ASoundInterface.h"

class APlomHelpHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomHelpHud, Varen::TXUIScene)

public:
	static constexpr TINT iMAX = 4;
	// The message that goes as soon as the hero is no longer inked.
	static constexpr TINT STRING_INKED = 892;
	static constexpr TINT SOUNDGROUP_GUI = 4;
	// Characters of a head's name buffer ("RevHead%d").
	static constexpr TINT HEADNAME_SIZE = 16;
	// Characters kept of a text given directly (terminator included).
	static constexpr TINT TEXT_SIZE = 256;

	APlomHelpHud();
	// Leaves the help trigger's HUD slot when it holds this prompt.
	~APlomHelpHud() override;

	// ---- TXUIScene ----
	// Finds the four heads (the scene's own step does not run).
	void OnCreated() override;
	void Tick(TFLOAT a_fDeltaTime) override;

	// Shows the text (or, when it is null, the locale string of the id) for a_fDuration seconds
	// with the speaker's head (clamped to 0..3) and plays its chatter; returns the sound event.
	ASoundEvent ShowHelp(TINT a_iStringID, TFLOAT a_fDuration, TINT a_iSpeaker, const TWCHAR* a_wszText);
	// Plays the closing range and ends the message.
	void PlayHide();
	// Ends the message at once.
	void Hide();

	TFLOAT GetTimer() const { return m_fTimer; }
	TBOOL IsShowing() const { return m_fTimer > 0.0f; }
	TBOOL IsInkedHelp() const { return m_bInkedHelp; }
	Varen::TXUIElement* GetHead(TINT a_iSpeaker) const;
	// The format record handed to the text with the last message (null for none).
	const void* GetTextFormat() const { return m_pTextFormat; }

	// The chatter sound of a speaker (0..3).
	static TINT GetChatterSound(TINT a_iSpeaker);

private:
	// Plays the visual from that frame to "EndNormal" and ends the message.
	void EndMessage(const TWCHAR* a_wszFrom);
	void HideHeads();
	// In the developer key mode, the line a reader of the run's log finds the message by.
	static void LogShown(TINT a_iStringID);
	// Whether player 1's hero exists and carries no ink.
	static TBOOL IsHeroClean();

	TFLOAT m_fTimer;
	TBOOL m_bInkedHelp;
	const void* m_pTextFormat;
	Varen::TXUIElement* m_apHeads[iMAX];
	// The caller's text: the scene's text keeps pointing here.
	TWCHAR m_wszText[TEXT_SIZE];
};
