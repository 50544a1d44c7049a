#pragma once
// The XUI system: the memory the interface lives in, the loaded scene files and the two skins,
// the default font, the root of the XUI tree with the canvas that shows the scenes, the XUI
// renderer, and the navigation between scenes with the input routed to the focused controls.
//
// Every XUI object, record and table is allocated on the current XUI heap (s_pHeap). The game
// points it at its XUI pool; a packed resource's load points it at the resource's pile for the
// duration. Null means the global heap. The asset containers of the system allocate from
// s_pFileHeap.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

struct TMemoryHeap;
class T2GUIElement;
class T2GUIFont;
class TClass;
class TVRB;
class TXUIAudio;
class TXUICanvas;
class TXUIControl;
class TXUIElement;
class TXUIMovie;
class TXUIPointerInputListener;
class TXUIRenderDevice;
class TXUIRenderer;
class TXUIResource;
class TXUIScene;
class TXUIVisual;

class TXUI : public TSingleton<TXUI>
{
public:
	typedef TXUIMovie* (*t_CreateMovie)(TXUI* a_pXUI);

	static constexpr TINT DEFAULT_FONT_PREFIX_SIZE = 128;
	static constexpr TINT BASE_PATH_SIZE = 128;
	// Characters of a scene id named in a report, terminator included.
	static constexpr TINT SCENE_NAME_SIZE = 128;
	// The size scenes are authored for.
	static constexpr TFLOAT AUTHORED_WIDTH = 1920.0f;
	static constexpr TFLOAT AUTHORED_HEIGHT = 1080.0f;

	static TMemoryHeap* s_pHeap;
	static TMemoryHeap* s_pFileHeap;

	// The engine's XUI classes, registered by name for scene files and class overrides. The
	// table references each class record, so a program that links the system keeps them all.
	static const TClass* const s_apXUIClasses[];
	static const TINT s_iNumXUIClasses;

	// Makes the root (display-sized), the canvas below it and the renderer, which draws through
	// a_pDevice when given (tests, benchmarks), else through the Direct3D 11 renderer.
	explicit TXUI(TXUIRenderDevice* a_pDevice = TNULL);
	~TXUI();

	TXUI(const TXUI&) = delete;
	TXUI& operator=(const TXUI&) = delete;

	// ---- Frame ----
	// Tick and draw the whole tree with the XUI renderer put into the 2D GUI for the duration;
	// nothing without a 2D GUI.
	void Update(TFLOAT a_fDeltaTime);
	void Render();
	// Deletes the persistent scenes, then every other scene on the canvas, and forgets the
	// active and transition scenes, the popup, the pending press and the captured control.
	// Skins, fonts and resources stay.
	void Reset();

	// ---- Canvas ----
	void SetCanvasSize(TFLOAT a_fWidth, TFLOAT a_fHeight);
	// Scales the canvas so that its authored size fills the display.
	void SetCanvasScale(TFLOAT a_fScaleX, TFLOAT a_fScaleY);
	// The scale that fits an authored length to a display length, in whole 256ths, rounded up.
	static TFLOAT GetCanvasScaleFor(TFLOAT a_fDisplay, TFLOAT a_fAuthored);
	TXUIElement* GetCanvas() const;
	T2GUIElement* GetRootElement() const { return m_pRootElement; }
	TXUIRenderer* GetRenderer() const { return m_pRenderer; }

	// ---- Resources, skins and fonts ----
	// The resource of the newest registered "txui" asset of that lower-case name, compared
	// without regard to case; null when none, and the miss is reported in the requester's name
	// (TMissingAssets; null: the caller's probe, silent).
	TXUIResource* FindResource(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE());
	// A scene file by name outside the asset lists ("Data/XUI/<name>.vrb" packed, ".xur" raw),
	// with its string table below the base path when asked; null (nothing kept) on failure.
	TXUIResource* LoadResource(TBOOL a_bLoadStringTable, const TCHAR* a_szName, TBOOL a_bPacked, TVRB* a_pContainer);
	void SetBasePath(const TCHAR* a_szBasePath);
	const TCHAR* GetBasePath() const { return m_szBasePath; }
	const TCHAR* GetLanguageFolder() const { return ""; }
	// Loads the container, initialises its assets and takes the named resource as the skin; a
	// skin loaded before is released first. False (reported, no skin) when the container does
	// not load or lacks the resource.
	TBOOL LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);
	TBOOL LoadSecondSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);
	void UnloadSecondSkin();
	TXUIResource* GetCommonSkin() const { return m_pCommonSkin; }
	TXUIResource* GetSecondSkin() const { return m_pSecondSkin; }
	// A visual of the second or the common skin; null when that skin is not loaded.
	TXUIVisual* CreateSkinVisual(const TWCHAR* a_wszName, TBOOL a_bSecondSkin);
	// Loads the font container (its fonts register with the font manager) and names the
	// default font. Once only; false (reported) on a second call, a name without "_" or a
	// container that does not load (the name is then forgotten).
	TBOOL SetDefaultFont(const TCHAR* a_szFileName, const TCHAR* a_szFontName);

	// Names the default font ("Arial_Unicode_MS_14"; the pointer is kept, not the characters)
	// and keeps its prefix, the name before its last "_". False (reported, nothing changed) for
	// a name without "_" or a prefix that does not fit DEFAULT_FONT_PREFIX_SIZE. Null forgets it.
	// Texts reach the name without the system.
	static TBOOL SetDefaultFontName(const TCHAR* a_szName);
	// The registered font of the default name, with a reference the caller gives back; null
	// when no name is set or no font carries it.
	static T2GUIFont* GetDefaultFont();
	// The default font's prefix, for texts that name no font; "" while no name is set.
	static const TCHAR* GetDefaultFontPrefix() { return s_szDefaultFontPrefix; }

	// ---- Movies ----
	void SetCreateMovieCallback(t_CreateMovie a_fnCreateMovie) { m_fnCreateMovie = a_fnCreateMovie; }
	// A movie from the factory; null without one.
	TXUIMovie* CreateMovie();

	// ---- Sound ----
	// The audio that sound elements play through; the system owns it and deletes the one it
	// replaces. Null until set.
	void SetAudio(TXUIAudio* a_pAudio);
	TXUIAudio* GetAudio() const { return m_pAudio; }

	// ---- Scenes ----
	// The persistent scene of that id when there is one, else a new scene of the resource;
	// either is put on the canvas. Null when the resource has no such scene, which is reported
	// in the requester's name (TMissingAssets; a null resource was reported by its lookup).
	TXUIScene* CreateScene(TXUIResource* a_pResource, const TWCHAR* a_wszName, TBOOL a_bPersistent,
	                       const TCHAR* a_szRequester = __builtin_FILE());
	// A new scene of the resource by its place (see TXUIResource::CreateSceneByIndex), put on the
	// canvas. Null when the resource has no scene, reported as "<resource>#<index>" in the
	// requester's name (a null resource was reported by its lookup).
	TXUIScene* CreateSceneByIndex(TXUIResource* a_pResource, TINT a_iIndex, const TCHAR* a_szRequester = __builtin_FILE());
	// The persistent scene whose id equals the name (case-sensitive), or null.
	TXUIScene* FindScene(const TWCHAR* a_wszName);
	void AddPersistentScene(TXUIScene* a_pScene);
	void DestroyPersistentScenes();
	TINT GetNumPersistentScenes() const;

	void SetActiveScene(TXUIScene* a_pScene);
	// Tells the developer key schedule that the scene became active, by its class and by its id,
	// or that the control of that id took the focus.
	static void NoteDevMarks(const TXUIScene* a_pScene);
	static void NoteDevMark(const TWCHAR* a_wszId);
	TXUIScene* GetActiveScene() const { return m_pActiveScene; }
	TXUIScene* GetTransToScene() const { return m_pTransToScene; }
	TXUIScene* GetTransBackFromScene() const { return m_pTransBackFromScene; }
	TBOOL IsPopup() const { return m_bPopup; }
	// A null a_pFrom means the active scene.
	void PushScene(TXUIScene* a_pFrom, TXUIScene* a_pTo);
	void PushPopup(TXUIScene* a_pFrom, TXUIScene* a_pPopup);
	void PopScene(TXUIScene* a_pScene);
	void PopPopup(TXUIScene* a_pScene);
	// The scenes' transition-complete operations.
	void EndTransTo() { m_pTransToScene = TNULL; }
	void EndTransBackTo() { m_pTransToScene = TNULL; }
	void EndTransFrom() { m_pTransBackFromScene = TNULL; }
	void EndTransBackFrom() { m_pTransBackFromScene = TNULL; }

	// ---- Input ----
	void SetDefaultController(TINT a_iController);
	TINT GetDefaultController() const { return m_iDefaultController; }
	TXUIPointerInputListener* GetPointerInputListener() const { return m_pPointerListener; }
	TBOOL IsPressPending() const { return m_bPressPending; }
	void SetPressPending(TBOOL a_bPending) { m_bPressPending = a_bPending; }
	void SetCapturedControl(TXUIControl* a_pControl) { m_pCapturedControl = a_pControl; }
	TXUIControl* GetCapturedControl() const { return m_pCapturedControl; }
	// A scene is transitioning in or out, or a press is being dispatched: input is refused.
	TBOOL IsInputBlocked() const;
	// A controller command (0 accept, 1 back, then the directions) for the focused controls of
	// the active scene, or the captured control; true when one handled it.
	TBOOL HandleButtonDown(TINT a_iCommand, TINT a_iController);
	TBOOL HandlePointerButton(TINT a_iButton, TINT a_iController);
	TBOOL HandlePointerMove(TINT a_iX, TINT a_iY, TINT a_iController);
	TBOOL UpdateInput(TFLOAT a_fDeltaTime);
	// The focused element of a scene for a controller, descending through focused sub-scenes.
	static TXUIElement* FindFocusedElement(TXUIScene* a_pScene, TINT a_iController);
	static TBOOL CanControlTakeInput(TXUIControl* a_pControl, TINT a_iController, TINT a_iDefaultController);

private:
	struct PersistentNode
	{
		PersistentNode* m_pNext;
		PersistentNode* m_pPrev;
		TXUIScene* m_pScene;
	};

	// Deinitialises the container's assets and closes it when a_pSkin is set; clears it.
	void ReleaseSkin(TVRB& a_rContainer, TXUIResource*& a_rpSkin);
	TBOOL LoadSkin(TVRB& a_rContainer, TXUIResource*& a_rpSkin, const TCHAR* a_szFileName,
	               const TCHAR* a_szResourceName);
	// Unlinks and deletes the canvas's children, first to last.
	void DeleteCanvasScenes();
	static void ReportMissingScene(const TWCHAR* a_wszName, const TCHAR* a_szRequester);
	static void ReportMissingScene(const TXUIResource* a_pResource, TINT a_iIndex, const TCHAR* a_szRequester);
	// Every navigation step ends here.
	void EndNavigationStep();
	template <class HANDLER>
	TBOOL WalkFocusedControls(TINT a_iController, HANDLER a_fnHandle);

	static void* AllocateFile(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);
	static void FreeFile(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);

	TCHAR m_szBasePath[BASE_PATH_SIZE];
	TVRB* m_pFontVRB;
	TVRB* m_pCommonSkinVRB;
	TVRB* m_pSecondSkinVRB;
	TXUIResource* m_pCommonSkin;
	TXUIResource* m_pSecondSkin;
	TXUICanvas* m_pCanvas;
	TXUIScene* m_pActiveScene;
	TXUIScene* m_pTransToScene;
	TXUIScene* m_pTransBackFromScene;
	T2GUIElement* m_pRootElement;
	TXUIRenderer* m_pRenderer;
	TXUIPointerInputListener* m_pPointerListener;
	TINT m_iDefaultController;
	t_CreateMovie m_fnCreateMovie;
	TXUIAudio* m_pAudio;
	PersistentNode* m_pFirstPersistent;
	PersistentNode* m_pLastPersistent;
	TBOOL m_bPopup;
	TBOOL m_bPressPending;
	TXUIControl* m_pCapturedControl;

	static const TCHAR* s_szDefaultFont;
	static TCHAR s_szDefaultFontPrefix[DEFAULT_FONT_PREFIX_SIZE];
};

} // namespace Varen
