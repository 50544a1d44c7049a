#pragma once
// A developer state that puts a test rectangle and text on the screen.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/GUI/T2GUITextBox.h"
#include "game/GameInterface/AGameState.h"

class ATestState : public AGameState
{
	TDECLARE_CLASS(ATestState, AGameState)

public:
	static constexpr TUINT32 RECTANGLE_COLOUR = 0x3F00FF00;
	static constexpr TFLOAT RECTANGLE_SIZE = 100.0f;
	static constexpr TFLOAT TEXT_WRAP_WIDTH = 300.0f;

	void OnInsertion() override;

	static const TWCHAR* GetText() { return u"Jfzx75"; }
	const Varen::T2GUIRectangle& GetRectangle() const { return m_oRectangle; }
	const Varen::T2GUITextBox& GetTextBox() const { return m_oTextBox; }

private:
	// Shown from insertion until the state is deleted.
	Varen::T2GUIRectangle m_oRectangle;
	// The text, in the game's message font (the GUI has no default font of its own); not
	// made without that font.
	Varen::T2GUITextBox m_oTextBox;
};
