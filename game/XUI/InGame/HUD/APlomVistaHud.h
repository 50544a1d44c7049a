#pragma once
// The scenic-view scene ("vista.xur") shown while the vista camera runs: the
// vista's rating and the count of vistas found. The player manager drives the
// vista while the scene sits over the in-game root; accept closes it once the
// vista has been scored.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomVistaHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomVistaHud, Varen::TXUIScene)

public:
	// Load-order ids of the parts in "vista.xur".
	enum : TINT
	{
		ID_Extra = 9,
		ID_Count = 10,
		ID_Hidden = 12,
		ID_Second = 13,
		ID_Title = 14,
		ID_Continue = 15,
	};

	// Locale string of the count: a text with one integer.
	static constexpr TINT STRING_COUNT = 190;
	// The vista state in which accept closes the scene.
	static constexpr TINT VISTASTATE_CLOSABLE = 7;
	// Game input stays blocked this long after the scene leaves, in seconds.
	static constexpr TFLOAT INPUT_BLOCK_TIME = 0.1f;
	static constexpr TINT COUNTLENGTH = 32;

	APlomVistaHud() = default;
	// Leaves the player manager and blocks game input for INPUT_BLOCK_TIME.
	~APlomVistaHud() override;

	// Shows the count through the count text.
	void SetCount(TINT a_iCount);
	const TWCHAR* GetCountText() const { return m_wszCount; }

	// The elements of the scene, null when missing.
	Varen::TXUIElement* GetTitle() const { return m_pTitle; }
	Varen::TXUIElement* GetSecond() const { return m_pSecond; }
	Varen::TXUIElement* GetCount() const { return m_pCount; }
	Varen::TXUIElement* GetHidden() const { return m_pHidden; }
	Varen::TXUIElement* GetExtra() const { return m_pExtra; }

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransBackFrom() override;

private:
	Varen::TXUIElement* m_pTitle = TNULL;
	Varen::TXUIElement* m_pSecond = TNULL;
	Varen::TXUIElement* m_pCount = TNULL;
	Varen::TXUIElement* m_pHidden = TNULL;
	Varen::TXUIElement* m_pExtra = TNULL;
	TWCHAR m_wszCount[COUNTLENGTH] = {};
};
