#pragma once
// What the game renderer's frame asks of the engine renderer and of the game's managers that do
// not exist yet. One instance is installed at a time; tests install a recording one. The base
// draws with the engine's Direct3D 11 renderer and answers for every manager that does not exist
// yet as a program without it would: absent, nothing drawn. Each operation moves to its real
// owner once that exists; the frame calls the managers that exist (models, instanced models,
// entities, engine particles) itself.

#include "engine/Core/TTypes.h"

namespace D3D11 {
class ID3D11Query;
class ID3D11Texture2D;
} // namespace D3D11

namespace Varen {
class TViewport;
} // namespace Varen

class ACamera;

class ARendererServices
{
public:
	// The draws of the scene callback by managers not built yet, in its order, by the class that
	// makes them.
	enum SCENESTEP : TINT
	{
		SCENESTEP_GameStatus,     // AGameStatus::UpdateTargetGlints for the viewport being drawn
		SCENESTEP_JellyShader,    // AJellyShader::Update, then its render
		SCENESTEP_Environment,    // AEnvironmentFX: the sky
		SCENESTEP_StencilShadow,  // AStencilShadow
		SCENESTEP_Count,
	};

	// The user-interface pass's draws.
	enum UISTEP : TINT
	{
		UISTEP_Fades,  // AGameStateController's viewport fades, in the 2D GUI renderer's scene
		UISTEP_XUI,    // TXUI's scene tree
		UISTEP_GUI,    // T2GUI's root
		UISTEP_Cursor, // AGUICursor, with the XUI renderer lent to the 2D GUI
	};

	enum FXAATARGET : TINT
	{
		FXAATARGET_None,
		FXAATARGET_Main,    // the main render target (fewer than 2 samples)
		FXAATARGET_Resolve, // the resolve target of a multisampled display
	};

	ARendererServices() = default;
	virtual ~ARendererServices() = default;

	ARendererServices(const ARendererServices&) = delete;
	ARendererServices& operator=(const ARendererServices&) = delete;

	// The installed instance, or a default one.
	static ARendererServices& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static ARendererServices* Install(ARendererServices* a_pServices);

	// The engine renderer.
	virtual void UpdateRender(TFLOAT a_fDeltaTime);
	virtual TBOOL BeginScene();
	virtual void EndScene();
	// TWorldShaderHAL's per-frame work: the screen grab asked for, the water moved on.
	virtual void UpdateWorldShader(TFLOAT a_fDeltaTime);
	// TViewport::Begin with the background clear switched as given, and TViewport::End.
	virtual void BeginViewport(Varen::TViewport* a_pViewport, TBOOL a_bClearBackground);
	virtual void EndViewport(Varen::TViewport* a_pViewport);
	virtual void FlushOrderTables();
	// Resolves the frame and adds the glow of what the viewport drew.
	virtual void ApplyGlow();
	virtual void ApplyFXAA(FXAATARGET a_eTarget);
	// TScene's per-frame update.
	virtual void UpdateScene();
	// The sample count of the display (its last parameter).
	virtual TUINT32 GetMultisampleCount();

	// The application's world flag: a level's world is active.
	virtual TBOOL IsWorldActive();
	virtual TBOOL IsMoviePlaying();
	virtual void RenderMovie(TFLOAT a_fDeltaTime);

	// The camera manager: whether it exists, and its current camera (null without one).
	virtual TBOOL HasCameraManager();
	virtual ACamera* GetCurrentCamera();

	// Whether the manager of a scene step exists; only existing ones are drawn.
	virtual TBOOL HasSceneStep(SCENESTEP a_eStep);
	virtual void RenderSceneStep(SCENESTEP a_eStep, TFLOAT a_fDeltaTime, ACamera* a_pCamera);
	// The current game state's render hook.
	virtual void RenderGameState();
	// AJellyShader's step after the scene ends.
	virtual void EndJellyFrame();
	virtual void RenderUI(UISTEP a_eStep);
	// AGameStateController's flag: the fades go under the user interface.
	virtual TBOOL IsFadeBehindUI();

	// The screen capture: a texture of the given size into which the frame is copied; ready
	// once the copy is done, then read into width x height x 4 bytes (R, G, B, A, top row
	// first). The format value is passed through.
	virtual TBOOL CreateCaptureTexture(TINT a_iWidth, TINT a_iHeight, TINT a_iFormat);
	virtual void StartCaptureCopy();
	virtual TBOOL IsCaptureReady();
	virtual void ReadCapture(TUINT8* a_pBuffer, TINT a_iWidth, TINT a_iHeight);
	virtual void ReleaseCaptureTexture();

private:
	D3D11::ID3D11Texture2D* m_pCaptureTexture = TNULL;
	D3D11::ID3D11Query* m_pCaptureQuery = TNULL;
	TINT m_iCaptureWidth = 0;
	TINT m_iCaptureHeight = 0;

	static ARendererServices* ms_pInstalled;
};
