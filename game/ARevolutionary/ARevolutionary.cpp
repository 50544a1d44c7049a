/*
 * Runs the character as a small state machine, together with the marker shown while it waits.
 * Creation sets up bounds, marker and materials; afterwards the challenge drives the character
 * through the event methods, while OnUpdate moves it on when a timed state has finished and turns
 * it to its target. OnEnterState brings the body mesh, sounds and shadow in line with the new
 * state. ResetState does not show the marker itself but leaves a request, which the next update
 * passes to RefreshMarker.
 */
#include "game/ARevolutionary/ARevolutionary.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/T2String8.h"
#include "game/ARevolutionary/ARevolutionaryNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/GameController/APlayerManager.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundBreakpointComponent.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ARevolutionary, AVisibleEntity);
TDEFINE_CLASS(ARevolutionaryCombat, ARevolutionary);
TDEFINE_CLASS(ARevolutionaryLandmark, ARevolutionary);
TDEFINE_CLASS(ARevolutionaryRace, ARevolutionary);

namespace {

constexpr TINT kRevMaterialNameSize = 64;

// Whether the material's name holds the text, letter case ignored.
TBOOL RevMaterialNameHas(const Varen::TMaterial* a_pMaterial, const TCHAR* a_szText)
{
	const TCHAR* szName = a_pMaterial != TNULL ? a_pMaterial->GetName() : TNULL;
	// A missing material or name matches nothing, so SetUpMaterials treats such a mesh as an
	// ordinary lit one.
	if (szName == TNULL) return TFALSE;
	TCHAR szLower[kRevMaterialNameSize];
	Varen::T2String8::CopySafe(szLower, szName, kRevMaterialNameSize);
	// Only the name is lowered, not the text looked for, so callers must pass that in lower case,
	// as the material tables used here do.
	Varen::T2String8::ToLowerCase(szLower);
	return Varen::T2String8::FindString(szLower, a_szText) != TNULL;
}

// Repeats the grey in red, green and blue under full alpha.
TUINT32 RevGrey(TUINT8 a_uiGrey)
{
	return 0xFF000000u | (TUINT32(a_uiGrey) << 16) | (TUINT32(a_uiGrey) << 8) | a_uiGrey;
}

} // namespace

ARevolutionary::ARevolutionary() : ARevolutionary(1, 0, 2) {}

// The three numbers are mesh indices in the model: first the body, hidden while waiting, then the
// pair of which SetChallenge draws one.
ARevolutionary::ARevolutionary(TUINT8 a_uiMesh, TUINT8 a_uiMeshA, TUINT8 a_uiMeshB)
    : m_uiMesh(a_uiMesh), m_uiMeshA(a_uiMeshA), m_uiMeshB(a_uiMeshB), m_bShowMarkerNextFrame(TFALSE),
      m_pChallenge(TNULL), m_pChallengeModel(TNULL), m_fMarkerTime(0.0f), m_fMarkerBaseY(0.0f)
{
	CreateShadow(SHADOW_SIZE, SHADOW_STRENGTH);
}

ARevolutionary::~ARevolutionary()
{
	// A revolutionary deleted without OnDestroy still gives its marker back.
	if (m_pChallengeModel != TNULL)
		if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(m_pChallengeModel);
}

const TCHAR* ARevolutionary::GetModelName()
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	return pType != TNULL && pType->m_pData != TNULL ? pType->m_pData->m_szModelName.Get() : TNULL;
}

// Null without a model component, so the callers test the result before they use it.
AModelInstance2* ARevolutionary::GetBodyInstance()
{
	return m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
}

// ---- Creation and level load ----

void ARevolutionary::OnCreate()
{
	AVisibleEntity::OnCreate();
	const AEntityFactory::EntityType* pType = GetEntityType();
	const AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const TUINT8* pRecord = pType != TNULL ? reinterpret_cast<const TUINT8*>(pType->m_pData) : TNULL;
	// The record must hold at least 12 bytes, the offset of 8 and the 4-byte pointer, and the
	// vector it points to is checked in turn. If either check fails, the bounds are left as they
	// were.
	if (pRecord != TNULL && Varen::TVRBSpan::IsRecord(pVRB, pRecord, RECORD_HalfExtents + sizeof(TUINT32))) {
		const TVector4* pExtents = reinterpret_cast<const Varen::TPtr32<const TVector4>*>(pRecord + RECORD_HalfExtents)->Get();
		if (pExtents != TNULL && Varen::TVRBSpan::IsRecord(pVRB, pExtents, sizeof(TVector4))) SetBoundingExtents(*pExtents);
	}
	SetState(STATE_Waiting);
	if (m_pShadow != TNULL) m_pShadow->SetHeightOffset(SHADOW_HEIGHT_OFFSET);
	if (AModelFactory* pFactory = AModelFactory::GetSingleton()) {
		m_pChallengeModel = pFactory->CreateInstance(MARKER_MODEL, TTRUE, TTRUE);
		if (m_pChallengeModel != TNULL) {
			// Starts hidden, as it has no place or colour until RefreshMarker gives it both.
			m_pChallengeModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
			m_pChallengeModel->SetFlag(AModelInstance2::FLAG_EnvironmentTint, TFALSE);
		}
	}
	OnLevelLoaded();
}

void ARevolutionary::OnLevelLoaded()
{
	AModelInstance2* pInstance = GetBodyInstance();
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_EnvironmentTint, TFALSE);
	AModel2* pModel = pInstance->GetModel();
	Varen::TModel* pEngineModel = pModel != TNULL ? pModel->GetModelPtr().Get() : TNULL;
	if (pEngineModel == TNULL || pEngineModel->GetLODCount() < 1) return;
	// A model of more levels of detail is reported and set up by its first.
	TASSERT_SITE(pEngineModel->GetLODCount() == 1,
	             "1 == TSTATICCAST( AEntityModelComponent, GetModelComponent() )->GetModelInstance()->GetModel()->"
	             "GetModelPtr()->GetLODCount()",
	             "TASSERT");
	// The checks above are needed: SetUpMaterials follows the model pointer and takes level 0
	// without testing either.
	SetUpMaterials(*pInstance);
}

void ARevolutionary::SetUpMaterials(AModelInstance2& a_rInstance)
{
	Varen::TModelLOD& rLOD = a_rInstance.GetModel()->GetModelPtr().Get()->GetLOD(0);
	Varen::TTexture* pRim = ASkinMaterialHAL::FindSphereMap(RIM_TEXTURE);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		// The instance keeps settings for MAX_MESH_SETTINGS meshes only: the rest keep their look.
		TASSERT_SITE(TUINT8(i) < AModelInstance2::MAX_MESH_SETTINGS, "TUINT8( i ) < AModelInstance2::MAX_MESH_SETTINGS",
		             "TASSERT");
		if (i >= AModelInstance2::MAX_MESH_SETTINGS) break;
		Varen::TMesh* pMesh = rLOD.GetMesh(i);
		Varen::TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		if (RevMaterialNameHas(pMaterial, UNLIT_MATERIALS[0]) || RevMaterialNameHas(pMaterial, UNLIT_MATERIALS[1])) continue;
		if (ASkinMaterialHAL* pSkin = a_rInstance.GetSkinMaterial(i)) {
			// The rim map goes into slot 1 and the texture in slot 0 is not touched. The count of
			// 2 brings the second slot into use, with its coordinates generated for the rim light.
			pSkin->SetTexture(1, pRim);
			pSkin->SetTextureNum(2);
			pSkin->SetTevMode(0, RIM_BASE_TEVMODE);
			pSkin->SetTevMode(1, RIM_PASS_TEVMODE);
			pSkin->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_RIM_LIGHT);
		}
		// The loop does not stop at a match, so a name holding two of the texts would take the
		// later grey. "rev_skin_b" gives 0xFFB4B4B4.
		for (const SkinGrey& rSkin : SKIN_GREYS)
			if (RevMaterialNameHas(pMaterial, rSkin.m_szMaterial)) a_rInstance.SetMeshColour(i, RevGrey(rSkin.m_uiGrey));
		// These two take no mesh index: they act on the whole instance, and are set as soon as one
		// lit mesh is met.
		a_rInstance.SetUseLightColour(TTRUE);
		a_rInstance.SetLightColour(0xFFFFFFFF);
	}
}

void ARevolutionary::OnDestroy()
{
	if (m_pChallengeModel != TNULL) {
		if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(m_pChallengeModel);
		// Cleared so that the destructor does not give the marker back a second time.
		m_pChallengeModel = TNULL;
	}
	ABaseEntity::OnDestroy();
}

// ---- Visibility and states ----

void ARevolutionary::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
	// A waiting character must cast no shadow on the street above it, so the shadow is hidden
	// again after the base class has handled the change.
	if ((a_uiNewLOD & FLAG_HighLOD) && GetState() == STATE_Waiting && m_pShadow != TNULL) m_pShadow->SetHidden(TTRUE);
}

void ARevolutionary::SetVisible(TBOOL a_bVisible)
{
	AVisibleEntity::SetVisible(a_bVisible);
	// The same rule as in OnLODChanged: becoming visible must not uncover the shadow of a waiting
	// character.
	if (a_bVisible && GetState() == STATE_Waiting && m_pShadow != TNULL) m_pShadow->SetHidden(TTRUE);
}

void ARevolutionary::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	m_bShowMarkerNextFrame = TFALSE;
	// Forced, so the marker may be asked for even if this character's challenge is the current
	// one.
	ResetState(TTRUE);
}

void ARevolutionary::OnEnterState(TINT a_iState)
{
	const TBOOL bWaiting = a_iState == STATE_Waiting;
	// The other states change nothing here, so a body that has risen stays drawn, with its shadow
	// and sounds, until the character waits again.
	if (!bWaiting && a_iState != STATE_Rising && a_iState != STATE_Rising2) return;
	if (AModelInstance2* pInstance = GetBodyInstance()) {
		pInstance->SetMeshFlag(m_uiMesh, AModelInstance2::MESHFLAG_Coloured, TTRUE);
		pInstance->SetMeshFlag(m_uiMesh, AModelInstance2::MESHFLAG_Drawn, !bWaiting);
		// Below the street the animation's sounds are quiet.
		if (ASoundBreakpointComponent* pSounds = pInstance->GetSoundBreakpoints()) pSounds->SetDisabled(bWaiting);
	}
	if (m_pShadow != TNULL) m_pShadow->SetHidden(bWaiting);
}

void ARevolutionary::OnUpdate(TFLOAT a_fDeltaTime)
{
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	// Handled before the switch, so a marker shown now is already animated in this same update if
	// the character is waiting.
	if (m_bShowMarkerNextFrame) {
		RefreshMarker();
		// The request is used up even if RefreshMarker chose to hide the marker; nothing here asks
		// again before the next reset.
		m_bShowMarkerNextFrame = TFALSE;
	}
	switch (GetState()) {
	case STATE_Waiting: UpdateMarker(a_fDeltaTime); break;
	// Rising and Up lead on by themselves once finished. ChallengeRunning has no such exit and
	// lasts until an event changes the state.
	case STATE_Rising:
		if (IsStateFinished()) SetState(STATE_Up);
		break;
	case STATE_Up:
		if (IsStateFinished()) SetState(STATE_ChallengeRunning);
		break;
	case STATE_GoingDown:
	case STATE_ChallengeOver:
		if (IsStateFinished()) ResetState(TFALSE);
		break;
	default: break;
	}
	// The state is read afresh, so a character that the switch has just sent back to waiting is
	// not turned.
	if (IsFlagged(FLAG_Visible) && GetState() != STATE_Waiting) FaceTarget();
}

void ARevolutionary::UpdateMarker(TFLOAT a_fDeltaTime)
{
	if (m_pChallengeModel == TNULL || !(m_pChallengeModel->GetFlags() & AModelInstance2::FLAG_Visible)) return;
	m_fMarkerTime += a_fDeltaTime;
	TMatrix44 oMatrix;
	m_pChallengeModel->GetTransform(oMatrix);
	// The height is worked out from the base each time and not added to the last one, so the
	// bobbing cannot drift. One full swing takes about 2.1 seconds (2 pi / 3).
	oMatrix.GetTranslation().y = std::sin(m_fMarkerTime * MARKER_BOB_RATE) * MARKER_BOB_AMPLITUDE + m_fMarkerBaseY;
	// The spin, unlike the height, builds on the last transform: an update of 0.5 seconds adds 1
	// radian.
	oMatrix.RotateY(a_fDeltaTime * MARKER_SPIN);
	m_pChallengeModel->SetTransform(oMatrix);
}

void ARevolutionary::FaceTarget()
{
	ARevolutionaryNeighbours& rN = ARevolutionaryNeighbours::Get();
	TVector4 vTarget;
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlomEntity* pHero = pPlayers != TNULL ? pPlayers->GetCurrentPlayerPlom() : TNULL;
	// During a briefing with a challenge pending the character looks into the camera, otherwise at
	// the current player's character. With neither to look at, it keeps its facing.
	if (pCamera != TNULL && rN.IsBriefingActive() && rN.GetPendingChallenge() != TNULL)
		vTarget = pCamera->GetMatrix().m_mTransform.GetTranslation();
	else if (pHero != TNULL)
		vTarget = pHero->GetPosition();
	else
		return;
	TVector4 vDirection = vTarget - GetPosition();
	vDirection.w = 0.0f;
	// Straight above or below there is no way to turn.
	if (vDirection.NormaliseXZ() == 0.0f) return;
	SetFacing(vDirection);
}

// ---- Challenge events ----

void ARevolutionary::SetChallenge(AChallenge* a_pChallenge)
{
	// Stored before the model is looked for, so the challenge is known even when there are no
	// meshes to set.
	m_pChallenge = a_pChallenge;
	AModelInstance2* pInstance = GetBodyInstance();
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	TASSERT_SITE(m_uiMeshA < AModelInstance2::MAX_MESH_SETTINGS, "m_uiMeshA < AModelInstance2::MAX_MESH_SETTINGS", "TASSERT");
	TASSERT_SITE(m_uiMeshB < AModelInstance2::MAX_MESH_SETTINGS, "m_uiMeshB < AModelInstance2::MAX_MESH_SETTINGS", "TASSERT");
	// Exactly one mesh of the pair is drawn. With the default indices that is mesh 0, or mesh 2
	// when the challenge's data has the flag.
	const TBOOL bAlt = (ARevolutionaryNeighbours::Get().GetChallengeDataFlags(a_pChallenge) & DATA_AltMarkerMesh) != 0;
	pInstance->SetMeshFlag(m_uiMeshA, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshFlag(m_uiMeshB, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshFlag(m_uiMeshA, AModelInstance2::MESHFLAG_Drawn, !bAlt);
	pInstance->SetMeshFlag(m_uiMeshB, AModelInstance2::MESHFLAG_Drawn, bAlt);
}

void ARevolutionary::OnBriefing()
{
	HideMarker();
	SetState(STATE_Rising);
}

void ARevolutionary::OnChallengeCompleted()
{
	ARevolutionaryNeighbours::Get().RefreshLinkedChallenges(m_pChallenge);
	HideMarker();
	GoDownAfterChallenge();
}

void ARevolutionary::GoDownAfterChallenge()
{
	// Several events end here, and more than one may come for the same challenge: a repeat must
	// not restart the state, and a character still waiting must not be brought out of it.
	if (GetState() != STATE_Waiting && GetState() != STATE_ChallengeOver) SetState(STATE_ChallengeOver);
}

// ---- Marker ----

void ARevolutionary::ResetState(TBOOL a_bForce)
{
	ARevolutionaryNeighbours& rN = ARevolutionaryNeighbours::Get();
	SetState(STATE_Waiting);
	// Without force, the marker stays away while this challenge is the current one; this is the
	// path OnUpdate takes when the character has gone down.
	if (a_bForce || rN.GetCurrentChallenge() != m_pChallenge) {
		const TBOOL bCompleted = (rN.GetChallengeFlags(m_pChallenge) & CHALLENGEFLAG_Completed) != 0;
		const TBOOL bSubChallenge = (rN.GetChallengeDataFlags(m_pChallenge) & DATA_SubChallenge) != 0;
		// Only a request: whether the challenge is available is judged by RefreshMarker in the
		// next update.
		if (!bCompleted && !bSubChallenge) m_bShowMarkerNextFrame = TTRUE;
	}
	else {
		HideMarker();
	}
	// The rule checked here: a marker may still be visible after a reset only if a refresh is
	// pending, which will either place it anew or hide it.
	const TBOOL bMarkerVisible = m_pChallengeModel != TNULL && (m_pChallengeModel->GetFlags() & AModelInstance2::FLAG_Visible);
	TASSERT_SITE(!bMarkerVisible || m_bShowMarkerNextFrame,
	             "!( m_pChallengeModel->GetFlags() & AModelInstance2::FLAG_Visible ) || ( ( m_pChallengeModel->GetFlags() & "
	             "AModelInstance2::FLAG_Visible ) && m_bShowMarkerNextFrame )",
	             "TASSERT");
}

void ARevolutionary::HideMarker()
{
	// Dropping the request matters as much as hiding: left pending, it could bring the marker back
	// in the next update.
	m_bShowMarkerNextFrame = TFALSE;
	SetMarkerVisible(TFALSE);
}

void ARevolutionary::SetMarkerVisible(TBOOL a_bVisible)
{
	if (m_pChallengeModel != TNULL) m_pChallengeModel->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible);
}

void ARevolutionary::RefreshMarker()
{
	ARevolutionaryNeighbours& rN = ARevolutionaryNeighbours::Get();
	const TBOOL bAvailable = (rN.GetChallengeFlags(m_pChallenge) & CHALLENGEFLAG_Available) != 0;
	// The current challenge keeps its marker even when it is not flagged as available.
	if (!bAvailable && rN.GetCurrentChallenge() != m_pChallenge) {
		HideMarker();
		return;
	}
	if (m_pChallengeModel == TNULL) return;
	SetMarkerVisible(TTRUE);
	m_pChallengeModel->SetUseAmbientColour(TTRUE);
	m_pChallengeModel->SetUseLightColour(TTRUE);
	m_pChallengeModel->SetAmbientColour(
	    GetMarkerColour(rN.GetChallengeType(m_pChallenge), rN.GetNullChallengeColour(m_pChallenge)));
	m_pChallengeModel->SetLightColour(0);
	// The bobbing starts at sin(0) = 0, which is the base height set below, so the marker appears
	// without a jump.
	m_fMarkerTime = 0.0f;
	TMatrix44 oMatrix = GetTransform();
	// With the character's origin at height 10 the base is 8 and the marker bobs between 7.5 and
	// 8.5. The transform is taken once, so the marker does not follow a character moved later
	// until the next refresh.
	oMatrix.GetTranslation().y -= MARKER_DROP;
	m_fMarkerBaseY = oMatrix.GetTranslation().y;
	m_pChallengeModel->SetTransform(oMatrix);
}

TUINT32 ARevolutionary::GetMarkerColour(TINT a_iChallengeType, TINT a_iNullColour)
{
	switch (a_iChallengeType) {
	case CHALLENGE_Paint:
	case CHALLENGE_Civilian:
	case CHALLENGE_Car: return MARKER_COLOUR_Paint;
	case CHALLENGE_Landmark: return MARKER_COLOUR_Landmark;
	case CHALLENGE_Combat: return MARKER_COLOUR_Combat;
	case CHALLENGE_Race: return MARKER_COLOUR_Race;
	case CHALLENGE_Null: {
		static constexpr TUINT32 s_auiNullColours[] = {MARKER_COLOUR_Race, MARKER_COLOUR_Paint, MARKER_COLOUR_Landmark,
		                                               MARKER_COLOUR_Combat};
		// Index 0 gives the race colour and 3 the combat colour; -1 or 4 lies outside the table
		// and gives no colour.
		return a_iNullColour >= 0 && a_iNullColour < 4 ? s_auiNullColours[a_iNullColour] : MARKER_COLOUR_None;
	}
	// Types without a case of their own, such as CHALLENGE_ZJump and CHALLENGE_Uber, end here.
	default: return MARKER_COLOUR_None;
	}
}

// ---- Wrapped movement ----

void ARevolutionary::MoveTowardsWrapped(TFLOAT& a_rfValue, TFLOAT a_fDestination, TFLOAT a_fMin, TFLOAT a_fMax,
                                        TFLOAT a_fStep)
{
	TASSERT_SITE(a_fMin < a_fMax, "a_fMin < a_fMax", "TASSERT");
	TASSERT_SITE(a_rfValue >= a_fMin && a_rfValue <= a_fMax, "a_rfStart >= a_fMin && a_rfStart <= a_fMax", "TASSERT");
	TASSERT_SITE(a_fDestination >= a_fMin && a_fDestination <= a_fMax,
	             "a_fDestination >= a_fMin && a_fDestination <= a_fMax", "TASSERT");
	// An empty or reversed range leaves the value unchanged; written as a negation, the test also
	// catches a NaN limit.
	if (!(a_fMin < a_fMax)) return;
	const TFLOAT fRange = a_fMax - a_fMin;
	const TFLOAT fDestination = a_fDestination < a_fMin ? a_fMin : (a_fDestination > a_fMax ? a_fMax : a_fDestination);
	// Value and destination are both brought into the range first, since the two distances below
	// make sense only inside it.
	TFLOAT fValue = a_rfValue < a_fMin ? a_fMin : (a_rfValue > a_fMax ? a_fMax : a_rfValue);
	const TFLOAT fDirect = fDestination - fValue;
	const TFLOAT fDirectDistance = std::fabs(fDirect);
	// On 0..10 from 9 to 1 the direct way is 8 and the way across the wrap 2. The two ends count
	// as the same place: from 10 to 0 the wrap distance is 0.
	const TFLOAT fWrapDistance = fRange - fDirectDistance;
	// Within one step by either way the value lands exactly on the destination and cannot
	// overshoot it: on 0..10, from 9.5 to 0 with step 1.
	if (fDirectDistance <= a_fStep || fWrapDistance <= a_fStep) {
		fValue = fDestination;
	}
	else {
		const TFLOAT fTowards = fDirect > 0.0f ? 1.0f : -1.0f;
		// The direct way while it is shorter; across the wrap otherwise, and on a tie.
		fValue += fDirectDistance < fWrapDistance ? fTowards * a_fStep : -fTowards * a_fStep;
		// From 9 towards 1 with step 1.5 the value goes to 10.5 and folds back to 0.5. One fold is
		// enough, as a step that gets here is shorter than both ways round.
		if (fValue > a_fMax) fValue -= fRange;
		if (fValue < a_fMin) fValue += fRange;
	}
	a_rfValue = fValue < a_fMin ? a_fMin : (fValue > a_fMax ? a_fMax : fValue);
}
