#pragma once
// The HUD scenes of two, three and four local players ("HUD_2P", "HUD_3P", "HUD_4P"): a panel
// per player with its score, placing, paint meter, score float and Z-jump gauge, the start
// countdown "ReadySetGo" during which the players' input and the level timer are held, and the
// winner display. APlomHud_MP holds what the three share; each class differs only in its player
// count and the load-order ids of its parts.

#include "engine/Core/TTypes.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

class APlomScoreHud;

class APlomHud_MP : public APlomHud
{
public:
	static constexpr TINT MAXPLAYERS = 4;
	// Per panel: the panel (in the HUD scene), its score HUD, the HUD scene's element that its
	// paint meter tints, its size HUD, placing HUD and score float.
	enum : TINT
	{
		PANEL_Panel,
		PANEL_Score,
		PANEL_Tint,
		PANEL_Size,
		PANEL_Placing,
		PANEL_ScoreFloat,
		PANEL_NumIDs,
	};
	static constexpr TINT READYSETGO_SOUNDGROUP = 16;
	static constexpr TINT READYSETGO_SOUND = 232;

	// Load-order ids of one class's parts.
	struct Layout
	{
		TINT m_iPlayers;
		TINT m_iTimer;
		TINT m_aaiPanels[MAXPLAYERS][PANEL_NumIDs];
		TINT m_aiZJumpGauges[MAXPLAYERS];
		TINT m_iReadySetGo;
		TINT m_iWinner;
		TINT m_iMessage;
		TINT m_iMessageText;
		TINT m_iWings;
		const TCHAR* m_szWinnerRange;
	};

	~APlomHud_MP() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;

	// ---- HUD ----
	void PlayReadySetGo() override;
	void ShowWinner(TINT a_iPlayer) override;
	Varen::TXUIElement* GetMessageElement(Varen::TXUIElement*& a_rpText) override;
	void ResetForLevel() override;
	Varen::TXUIElement* GetPlayer1Panel() override;
	Varen::TXUIElement* GetPlayer2Panel() override;
	Varen::TXUIElement* GetPlayer3Panel() override;
	Varen::TXUIElement* GetPlayer4Panel() override;

	// ---- Accessors ----
	const Layout& GetLayout() const { return m_rLayout; }
	Varen::TXUIElement* GetReadySetGo() const { return m_pReadySetGo; }
	Varen::TXUIElement* GetWinner() const { return m_pWinner; }
	APlomScoreHud* GetScoreHud(TINT a_iPlayer) const;

protected:
	explicit APlomHud_MP(const Layout& a_rLayout) : m_rLayout(a_rLayout) {}

private:
	Varen::TXUIElement* GetPanel(TINT a_iPlayer);
	// Binds the panel's scenes to the player and returns its score HUD.
	APlomScoreHud* SetupPlayerPanel(TINT a_iPlayer, Varen::TXUIElement*& a_rpPanel, const TINT* a_piIDs);
	void SetupZJumpGauge(TINT a_iPlayer, Varen::TXUIElement* a_pPanel, TINT a_iID);
	void OnReadySetGoFinished();

	const Layout& m_rLayout;
	Varen::TXUIElement* m_apPanels[MAXPLAYERS] = {};
	Varen::TXUIElement* m_pReadySetGo = TNULL;
	Varen::TXUIElement* m_pWinner = TNULL;
	APlomScoreHud* m_apScoreHuds[MAXPLAYERS] = {};
};

class APlomHud_2P : public APlomHud_MP
{
	TDECLARE_CLASS(APlomHud_2P, APlomHud)

public:
	static const Layout s_oLayout;
	APlomHud_2P() : APlomHud_MP(s_oLayout) {}
};

class APlomHud_3P : public APlomHud_MP
{
	TDECLARE_CLASS(APlomHud_3P, APlomHud)

public:
	static const Layout s_oLayout;
	APlomHud_3P() : APlomHud_MP(s_oLayout) {}
};

class APlomHud_4P : public APlomHud_MP
{
	TDECLARE_CLASS(APlomHud_4P, APlomHud)

public:
	static const Layout s_oLayout;
	APlomHud_4P() : APlomHud_MP(s_oLayout) {}
};
