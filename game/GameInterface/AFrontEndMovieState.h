#pragma once
// Once per boot, after the save file: the legal screen, then the three intro movies, which
// the player may skip one by one or all at once, then the front end replaces the whole stack.

#include "engine/Core/TTypes.h"
#include "game/GUI/A2GUIBackground.h"
#include "game/GameInterface/AGameState.h"
#include "game/Input/AInputHelper.h"

class AFrontEndMovieState : public AGameState
{
	TDECLARE_CLASS(AFrontEndMovieState, AGameState)

public:
	enum STAGE : TINT
	{
		STAGE_Legal = 0,
		STAGE_PublisherLogo = 1,
		STAGE_Logo = 2,
		STAGE_CityIntro = 3,
		STAGE_NumOf = 4,
	};

	enum : TINT
	{
		COMMAND_SkipCurrent = 42,
		COMMAND_SkipAll = 43,
	};

	// Seconds the legal screen shows.
	static constexpr TFLOAT STAGE_TIME = 5.0f;
	static constexpr TFLOAT MENU_VOLUME = 0.5f;

	AFrontEndMovieState();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;

	// The entry into the front end at boot, by region: the language menu or the save load.
	static void StartFrontEnd();
	// Replaces the stack with the splash menu; the update result 0.
	static TINT GoToFrontEnd();
	static const TCHAR* GetStageName(TINT a_iStage);

	STAGE GetStage() const { return m_eStage; }

private:
	void StartMovieStage(STAGE a_eStage);
	TBOOL IsStageOver() const;

	// The tiled legal-screen image.
	A2GUIBackground m_oBackground;
	TFLOAT m_fStageTimer; // seconds
	STAGE m_eStage;
	TBOOL m_bSkipCurrent;
	TBOOL m_bSkipAll;
	AInputHelper m_oInput;
	TBOOL m_bEntityDataCreated;
};
