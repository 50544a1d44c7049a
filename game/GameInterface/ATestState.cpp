#include "game/GameInterface/ATestState.h"

#include "engine/GUI/T2GUIElement.h"
#include "game/GUI/AGUIManager.h"

TDEFINE_CLASS(ATestState, AGameState);

void ATestState::OnInsertion()
{
	// Not built yet: a T2GUITextBox of GetText() in the GUI manager's default font, wrapped at
	// TEXT_WRAP_WIDTH, beside the rectangle.
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		m_oRectangle.Create(RECTANGLE_SIZE, RECTANGLE_SIZE);
		m_oRectangle.SetColour(RECTANGLE_COLOUR);
		pGUIManager->GetSafeArea()->AddChildTail(&m_oRectangle);
	}
	AGameState::OnInsertion();
}
