#pragma once
// One player's quarter of a split-screen HUD: a player marker shown over the hero for a while
// after the start countdown, and a threat marker that follows the hero while another player
// targets it and for a second after. Everything it draws is clipped to its own rectangle.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomMultiPlayerHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomMultiPlayerHud, Varen::TXUIScene)

public:
	static constexpr TFLOAT MARKERTIME = 3.0f;
	static constexpr TFLOAT THREATHOLD = 1.0f;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void Render() override;
	void OnCreated() override;

	void SetPlayer(TUINT8 a_uiPlayer) { m_uiPlayer = a_uiPlayer; }
	// A point in the canvas's units into the coordinates of the children of a_pParent: less the
	// positions of it and its ancestors up to the canvas.
	static void CanvasToParent(const Varen::T2GUIElement* a_pParent, TFLOAT& a_rfX, TFLOAT& a_rfY);
	void ShowPlayerMarker();

	// ---- Accessors ----
	TUINT8 GetPlayer() const { return m_uiPlayer; }
	Varen::TXUIElement* GetThreat() const { return m_pThreat; }
	Varen::TXUIElement* GetPlayerMarker() const { return m_pPlayerMarker; }
	TFLOAT GetMarkerTime() const { return m_fMarkerTime; }
	TBOOL IsTargeted() const { return m_bTargeted; }
	TFLOAT GetThreatHold() const { return m_fThreatHold; }

private:
	void UpdateTargeting();
	TBOOL IsMarkerPlaying() const;
	void PlaceMarkers();

	TUINT8 m_uiPlayer = 0;
	Varen::TXUIElement* m_pThreat = TNULL;
	Varen::TXUIElement* m_pPlayerMarker = TNULL;
	TFLOAT m_fMarkerTime = 0.0f;
	TBOOL m_bTargeted = TFALSE;
	TFLOAT m_fThreatHold = 0.0f;
};
