#pragma once
// A label that types its text out one character per reveal interval (at most one per frame).
// In-game challenge and help screens show a text at once or restart its reveal.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUILabel.h"

class APlomTextReveal : public Varen::TXUILabel
{
	TDECLARE_CLASS(APlomTextReveal, Varen::TXUILabel)

public:
	// Seconds between two revealed characters.
	static constexpr TFLOAT DEFAULT_REVEAL_INTERVAL = 0.025f;

	APlomTextReveal();
	~APlomTextReveal() override;

	// ---- T2GUIElement ----
	// Adds at most one character when the countdown runs out; nothing moves while a scene
	// transition or a press is pending.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIControl ----
	// Keeps the text and starts revealing it from zero characters.
	void SetText(const TWCHAR* a_wszText, TINT a_iLength) override;

	// Shows the whole text (true) or nothing (false) at once and stops the reveal.
	void SetRevealed(TBOOL a_bRevealed);
	// Hides the text and starts the reveal again; the countdown keeps its value.
	void RestartReveal();

	TBOOL IsRevealing() const { return m_bRevealing; }
	TINT GetRevealedCount() const { return m_iRevealedCount; }
	TINT GetLength() const { return m_iLength; }
	TFLOAT GetRevealInterval() const { return m_fRevealInterval; }

private:
	// Shows the first a_iCount characters of the text in the visual's presenters.
	void ShowCharacters(TINT a_iCount);

	TFLOAT m_fRevealInterval;
	TFLOAT m_fCountdown;
	TINT m_iRevealedCount;
	TINT m_iLength;
	TBOOL m_bRevealing;
};
