#pragma once
// A scripted-camera fly-through under a letterbox: it ends by itself when the sequence ends,
// or when the skip command is held, behind a fade to black and back.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"
#include "game/GameInterface/AGameState.h"

class AFlythroughState : public AGameState
{
	TDECLARE_CLASS(AFlythroughState, AGameState)

public:
	enum STAGE : TINT
	{
		STAGE_Playing = 0,
		STAGE_FadingOut = 1,
		STAGE_Done = 2,
	};

	static constexpr TINT COMMAND_Skip = 35;
	static constexpr TINT GUI_MODE = 24;
	static constexpr TFLOAT FADE_TIME = 1.0f;
	static constexpr TFLOAT END_FADE_IN = 0.5f;

	AFlythroughState() : AFlythroughState("") {}
	explicit AFlythroughState(const TCHAR* a_szSequence);

	TBOOL CanUpdateWhilePaused() override { return TTRUE; }
	TBOOL Reserved14() override { return TTRUE; }
	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;

	STAGE GetStage() const { return m_eStage; }

private:
	TBOOL IsSkipRequested();

	Varen::TString8 m_strSequence;
	STAGE m_eStage;
	// Nothing sets it yet.
	TBOOL m_bSkipRequested;
};
