/*
 * Brings the game's subsystems up in OnCreate, drives them once per OnUpdate and takes them down
 * in OnDestroy. Settings are read first, because the renderer is made from them. A frame limits
 * and scales its time step, pumps the window messages, and then either holds the focus-loss pause
 * or updates the managers, the game states and the renderer, in that order. The frame steps test a
 * singleton for null before they call it, so they tolerate a subsystem that does not exist at that
 * moment. Teardown removes the game states before the managers they work with, and the renderer
 * close to the end.
 */
#include "game/Shaders/AJellyShader.h"
#include "game/App/AApplication.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TRender.h"
#include "engine/Sound/TSound.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TClass.h"
#include "engine/Varen/TINIFile.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AAnimationPoseFactory.h"
#include "game/App/AAchievements.h"
#include "game/App/ALevelInformation.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleCommands.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Console/AGameConsoleHost.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APickupManager.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/GUI/A2GUIRenderer_DX11.h"
#include "game/GUI/AFontManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AAppInitState.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/IO/AAssetStreaming.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/AInputManager2.h"
#include "game/Input/APlomInputMap.h"
#include "game/Input/AVibrationManager.h"
#include "game/Locale/ALocaleManager.h"
#include "platform/steam/SteamLibrary.h"
#include "game/Memory/AMemory.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Movie/AXUIBinkMovie_DX11.h"
#include "game/Main/SteamManager.h"
#include "game/Options/AOptions.h"
#include "game/Render/AModelFactory.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/Sound/AXUIFMODExAudio.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "platform/d3d11/DXGI.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Window.h"

namespace {

const TCHAR* const SETUP_SECTION = "video";
// 128 MB, as 128 * 1024 * 1024 = 134217728.
constexpr TUINT32 SOUND_MEMORY_SIZE = 134217728;
constexpr TUINT32 SOUND_MEMORY_ALIGNMENT = 32;
constexpr TINT SOUND_FILE_BLOCK_ALIGN = 65536;
// Seconds over which the music fades out and back in around a loss of focus.
constexpr TFLOAT FOCUS_MUSIC_FADE_TIME = 0.5f;
// Why the create step fails when the boot assets do not load.
const TCHAR* const BOOT_ASSETS_FAILURE =
    "its boot assets %s could not be loaded: start it in the folder that holds the game's Data folder, or name "
    "that folder with -gamedir";
// Why it fails when the renderer refuses no size but still makes no display.
const TCHAR* const DISPLAY_FAILURE = "no OpenGL 4.5 window could be opened (the log names the step that failed)";

// The game renderer's message about a display it refused, with its caption, kept for the
// program's report instead of a box of its own.
TCHAR s_szRendererMessage[ARenderer::MESSAGE_SIZE + 32];

void KeepRendererMessage(const TCHAR* a_szText, const TCHAR* a_szCaption)
{
	// Text that does not fit is cut and still terminated. A second message replaces the first, so
	// the last one is what gets reported.
	std::snprintf(s_szRendererMessage, sizeof(s_szRendererMessage), "%s: %s", a_szCaption, a_szText);
}

// The values of the setup file's "windowed" key. ReadSetupFile turns them into the pair
// m_bWindowed and m_bExclusiveFullScreen, of which at most one is set by each value.
enum WINDOWED_SETTING : TINT
{
	WINDOWED_FullScreen = 0,
	WINDOWED_Window = 1,
	WINDOWED_Exclusive = 2,
};

// The UI's pointer input; none before the XUI system exists.
Varen::TXUIPointerInputListener* GetPointerInputListener()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
}

TBOOL IsSwitch(const TCHAR* a_szArgument, const TCHAR* a_szSwitch)
{
	// Case is ignored but the whole argument must match: "-Width" is accepted as "-width", while
	// "-width=800" is not.
	return strcasecmp(a_szArgument, a_szSwitch) == 0;
}

// Every class record below a_pClass that is not initialised yet, parents first.
void InitialiseClassTree(Varen::TClass* a_pClass)
{
	if (!a_pClass->IsInitialised()) a_pClass->Initialise();
	// The recursion also goes below a record that was already initialised, so a new child of an
	// old parent is still reached.
	for (Varen::TClass* pChild = a_pClass->GetFirstChild(); pChild != TNULL; pChild = pChild->GetNextSibling())
		InitialiseClassTree(pChild);
}

// The main window's messages, and a quit request (SIGINT, SIGTERM), which ends the main loop
// through the exit event as a close of the window does.
void PumpWindowMessages()
{
	Win32::MSG oMsg;
	// Drains the queue without waiting: PeekMessageA returns zero at once when nothing is left, so
	// an idle window does not hold up the frame.
	while (Win32::PeekMessageA(&oMsg, TNULL, 0, 0, Win32::PM_REMOVE)) {
		if (oMsg.message == Win32::WM_QUIT) {
			Varen::TApplicationExitEvent oEvent = {TFALSE};
			Varen::TGlobalEmitter<Varen::TApplicationExitEvent>::Throw(&oEvent);
			// The quit message itself is not dispatched, but messages queued behind it are still
			// handled in this call.
			continue;
		}
		Win32::TranslateMessage(&oMsg);
		Win32::DispatchMessageA(&oMsg);
	}
}

// The 2D GUI's fonts file for the game's language, tested in the order Japanese, Korean,
// simplified Chinese.
const TCHAR* GetGUIFontsFile()
{
	// OnDestroy calls this again to name the container it unloads, so the language must give the
	// same answer then as it did in OnCreate.
	if (IsLanguageJapanese()) return "data/gui/JP/fonts.vrb";
	if (IsLanguageKorean()) return "data/gui/KO/fonts.vrb";
	if (IsLanguageSimplifiedChinese()) return "data/gui/ZH/fonts.vrb";
	return "data/gui/fonts.vrb";
}

// The game's own font container for its language.
const TCHAR* GetGameFontFile()
{
	if (IsLanguageJapanese()) return "data/font/JP/plom.font.vrb";
	if (IsLanguageKorean()) return "data/font/KO/plom.font.vrb";
	if (IsLanguageSimplifiedChinese()) return "data/font/ZH/plom.font.vrb";
	return "data/font/plom.font.vrb";
}

// The UI's default font and its container for the game's language, tested in the order
// Japanese, Korean, simplified Chinese.
constexpr const TCHAR* DEFAULT_FONT = "Arial_Unicode_MS_14";

const TCHAR* GetDefaultFontFile()
{
	if (IsLanguageJapanese()) return "data/font/JP/Arial_Unicode_MS_14.font.vrb";
	if (IsLanguageKorean()) return "data/font/KO/Arial_Unicode_MS_14.font.vrb";
	if (IsLanguageSimplifiedChinese()) return "data/font/ZH/Arial_Unicode_MS_14.font.vrb";
	return "data/font/Arial_Unicode_MS_14.font.vrb";
}

// Scenes are authored for 1920 x 1080: the canvas is scaled to fill the display, in whole
// 256ths rounded up.
void ScaleUICanvas(Varen::TXUI& a_rXUI)
{
	const Varen::TRender::DisplayParams* pDisplay = Varen::TRender::GetSingleton()->GetCurrentDisplayParams();
	const TFLOAT fWidth = TFLOAT(pDisplay->m_iWidth);
	const TFLOAT fHeight = TFLOAT(pDisplay->m_iHeight);
	// Each axis gets its own scale, so a display that is not 16:9 stretches the scene instead of
	// leaving bars. By the rule above, 1280 x 1024 gives 171/256 across (170.67 rounded up) and
	// 243/256 down (242.73 rounded up).
	const TFLOAT fScaleX = Varen::TXUI::GetCanvasScaleFor(fWidth, Varen::TXUI::AUTHORED_WIDTH);
	const TFLOAT fScaleY = Varen::TXUI::GetCanvasScaleFor(fHeight, Varen::TXUI::AUTHORED_HEIGHT);
	a_rXUI.SetCanvasScale(fScaleX, fScaleY);
	Varen::TUtil::Log("XUI canvas %d x %d scaled by %.8g x %.8g for the %d x %d display", TINT(Varen::TXUI::AUTHORED_WIDTH),
	                  TINT(Varen::TXUI::AUTHORED_HEIGHT), fScaleX, fScaleY, pDisplay->m_iWidth, pDisplay->m_iHeight);
}

template <class T>
void DeleteSingleton()
{
	// Deleting a null pointer does nothing, so the teardown can name a singleton that this run
	// never made.
	delete T::GetSingleton();
}

// Whether the current state is the game in play with its own pause on.
TBOOL IsGamePaused(AGameStateController* a_pController)
{
	// The current state is asked for only when the stack holds one. Any state that is not an
	// AInGameState fails the cast and counts as not paused.
	if (a_pController == TNULL || a_pController->GetNumStates() == 0) return TFALSE;
	const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(a_pController->GetCurrentGameState());
	return pGame != TNULL && pGame->IsPaused();
}

// Every owner has collected its loads by now. A load still running would fill a container
// that the rest of the teardown may free, so the worker is stopped after it first.
void CheckStreamingIsIdle()
{
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	if (pStreaming == TNULL) return;
	TBOOL bIdle = !pStreaming->HasActiveJobs();
	TASSERT_MSG(bIdle, "asset streaming still has active jobs at shutdown");
	// Tested again after the assert, so the worker is also stopped in a build where the assert
	// does nothing.
	if (!bIdle) pStreaming->StopWorker();
}

// The sound system on a block of the global heap, which the caller keeps and frees after it.
// A sound system that cannot start leaves the game silent.
void* CreateSoundSystem()
{
	Varen::TSound* pSound = new Varen::TSound;
	void* pMemory = Varen::TMemory::AllocAlignedOnHeap(Varen::TMemory::GetGlobalHeap(), SOUND_MEMORY_ALIGNMENT, SOUND_MEMORY_SIZE);
	const TBOOL bResult = pSound->Create(pMemory, TINT(SOUND_MEMORY_SIZE), -1, -1, Varen::TSound::SPEAKERS_CONTROL_PANEL);
	TASSERT(TTRUE == bResult);
	// The block is returned on failure too, so that the caller can still free it. The TSound
	// object stays behind uninitialised, which is why its users test IsInitialised as well as
	// null.
	if (!bResult) return pMemory;
	Varen::TFileManager* pFiles = Varen::TFileManager::GetSingleton();
	// Both branches ask for the same 64 KB block alignment. In the second, the null callbacks
	// leave FMOD with its own file access.
	if (pFiles != TNULL && pFiles->FindFileSystem("gamedir") != TNULL) pSound->SetFileSystem(SOUND_FILE_BLOCK_ALIGN);
	else Varen::TSound::ErrorCheck(pSound->GetSystem()->setFileSystem(TNULL, TNULL, TNULL, TNULL, SOUND_FILE_BLOCK_ALIGN));
	return pMemory;
}

void DestroySoundSystem(void* a_pMemory)
{
	if (Varen::TSound* pSound = Varen::TSound::GetSingleton()) {
		pSound->Destroy();
		delete pSound;
	}
	// Freed after Destroy, because the sound system works inside this block until then.
	if (a_pMemory != TNULL) Varen::TMemory::FreeOnHeap(Varen::TMemory::GetGlobalHeap(), a_pMemory);
}

// Pauses or resumes everything the kit plays, low-level streams included.
void SetMasterChannelGroupPaused(TBOOL a_bPaused)
{
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == TNULL || !pSound->IsInitialised()) return;
	FMOD::ChannelGroup* pMaster = TNULL;
	if (!Varen::TSound::ErrorCheck(pSound->GetSystem()->getMasterChannelGroup(&pMaster)))
		Varen::TSound::ErrorCheck(pMaster->setPaused(a_bPaused));
}

// One 3D listener per active viewport that shows a camera, from the highest viewport down, and at
// least one declared.
void UpdateSoundListeners(FMOD::EventSystem* a_pEventSystem)
{
	TINT iListeners = 0;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	if (ACameraManager::GetSingleton() != TNULL && pViewports != TNULL) {
		// Listener numbers are packed: iListeners grows only for a viewport that is used. If
		// viewports 1 and 0 both show a camera, viewport 1 becomes listener 0 and viewport 0
		// becomes listener 1; if only viewport 0 does, it is listener 0.
		for (TINT iViewport = AXYZViewportManager::VIEWPORT_Count - 1; iViewport >= 0; --iViewport) {
			const ACamera* pCamera = pViewports->GetCamera(iViewport);
			if (pCamera == TNULL || !pViewports->IsViewportActive(iViewport)) continue;
			const Varen::TMatrix44& rMatrix = pCamera->GetMatrix().m_mTransform;
			const Varen::TVector4& rvPosition = rMatrix.GetTranslation();
			const Varen::TVector4& rvForward = rMatrix.AsBasisVector4(2);
			const Varen::TVector4& rvDown = rMatrix.AsBasisVector4(1);
			const FMOD_VECTOR oPosition{rvPosition.x, rvPosition.y, rvPosition.z};
			// A zero velocity means the camera's own movement adds no Doppler shift.
			const FMOD_VECTOR oVelocity{0.0f, 0.0f, 0.0f};
			const FMOD_VECTOR oForward{rvForward.x, rvForward.y, rvForward.z};
			// The second basis vector of the camera matrix points down and FMOD wants an up
			// vector, so it is negated. Without this, left and right would be swapped for the
			// listener.
			const FMOD_VECTOR oUp{-rvDown.x, -rvDown.y, -rvDown.z};
			Varen::TSound::ErrorCheck(a_pEventSystem->set3DListenerAttributes(iListeners, &oPosition, &oVelocity, &oForward, &oUp));
			++iListeners;
		}
	}
	// Set after the loop because the count is known only then. With no camera, the one declared
	// listener gets no new attributes here.
	Varen::TSound::ErrorCheck(a_pEventSystem->set3DNumListeners(iListeners > 0 ? iListeners : 1));
}

} // namespace

const TCHAR* AApplication::ms_szSetupFileName = "setup.ini";

// Width and height stay -1 until a switch or the setup file gives them, and reach the renderer as
// -1 if neither does. Under a debugger the game starts out windowed, which the settings can still
// change.
AApplication::AApplication()
    : m_pSoundMemory(TNULL), m_pStateController(TNULL), m_iCurrentSaveSlot(0), m_pSaveData(TNULL), m_bTickEntitiesWhilePaused(TFALSE),
      m_bPaused(TFALSE), m_bStatesRunning(TFALSE), m_fMaxFrameTime(DEFAULT_MAX_FRAME_TIME), m_fTotalTime(0.0f),
      m_iWidth(-1), m_iHeight(-1), m_bWindowed(Win32::IsDebuggerPresent()), m_bExclusiveFullScreen(TFALSE),
      m_bExclusiveRequested(TFALSE), m_iDeveloperFrameWidth(0), m_iDeveloperFrameHeight(0), m_bDeveloperNoWait(TFALSE), m_bDeveloperDrawShots(TFALSE), m_dDeveloperSoundMs(0.0),
      m_uiDeveloperSoundMixedMs(0), m_strLevelTableName("Levels"), m_bHasLocaleText(TFALSE), m_iAntialias(DEFAULT_ANTIALIAS),
      m_iQuality(DEFAULT_QUALITY), m_bSoundPausedByFocusLoss(TFALSE),
      m_fInputHoldBackTimer(0.0f), m_bPointerInputWasEnabled(TTRUE), m_szCreateFailure{}
{
}

AApplication::~AApplication()
{
	// Still set only when the destroy step never ran.
	if (m_pStateController != TNULL) AGameStateServices::SetApplication(TNULL);
	// OnDestroy clears both pointers after freeing them, so these deletes do work only when it did
	// not get that far.
	delete m_pStateController;
	delete m_pSaveData;
}

// Later sources win: with "-width 1280" on the command line and width=1920 in the setup file, the
// result is 1920. A developer frame then overrides both and forces a window. Exclusive full screen
// is the exception, since its switch outranks the file's "windowed" key.
void AApplication::LoadSettings(TINT a_iArgc, TCHAR** a_ppArgv)
{
	ReadCommandLine(a_iArgc, a_ppArgv);
	ReadSetupFile();
	if (HasDeveloperFrame()) {
		m_iWidth = m_iDeveloperFrameWidth;
		m_iHeight = m_iDeveloperFrameHeight;
		m_bWindowed = TTRUE;
	}
	// Both flags can be set by now, for example by "-exclusivefullscreen -windowed" or by a
	// developer frame. A window then wins, so the renderer is not handed a contradictory pair.
	if (m_bWindowed) m_bExclusiveFullScreen = TFALSE;
}

void AApplication::ReadCommandLine(TINT a_iArgc, TCHAR** a_ppArgv)
{
	// The argument after a switch that takes a value is examined as a switch as well.
	for (TINT i = 0; i < a_iArgc; i++) {
		const TCHAR* szArgument = a_ppArgv[i];
		const TCHAR* szNext = i + 1 < a_iArgc ? a_ppArgv[i + 1] : TNULL;
		if (IsSwitch(szArgument, "-width") || IsSwitch(szArgument, "-w")) {
			// atoi gives 0 for text that is not a number. In "-width -height 720" the width
			// becomes 0, and the next pass still reads the height as 720.
			if (szNext != TNULL) m_iWidth = atoi(szNext);
		}
		else if (IsSwitch(szArgument, "-height") || IsSwitch(szArgument, "-h")) {
			if (szNext != TNULL) m_iHeight = atoi(szNext);
		}
		else if (IsSwitch(szArgument, "-exclusivefullscreen")) {
			m_bWindowed = TFALSE;
			m_bExclusiveFullScreen = TTRUE;
			// The two flags above could be replaced by the setup file, which is read later. This
			// one lets ReadSetupFile recognise the request and keep it.
			m_bExclusiveRequested = TTRUE;
		}
		else if (IsSwitch(szArgument, "-windowed") || IsSwitch(szArgument, "-sw")) {
			m_bWindowed = TTRUE;
		}
		else if (IsSwitch(szArgument, "-locale")) {
			// The flag tells a missing value from an empty one, as the string is empty in both
			// cases.
			m_bHasLocaleText = szNext != TNULL;
			m_strLocaleText = szNext != TNULL ? szNext : "";
		}
		else if (IsSwitch(szArgument, "-devframe")) {
			ReadDeveloperFrame(szNext);
		}
		else if (IsSwitch(szArgument, "-devnowait")) {
			m_bDeveloperNoWait = TTRUE;
		}
		else if (IsSwitch(szArgument, "-devdrawshots")) {
			m_bDeveloperDrawShots = TTRUE;
		}
	}
}

void AApplication::ReadDeveloperFrame(const TCHAR* a_szSize)
{
	TINT iWidth = 0, iHeight = 0;
	TCHAR cEnd = '\0';
	// The trailing %c catches leftover text: "320x180" converts two fields and is accepted, while
	// "320x180p" converts three and is refused. A refused size leaves the frame of an earlier
	// valid switch in place.
	if (a_szSize != TNULL && std::sscanf(a_szSize, "%dx%d%c", &iWidth, &iHeight, &cEnd) == 2 && iWidth > 0 && iHeight > 0) {
		m_iDeveloperFrameWidth = iWidth;
		m_iDeveloperFrameHeight = iHeight;
		return;
	}
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "-devframe wants a size such as 320x180, not '%s'",
	                  a_szSize != TNULL ? a_szSize : "");
}

void AApplication::ReadSetupFile()
{
	// A missing file reads as missing keys, which change nothing.
	Varen::TINIFile oFile;
	oFile.Open(ms_szSetupFileName);
	TINT iValue;
	if (oFile.GetInt(SETUP_SECTION, "width", iValue, 0) == Varen::TINIFile::RESULT_OK) m_iWidth = iValue;
	if (oFile.GetInt(SETUP_SECTION, "height", iValue, 0) == Varen::TINIFile::RESULT_OK) m_iHeight = iValue;
	if (oFile.GetInt(SETUP_SECTION, "windowed", iValue, 0) == Varen::TINIFile::RESULT_OK) {
		// Reached only when the file has the key; without it the flags from ReadCommandLine stand
		// as they are. With windowed=0 in the file and the switch given, the value becomes 2 and
		// full screen stays exclusive.
		if (m_bExclusiveRequested) iValue = WINDOWED_Exclusive;
		switch (iValue) {
		case WINDOWED_FullScreen: m_bWindowed = TFALSE; m_bExclusiveFullScreen = TFALSE; break;
		case WINDOWED_Window: m_bWindowed = TTRUE; m_bExclusiveFullScreen = TFALSE; break;
		case WINDOWED_Exclusive: m_bWindowed = TFALSE; m_bExclusiveFullScreen = TTRUE; break;
		// Any other number leaves both flags as the command line or the constructor set them.
		default: break;
		}
	}
	if (oFile.GetInt(SETUP_SECTION, "antialias", iValue, 0) == Varen::TINIFile::RESULT_OK) m_iAntialias = iValue;
	if (oFile.GetInt(SETUP_SECTION, "quality", iValue, 0) == Varen::TINIFile::RESULT_OK) m_iQuality = iValue;
}

// Returns false if the renderer or the boot assets fail, with the reason left in
// m_szCreateFailure. The order of the steps is mostly one of need: pools before whatever allocates
// from them, the renderer before the UI that is scaled to its display, and the services before the
// first state.
TBOOL AApplication::OnCreate(TINT a_iArgc, TCHAR** a_ppArgv)
{
	LoadSettings(a_iArgc, a_ppArgv);
	Varen::TDebug_Printf("Starting Plom...\n");

	// First of the subsystems, because the string allocators, T2GUI and the XUI system below all
	// draw on these pools.
	AMemory::CreatePools();
	AMemory::InitVRBAllocation();
	Varen::TString8::SetDefaultAllocatorCB(&AMemory::GetFrequentAllocationsAllocator);
	Varen::TString16::SetDefaultAllocatorCB(&AMemory::GetFrequentAllocationsAllocator);

	// Must come before CreateSoundSystem, which would otherwise open the normal output. OnDestroy
	// takes the forced output back.
	if (m_bDeveloperNoWait) FMOD::Kit_SetForcedOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
	// Static settings, made before the renderer is created so that they are in place when
	// CreateRenderer runs.
	ARenderer::SetAntialias(m_iAntialias);
	ARenderer::SetDrawOnlyKeptFrames(m_bDeveloperDrawShots);
	ARenderer* pRenderer = new ARenderer;
	if (!CreateRenderer(*pRenderer)) return TFALSE;
	Varen::T2GUI::Open(AMemory::GetPool(AMemory::POOL_FrequentAllocations));
	InitialiseClassTree(&TGetClass(Varen::TObject));
	new AInputManager2;
	m_pSoundMemory = CreateSoundSystem();
	ALocaleManager::Create();
	Varen::T2Locale::SetStringHooks(&ALocaleManager::RemapStringId, &ALocaleManager::GetReplacementText);

	// The UI packages and fonts loaded from here on use the XUI pool as their heap. The previous
	// heap is put back once the UI is set up, or later assets would be loaded into this pool as
	// well.
	Varen::TMemoryHeap* pPreviousVRBHeap = AMemory::SetVRBHeap(AMemory::GetPool(AMemory::POOL_XUI));
	Varen::TXUI::s_pHeap = AMemory::GetPool(AMemory::POOL_XUI);
	Varen::TXUI::s_pFileHeap = AMemory::GetPool(AMemory::POOL_XUI);
	Varen::TXUIText::s_bExtendClip = TTRUE;
	(new Varen::TXUI)->SetCreateMovieCallback(&AXUIBinkMovie::CreateForXUI);
	// The bindings and the button glyphs the UI draws for them.
	APlomInputMap::ReadBindingTables();
	// Both language tests are in place before the font manager opens and the first font is loaded.
	Varen::T2GUIFont::s_pfnIsJapanese = &IsLanguageJapanese;
	Varen::T2GUIFont::s_pfnIsChinese = &IsLanguageSimplifiedChinese;
	Varen::T2GUIFontManager::Open();
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	pXUI->SetDefaultFont(GetDefaultFontFile(), DEFAULT_FONT);
	AXUIPackages::LoadCommonSkin("commonskin.vrb", "commonskin.xur");
	AXUIPackages::LoadSkin("frontendskin.vrb", "frontendskin.xur");
	AXUIPackages::LoadFontPackage(GetGameFontFile());
	AXUIPackages::LoadCommonPackage("common.vrb");
	AXUIPackages::LoadModePackage("frontend.vrb", TFALSE);
	// Inert while TSound is not initialised, so a run without sound installs it too.
	pXUI->SetAudio(new (AMemory::GetPool(AMemory::POOL_XUI)) AXUIFMODExAudio);
	pXUI->SetCanvasSize(Varen::TXUI::AUTHORED_WIDTH, Varen::TXUI::AUTHORED_HEIGHT);
	AMemory::SetVRBHeap(pPreviousVRBHeap);

	// Needs the display that CreateRenderer opened, since the scale is worked out from its real
	// size and not from the size asked for.
	ScaleUICanvas(*pXUI);
	new AAssetStreaming;
	if (!pRenderer->LoadBootAssets()) {
		SetCreateFailure(BOOT_ASSETS_FAILURE, ARenderer::BOOT_ASSETS_FILE);
		return TFALSE;
	}
	Varen::T2GUIFontManager::LoadFontFile(GetGUIFontsFile());
	// The screen classes, for scene files to name.
	APlomXUIClasses::Register();
	APlomMenuClasses::Register();
	AFontManager::Create();
	new AGUIManager;
	AGameConsoleHost::Install();
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) pGUI->SetRenderer(new A2GUIRenderer);
	AGameState::CreateLoadIcon();
	// While the application is paused, UpdateGameState then goes on ticking the entities, provided
	// the current state can update during a pause.
	SetTickEntitiesWhilePaused(TTRUE);
	m_pStateController = new AGameStateController(this);
	m_pStateController->Create();
	m_bStatesRunning = TTRUE;
	AGameStateServices::SetApplication(this);
	new ACameraManager;
	// Pushed after the GUI, the services and the camera manager exist, so the first state can use
	// them as soon as it is entered.
	m_pStateController->PushState(new AAppInitState(this));

	return TApplication::OnCreate(a_iArgc, a_ppArgv);
}

TBOOL AApplication::CreateRenderer(ARenderer& a_rRenderer)
{
	// Cleared so that a failure without a message falls back to DISPLAY_FAILURE and does not
	// repeat an older text.
	s_szRendererMessage[0] = '\0';
	// The sink is in place only during Create, and the previous one is put back on success and
	// failure alike.
	ARenderer::MessageSink fnPrevious = ARenderer::SetMessageSink(&KeepRendererMessage);
	const TBOOL bCreated = a_rRenderer.Create({m_iWidth, m_iHeight, m_bWindowed, m_bExclusiveFullScreen, HasDeveloperFrame()});
	ARenderer::SetMessageSink(fnPrevious);
	// The message is passed as an argument and not as the format, so a percent sign in it is
	// printed as it stands.
	if (!bCreated) SetCreateFailure("%s", s_szRendererMessage[0] != '\0' ? s_szRendererMessage : DISPLAY_FAILURE);
	return bCreated;
}

void AApplication::SetCreateFailure(const TCHAR* a_szFormat, ...)
{
	va_list oArguments;
	va_start(oArguments, a_szFormat);
	// A reason longer than the buffer is cut to fit and still terminated.
	std::vsnprintf(m_szCreateFailure, sizeof(m_szCreateFailure), a_szFormat, oArguments);
	va_end(oArguments);
}

// Sets the application's own pause. It is separate from the system pause that OnUpdate asks
// TSystemManager about and from the in-game pause that IsGamePaused reads. The music is given a
// fade time of 0 here, where the focus pause uses half a second.
void AApplication::SetPaused(TBOOL a_bPaused)
{
	m_bPaused = a_bPaused;
	if (AMaterialManager* pMaterials = AMaterialManager::GetSingleton()) pMaterials->SetPaused(a_bPaused);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(a_bPaused, 0.0f);
}

void AApplication::SetCurrentSaveSlot(TINT a_iCurrentSaveSlot)
{
	// An index outside 0 to NUM_SAVE_SLOTS - 1 asserts; where the assert does nothing, the old
	// slot is kept.
	TASSERT(0 <= a_iCurrentSaveSlot && a_iCurrentSaveSlot < NUM_SAVE_SLOTS);
	if (0 <= a_iCurrentSaveSlot && a_iCurrentSaveSlot < NUM_SAVE_SLOTS) m_iCurrentSaveSlot = a_iCurrentSaveSlot;
}

void AApplication::CreateSaveData()
{
	// A repeated call keeps the existing object, so pointers handed out earlier stay valid.
	if (m_pSaveData == TNULL) m_pSaveData = new EnSaveData;
}

TBOOL AApplication::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Given the raw frame time, before the limit and the slow-motion factor, so that the mixed
	// sound covers the full length of each frame.
	if (m_bDeveloperNoWait) MixDeveloperSound(a_fDeltaTime);
	// Limits the step after a stall. Were the maximum 0.1, a frame that took 2 seconds would
	// advance the game by 0.1.
	TFLOAT fDeltaTime = a_fDeltaTime > m_fMaxFrameTime ? m_fMaxFrameTime : a_fDeltaTime;
	PumpWindowMessages();
	// Runs before the slow-motion factor and the focus test, so saving and loading keep their
	// normal pace and go on while the game has lost the focus.
	if (SaveLoad* pSaveLoad = SaveLoad::GetInstance()) pSaveLoad->Update(fDeltaTime);
	// The store's callbacks run right after the save/load update.
	Steam::RunCallbacks();
	if (AAchievements* pAchievements = AAchievements::GetSingleton()) pAchievements->Update(fDeltaTime);
	Varen::TSystemManager* pSystem = Varen::TSystemManager::GetSingleton();
	if (pSystem != TNULL) m_fTotalTime = pSystem->GetScheduler()->GetTotalTime();
	// Scales what is left of the frame, the input hold-back included: a step of 0.02 at a factor
	// of 0.5 becomes 0.01.
	fDeltaTime *= g_oSlowTime.GetFloat();

	// While the system is paused, only the sound is updated after this point. Returning true keeps
	// the main loop running, so the game can notice when the pause ends.
	if (pSystem != TNULL && pSystem->IsPaused()) {
		BeginFocusPause();
		UpdateSound(fDeltaTime);
		return TTRUE;
	}
	if (m_bSoundPausedByFocusLoss) EndFocusPause();
	UpdateInputHoldBack(fDeltaTime);

	if (!TApplication::OnUpdate(fDeltaTime)) return TFALSE;
	UpdateManagers(fDeltaTime);
	UpdateGameState(fDeltaTime);
	if (Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton()) pPhysics->EndFrame();
	// Comes last, so the renderer works on what the managers and states have produced in this
	// frame.
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->Update(fDeltaTime);
	return TTRUE;
}

void AApplication::MixDeveloperSound(TFLOAT a_fFrameTime)
{
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == TNULL || !pSound->IsInitialised()) return;
	// The total is kept in fractions of a millisecond and the whole part already mixed is
	// subtracted, so no remainder is lost. At 60 frames a second the totals are 16.67, 33.33 and
	// 50.0, and the steps 16, 17 and 17.
	m_dDeveloperSoundMs += TDOUBLE(a_fFrameTime) * 1000.0;
	const TUINT32 uiStep = TUINT32(m_dDeveloperSoundMs) - m_uiDeveloperSoundMixedMs;
	// The sounds opened in the background are in by the frame's boundary, on any machine.
	pSound->GetSystem()->finishOpens();
	// A failed advance leaves the count alone, so its milliseconds are asked for again in the next
	// frame.
	if (pSound->GetSystem()->advance(uiStep) == FMOD_OK) m_uiDeveloperSoundMixedMs += uiStep;
	// The null output keeps what it mixed for a reader; the game has none.
	std::vector<float> vecMixed;
	pSound->GetSystem()->takeCapture(&vecMixed);
}

void AApplication::BeginFocusPause()
{
	// OnUpdate calls this in each frame of the pause; the flag lets the sound part run once per
	// loss of focus.
	if (Varen::TSound::GetSingleton() != TNULL && !m_bSoundPausedByFocusLoss) {
		ASoundInterface::SetAllPaused(TTRUE);
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) {
			pStreams->StopAll();
			pStreams->SetPaused(TTRUE, 0);
		}
		if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TTRUE, FOCUS_MUSIC_FADE_TIME);
		m_bSoundPausedByFocusLoss = TTRUE;
		SetMasterChannelGroupPaused(TTRUE);
	}
	// Skipped while a hold-back is still pending. Otherwise a second call would read the listener
	// that was disabled here and save "disabled" as the state to restore.
	if (m_fInputHoldBackTimer <= 0.0f) {
		m_fInputHoldBackTimer = INPUT_HOLD_BACK_TIME;
		Varen::TXUIPointerInputListener* pListener = GetPointerInputListener();
		// With no listener the saved state is "enabled", so one that is created before the timer
		// ends is switched on.
		m_bPointerInputWasEnabled = pListener == TNULL || pListener->IsEnabled();
		if (pListener != TNULL) pListener->SetEnabled(TFALSE);
		Varen::TUtil::Log("Pause Input (WasEnabled  =%s)", m_bPointerInputWasEnabled ? "true" : "false");
	}
}

// Undoes the sound part of BeginFocusPause. Pointer input is not restored here:
// UpdateInputHoldBack does that when its timer runs out, so the click that brings the focus back
// need not reach the UI.
void AApplication::EndFocusPause()
{
	m_bSoundPausedByFocusLoss = TFALSE;
	ASoundInterface::SetAllPaused(TFALSE);
	SetMasterChannelGroupPaused(TFALSE);
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->SetPaused(TFALSE, 0);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->PauseMusic(TFALSE, FOCUS_MUSIC_FADE_TIME);
		pMusic->ResetPitch(FOCUS_MUSIC_FADE_TIME);
	}
	// A pause menu in the UI's tree pauses again what was just resumed.
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL;
	if (pCanvas != TNULL)
		if (auto* pMenu = Varen::TObject::DynamicCast<APlomPauseMenu>(pCanvas->FindChildControl(u"PauseMenu")))
			pMenu->PauseGame();
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	Varen::TInputDXDeviceKeyboard* pKeyboard =
	    pInputManager != TNULL
	        ? Varen::TObject::DynamicCast<Varen::TInputDXDeviceKeyboard>(pInputManager->GetKeyboard())
	        : TNULL;
	// Forgets keys that were down when the focus went, because their release may have gone to
	// another window and they would seem to be still held.
	if (pKeyboard != TNULL) pKeyboard->ClearCurrentState();
}

void AApplication::UpdateInputHoldBack(TFLOAT a_fDeltaTime)
{
	// OnUpdate returns before this call during the focus pause, so the time counts down only after
	// the focus is back. A timer of zero means that nothing is held back.
	if (m_fInputHoldBackTimer <= 0.0f) return;
	m_fInputHoldBackTimer -= a_fDeltaTime;
	if (m_fInputHoldBackTimer > 0.0f) return;
	m_fInputHoldBackTimer = 0.0f;
	Varen::TUtil::Log("Enable Input (%s)", m_bPointerInputWasEnabled ? "true" : "false");
	// Puts back the saved state instead of simply enabling, so a listener that was off before the
	// focus went stays off.
	if (Varen::TXUIPointerInputListener* pListener = GetPointerInputListener())
		pListener->SetEnabled(m_bPointerInputWasEnabled);
}

// The application's own pause does not stop these updates, as m_bPaused is tested only in
// UpdateGameState. The focus pause does, because OnUpdate returns before it gets here.
void AApplication::UpdateManagers(TFLOAT a_fDeltaTime)
{
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) pGUI->Tick(a_fDeltaTime);
	if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->Update(a_fDeltaTime);
	if (AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton()) pStreaming->Update(a_fDeltaTime);
	if (AAnimationPoseFactory* pPoses = AAnimationPoseFactory::GetSingleton()) pPoses->Update();
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->Update(a_fDeltaTime);
	if (AVibrationManager* pVibration = AVibrationManager::GetSingleton()) pVibration->Update(a_fDeltaTime);
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Update(a_fDeltaTime);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->Update(a_fDeltaTime);
	if (AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton()) pFX->Update(a_fDeltaTime);
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->Update(a_fDeltaTime);
	if (ASubtitleManager* pSubtitles = ASubtitleManager::GetSingleton()) pSubtitles->Update(a_fDeltaTime);
	if (AAutosaveManager* pAutosave = AAutosaveManager::GetSingleton()) pAutosave->Update(a_fDeltaTime);
	if (ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance()) pTerrain->Update(a_fDeltaTime);
}

void AApplication::UpdateGameState(TFLOAT a_fDeltaTime)
{
	if (!m_bPaused && m_bStatesRunning) {
		if (Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton()) {
			// The in-game pause freezes the particles, but the controller below is still updated,
			// so the paused state can react and end its pause.
			if (!IsGamePaused(m_pStateController)) pParticles->Update(a_fDeltaTime);
		}
		if (m_pStateController != TNULL) m_pStateController->Update(a_fDeltaTime);
		UpdateSound(a_fDeltaTime);
		return;
	}
	// From here on the application is paused or the states are stopped. Only a current state that
	// agrees to run during a pause is updated, and without one the sound is not updated either.
	if (m_pStateController == TNULL || m_pStateController->GetNumStates() == 0) return;
	if (!m_pStateController->GetCurrentGameState()->CanUpdateWhilePaused()) return;
	m_pStateController->Update(a_fDeltaTime);
	UpdateSound(a_fDeltaTime);
	if (m_bTickEntitiesWhilePaused)
		if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->Tick(a_fDeltaTime, TTRUE);
}

void AApplication::UpdateSound(TFLOAT a_fDeltaTime)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->Update(a_fDeltaTime);
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == TNULL || !pSound->IsInitialised()) return;
	// FMOD applies listener positions in its update, so they are set first; the other way round
	// they would be heard one frame late.
	UpdateSoundListeners(pSound->GetEventSystem());
	pSound->Update();
}

TBOOL AApplication::OnDestroy()
{
	m_bStatesRunning = TFALSE;
	// If the base class refuses, nothing has been deleted yet; only the running flag has changed.
	if (!TApplication::OnDestroy()) return TFALSE;

	DeleteSingleton<AAutosaveManager>();
	if (Varen::TRender* pRender = Varen::TRender::GetSingleton()) pRender->FlushDyingResources();
	if (m_pStateController != TNULL) {
		// The states are removed while the managers deleted below still exist, because their
		// removal may call into them.
		m_pStateController->ResetToBase();
		m_pStateController->Destroy();
		delete m_pStateController;
		m_pStateController = TNULL;
	}
	// The states' removals above still reach the application's flags.
	AGameStateServices::SetApplication(TNULL);
	DeleteSingleton<ADecalManager>();
	DeleteSingleton<AJellyShader>();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->UnloadMusic();
	DeleteSingleton<AMusicManager>();
	DeleteSingleton<ASoundLoadHelper>();
	DeleteSingleton<ASubtitleManager>();
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) {
		// A player that was made but never initialised is deleted without its OnDestroy step.
		if (pPlayer->IsInitialised()) pPlayer->OnDestroy();
		delete pPlayer;
	}
	delete SaveLoad::GetInstance();
	// The profiles keep their pointers into the buffer but no longer read them.
	delete m_pSaveData;
	m_pSaveData = TNULL;
	// Not built yet: the save record, a second record of the save data that CreateSaveData would
	// make beside EnSaveData; no save-data class describes it.
	DeleteSingleton<APlayerProfileManager>();
	DeleteSingleton<APlayerManager>();
	DeleteSingleton<APickupManager>();
	DeleteSingleton<ACollisionManager2>();
	DeleteSingleton<Varen::TPhysicsManager>();
	DeleteSingleton<ACameraManager>();
	DeleteSingleton<AModelFactory>();
	DeleteSingleton<ABuildingManager>();
	DeleteSingleton<AChallengeManager>();
	DeleteSingleton<APhysicsSoundManager>();
	DeleteSingleton<ASoundTextureSwapManager>();
	DeleteSingleton<AModelLoader>();
	DeleteSingleton<AMaterialManager>();
	if (AEntityData* pEntityData = AEntityData::GetSingleton()) {
		pEntityData->Unload();
		delete pEntityData;
	}
	DeleteSingleton<AGameStatus>();
	AGameState::DestroyLoadIcon();
	Varen::T2GUITextureSectionManager::Close();
	DeleteSingleton<APositionalSoundManager>();
	DeleteSingleton<AStreamingSoundPlayer>();
	DeleteSingleton<ACheatManager>();
	DeleteSingleton<AAchievements>();
	// The callback is static and outlives the object deleted above, so it has to be cleared
	// separately.
	AAchievements::SetStoreUnlock(TNULL);
	DeleteSingleton<AGUIManager>();
	DeleteSingleton<AOptions>();
	DeleteSingleton<AFXCompositionManager>();
	DeleteSingleton<Varen::TParticleSystem>();
	AFontManager::Destroy();
	AXUIPackages::UnloadAll();
	DeleteSingleton<Varen::TXUI>();
	// Cleared only after the UI is deleted, since its objects were allocated from this heap.
	Varen::TXUI::s_pHeap = TNULL;
	Varen::TXUI::s_pFileHeap = TNULL;
	// Comes after the UI, whose audio object plays through TSound, and after the music, streaming,
	// physics and positional sound managers. The block is freed in the same call, so nothing may
	// hold a sound past this line.
	DestroySoundSystem(m_pSoundMemory);
	m_pSoundMemory = TNULL;
	if (m_bDeveloperNoWait) FMOD::Kit_SetForcedOutput(-1);
	ARenderer::SetDrawOnlyKeptFrames(TFALSE);
	D3D11::SetDrawsSkipped(TFALSE);
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) {
		// The renderer made in OnCreate is freed here, and the pointer is cleared because T2GUI
		// itself lives on until its Close below.
		delete pGUI->GetRenderer();
		pGUI->SetRenderer(TNULL);
	}
	DeleteSingleton<ARandom>();
	DeleteSingleton<AInputManager2>();
	DeleteSingleton<AVibrationManager>();
	if (Varen::TSystemManager* pSystem = Varen::TSystemManager::GetSingleton())
		pSystem->GetScheduler()->DestroyAllTasks();
	// The reverse of OnCreate: the font file is unloaded, then the font manager closed, then
	// T2GUI.
	Varen::T2GUIFontManager::UnloadFontFile(GetGUIFontsFile());
	Varen::T2GUIFontManager::Close();
	Varen::T2GUI::Close();
	CheckStreamingIsIdle();
	// The assets are released while the renderer still exists, and only then is it deleted.
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->DestroyRenderAssets();
	DeleteSingleton<ARenderer>();
	DeleteSingleton<ALevelInformation>();
	// The console variables stay registered; the console class frees its registries.
	UnregisterConsoleCommands();
	ALocaleManager::Destroy();
	// Kept until the end so that CheckStreamingIsIdle could still ask it about running jobs.
	DeleteSingleton<AAssetStreaming>();
	return TTRUE;
}
