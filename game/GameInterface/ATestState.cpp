#include "game/GameInterface/ATestState.h"

#include "engine/GUI/T2GUI.h"

TDEFINE_CLASS(ATestState, AGameState);

void ATestState::OnInsertion()
{
	// Not built yet: AGUIManager's root element, for which the GUI root stands in, and a
	// T2GUITextBox of GetText() in TXUI's default font, wrapped at TEXT_WRAP_WIDTH, beside the
	// rectangle.
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) {
		m_oRectangle.Create(RECTANGLE_SIZE, RECTANGLE_SIZE);
		m_oRectangle.SetColour(RECTANGLE_COLOUR);
		pGUI->GetRootElement()->AddChildTail(&m_oRectangle);
	}
	AGameState::OnInsertion();
}
