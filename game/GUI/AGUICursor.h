#pragma once
// The pointer cursor: an XUI scene built from the skin element "Cursor" that follows the
// pointer-input listener's position. One cursor stands for all four player slots; the GUI
// manager decides when it shows.

#include "engine/Core/TTypes.h"

namespace Varen {
class TInputDevice;
class TVector2;
class TXUIElement;
class TXUIScene;
} // namespace Varen

class AGUICursor
{
public:
	static constexpr TFLOAT SIZE = 40.0f;
	// Hot-spot offset from the scene's centre to the drawn tip, as a fraction of the size plus
	// pixels.
	static constexpr TFLOAT HOTSPOT_X = SIZE * -0.5f + 5.49f;
	static constexpr TFLOAT HOTSPOT_Y = SIZE * -0.5f + 9.69f;

	AGUICursor(Varen::TInputDevice* a_pDevice, TINT a_iUnused, TINT a_iPlayerIndex);
	~AGUICursor();

	AGUICursor(const AGUICursor&) = delete;
	AGUICursor& operator=(const AGUICursor&) = delete;

	void Rebuild(TINT a_iPlayerIndex);
	void Update(TFLOAT a_fDeltaTime);
	void Render();

	// The second flag is accepted for callers and ignored.
	void SetActive(TBOOL a_bActive, TBOOL a_bUnused = TFALSE);
	void SetPointerInputEnabled(TBOOL a_bEnabled);
	TBOOL IsActive() const { return m_bActive; }

	// The pointer's hot spot in GUI coordinates.
	void GetPosition(Varen::TVector2& a_rvPosition) const;
	void SetColour(TUINT32 a_uiColour);
	void ApplyColour(TUINT32 a_uiColour);
	void SetVisionMode(TBOOL a_bOn);

	Varen::TXUIScene* GetScene() const { return m_pScene; }
	TFLOAT GetHotSpotX() const { return m_fHotSpotX; }
	TFLOAT GetHotSpotY() const { return m_fHotSpotY; }
	TINT GetColour() const { return m_iColour; }
	TBOOL IsColourSet() const { return m_bColourSet; }
	// False drops the player colour: the cursor draws in its own again.
	void SetHasColour(TBOOL a_bHasColour) { m_bColourSet = a_bHasColour; }
	TINT GetPlayerIndex() const { return m_iPlayerIndex; }
	Varen::TInputDevice* GetDevice() const { return m_pDevice; }

private:
	void BuildScene(TINT a_iPlayerIndex);
	void DestroyScene();

	Varen::TXUIScene* m_pScene;
	Varen::TInputDevice* m_pDevice;
	TBOOL m_bActive;
	TFLOAT m_fHotSpotX;
	TFLOAT m_fHotSpotY;
	Varen::TXUIElement* m_pPlayerLabel;
	Varen::TXUIElement* m_pRing;
	Varen::TXUIElement* m_pRingImage;
	Varen::TXUIElement* m_apVisionImages[2];
	TINT m_iColour;
	TINT m_iPlayerIndex;
	TBOOL m_bColourSet;
};
