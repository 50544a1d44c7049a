#pragma once
// A split-screen panel's placing: shows the lead text while its player ranks first.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomPlacingHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomPlacingHud, Varen::TXUIScene)

public:
	// Locale string of the lead text.
	static constexpr TINT LEADSTRING = 192;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;

	void SetPlayer(TUINT8 a_uiPlayer);

	// The rank of the first rank record of the player, -1 when none holds it.
	static TINT GetPlayerRank(TINT a_iPlayer);

	// ---- Accessors ----
	TUINT8 GetPlayer() const { return m_uiPlayer; }
	TINT GetPlacing() const { return m_iPlacing; }

private:
	TUINT8 m_uiPlayer = 0;
	TINT8 m_iPlacing = -1;
};
