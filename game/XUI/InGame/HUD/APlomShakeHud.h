#pragma once
// The shake-the-controller prompt of the main HUD with its progress bar: shown
// while grapplers hold the hero (the bar is their remaining strength), while the
// hero shakes itself free (the hero fills the bar) or while it shakes a landmark
// loose (the bar is the hero's shake progress). It completes with a flourish
// when the reason is gone.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomShakeHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomShakeHud, Varen::TXUIScene)

public:
	// Load-order ids of the bar and the prompt in the HUD scene.
	enum : TINT
	{
		ID_Progress = 218,
		ID_Prompt = 219,
	};

	// What the prompt shows.
	enum SHAKE : TINT
	{
		SHAKE_None = -1,
		SHAKE_Grapplers = 0,
		SHAKE_Hero = 1,
		SHAKE_Landmark = 2,
	};

	// Locale strings of the prompt's message.
	static constexpr TINT STRING_SHAKE = 812;
	static constexpr TINT STRING_PC_PREFIX = 877;
	static constexpr TINT STRING_PC_SHAKE = 492;
	static constexpr TINT MESSAGELENGTH = 256;

	APlomShakeHud() = default;
	~APlomShakeHud() override = default;

	// Both parts jump to their completed pose and the bar empties.
	void Reset();
	// The bar's value in percent; only while the hero drives the prompt.
	void SetProgress(TINT a_iPercent);

	SHAKE GetShake() const { return m_eShake; }
	Varen::TXUIControl* GetProgress() const { return m_pProgress; }
	Varen::TXUIControl* GetPrompt() const { return m_pPrompt; }

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;

private:
	void SetBarValue(TINT a_iPercent);
	void StartPrompt();
	void CompletePrompt();

	Varen::TXUIControl* m_pProgress = TNULL;
	Varen::TXUIControl* m_pPrompt = TNULL;
	SHAKE m_eShake = SHAKE_None;
	TWCHAR m_wszMessage[MESSAGELENGTH] = {};
};
