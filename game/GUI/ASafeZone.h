#pragma once
// Debug outline of the safe-area frame: four bars, one outside each edge of its parent. Hidden
// after Create; AGUIManager::ToggleSafeZone shows it.

#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIRectangle.h"

class ASafeZone : public Varen::T2GUIElement
{
public:
	static constexpr TFLOAT BAR_THICKNESS = 4.0f;
	static constexpr TFLOAT BAR_OVERLAP = 8.0f;
	static constexpr TINT BAR_COUNT = 4;

	ASafeZone() = default;
	~ASafeZone() override;

	// Takes the size of the safe-area frame, its parent to be.
	void Create(Varen::T2GUIElement* a_pSafeArea);

	Varen::T2GUIRectangle& GetBar(TINT a_iIndex) { return m_aBars[a_iIndex]; }

private:
	Varen::T2GUIRectangle m_aBars[BAR_COUNT];
};
