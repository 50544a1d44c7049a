#pragma once
// Button prompts that float over the world. Scene "InteractionHud2" offers the
// A button: a pending challenge to accept, or the wind cannon the hero sits in.
// Scene "InteractZJumpAttack" offers the Z button at a Z-jump point, lock or
// door, and swaps in the main HUD's swing prompt when the hero can swing or
// attack. The prompt changes only when the chosen kind changes.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/XUI/TXUIScene.h"

class APlomEntity;

class APlomInteractionHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomInteractionHud, Varen::TXUIScene)

public:
	// The prompt shown.
	enum PROMPT : TINT
	{
		PROMPT_None = -1,
		PROMPT_ZJump = 1,
		PROMPT_WindCannon = 2,
		PROMPT_Attack = 3,
		PROMPT_Swing = 4,
		PROMPT_Challenge = 6,
	};

	// Load-order id of the main HUD's swing prompt.
	static constexpr TINT ID_SwingPrompt = 205;
	// Locale strings of the swing prompt's message.
	static constexpr TINT STRING_SWING = 492;
	static constexpr TINT STRING_ATTACK = 518;
	static constexpr TINT STRING_PAD_MESSAGE = 813;
	static constexpr TINT STRING_PC_PREFIX = 877;
	static constexpr TINT MESSAGELENGTH = 256;
	// The anchor sits this far below an entity's position, and below a Z-jump point.
	static constexpr TFLOAT ENTITY_DROP = 5.0f;
	static constexpr TFLOAT POINT_DROP = 2.0f;
	// The door prop's state in which it offers the Z prompt.
	static constexpr TINT DOOR_OPENABLE = 1;

	APlomInteractionHud() = default;
	~APlomInteractionHud() override = default;

	PROMPT GetPrompt() const { return m_ePrompt; }
	TBOOL IsZJumpAttack() const { return m_bZJumpAttack; }
	const Varen::TVector4& GetAnchor() const { return m_vPosition; }

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;

private:
	void TickAButton();
	void TickZButton();
	// Centres the scene on the anchor's projection in hero 0's view.
	void FollowAnchor();
	// The game status's door in prop state DOOR_OPENABLE, within the interaction radius of
	// the hero in X and Z, while the Z-jump neither attacks nor targets; its position.
	TBOOL IsDoorInReach(APlomEntity* a_pHero, TINT a_iZJumpState, TBOOL a_bTarget, Varen::TVector4& a_rvDoor);
	void ShowAButton(PROMPT a_ePrompt);
	void ShowZButton();
	void PlayOnVisual(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	void Hide();
	void ShowSwingMessage(TINT a_iString);
	void HideSwing();
	Varen::TXUIElement* GetSwingPrompt();

	PROMPT m_ePrompt = PROMPT_None;
	TBOOL m_bZJumpAttack = TFALSE;
	Varen::TXUIElement* m_pScaleGroup = TNULL;
	Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	Varen::TXUIElement* m_pSwingPrompt = TNULL;
	TWCHAR m_wszMessage[MESSAGELENGTH] = {};
};
