/*
 * Builds a coloured rectangle and a wrapped text box in the GUI's safe area on insertion.
 */
#include "game/GameInterface/ATestState.h"

#include "engine/GUI/T2GUIElement.h"
#include "game/GUI/AFontManager.h"
#include "game/GUI/AGUIManager.h"

TDEFINE_CLASS(ATestState, AGameState);

void ATestState::OnInsertion()
{
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		m_oRectangle.Create(RECTANGLE_SIZE, RECTANGLE_SIZE);
		m_oRectangle.SetColour(RECTANGLE_COLOUR);
		// The safe area receives the address of a member, so this state must not move or go while
		// the element is attached.
		pGUIManager->GetSafeArea()->AddChildTail(&m_oRectangle);
		if (Varen::T2GUIFont* pFont = AFontManager::GetFont(AFontManager::FONT_Message)) {
			m_oTextBox.Create(pFont, TEXT_WRAP_WIDTH);
			m_oTextBox.SetText(GetText());
			pGUIManager->GetSafeArea()->AddChildTail(&m_oTextBox);
		}
	}
	AGameState::OnInsertion();
}
