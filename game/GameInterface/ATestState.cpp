#include "game/GameInterface/ATestState.h"

TDEFINE_CLASS(ATestState, AGameState);

void ATestState::OnInsertion()
{
	// Not built yet: a RECTANGLE_SIZE square T2GUIRectangle of RECTANGLE_COLOUR and a
	// T2GUITextBox of GetText() in the GUI's default font, wrapped at TEXT_WRAP_WIDTH, both added
	// to the GUI manager's root element and never removed.
	AGameState::OnInsertion();
}
