#pragma once
// A developer viewer for effect compositions on the "FxPreviewLevel" level: loads the level's
// data, regions, particles, environment and effect data one step per update, then previews
// the "fxpreview" composition, circling the origin unless told to stand still.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUITextBox.h"
#include "engine/Math/TVector3.h"
#include "game/App/ALevelInformation.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/GameInterface/AGameState.h"
#include "game/Input/AInputHelper.h"

namespace Varen {
class TVRB;
}

class AFXViewState : public AGameState
{
	TDECLARE_CLASS(AFXViewState, AGameState)

public:
	enum STAGE : TINT
	{
		STAGE_LevelData = 0,
		STAGE_Regions = 1,
		STAGE_RegionSounds = 2,
		STAGE_Particles = 3,
		STAGE_Environment = 4,
		STAGE_EffectData = 5,
		STAGE_Preview = 6,
	};

	enum : TINT
	{
		COMMAND_Leave = 0,
		COMMAND_Trigger = 1,
		// Held: the camera's y falls or grows by CAMERA_SPEED a second.
		COMMAND_CameraDown = 2,
		COMMAND_CameraUp = 3,
		COMMAND_ToggleRotation = 23,
		COMMAND_StopLooping = 22,
		COMMAND_ToggleHelp = 26,
	};

	// The composition circles the origin at this radius once every ORBIT_PERIOD seconds.
	static constexpr TFLOAT ORBIT_RADIUS = 3.0f;
	static constexpr TFLOAT ORBIT_PERIOD = 2.0f;
	// Units per second the camera rises or sinks.
	static constexpr TFLOAT CAMERA_SPEED = 10.0f;

	AFXViewState();
	~AFXViewState() override;

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;

	STAGE GetStage() const { return m_eStage; }
	TBOOL IsRotating() const { return m_bRotating; }
	TBOOL IsHelpShown() const { return m_bHelpShown; }
	// The texts the viewer shows.
	const TWCHAR* GetMovementText() const { return m_oMovementText.GetText(); }
	const TWCHAR* GetHelpText() const { return m_oHelpText.GetText(); }
	// Where the composition stands now.
	Varen::TVector3 GetCompositionPosition() const;

private:
	void UpdateLoading();
	// Answers 1 to leave.
	TINT UpdatePreview(TFLOAT a_fDeltaTime);
	// Up or down at CAMERA_SPEED while a command is held, looking at the origin.
	void MoveCamera(TFLOAT a_fDeltaTime);
	void StartParticleLoad();
	// Hands the loaded particle library to the particle system, which owns it from then on.
	void LoadEffects();
	// Streams the preview level's "fxdata.vrb" through the FX composition manager.
	void StartEffectDataLoad();
	static void OnParticlesLoaded(Varen::TVRB* a_pVRB, void* a_pUserData);

	STAGE m_eStage;
	AFXCompositionInstance m_oComposition;
	AInputHelper m_oInput;
	Varen::T2GUITextBox m_oMovementText;
	Varen::T2GUITextBox m_oHelpText;
	TBOOL m_bRotating;
	TBOOL m_bHelpShown;
	TFLOAT m_fElapsed; // seconds
	const ALevelInformation::LevelProperties* m_pLevel;
	TBOOL m_bParticlesPending;
	Varen::TVRB* m_pParticleVRB;

	// The viewer waiting for its particle container; null once it has gone.
	static AFXViewState* ms_pParticleOwner;
};
