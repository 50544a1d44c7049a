#pragma once
// The cinematic letterbox pushed during scripted sequences ("letterbox.xur", and
// "letterboxbossend.xur" at a boss's end): it holds every hero still while it
// shows, draws the black bars in single-player camera sequences, hosts the
// letterbox help prompt and plays the switch and grass-bomb hints. One exists at
// a time; the class remembers it and its help prompt.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomHelpHud;

class APlomLetterBoxHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomLetterBoxHud, Varen::TXUIScene)

public:
	// A hero's hold time when the letterbox lets it go is at least this, in seconds.
	static constexpr TFLOAT RELEASE_HOLD_TIME = 2.0f;

	// Load-order ids of the parts in "letterbox.xur".
	enum : TINT
	{
		ID_Hidden = 1,
		ID_HelpHud = 4,
		ID_Bars = 5,
		ID_SwitchHint = 10,
		ID_GrassBombHint = 35,
	};

	APlomLetterBoxHud() = default;
	// Releases the heroes and forgets the current letterbox and its help prompt.
	~APlomLetterBoxHud() override;

	// The letterbox on screen and its help prompt; null while none exists.
	static APlomLetterBoxHud* GetCurrent() { return ms_pCurrent; }
	static APlomHelpHud* GetHelpHud() { return ms_pHelpHud; }

	// Shows or hides the bars (nothing without them).
	void SetBarsVisible(TBOOL a_bVisible);
	// Play "Display"-"EndDisplay" on the hint when the scene has it.
	void DisplaySwitchHint();
	void DisplayGrassBombHint();

	Varen::TXUIElement* GetBars() const { return m_pBars; }

	// ---- TXUIElement ----
	void OnCreated() override;

	// ---- TXUIScene ----
	void TransBackFrom() override;
	void OnTransBackFromComplete() override;

private:
	// Every player's hero resumes its physics with a hold time of at least
	// RELEASE_HOLD_TIME; the level leaves its sequence.
	static void ReleaseHeroes();

	static APlomLetterBoxHud* ms_pCurrent;
	static APlomHelpHud* ms_pHelpHud;

	Varen::TXUIControl* m_pBars = TNULL;
	Varen::TXUIControl* m_pSwitchHint = TNULL;
	Varen::TXUIElement* m_pGrassBombHint = TNULL;
};
