#pragma once
// The in-game state's pause reader: watches the pause command and the escape key and opens
// the pause menu over the running level.

#include "engine/Core/TTypes.h"
#include "game/Input/AInputHelper.h"

class AInGameState;

class AInGameStateHelper
{
public:
	enum : TINT
	{
		COMMAND_Back = 0,
		COMMAND_Pause = 6,
	};

	static constexpr TUINT32 KEY_ESCAPE = 0x20005;

	// The owning state is not kept.
	explicit AInGameStateHelper(AInGameState*) {}
	virtual ~AInGameStateHelper() = default;

	// Registers the commands in the in-game input context; at level start.
	void Init();
	// At level end.
	void Clear() { m_oInput.Clear(); }
	void Reset() { m_oInput.Reset(); }
	// Opens the pause menu when pause is pressed and nothing holds it back; always 0.
	TINT Update(TFLOAT a_fDeltaTime);

private:
	TBOOL IsPausePressed(const AInputHelper::FiredDevice& a_rFired);
	void OpenPauseMenu(const AInputHelper::FiredDevice& a_rFired);

	AInputHelper m_oInput;
};
