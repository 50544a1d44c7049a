/*
 * Shows one effect composition in a small preview level, where the user can trigger, stop and
 * orbit it. The constructor starts streaming the level data; from then on OnUpdate calls
 * UpdateLoading, which walks m_eStage through regions, region sounds, particles, environment and
 * effect data, and UpdatePreview, which handles input and movement. The particle container changes
 * hands on the way: this state holds it until LoadEffects gives it to the particle system, or
 * until OnRemoval leaves it to the completion of a load still running.
 */
#include "game/GameInterface/AFXViewState.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Sound/TSound.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARegionManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/AVRBResource.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/IO/AAssetLoader.h"
#include "game/Input/AInputManager2.h"
#include "game/Render/Lighting/ALightingData.h"
#include "platform/sound/SoundKitEvent.h"

TDEFINE_CLASS(AFXViewState, AGameState);

// Links the static load completion to the state that waits for it. OnRemoval clears it when a load
// is still running, which tells OnParticlesLoaded that the container is its own to delete.
AFXViewState* AFXViewState::ms_pParticleOwner = TNULL;

namespace {

const TCHAR* const PREVIEW_LEVEL = "FxPreviewLevel";
const TCHAR* const PARTICLE_FILE = "data/Plom_FX/FXParticles.vrb";
const TCHAR* const PARTICLE_LIBRARY_NAME = "data/Plom_FX/FXParticles";
const TCHAR* const PREVIEW_ENVIRONMENT = "data/envfx/fxpreview.vrb";
const TCHAR* const PREVIEW_EVENT_PROJECT = "Jfzx75.fev";

const TWCHAR* const HELP_TEXT =
    u"F1 = Show/Hide help\nSpace = Trigger FX Composition\nA = Rotate Left\nD = Rotate Right\nW = Zoom In\n"
    u"S = Zoom Out\nUp Arrow = Tilt Up\nDown Arrow = Tilt Down\nLeft Arrow = Change Reference Model Previous\n"
    u"Right Arrow = Change Reference Model Next\nY = Kill looping effect\nR = Rotating/Stationary movement\n"
    u"ESC = Exit";
const TWCHAR* const HELP_PROMPT = u"Press F1 for help";
const TWCHAR* const MOVEMENT_ROTATING = u"Movement: Rotating";
const TWCHAR* const MOVEMENT_STATIONARY = u"Movement: Stationary";
constexpr TUINT32 TEXT_COLOUR = 0xFFFFFFFF;

// The same value serves as anchor and pivot, so the offset runs from a corner of the parent to the
// same corner of the text: with ANCHOR_BOTTOMLEFT, bottom left to bottom left.
void SetUpText(Varen::T2GUITextBox& a_rText, const TWCHAR* a_wszText, TUINT8 a_uiAnchor, TFLOAT a_fX, TFLOAT a_fY)
{
	a_rText.SetText(a_wszText);
	a_rText.SetColour(TEXT_COLOUR);
	a_rText.SetScale(1.0f);
	a_rText.SetAnchorAndPivot(a_uiAnchor, a_uiAnchor);
	a_rText.SetTransform(a_fX, a_fY, 0.0f);
}

// Registered for all devices; 4, 5 and 18 have no effect.
const TINT s_aiCommands[] = {1, 4, 5, 18, 0, 23, 22, 26};

const ALevelInformation::LevelProperties* FindPreviewLevel()
{
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	// A missing level table counts as index -1, so one test covers it and an unknown level.
	TINT iLevelIndex = pLevels != TNULL ? pLevels->GetLevelIndex(PREVIEW_LEVEL) : -1;
	TASSERT(iLevelIndex >= 0);
	if (iLevelIndex < 0) return TNULL;
	const ALevelInformation::LevelProperties* m_levelprops = pLevels->GetLevel(iLevelIndex);
	TASSERT(m_levelprops != TNULL);
	return m_levelprops;
}

// The preview's own event project, while sound is on.
void LoadEventProject()
{
	const Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == TNULL || !pSound->IsInitialised()) return;
	FMOD::EventProject* pProject = TNULL;
	const FMOD_RESULT eResult = pSound->GetEventSystem()->load(PREVIEW_EVENT_PROJECT, TNULL, &pProject);
	TASSERT(eResult == FMOD_OK);
}

} // namespace

AFXViewState::AFXViewState()
    : m_eStage(STAGE_LevelData), m_bRotating(TTRUE), m_bHelpShown(TFALSE), m_fElapsed(0.0f), m_pLevel(TNULL),
      m_bParticlesPending(TFALSE), m_pParticleVRB(TNULL)
{
	SetUpText(m_oMovementText, MOVEMENT_ROTATING, Varen::T2GUIElement::ANCHOR_BOTTOMLEFT, 10.0f, -10.0f);
	SetUpText(m_oHelpText, HELP_PROMPT, Varen::T2GUIElement::ANCHOR_TOPLEFT, 0.0f, 10.0f);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
		pGUIManager->GetSafeArea()->AddChildTail(&m_oMovementText);
		pGUIManager->GetSafeArea()->AddChildTail(&m_oHelpText);
	}
	m_pLevel = FindPreviewLevel();
	// The object is not kept here: UpdateLoading reaches it through its singleton. Without a level
	// nothing is streamed, and the loading stages skip what is absent.
	if (m_pLevel != TNULL) (new ACurrentLevelInformation(m_pLevel))->StartStreaming(TFALSE);
}

AFXViewState::~AFXViewState()
{
	m_oMovementText.Unlink();
}

// Places the composition on a circle in the XZ plane, one turn per ORBIT_PERIOD. At time 0 it is
// at (0, 0, ORBIT_RADIUS), and a quarter period later the angle is half pi, which gives
// (ORBIT_RADIUS, 0, 0). Without rotation the answer is the origin.
Varen::TVector3 AFXViewState::GetCompositionPosition() const
{
	if (!m_bRotating) return Varen::TVector3(0.0f, 0.0f, 0.0f);
	TFLOAT fAngle = Varen::TMath::TWO_PI * m_fElapsed / ORBIT_PERIOD;
	return Varen::TVector3(ORBIT_RADIUS * sinf(fAngle), 0.0f, ORBIT_RADIUS * cosf(fAngle));
}

void AFXViewState::OnInsertion()
{
	if (!AVRBResourceManager::IsSingletonCreated()) new AVRBResourceManager;
	AGameState::OnInsertion();
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		if (ACamera* pCamera = pCameras->SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE))
			pCamera->SetPositionAndTarget(Varen::TVector4(0.0f, -5.0f, 10.0f, 1.0f), Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Menu);
	for (TINT iCommand : s_aiCommands) m_oInput.AddCommandAllDevices(iCommand, TFALSE, -1.0f);
	m_oInput.Update(0.0f);
}

void AFXViewState::OnActivate()
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->Activate();
	AGameState::OnActivate();
}

void AFXViewState::OnRemoval()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	// The composition goes before the particle effects and the composition data are unloaded
	// below, so it does not outlive them.
	m_oComposition.Destroy();
	if (AEnvironmentFX::IsSingletonCreated()) AEnvironmentFX::DestroySingleton();
	if (AVRBResourceManager::IsSingletonCreated()) AVRBResourceManager::DestroySingleton();
	delete ALightingData::GetSingleton();
	// The particle system owns the container it loaded and frees it here.
	if (Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton()) {
		pParticles->ReleaseAll();
		pParticles->UnloadEffects();
	}
	// A load still running keeps its container: the completion frees it.
	if (m_bParticlesPending)
		ms_pParticleOwner = TNULL;
	else
		delete m_pParticleVRB;
	m_pParticleVRB = TNULL;
	ALoadLevelState::ReleasePartialLevel();
	if (AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton()) pFX->Unload();
	m_pLevel = TNULL;
	AGameState::OnRemoval();
}

void AFXViewState::StartParticleLoad()
{
	TASSERT(!m_bParticlesPending);
	TASSERT(m_pParticleVRB == TNULL);
	m_pParticleVRB = new Varen::TVRB;
	AAssetLoader* pLoader = AAssetLoader::Get();
	ms_pParticleOwner = this;
	// Pending only if the loader took the job; STAGE_Particles waits on this flag.
	m_bParticlesPending = pLoader != TNULL &&
	                      pLoader->QueueLoad(m_pParticleVRB, PARTICLE_FILE, &OnParticlesLoaded, m_pParticleVRB) != TNULL;
	// Without a loader, or with no job free, the container loads at once.
	if (!m_bParticlesPending) m_pParticleVRB->Load(PARTICLE_FILE, 0);
}

void AFXViewState::LoadEffects()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	// A container that did not load stays ours and is freed at removal.
	if (pParticles == TNULL || m_pParticleVRB == TNULL || m_pParticleVRB->GetNumSections() == 0) return;
	pParticles->LoadEffects(m_pParticleVRB, PARTICLE_LIBRARY_NAME, TTRUE);
	// The particle system has the container now; clearing the pointer keeps OnRemoval from
	// deleting it a second time.
	m_pParticleVRB = TNULL;
}

// Runs when the queued load completes. With the owner gone, nobody else holds the container and it
// is deleted here; otherwise clearing the flag lets STAGE_Particles go on to LoadEffects.
void AFXViewState::OnParticlesLoaded(Varen::TVRB* a_pVRB, void*)
{
	if (ms_pParticleOwner == TNULL) {
		delete a_pVRB;
		return;
	}
	ms_pParticleOwner->m_bParticlesPending = TFALSE;
}

void AFXViewState::StartEffectDataLoad()
{
	AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton();
	if (pFX == TNULL || m_pLevel == TNULL || !Varen::TVRBSpan::IsContainedPath(m_pLevel->m_directory)) return;
	TCHAR szPath[ACurrentLevelInformation::PATH_BUFFER_SIZE];
	const TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/%s/fxdata.vrb", m_pLevel->m_directory.Get());
	// snprintf returns the length the whole path needs, so a result that does not fit means a
	// cut-off path, which is not loaded. A directory of "Foo" gives "data/Foo/fxdata.vrb", 19
	// characters.
	if (iLength > 0 && iLength < TINT(sizeof(szPath))) pFX->Load(szPath);
}

// Takes at most one stage step per call: a stage either returns to wait or starts the next load
// and moves m_eStage on. A manager that does not exist counts as finished, so its stage passes at
// once.
void AFXViewState::UpdateLoading()
{
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	switch (m_eStage) {
	case STAGE_LevelData: {
		ACurrentLevelInformation* pLevelData = ACurrentLevelInformation::GetSingleton();
		if (pLevelData != TNULL && pLevelData->IsStreaming()) return;
		LoadEventProject();
		delete ALightingData::GetSingleton();
		(new ALightingData)->Load(pLevelData != TNULL ? pLevelData->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Terrain) : TNULL);
		Varen::TVRB* pBlock =
		    pLevelData != TNULL ? pLevelData->GetDataBlock(ACurrentLevelInformation::DATABLOCK_RegionRuntimeData) : TNULL;
		void* pRuntimeData = pBlock != TNULL ? pBlock->GetSymbol(ALoadLevelState::REGION_DATA_SYMBOL) : TNULL;
		// Without region data no region manager is created. One created here is first seen by
		// STAGE_Regions in the next call, since pRegions was read above.
		if (pRuntimeData != TNULL) {
			(new ARegionManager(static_cast<const ARegionManager::RuntimeData*>(pRuntimeData)))->LoadRegion(0);
		}
		m_eStage = STAGE_Regions;
		return;
	}
	case STAGE_Regions:
		if (pRegions != TNULL && pRegions->IsLoading()) {
			pRegions->UpdateSoundLoading();
			return;
		}
		if (pRegions != TNULL) pRegions->LoadRegionSoundGroups(0);
		m_eStage = STAGE_RegionSounds;
		return;
	case STAGE_RegionSounds:
		if (pRegions != TNULL && pRegions->IsSoundLoading()) {
			pRegions->UpdateSoundLoading();
			return;
		}
		StartParticleLoad();
		m_eStage = STAGE_Particles;
		return;
	case STAGE_Particles:
		// Also clear when the container was loaded at once, so both ways arrive at LoadEffects
		// here.
		if (m_bParticlesPending) return;
		LoadEffects();
		if (!AEnvironmentFX::IsSingletonCreated()) {
			AEnvironmentFX* pEnvironment = new AEnvironmentFX();
			pEnvironment->CreateSky();
			pEnvironment->Load(PREVIEW_ENVIRONMENT);
		}
		m_eStage = STAGE_Environment;
		return;
	case STAGE_Environment:
		if (AEnvironmentFX::IsSingletonCreated() && !AEnvironmentFX::GetSingleton()->PollLoad()) return;
		StartEffectDataLoad();
		m_eStage = STAGE_EffectData;
		return;
	case STAGE_EffectData: {
		AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton();
		if (pFX != TNULL && !pFX->PollLoad()) return;
		// Left until the composition manager, if there is one, has finished loading.
		m_oComposition.Create("fxpreview");
		m_eStage = STAGE_Preview;
		return;
	}
	case STAGE_Preview: return;
	}
}

TINT AFXViewState::OnUpdate(TFLOAT a_fDeltaTime)
{
	// The preview runs in the first stage, after its step, and once loading is over.
	STAGE eStage = m_eStage;
	UpdateLoading();
	// The stage from before UpdateLoading is tested, so the update that reaches STAGE_Preview does
	// not run the preview yet. In the stages between, input is not read and the leave command has
	// no effect.
	if (eStage == STAGE_LevelData || eStage == STAGE_Preview) {
		if (UpdatePreview(a_fDeltaTime) == 1) return 1;
	}
	return AGameState::OnUpdate(a_fDeltaTime);
}

void AFXViewState::MoveCamera(TFLOAT a_fDeltaTime)
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	if (pCamera == TNULL || pInputManager == TNULL) return;
	// The keyboard and controller slot 0.
	const AInputManager2::DeviceSlot* pSlot = pInputManager->GetDeviceSlot(0);
	Varen::TVector4 vPosition = pCamera->GetMatrix().m_mTransform.GetTranslation();
	// Up wins when both are held. Only the height changes while the target stays at the origin, so
	// the view tilts: from (0, -5, 10), climbing 5 units brings the camera to (0, 0, 10), level
	// with the origin.
	if (pInputManager->IsCommandDown(COMMAND_CameraUp, pSlot)) vPosition.y += CAMERA_SPEED * a_fDeltaTime;
	else if (pInputManager->IsCommandDown(COMMAND_CameraDown, pSlot)) vPosition.y -= CAMERA_SPEED * a_fDeltaTime;
	pCamera->SetPositionAndTarget(vPosition, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f));
}

TINT AFXViewState::UpdatePreview(TFLOAT a_fDeltaTime)
{
	m_fElapsed += a_fDeltaTime;
	if (m_bRotating) {
		Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
		const Varen::TVector3 vPosition = GetCompositionPosition();
		oMatrix.SetTranslation(Varen::TVector4(vPosition.x, vPosition.y, vPosition.z, 1.0f));
		m_oComposition.SetTransform(oMatrix);
	}
	// The composition is advanced before the input is read, so one started below gets its first
	// time step in the next update.
	m_oComposition.Update(a_fDeltaTime);
	m_oInput.Update(a_fDeltaTime);
	// At most one of these four commands acts per update, the first in this order.
	if (m_oInput.IsCommandFired(COMMAND_Trigger)) {
		m_oComposition.Start(Varen::TMatrix44::IDENTITY);
	}
	else if (m_oInput.IsCommandFired(COMMAND_ToggleRotation)) {
		// The orbit starts again from angle 0 when rotation is switched back on.
		m_fElapsed = 0.0f;
		m_bRotating = !m_bRotating;
		m_oMovementText.SetText(m_bRotating ? MOVEMENT_ROTATING : MOVEMENT_STATIONARY);
	}
	else if (m_oInput.IsCommandFired(COMMAND_StopLooping)) {
		m_oComposition.Stop();
	}
	else if (m_oInput.IsCommandFired(COMMAND_ToggleHelp)) {
		m_bHelpShown = !m_bHelpShown;
		m_oHelpText.SetText(m_bHelpShown ? HELP_TEXT : HELP_PROMPT);
	}
	MoveCamera(a_fDeltaTime);
	// Tested outside the chain, so leaving works even when another command fired in the same
	// update.
	return m_oInput.IsCommandFired(COMMAND_Leave) ? 1 : 0;
}
