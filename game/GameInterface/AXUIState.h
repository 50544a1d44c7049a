#pragma once
// The state behind every front-end menu: shows one user-interface scene built from an asset
// record, hides and restores it as other states cover it, and leaves the menu by the exit
// action a menu sets (load the save file, load a level, back to the front end, or close).
// A deferred menu is built only once the front-end carousel package has arrived.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"
#include "game/Input/AInputHelper.h"

class APlomControllerPopup;
namespace FMOD {
class Sound;
}
namespace Varen {
class TXUIScene;
}

class AXUIState : public AGameState
{
	TDECLARE_CLASS(AXUIState, AGameState)

public:
	enum EXITACTION : TINT
	{
		EXITACTION_None = 0,
		EXITACTION_LoadSaveFile = 1,
		EXITACTION_LoadLevel = 2,
		EXITACTION_Close = 3,
		EXITACTION_FrontEnd = 4,
	};

	// Characters of the deferred names, terminator included.
	static constexpr TINT DEFERRED_NAME_SIZE = 256;
	static constexpr TFLOAT EXIT_FADE_OUT = 0.5f;
	static constexpr TFLOAT SCENE_FADE_IN = 0.5f;
	static constexpr TINT COMMAND_Back = 0;

	struct SceneAssets
	{
		const TCHAR* m_sMusicStream = TNULL;
		// Required unless m_bDeferred.
		const TCHAR* m_sResourceName = TNULL;
		// Null: the first scene of the resource.
		const TWCHAR* m_wsSceneName = TNULL;
		TFLOAT m_fMusicVolume = 1.0f;
		TBOOL m_bPersistent = TFALSE;
		// Cameras run while the menu is active.
		TBOOL m_bCameras = TFALSE;
		// The front end's scene, of which the menu becomes the last child; may be null.
		Varen::TXUIScene* m_pParent = TNULL;
		// Build the scene once the front-end carousel package has arrived.
		TBOOL m_bDeferred = TFALSE;
		TINT m_iTransitionSuffix = -1;
		TBOOL m_bFrontEndTransition = TFALSE;
	};

	explicit AXUIState(const SceneAssets& a_rAssets);

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;

	// Exit action 2 starts a fade-out at once and waits for it.
	void SetExitAction(TINT a_iExitAction);
	TINT GetExitAction() const { return m_iExitAction; }
	// a_iStringId: localised display text, -1 for none. The name is kept, not copied.
	void SetLevelToLoad(const TCHAR* a_szLevel, TINT a_iStringId, TINT a_iLevelIndex);
	// The level handed over last (null before any) and its index (-1 none).
	const TCHAR* GetLevelNameToLoad() const { return m_szLevelName; }
	TINT GetLevelIndexToLoad() const { return m_iLevelIndex; }
	// Loads the level or goes to the front end and answers 0; any other action answers 1. A
	// level the table does not hold is refused: the menu fades back in and takes input again.
	TINT HandleExitAction();

	Varen::TXUIScene* GetScene() const { return m_pScene; }
	TBOOL IsSceneActive() const { return m_bSceneActive; }

	// The user interface's language data, over AXUIPackages: each replaces what it loaded before
	// and answers false when the load failed. The front-end skin is the XUI system's second skin
	// and the front-end package its mode package; a streamed front-end package is queued.
	static TBOOL LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);
	static TBOOL LoadFrontEndSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);
	static TBOOL LoadCommonPackage(const TCHAR* a_szFileName);
	static TBOOL LoadFrontEndPackage(const TCHAR* a_szFileName, TBOOL a_bStreamed);

private:
	void CancelExitAction();
	void CreateDeferredScene();
	void ShowDeferredScene();

	void StartMusicStream(const TCHAR* a_szFile, TFLOAT a_fVolume);
	void StopMusicStream();

	// The menu's looping music stream and the kit's handle of its channel; released on removal.
	FMOD::Sound* m_pMusicSound;
	TUINT32 m_uiMusicChannel;
	TINT m_iExitAction;
	AInputHelper m_oInput;
	Varen::TXUIScene* m_pSavedScene;
	TBOOL m_bCameras;
	const TCHAR* m_szLevelName;
	const TWCHAR* m_wszLevelDisplayText;
	TINT m_iLevelIndex;
	Varen::TXUIScene* m_pScene;
	APlomControllerPopup* m_pControllerPopup;
	TBOOL m_bWaitForFade;
	TBOOL m_bFadeSeen;
	TBOOL m_bSceneActive;

	TWCHAR m_wszDeferredScene[DEFERRED_NAME_SIZE];
	TCHAR m_szDeferredResource[DEFERRED_NAME_SIZE];
	Varen::TXUIScene* m_pDeferredParent;
	TBOOL m_bDeferredPersistent;
	TINT m_iDeferredTransitionSuffix;
	TBOOL m_bSceneReady;
	TBOOL m_bFrontEndTransition;
};
