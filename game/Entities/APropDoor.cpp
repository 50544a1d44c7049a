/*
 * Runs a door as a small state machine driven by messages, with animations that mark the end of
 * each move. Open and Close start a sequence and switch ticking on; OnUpdate waits for the
 * sequence to end, freezes the pose and switches ticking off. A level-start door also plays an
 * intro or respawn sequence, during which it supplies the hero's attach position and a camera
 * matrix with a blend weight. Paintable doors alter the model's shared materials so that the paint
 * colour shows over the texture. OnReset returns the pose, bounds and mesh to their starting
 * state.
 */
#include "game/Entities/APropDoor.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropNeighbours.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"

using Varen::TAnimation;
using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropDoor, AProp);

// A quarter turn about X with no translation: X stays, while Y and Z trade places with one sign
// changed.
const TMatrix44 APropDoor::BONE_CORRECTION(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);

namespace {

constexpr TINT32 MESSAGE_CHALLENGE_ENDED = 37;
constexpr TINT32 MESSAGE_TOGGLE = 40;
constexpr TINT LEVELMODE_FREEPAINT = 1;
// Model-instance flags of a paintable door: cleared, set.
constexpr TUINT16 PAINTABLE_CLEAR = AModelInstance2::FLAG_EnvironmentTint;
constexpr TUINT16 PAINTABLE_SET = AModelInstance2::FLAG_LightTexMag;
// The combiner mode of a paintable door's texture, moved to stage 1.
constexpr TINT32 PAINT_TEXTURE_TEVMODE = 1;
// Without a usable type-14 point the intro camera blends over this part of the animation.
constexpr TFLOAT DEFAULT_WINDOW_START = 0.6f;
constexpr TFLOAT DEFAULT_WINDOW_END = 0.8f;
// The single-precision float epsilon; a window fraction at or below it is refused.
constexpr TFLOAT MIN_FRACTION = 1.1920929e-7f;
// 15 degrees: the heading of the level-start point's row 0 is measured from it.
constexpr TFLOAT POINT_HEADING_BASE = 0.2617994f;

} // namespace

APropDoor::APropDoor()
    : m_iOpenSequence(-1), m_iCloseSequence(-1), m_iLevelStartOpenSequence(-1), m_iLevelStartRespawnSequence(-1),
      m_bStartOpen(TFALSE), m_uiDoorType(DOORTYPE_Paintable), m_fBoundingScale(1.0f), m_iDoorState(DOORSTATE_Closed),
      m_pOpeningSwitch(TNULL), m_iCloseScriptedSequence(-1), m_fCloseDelay(0.0f), m_fCloseTimer(0.0f)
{
}

APropDoor::~APropDoor() { StopAllAnimations(-1.0f); }

void APropDoor::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	a_rData.GetBool(m_bStartOpen, "StartOpen");
	TUINT8 uiType = DOORTYPE_Paintable;
	if (a_rData.GetUInt8(uiType, "DoorType")) {
		// A refused value leaves the type as it was, which is DOORTYPE_Paintable from the
		// constructor.
		if (uiType <= DOORTYPE_Gate) m_uiDoorType = uiType;
		else Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Door %d: \"DoorType\" %d refused", GetID(), TINT(uiType));
	}
	// The lookup needs the model that AProp::ReadParams has just made; without one these IDs are
	// -1.
	m_iOpenSequence = TINT16(GetSequenceID("anim_open"));
	if (m_iOpenSequence < 0) m_iOpenSequence = TINT16(GetSequenceID("gate_open"));
	m_iCloseSequence = TINT16(GetSequenceID("anim_close"));

	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (m_uiDoorType == DOORTYPE_LevelStart) {
		m_iLevelStartOpenSequence = TINT16(GetSequenceID("LevelStart_Open"));
		m_iLevelStartRespawnSequence = TINT16(GetSequenceID("LevelStart_Respawn"));
		rNeighbours.SetLevelStartGate(this);
	} else if (m_uiDoorType == DOORTYPE_Gate) {
		// The first gate read keeps the sprint role. The level-start call above has no such test
		// and is made for each door of that type.
		if (rNeighbours.GetSprintGate() == TNULL) rNeighbours.SetSprintGate(this);
		m_iOpenSequence = TINT16(GetSequenceID("gate_open_sprint"));
	}

	// Needs the sequence IDs, so it follows the lookups, including the gate's own opening
	// sequence.
	ShowInitialPose();
	CreateCollisionInstance(TTRUE);

	a_rData.GetInt(m_iCloseScriptedSequence, "Close Scripted Sequence");
	if (m_iCloseScriptedSequence != -1) a_rData.GetFloat(m_fCloseDelay, "Close delay");
	SetUpMeshes();
}

void APropDoor::ShowInitialPose()
{
	// Starting at -1 means the end of the sequence: a closed door stands in the last pose of its
	// closing animation, with no movement to see.
	PlayAnimation(m_bStartOpen ? m_iOpenSequence : m_iCloseSequence, -1.0f, 0.15f, 1.0f, 1.0f);
	m_iDoorState = m_bStartOpen ? DOORSTATE_Open : DOORSTATE_Closed;
}

void APropDoor::SetUpMeshes()
{
	AModelInstance2* pInstance = GetModelInstance();
	if (pInstance == TNULL) return;
	// The flags belong to this instance, but the paint passes change materials that other doors of
	// the same model use too.
	if (m_uiDoorType == DOORTYPE_Paintable) {
		pInstance->SetFlag(PAINTABLE_CLEAR, TFALSE);
		pInstance->SetFlag(PAINTABLE_SET, TTRUE);
		SetUpPaintPasses(pInstance);
		return;
	}
	Varen::TModelInstance* pEngine = pInstance->GetModelInstance();
	if (pEngine != TNULL && pEngine->GetModel().Get() != TNULL) {
		Varen::TModelLOD& rLOD = pEngine->GetModel().Get()->GetLOD(0);
		TASSERT_MSG(rLOD.GetMeshCount() == 1,
		            "The number of meshes in the door model has changed. Code needs to be updated.");
	}
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	// Only mesh 0 is set up, hence the check above for a single mesh. ShowMesh0 later switches the
	// same Drawn flag to hide or show the door.
	pInstance->SetMeshFlag(0, AModelInstance2::MESHFLAG_Coloured | AModelInstance2::MESHFLAG_Drawn, TTRUE);
}

void APropDoor::SetUpPaintPasses(AModelInstance2* a_pInstance)
{
	Varen::TModelInstance* pEngine = a_pInstance->GetModelInstance();
	Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		Varen::TMesh* pMesh = rLOD.GetMesh(i);
		const TBOOL bSkin = pMesh != TNULL && pMesh->IsA(&TGetClass(ASkinMeshHAL));
		TASSERT_SITE(pMesh == TNULL || bSkin, "pMesh == TNULL || pMesh->IsA( &TGetClass( ASkinMeshHAL ) )", "TASSERT");
		ASkinMaterialHAL* pMaterial = bSkin ? Varen::TObject::DynamicCast<ASkinMaterialHAL>(pMesh->GetMaterial()) : TNULL;
		// The model's materials are shared: another door of it has set them up already.
		if (pMaterial == TNULL || pMaterial->GetTextureNum() == 2) continue;
		TASSERT_SITE(pMaterial->GetTextureNum() == 1, "pMaterial->GetNumTextures() == 1", "TASSERT");
		// One texture means not set up yet, and two means done; a material with another count is
		// left alone.
		if (pMaterial->GetTextureNum() != 1) continue;
		TASSERT_SITE(pMaterial->GetTevMode(0) == 0, "pMaterial->GetTevMode( 0 ) == 0", "TASSERT");
		// Stage 0 without a texture lerps the paint colour over the door's texture in stage 1.
		pMaterial->SetTextureNum(2);
		// The texture is copied to stage 1 before stage 0 is cleared, or it would be lost.
		pMaterial->SetTexture(1, pMaterial->GetTexture(0));
		pMaterial->SetTexture(0, TNULL);
		pMaterial->SetTevMode(0, ASkinMaterialHAL::MULTIPASSBLENDTYPE_LERPCOLOUR2);
		pMaterial->SetTevMode(1, PAINT_TEXTURE_TEVMODE);
	}
}

void APropDoor::Open()
{
	StopAllAnimations(-1.0f);
	PlayAnimation(m_iOpenSequence, 0.0f, 0.0f, 1.0f, 1.0f);
	m_iDoorState = DOORSTATE_Opening;
	// Ticking lets OnUpdate see the animation end; without it the door would stay in
	// DOORSTATE_Opening.
	SetTicking(TTRUE);
	AEntityActLog::Line("door %d opens", GetID());
}

void APropDoor::Close()
{
	StopAllAnimations(-1.0f);
	PlayAnimation(m_iCloseSequence, 0.0f, 0.0f, 1.0f, 1.0f);
	m_iDoorState = DOORSTATE_Closing;
	SetTicking(TTRUE);
}

void APropDoor::OnTriggered()
{
	// A trigger that arrives while the door is moving, waiting to close or playing its level-start
	// sequence is ignored.
	if (m_iDoorState == DOORSTATE_Closed) {
		Open();
	} else if (m_iDoorState == DOORSTATE_Open) {
		if (m_iCloseScriptedSequence == -1) {
			Close();
			return;
		}
		m_iDoorState = DOORSTATE_WaitToClose;
		// Free-paint mode plays no closing camera.
		if (AEntityNeighbours::Get().GetLevelMode() != LEVELMODE_FREEPAINT)
			APropNeighbours::Get().PlayKeyFrameCamera(0, m_iCloseScriptedSequence);
		m_fCloseTimer = m_fCloseDelay;
	}
}

void APropDoor::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_CHALLENGE_ENDED:
	case MESSAGE_TOGGLE: OnTriggered(); break;
	case MESSAGE_OPEN:
		// Unlike a trigger, this does not toggle: a door that is already open or moving ignores
		// it.
		if (m_iDoorState == DOORSTATE_Closed) Open();
		break;
	case MESSAGE_CLOSE:
		if (m_iDoorState == DOORSTATE_Open) Close();
		break;
	case AEntityIOPacket::MESSAGE_TOUCHED:
		if (m_iDoorState == DOORSTATE_Closing && m_pOpeningSwitch != TNULL) {
			m_pOpeningSwitch->Press();
			// The door turns back from where the closing had got to.
			AVarenAnimInterface2* pAnim = GetModelInstance() != TNULL ? GetModelInstance()->GetAnimInterface() : TNULL;
			// The closing time has to be read before the animations are stopped below.
			const TFLOAT fElapsed = pAnim != TNULL ? pAnim->GetAnimationTime(m_iCloseSequence) : 0.0f;
			const TFLOAT fOpenLength = pAnim != TNULL ? pAnim->GetAnimationLength(m_iOpenSequence) : 0.0f;
			StopAllAnimations(0.0f);
			// Treats opening as closing played backwards: with an opening of 2 seconds and 0.5
			// seconds of closing done, the opening starts at 1.5, close to the pose the door had
			// reached.
			PlayAnimation(m_iOpenSequence, fOpenLength - fElapsed, 0.0f, 1.0f, 1.0f);
			m_iDoorState = DOORSTATE_Opening;
			SetTicking(TTRUE);
		}
		break;
	default: break;
	}
	// Runs last for every message, so paint from a touch and the reset, which reaches this class's
	// OnReset, come after the door's own reaction.
	AProp::OnMessage(a_pCaller, a_pPacket);
}

TAnimation* APropDoor::Playing(TINT16 a_iSequence) const
{
	AModelInstance2* pInstance = GetModelInstance();
	AVarenAnimInterface2* pAnim = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	Varen::TSkeletonInstance* pSkeleton = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	return pSkeleton != TNULL && a_iSequence >= 0 ? pSkeleton->IsAnimating(a_iSequence) : TNULL;
}

TBOOL APropDoor::IsSequenceDone(TINT16 a_iSequence)
{
	// A sequence that is not playing counts as done. A door whose model lacks the sequence
	// therefore reaches its end state at the next update instead of ticking for ever.
	return Playing(a_iSequence) == TNULL || StopAnimationIfFinished(a_iSequence);
}

void APropDoor::FreezePose()
{
	AModelInstance2* pInstance = GetModelInstance();
	AVarenAnimInterface2* pAnim = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	Varen::TSkeletonInstance* pSkeleton = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	if (pSkeleton == TNULL) return;
	// A step of zero seconds updates the skeleton without advancing the clock, so the pose is
	// current before ticking stops.
	pSkeleton->UpdateTime(0.0f);
	pSkeleton->UpdateState(TTRUE);
}

void APropDoor::ShowMesh0(TBOOL a_bShow)
{
	if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetMeshFlag(0, AModelInstance2::MESHFLAG_Drawn, a_bShow);
}

void APropDoor::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	switch (m_iDoorState) {
	case DOORSTATE_Opening:
		if (IsSequenceDone(m_iOpenSequence)) {
			m_iDoorState = DOORSTATE_Open;
			FreezePose();
			SetTicking(TFALSE);
			// An opened gate is hidden altogether; OnReset shows it again.
			if (m_uiDoorType == DOORTYPE_Gate) ShowMesh0(TFALSE);
		}
		break;
	case DOORSTATE_Closing:
		if (IsSequenceDone(m_iCloseSequence)) {
			FreezePose();
			m_iDoorState = DOORSTATE_Closed;
			SetTicking(TFALSE);
		}
		break;
	case DOORSTATE_WaitToClose: {
		APropNeighbours& rNeighbours = APropNeighbours::Get();
		TBOOL bClose = TFALSE;
		if (rNeighbours.IsInCameraSequence(0)) {
			if (rNeighbours.GetCameraMode(0) == 5) {
				// The delay runs down only in this camera mode, and the test is strict: a delay of
				// 1.0 with steps of 0.5 goes 0.5, 0, -0.5 and closes on the third update.
				m_fCloseTimer -= a_fDeltaTime;
				bClose = m_fCloseTimer < 0.0f;
			}
		} else {
			// Outside a camera sequence the timer is not consulted, and the door closes once the
			// HUD is idle.
			bClose = rNeighbours.IsHudIdle();
		}
		if (bClose) {
			m_fCloseTimer = 0.0f;
			Close();
		}
		break;
	}
	case DOORSTATE_LevelStart: {
		TAnimation* pAnimation = GetLevelStartAnimation();
		AGameStateController* pController = AGameStateController::GetSingleton();
		// While the fade still covers the screen beyond the limit, the animation is put back to
		// its start on every update, so the player does not miss its beginning.
		if (pAnimation != TNULL && pController != TNULL && pController->IsFadeVisible(0) &&
		    pController->GetFadeAlpha(0) > LEVELSTART_HOLD_FADE)
			pAnimation->SetTime(0.0f);
		if (pAnimation != TNULL) FreezePose();
		// False for the respawn sequence and when nothing plays, so neither of those changes the
		// bounds below.
		const TBOOL bOpening = pAnimation != TNULL && pAnimation == Playing(m_iLevelStartOpenSequence);
		const TBOOL bDone = pAnimation == TNULL ||
		                    StopAnimationIfFinished(bOpening ? m_iLevelStartOpenSequence : m_iLevelStartRespawnSequence);
		if (!bDone) break;
		FreezePose();
		m_iDoorState = DOORSTATE_Open;
		ShowMesh0(TFALSE);
		if (bOpening) {
			TVector4 vExtents = GetBoundingExtents();
			// Dividing by the current scale keeps repeated runs from adding up: if the scale is
			// already applied, the factor is 1.
			vExtents.Multiply(LEVELSTART_BOUNDING_SCALE / m_fBoundingScale);
			SetBoundingExtents(vExtents);
			m_fBoundingScale = LEVELSTART_BOUNDING_SCALE;
		}
		SetTicking(TFALSE);
		break;
	}
	default: break;
	}
}

void APropDoor::StartLevelSequence(TBOOL a_bRespawn)
{
	// A respawn leaves mesh 0 as it is, and the earlier opening hides it when it ends.
	if (!a_bRespawn) ShowMesh0(TTRUE);
	StopAllAnimations(-1.0f);
	PlayAnimation(a_bRespawn ? m_iLevelStartRespawnSequence : m_iLevelStartOpenSequence, 0.0f, 0.0f, 1.0f, 1.0f);
	m_iDoorState = DOORSTATE_LevelStart;
	SetTicking(TTRUE);
}

TAnimation* APropDoor::GetLevelStartAnimation() const
{
	TAnimation* pAnimation = Playing(m_iLevelStartOpenSequence);
	// The opening sequence takes precedence if both are on the skeleton.
	return pAnimation != TNULL ? pAnimation : Playing(m_iLevelStartRespawnSequence);
}

TFLOAT APropDoor::GetLevelStartTime() const
{
	if (m_iDoorState != DOORSTATE_LevelStart) return 0.0f;
	const TAnimation* pAnimation = GetLevelStartAnimation();
	return pAnimation != TNULL ? pAnimation->GetTime() : 0.0f;
}

TBOOL APropDoor::GetHeroAttachPosition(TVector4& a_rvOut) const
{
	if (m_iDoorState != DOORSTATE_LevelStart) return TFALSE;
	const AModelInstance2* pInstance = GetModelInstance();
	const TINT iBone = pInstance != TNULL ? pInstance->GetBoneID("plomAttach_Loc") : -1;
	TMatrix44 oBone;
	// A missing model gives bone -1, so this test also keeps the null instance from being used. On
	// failure the output is left untouched.
	if (iBone < 0 || !pInstance->GetBoneWorldMatrix(iBone, oBone)) return TFALSE;
	// The correction turns the bone's axes only: the product's translation is the bone's.
	TMatrix44 oCorrected;
	oCorrected.Multiply(oBone, BONE_CORRECTION);
	a_rvOut = oCorrected.GetTranslation();
	return TTRUE;
}

// Places the camera on the model's camera bone, turned to the level-start point's heading. The
// blend weight is 1 up to the window's start and falls to 0 at its end; after that the method
// returns false with the weight set back to 1. The earlier failures leave both outputs untouched.
TBOOL APropDoor::GetLevelStartCamera(TMatrix44& a_rOut, TFLOAT& a_rfBlend) const
{
	if (m_iDoorState != DOORSTATE_LevelStart) return TFALSE;
	const TAnimation* pAnimation = GetLevelStartAnimation();
	const AModelInstance2* pInstance = GetModelInstance();
	if (pAnimation == TNULL || pInstance == TNULL) return TFALSE;
	const TINT iBone = pInstance->GetBoneID("camera_Loc");
	if (iBone < 0) return TFALSE;

	const Varen::TSkeletonSequence* pSequence = pAnimation->GetSkeletonSequence();
	const TFLOAT fDuration = pSequence != TNULL ? pSequence->GetDuration() : 0.0f;
	TMatrix44 oPoint;
	TFLOAT fStart = 0.0f;
	TFLOAT fEnd = 0.0f;
	const TBOOL bPoint = APropNeighbours::Get().GetLevelStartPoint(oPoint, fStart, fEnd);
	// Written as negated comparisons so that a NaN fraction fails too and falls back to the
	// default window.
	if (!bPoint || !(fStart > MIN_FRACTION) || !(fEnd > MIN_FRACTION) || !(fStart < fEnd)) {
		fStart = DEFAULT_WINDOW_START;
		fEnd = DEFAULT_WINDOW_END;
	}
	fStart *= fDuration;
	fEnd *= fDuration;

	const TFLOAT fTime = pAnimation->GetTime();
	a_rfBlend = 1.0f;
	if (fTime > fEnd) return TFALSE;
	// For a 5 second sequence the default window runs from 3 to 4 seconds, so a time of 3.25 gives
	// 0.75. The divisor cannot be 0, since the time lies after the start and not after the end.
	if (fTime > fStart) a_rfBlend = (fEnd - fTime) / (fEnd - fStart);

	// The point's heading is used even when its window was refused. A row 0 along +X has angle 0
	// and gives 15 degrees.
	const TFLOAT fHeading = bPoint ? POINT_HEADING_BASE - std::atan2(oPoint.AsBasisVector4(0).z, oPoint.AsBasisVector4(0).x)
	                               : 0.0f;
	TMatrix44 oModel;
	pInstance->GetTransform(oModel);
	const TFLOAT fModelHeading = std::atan2(oModel.AsBasisVector4(2).x, oModel.AsBasisVector4(2).z);
	TMatrix44 oTurn = TMatrix44::IDENTITY;
	// The model's own heading is taken off because multiplying by oModel below brings it back in.
	oTurn.RotateY(fHeading - fModelHeading);
	TMatrix44 oBone;
	pInstance->GetBoneMatrix(iBone, oBone);
	TMatrix44 oLocal;
	// The turn is applied in model space, so it swings the bone's position about the model's
	// origin as well as turning its axes.
	oLocal.Multiply(oTurn, oBone);
	TMatrix44 oWorld;
	oWorld.Multiply(oModel, oLocal);
	a_rOut.Multiply(oWorld, BONE_CORRECTION);
	return TTRUE;
}

void APropDoor::OnPainted(ABaseEntity* a_pPlom, AModelInstance2* a_pInstance)
{
	if (m_uiDoorType != DOORTYPE_Paintable) {
		AProp::OnPainted(a_pPlom, a_pInstance);
		return;
	}
	APaintNeighbours& rNeighbours = APaintNeighbours::Get();
	TINT iColour = rNeighbours.GetHeroColour(a_pPlom);
	if (iColour & APaintNeighbours::COLOUR_InkBit) iColour = APaintNeighbours::COLOUR_BLACK;
	if (iColour <= APaintNeighbours::COLOUR_WHITE || iColour > APaintNeighbours::COLOUR_BLACK) return;
	if (iColour == APaintNeighbours::COLOUR_BLACK) {
		ClearPaint(a_pInstance);
		return;
	}
	// Paintable doors take their colour from another table than AProp's and leave the light colour
	// alone, since their material blends the paint over the texture.
	const TUINT32 uiPaint = APlomColourComponent::GetPaintARGB(TUINT(iColour));
	if (a_pInstance->GetAmbientColour() == uiPaint) return;
	a_pInstance->SetAmbientColour(uiPaint);
	a_pInstance->SetUseAmbientColour(TTRUE);
	rNeighbours.SpendPaint(a_pPlom, 1);
}

void APropDoor::OnReset(ABaseEntity* a_pCaller)
{
	StopAllAnimations(-1.0f);
	ShowInitialPose();
	// A door at rest does not tick, so the starting pose has to be brought up to date here.
	FreezePose();
	AProp::OnReset(a_pCaller);
	if (m_fBoundingScale != 1.0f) {
		TVector4 vExtents = GetBoundingExtents();
		// Undoes the level-start scaling by its inverse; resetting the factor to 1 afterwards
		// keeps a second reset from shrinking the bounds again.
		vExtents.Multiply(1.0f / m_fBoundingScale);
		SetBoundingExtents(vExtents);
		m_fBoundingScale = 1.0f;
	}
	m_fCloseTimer = 0.0f;
	// Brings back the mesh that a finished level-start sequence or an opened gate had hidden.
	ShowMesh0(TTRUE);
}
