/*
 * Runs a civilian as a moving prop with two models, a shell drawn while it is grey and a body
 * drawn once it is freed, and a state machine stepped each frame. Placed civilians are set up by
 * ReadParams, pooled ones by OnCreatePooled; both check the type's record before using it, then
 * build the body model. Trigger and touch messages lead through Liberate to Transform, which swaps
 * the models and turns collision off; a reset can swap them back. Freed civilians walk, stand,
 * watch, cheer, or turn to ink and vanish. One timer serves both watching and the cheer delay.
 */
#include "game/Entities/ACiv.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "game/Sound/ASoundBreakpointComponent.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ACiv, APropPlatform);

// Shared by all civilians, one copy for each of the first two entries of BODY_MODELS. A null slot
// leaves the pose controller on its own map.
AEntityPoseController::PoseMap* ACiv::ms_apPoseMaps[ACiv::NUM_POSE_MAPS] = {TNULL, TNULL};
// One flag for the whole class: each constructor clears it, and the next OnLevelLoaded that finds
// it clear applies the materials and sets it.
TBOOL ACiv::ms_bMaterialsDone = TFALSE;

namespace {

constexpr TUINT8 ZJUMP_PRIORITY = 4;
constexpr TFLOAT SHADOW_SIZE = 3.0f;
constexpr TFLOAT SHADOW_STRENGTH = 0.75f;
constexpr TUINT32 MUSIC_LIBERATED_FLAGS = 0x100;
constexpr const TCHAR* MUSIC_LIBERATED = "civilian_liberated";
constexpr TINT SOUNDGROUP_Lumrin = 36;
constexpr TINT SOUND_InkVanish = 434;
// Entry 16 (ink) of the paint colour table.
constexpr TUINT32 INK_PUFF_COLOUR = 0xFF2A2718;
// Entry 0 of the paint colour table: a placed freed civilian pops silently in it.
constexpr TUINT32 WHITE_COLOUR = 0x00FFFFFF;
constexpr TFLOAT FACE_OVERRIDE_TIME = 0.2f;
constexpr const TCHAR* BODY_MODELS[3] = {"Civ1.vrb", "Civ2.vrb", "Civ3.vrb"};
constexpr TINT MESH_Body = 0;
// The body capsule: height, radius, and its centre above the entity origin (up is -y).
constexpr TFLOAT CAPSULE_HEIGHT = 1.0f;
constexpr TFLOAT CAPSULE_RADIUS = 1.1f;
constexpr TFLOAT CAPSULE_RAISE = 1.6f;
// The sphere-mapped second pass of the civilian models.
constexpr const TCHAR* SPHERE_MAP_TEXTURE = "spheremap_sooty.tga";
constexpr TINT BLEND_Civilian = 13;

// The result can be null, for a null component at least, so callers test it before use.
AModelInstance2* InstanceOf(AEntityModelComponent* a_pComponent)
{
	return a_pComponent != TNULL ? a_pComponent->GetModelInstance() : TNULL;
}

} // namespace

// A timer of -1 means that nothing is being timed; StartCheer refuses while the timer is zero or
// more.
ACiv::ACiv()
    : m_uiCivFlags(0), m_pBodyModel(TNULL), m_pPoolOwner(TNULL), m_pShellPopEffect(TNULL), m_fTimer(-1.0f),
      m_bRecordRefused(TFALSE)
{
	m_pShellPopEffect = APlatformNeighbours::Get().FindParticleEffect(SHELL_POP_EFFECT);
	CreateShadow(SHADOW_SIZE, SHADOW_STRENGTH);
	ms_bMaterialsDone = TFALSE;
	// The priority goes into the high byte, 4 becoming 0x0400, while the low byte keeps what was
	// there.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(ZJUMP_PRIORITY) << 8));
}

// Frees whichever component is the spare one at that moment: the body while grey, the shell after
// a swap. The drawn component is not freed here.
ACiv::~ACiv()
{
	delete m_pBodyModel;
}

// ---- Class-wide data ----

void ACiv::LoadPoseMaps()
{
	const AEntityPoseController::PoseMap* pMap = AEntityPoseController::FindPoseMap("ACiv");
	for (AEntityPoseController::PoseMap*& rpCopy : ms_apPoseMaps) {
		TASSERT(rpCopy == TNULL);
		if (rpCopy == TNULL) rpCopy = AEntityPoseController::ClonePoseMap(pMap);
	}
}

void ACiv::UnloadPoseMaps()
{
	for (TINT i = NUM_POSE_MAPS - 1; i >= 0; i--) {
		AEntityPoseController::DeletePoseMap(ms_apPoseMaps[i]);
		// Nulling the slot lets LoadPoseMaps fill it again and keeps CreateBodyModel from using a
		// deleted map.
		ms_apPoseMaps[i] = TNULL;
	}
}

// ---- Entity data ----

namespace {

// The type's record when it holds every field the civilian reads; null otherwise.
const TUINT8* FindCivRecord(const ABaseEntity& a_rEntity, const Varen::TVRB*& a_rpVRB)
{
	AEntityData* pData = AEntityData::GetSingleton();
	if (pData == TNULL) return TNULL;
	const AEntityFactory::EntityType* pType = a_rEntity.GetEntityType();
	a_rpVRB = pData->GetVRB(AEntityData::FILE_EntityData);
	const AEnemyRecordView oRecord(pType != TNULL ? pType->m_pData : TNULL, a_rpVRB, ACiv::RECORD_Size,
	                               pType != TNULL ? pType->m_strName.GetString() : TNULL);
	if (oRecord.GetSize() < ACiv::RECORD_Size) return TNULL;
	return static_cast<const TUINT8*>(oRecord.GetRecord());
}

} // namespace

// Must run before the first FindRecord. A walk speed or one of the four extents that is negative
// or otherwise out of range refuses the whole record, not just that field: from then on FindRecord
// returns null, so the speed is 0, there are no extents and no collision body is made.
void ACiv::CheckRecord()
{
	typedef AEnemyRecordView View;
	static constexpr View::FloatRange s_aRanges[] = {{RECORD_WalkSpeed, 0.0f, View::FLOAT_MAX}};
	const View oRecord = View::ForType(GetEntityType(), RECORD_Size);
	m_bRecordRefused = !oRecord.CheckFloats(s_aRanges) || !oRecord.CheckFloatArray(RECORD_Extents, 4, 0.0f, View::FLOAT_MAX);
}

const TUINT8* ACiv::FindRecord(const Varen::TVRB*& a_rpVRB) const
{
	return m_bRecordRefused ? TNULL : FindCivRecord(*this, a_rpVRB);
}

// The record holds a pointer to the extents, not the vector itself, so the target must also lie
// whole inside the loaded data before it is handed out.
const TVector4* ACiv::GetRecordExtents() const
{
	const Varen::TVRB* pVRB = TNULL;
	const TUINT8* pRecord = FindRecord(pVRB);
	if (pRecord == TNULL) return TNULL;
	const Varen::TPtr32<const TVector4>& rpExtents =
		*reinterpret_cast<const Varen::TPtr32<const TVector4>*>(pRecord + RECORD_Extents);
	const TVector4* pExtents = rpExtents.Get();
	return pExtents != TNULL && Varen::TVRBSpan::IsRecord(pVRB, pExtents, sizeof(TVector4)) ? pExtents : TNULL;
}

// Without a usable record the speed is 0, so a civilian in the walking state stays where it is.
TFLOAT ACiv::GetWalkSpeed() const
{
	const Varen::TVRB* pVRB = TNULL;
	const TUINT8* pRecord = FindRecord(pVRB);
	return pRecord != TNULL ? *reinterpret_cast<const TFLOAT*>(pRecord + RECORD_WalkSpeed) : 0.0f;
}

const TCHAR* ACiv::GetModelName()
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	return pType != TNULL && pType->m_pData != TNULL ? pType->m_pData->m_szModelName.Get() : TNULL;
}

// ---- Creation ----

void ACiv::SetCivType(TUINT8 a_uiType)
{
	TASSERT(a_uiType < CivType_Count);
	TASSERT(0 == (a_uiType & (~(CIVFLAG_TypeMask >> 8))));
	m_uiCivFlags = TUINT16((m_uiCivFlags & ~CIVFLAG_TypeMask) | ((TUINT16(a_uiType) << 8) & CIVFLAG_TypeMask));
}

// Types other than 0 to 2 keep their current state; a freed civilian gets its state from
// ResumeWalking instead.
void ACiv::SetGreyState()
{
	switch (GetCivType()) {
	case 0: SetState(CIVSTATE_GreyType0); break;
	case 1: SetState(CIVSTATE_GreyType1); break;
	case 2: SetState(CIVSTATE_GreyType2); break;
	default: break;
	}
}

// The type and the two switches are read before CountsTowardsLevel, which depends on all three. A
// parameter that is absent leaves its bits as they were.
void ACiv::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropPlatform::ReadParams(a_rData);
	CheckRecord();
	TUINT8 uiType = 0;
	if (a_rData.GetUInt8(uiType, "CivType")) SetCivType(uiType);
	TBOOL bFlag = TFALSE;
	if (a_rData.GetBool(bFlag, "No Murkin"))
		m_uiCivFlags = TUINT16(bFlag ? (m_uiCivFlags | CIVFLAG_NoMurkin) : (m_uiCivFlags & ~CIVFLAG_NoMurkin));
	if (a_rData.GetBool(bFlag, "No Liberate"))
		m_uiCivFlags = TUINT16(bFlag ? (m_uiCivFlags | CIVFLAG_NoLiberate) : (m_uiCivFlags & ~CIVFLAG_NoLiberate));

	const AEntityParam::Physics* pPhysics = TNULL;
	// Physics data in the level decides where the collision body comes from: with it the body is
	// built here from the record, without it CreateBodyModel adds the fixed capsule.
	const TBOOL bCollision = a_rData.GetPhysicsData(pPhysics);
	if (bCollision) {
		AEntityData* pData = AEntityData::GetSingleton();
		const Varen::TVRB* pVRB = TNULL;
		const TUINT8* pRecord = FindRecord(pVRB);
		if (pRecord != TNULL) {
			CreatePhysicsFromData(reinterpret_cast<const AEntityPhysicsData::Description*>(pRecord), pVRB, *pPhysics, TFALSE);
			// The mover needs the physics data, which may not have been made, hence the test.
			if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
		} else if (pData != TNULL && !m_bRecordRefused) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Civilian %d: no whole entity data record; no collision body", GetID());
		}
	}
	if (CountsTowardsLevel()) APlatformNeighbours::Get().AddCivilianToTotal();
	CreateBodyModel(!bCollision);
}

// The type and flags must be set by now, as the first grey state and the hiding depend on them.
// a_bWithCapsule is false when the caller has already dealt with collision.
void ACiv::CreateBodyModel(TBOOL a_bWithCapsule)
{
	SetGreyState();
	if (m_uiCivFlags & CIVFLAG_NoMurkin) {
		SetVisible(TFALSE);
		m_Flags |= FLAG_DontTick;
	}
	if (m_pPoseController == TNULL) CreatePoseController();
	if (m_pStateComponent == TNULL) CreateStateComponent();

	// The same index picks the model and its pose map, so the two stay matched.
	const TINT iBody = APlatformNeighbours::Get().GetRandomInt(3);
	TASSERT(m_pBodyModel == TNULL);
	if (m_pBodyModel == TNULL) m_pBodyModel = new AEntityModelComponent(this, BODY_MODELS[iBody]);
	// The body stays hidden behind the shell until SwapModels brings it out.
	if (AModelInstance2* pBody = InstanceOf(m_pBodyModel)) pBody->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	// "Civ3.vrb" keeps the controller's own map.
	if (iBody < NUM_POSE_MAPS && ms_apPoseMaps[iBody] != TNULL) m_pPoseController->SetPoseMap(ms_apPoseMaps[iBody]);

	if (!a_bWithCapsule) return;
	const Varen::TVRB* pVRB = TNULL;
	const TUINT8* pRecord = FindRecord(pVRB);
	if (pRecord == TNULL) return;
	AEntityPhysicsData::Shape oCapsule;
	oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
	oCapsule.m_oMatrix = TMatrix44::IDENTITY;
	// The quarter turn carries the Z axis onto the vertical. Setting the translation afterwards
	// leaves the offset unrotated, so the centre lies at y = -1.6, above the origin.
	oCapsule.m_oMatrix.RotateX(Varen::TMath::HALF_PI);
	oCapsule.m_oMatrix.SetTranslation(TVector4(0.0f, -CAPSULE_RAISE, 0.0f, 1.0f));
	oCapsule.m_vParams = TVector4(CAPSULE_HEIGHT, CAPSULE_RADIUS, 0.0f, 0.0f);
	CreatePhysicsData(*reinterpret_cast<const AEntityPhysicsData::Description*>(pRecord), &oCapsule, 1, TFALSE);
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

// Does by hand what ReadParams does for a placed civilian. The record check precedes GetWalkSpeed,
// and the type precedes CreateBodyModel, which chooses the grey state from it. A pooled civilian
// always asks for the capsule and is not added to the level total here.
void ACiv::OnCreatePooled(TINT)
{
	CheckRecord();
	m_uiPropFlags |= PROPFLAG_Paintable;
	SetMesh(SHELL_MODEL);
	m_fSpeed = GetWalkSpeed();
	m_uiPlatformFlags &= ~PLATFORMFLAG_Reverse;
	m_uiPlatformFlags |= PLATFORMFLAG_Targetable | PLATFORMFLAG_LinearSpeed;
	InitFromParams();
	SetCivType(2);
	CreateBodyModel(TTRUE);
	if (const TVector4* pExtents = GetRecordExtents()) SetBoundingExtents(*pExtents);
}

// A civilian placed as already freed still starts with its shell drawn, so it is transformed
// silently here. ResumeWalking then replaces the Freeing state that Transform has just set, so the
// freeing is not played out.
void ACiv::OnLevelLoaded()
{
	if (GetCivType() == CIVTYPE_Freed && !(m_uiCivFlags & CIVFLAG_NoMurkin)) {
		if (!IsTransformed()) Transform(WHITE_COLOUR, TTRUE);
		const TUINT8 uiColour = TUINT8(APlatformNeighbours::Get().GetRandomColour());
		if (uiColour != GetColourIndex()) SetColour(uiColour);
		ResumeWalking();
	}
	APropPlatform::OnLevelLoaded();
	if (!ms_bMaterialsDone) ApplyMaterials();
}

// Covers both the drawn and the spare model, as either may be drawn later. A component without an
// instance is skipped.
void ACiv::ApplyMaterials()
{
	Varen::TTexture* pSphereMap = ASkinMaterialHAL::FindSphereMap(SPHERE_MAP_TEXTURE);
	for (AEntityModelComponent* pComponent : {m_pModelComponent, m_pBodyModel})
		if (AModelInstance2* pInstance = InstanceOf(pComponent)) pInstance->AddSphereMapPasses(pSphereMap, BLEND_Civilian);
	ms_bMaterialsDone = TTRUE;
}

// ---- Freeing ----

TBOOL ACiv::CountsTowardsLevel() const
{
	return !(m_uiCivFlags & (CIVFLAG_NoLiberate | CIVFLAG_NoMurkin)) && GetCivType() != CIVTYPE_Freed;
}

// a_uiColour tints only the burst of the shell; the clothes get a random colour. On a civilian
// that is already free only the clothes change. Transform must come first because SetColour
// requires the transformed flag.
void ACiv::Liberate(TUINT8 a_uiColour, TBOOL a_bSilent)
{
	if (!IsTransformed()) Transform(APlatformNeighbours::Get().GetPaintColour(a_uiColour), a_bSilent);
	const TUINT8 uiClothes = TUINT8(APlatformNeighbours::Get().GetRandomColour());
	if (uiClothes != GetColourIndex()) SetColour(uiClothes);
}

// Exchanges the two pointers, so a second call restores the first arrangement; Transform and
// OnReset rely on this.
void ACiv::SwapModels()
{
	AEntityModelComponent* pOld = m_pModelComponent;
	m_pModelComponent = m_pBodyModel;
	m_pBodyModel = pOld;
	AModelInstance2* pNew = InstanceOf(m_pModelComponent);
	AModelInstance2* pOldInstance = InstanceOf(m_pBodyModel);
	// Copied before the old instance is hidden below; the other way round the new model would
	// always come out hidden.
	if (pNew != TNULL && pOldInstance != TNULL)
		pNew->SetFlag(AModelInstance2::FLAG_Visible, (pOldInstance->GetFlags() & AModelInstance2::FLAG_Visible) != 0);
	if (pOldInstance != TNULL) {
		// The outgoing model may be in the middle of an animation or sound, which must not carry
		// on once it is hidden.
		if (AVarenAnimInterface2* pAnim = pOldInstance->GetAnimInterface()) pAnim->StopAllAnimations(0.0f);
		if (ASoundBreakpointComponent* pSounds = pOldInstance->GetSoundBreakpoints()) pSounds->StopAll();
		pOldInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	}
	// The incoming model was not the one being moved, so it is given the entity's current
	// transform.
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(m_oTransform);
	if (m_pPoseController != TNULL) m_pPoseController->Reset();
}

// A silent call skips the burst, the rumble and the reports to the spawner or challenge, as suits
// a civilian that starts free. The visibility is set before the swap because SwapModels passes the
// outgoing model's flag on. Collision stays off until OnReset restores the shell.
void ACiv::Transform(TUINT32 a_uiEffectColour, TBOOL a_bSilent)
{
	SetPhysicsEnabled(TFALSE);
	m_Flags &= ~FLAG_DontTick;
	SetVisible(TTRUE);
	SwapModels();
	if (!a_bSilent) {
		APlatformNeighbours& rN = APlatformNeighbours::Get();
		rN.PlayShellPop(m_pShellPopEffect, a_uiEffectColour, GetPosition());
		if (rN.GetCivNumPlayers() == 1) rN.Rumble(rN.GetCivCurrentPlayer(), RUMBLE_Freed);
		// A pooled civilian is reported to the spawner that owns it, a placed one to the current
		// challenge by its id.
		if (IsPooled()) {
			TASSERT_SITE(rN.IsCivSpawner(m_pPoolOwner),
			             "TREINTERPRETCAST( ABaseEntity*, GetPoolOwner() )->IsA( &TGetClass( ACivSpawner ) )", "TASSERT");
			rN.OnCivFreed(m_pPoolOwner, this);
		} else {
			rN.NotifyCurrentChallenge(GetID());
		}
	}
	// It stands still through the Freeing state; ResumeWalking restores the speed when that state
	// ends.
	m_fSpeed = 0.0f;
	SetState(CIVSTATE_Freeing);
	m_uiCivFlags |= CIVFLAG_Transformed;
}

// The index goes unshifted into the low bits of the flags and is stored even when there is no
// model instance to tint. Asking for the index already held does nothing.
void ACiv::SetColour(TUINT8 a_uiColour)
{
	TASSERT_SITE(IsTransformed(), "HASANYFLAG( m_uiCivFlags, CIVFLAG_Transformed )", "TASSERT");
	if (a_uiColour == GetColourIndex()) return;
	m_uiCivFlags = TUINT16((m_uiCivFlags & ~CIVFLAG_ColourMask) | a_uiColour);
	AModelInstance2* pInstance = InstanceOf(m_pModelComponent);
	if (pInstance == TNULL) return;
	TUINT32 uiLight;
	TUINT32 uiBody;
	// When the colour maps are not available the two tints are unset, so the flags below are still
	// switched on but no colour is written.
	const TBOOL bLoaded = GetTint(a_uiColour, uiLight, uiBody);
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	pInstance->SetUseLightColour(TTRUE);
	if (bLoaded) pInstance->SetLightColour(uiLight);
	pInstance->SetMeshFlag(MESH_Body, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	if (bLoaded) pInstance->SetMeshColour(MESH_Body, uiBody);
}

// On failure neither output is written, so the caller must test the result.
TBOOL ACiv::GetTint(TUINT8 a_uiColour, TUINT32& a_ruiLight, TUINT32& a_ruiBody)
{
	const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight);
	const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody);
	if (puiLight == TNULL || puiBody == TNULL) return TFALSE;
	// The maps end before ink: an inked civilian takes ink's paint colour.
	if (a_uiColour < APlomProperties::COLOURS_PER_MAP) {
		a_ruiLight = puiLight[a_uiColour];
		a_ruiBody = puiBody[a_uiColour];
	} else {
		a_ruiLight = a_ruiBody = APlomColourComponent::GetPaintARGB(a_uiColour);
	}
	return TTRUE;
}

// Frees without a hero: both the burst and the clothes take random colours, no combo is involved,
// and in a one-player game the points go to player 0. A civilian that is already free ignores it.
void ACiv::OnTriggered()
{
	if (IsTransformed()) return;
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	rN.PlayMusicSFX(MUSIC_LIBERATED, MUSIC_LIBERATED_FLAGS, GetPosition());
	Liberate(TUINT8(rN.GetRandomColour()), TFALSE);
	if (rN.GetCivNumPlayers() == 1) {
		TVector4 vAt = GetPosition();
		// Up is -y, so subtracting two half heights puts the score above the civilian: with an
		// extent of 1.5, 3 units up.
		vAt.y -= 2.0f * m_vBoundingExtents.y;
		rN.AddScore(0, rN.GetScoringInt(SCORING_CivilianPoints), vAt);
	}
}

// Only a painted hero frees a civilian: one with the ink bit or with no colour has no effect.
// Touching a civilian that is already free gives no score, combo or music, but still changes its
// clothes.
void ACiv::OnTouched(ABaseEntity* a_pHero)
{
	if (a_pHero == TNULL || !a_pHero->IsFlagged(FLAG_Player)) return;
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	TASSERT_SITE(rN.IsCivHero(a_pHero), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	const TINT iColour = rN.GetCivHeroColour(a_pHero);
	if ((iColour & COLOUR_Ink) || iColour == COLOUR_None) return;
	if (!IsTransformed()) {
		if (rN.GetCivNumPlayers() == 1) {
			const TINT iPlayer = rN.GetCivPlayerIndex(a_pHero);
			// Freeing extends a combo that is already about civilians; a combo in any other state
			// is replaced by a new one.
			if (rN.GetComboState(iPlayer) == APlatformNeighbours::COMBOSTATE_Civilians) rN.IncrementCombo(iPlayer);
			else rN.StartCombo(iPlayer, APlatformNeighbours::COMBOSTATE_Civilians);
			TVector4 vAt = GetPosition();
			vAt.y -= 2.0f * m_vBoundingExtents.y;
			rN.OnCivilianFreed(iPlayer, vAt, rN.GetScoringInt(SCORING_CivilianPoints));
		}
		rN.PlayMusicSFX(MUSIC_LIBERATED, MUSIC_LIBERATED_FLAGS, GetPosition());
	}
	// On an inked civilian this can replace the ink before its timer runs out, and the watch then
	// ends in WatchEnd instead of InkVanish.
	Liberate(TUINT8(iColour), TFALSE);
}

// ---- Watching, ink and cheers ----

void ACiv::OnRolledBy(ABaseEntity* a_pHero)
{
	if (!IsTransformed() || GetColourIndex() == COLOUR_Ink) return;
	switch (m_iState) {
	case CIVSTATE_Walking:
	case CIVSTATE_Standing:
	case CIVSTATE_Watching:
	case CIVSTATE_WatchEnd:
	case CIVSTATE_Cheering: break;
	default: return;
	}
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	TASSERT_SITE(rN.IsCivHero(a_pHero), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	// Both outcomes use the Watching state; the colour index tells OnUpdate which ending to choose
	// when the timer expires.
	if (rN.GetCivHeroColour(a_pHero) & COLOUR_Ink) {
		rN.StartHeroFaceOverride(a_pHero, FACE_OVERRIDE_TIME);
		SetColour(COLOUR_Ink);
		m_fTimer = INK_VANISH_TIME;
	} else {
		m_fTimer = WATCH_TIME + WATCH_TIME_RANDOM * rN.GetRandomFloat();
	}
	// The timer is shared, so a pending cheer has to be dropped; otherwise OnUpdate would subtract
	// the frame time twice while watching.
	m_uiCivFlags &= ~CIVFLAG_CheerDelay;
	m_fSpeed = 0.0f;
	SetState(CIVSTATE_Watching);
}

// A timer of zero or more means that a watch or an earlier cheer delay is still running, and the
// request is dropped rather than queued.
void ACiv::StartCheer()
{
	if (!IsTransformed() || m_fTimer >= 0.0f) return;
	m_uiCivFlags |= CIVFLAG_CheerDelay;
	m_fTimer = CHEER_DELAY + CHEER_DELAY_RANDOM * APlatformNeighbours::Get().GetRandomFloat();
}

void ACiv::InkVanish()
{
	TASSERT(IsTransformed());
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	rN.PlayEvent3D(SOUNDGROUP_Lumrin, SOUND_InkVanish, GetPosition());
	rN.PlayShellPop(m_pShellPopEffect, INK_PUFF_COLOUR, GetPosition());
	if (rN.GetCivNumPlayers() == 1) rN.Rumble(rN.GetCivCurrentPlayer(), RUMBLE_Freed);
	if (IsPooled()) {
		TASSERT_SITE(rN.IsCivSpawner(m_pPoolOwner),
		             "TREINTERPRETCAST( ABaseEntity*, GetPoolOwner() )->IsA( &TGetClass( ACivSpawner ) )", "TASSERT");
		rN.OnCivInked(m_pPoolOwner, this);
	}
	// The state remains Watching with an expired timer, so another update would make the civilian
	// vanish and be counted again; this flag has to stop the updates.
	m_Flags |= FLAG_DontTick;
	SetVisible(TFALSE);
	rN.AddInkedCivilian(0);
}

// ---- Per frame ----

void ACiv::OnUpdate(TFLOAT a_fDeltaTime)
{
	APropPlatform::OnUpdate(a_fDeltaTime);
	if ((m_uiCivFlags & CIVFLAG_CheerDelay) && m_fTimer > 0.0f) {
		m_fTimer -= a_fDeltaTime;
		if (m_fTimer <= 0.0f) {
			// Returns the timer to idle whatever the overshoot: 0.01 left and a step of 0.02 give
			// -0.01, stored as -1. StartCheer can then accept a new request.
			m_fTimer = -1.0f;
			m_uiCivFlags &= ~CIVFLAG_CheerDelay;
			// A cheer that falls due in any other state (being freed included) is lost.
			if (m_iState == CIVSTATE_Walking || m_iState == CIVSTATE_Standing || m_iState == CIVSTATE_WatchEnd ||
			    m_iState == CIVSTATE_Cheering)
				SetState(CIVSTATE_Cheering);
		}
	}
	switch (m_iState) {
	case CIVSTATE_WalkOut0:
	case CIVSTATE_WalkOut1:
	case CIVSTATE_WalkOut2:
		if (IsStateFinished()) SetState(CIVSTATE_WalkOutEnd);
		break;
	case CIVSTATE_WalkOutEnd:
		// The walk-out sequence ends in the type 2 grey pose, whatever the civilian's type.
		if (IsStateFinished()) SetState(CIVSTATE_GreyType2);
		break;
	case CIVSTATE_Watching:
		m_fTimer -= a_fDeltaTime;
		if (m_fTimer < 0.0f) {
			if (GetColourIndex() == COLOUR_Ink) InkVanish();
			else SetState(CIVSTATE_WatchEnd);
		}
		break;
	// The facing is recomputed on each update, so a cheering civilian follows a moving hero.
	case CIVSTATE_Cheering: {
		ABaseEntity* pHero = APlatformNeighbours::Get().GetCivFirstPlayerHero();
		if (pHero != TNULL) {
			TVector4 vDirection = APlatformNeighbours::Get().GetCivHeroBodyPosition(pHero);
			vDirection.Subtract4(GetPosition());
			// Dropping the height keeps the civilian upright when the hero is above or below. If
			// nothing horizontal remains, +Z is used, since a zero vector cannot be normalised.
			vDirection.y = 0.0f;
			vDirection.w = 0.0f;
			if (vDirection.MagnitudeSqXZ() > 0.0f) vDirection.Normalise();
			else vDirection = TVector4(0.0f, 0.0f, 1.0f, 0.0f);
			SetFacing(vDirection);
		}
		if (IsStateFinished()) ResumeWalking();
		break;
	}
	case CIVSTATE_Freeing:
	case CIVSTATE_WatchEnd:
		if (IsStateFinished()) ResumeWalking();
		break;
	default: break;
	}
}

// Shared exit from freeing, watching and cheering. Without a waypoint set the civilian stands.
void ACiv::ResumeWalking()
{
	SetState(m_pWaypointSet != TNULL ? CIVSTATE_Walking : CIVSTATE_Standing);
	const TFLOAT fSpeed = GetWalkSpeed();
	// The walk speed becomes a fraction of the longest link: speed 3 with a link of 6 gives 0.5. A
	// length of zero would divide by zero, so the plain speed is kept.
	m_fSpeed = m_fLongestLinkLength != 0.0f ? fSpeed / m_fLongestLinkLength : fSpeed;
}

// ---- Messages and overrides ----

void ACiv::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_TOGGLE:
		OnTriggered();
		break;
	case AEntityIOPacket::MESSAGE_TOUCHED:
		OnTouched(a_pCaller);
		return;
	case MESSAGE_ROLLEDBY:
		OnRolledBy(a_pCaller);
		return;
	default: break;
	}
	APropPlatform::OnMessage(a_pCaller, a_pPacket);
}

TBOOL ACiv::IsTargetable()
{
	return m_iState != CIVSTATE_Freeing && !IsTransformed() && IsFlagged(FLAG_Visible);
}

// Reports grey civilians as ink and freed ones as having no colour, whatever their clothes; the
// clothes colour comes from GetColourIndex.
TINT ACiv::GetColour()
{
	return IsTransformed() ? COLOUR_None : COLOUR_Ink;
}

void ACiv::SetWaypointSet(TINT a_iWaypointSetID, TINT a_iNode, const TVector4* a_pPosition, RespawnData* a_pRespawnData)
{
	APropPlatform::SetWaypointSet(a_iWaypointSetID, a_iNode, a_pPosition, a_pRespawnData);
	// A freed civilian that stood for want of a path starts walking once it is given one.
	if (m_iState == CIVSTATE_Standing) SetState(CIVSTATE_Walking);
}

void ACiv::StopMoving()
{
	// A grey civilian keeps its state, since Standing belongs to the freed ones.
	if (IsTransformed()) SetState(CIVSTATE_Standing);
	APropPlatform::StopMoving();
}

// The entity must already be in place, as its current transform becomes the start pose. The
// translation is stripped from the orientation because the position is kept separately.
void ACiv::Spawn(TUINT8 a_uiType)
{
	TASSERT(a_uiType < CivType_Count);
	SetCivType(a_uiType);
	m_vStartPosition = GetPosition();
	m_oStartOrientation = m_oTransform;
	m_oStartOrientation.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	OnReset(TNULL);
}

// Colour 0 means still grey, in the state the caller names, which replaces the one OnReset chose.
// Any other colour frees the civilian silently, so the spawner gets no OnCivFreed; its clothes are
// that colour if a_bWearColour is set, otherwise the random one from Liberate.
void ACiv::StartPooled(TUINT8 a_uiType, TUINT8 a_uiColour, TBOOL a_bWearColour, TINT a_iGreyState)
{
	Spawn(a_uiType);
	if (a_uiColour != 0) {
		Liberate(a_uiColour, TTRUE);
		if (a_bWearColour) SetColour(a_uiColour);
		ResumeWalking();
	} else {
		SetState(a_iGreyState);
	}
	if (AEntityPoseController* pPoses = GetPoseController()) pPoses->SetSnap(TTRUE);
	SetActive(TTRUE);
	SetVisible(TTRUE);
}

// A type that starts freed keeps its body model and returns early; the others go back to the
// shell. A hidden civilian has its tick flag cleared and set again, then takes the shell path too.
void ACiv::OnReset(ABaseEntity*)
{
	APropPlatform::OnReset(TNULL);
	m_uiCivFlags &= ~CIVFLAG_CheerDelay;
	m_Flags &= ~FLAG_DontTick;
	if (m_uiCivFlags & CIVFLAG_NoMurkin) {
		SetVisible(TFALSE);
		m_Flags |= FLAG_DontTick;
	} else if (GetCivType() == CIVTYPE_Freed) {
		// It is already transformed, so this call just replaces the ink with a random colour.
		if (GetColourIndex() == COLOUR_Ink) Liberate(COLOUR_None, TTRUE);
		ResumeWalking();
		return;
	}
	// The swap is made only if the body is out, since swapping an untouched civilian would bring
	// out the body instead. Collision returns with the shell.
	if (IsTransformed()) {
		SwapModels();
		m_uiCivFlags &= ~CIVFLAG_Transformed;
		SetPhysicsEnabled(TTRUE);
	}
	m_uiCivFlags &= ~CIVFLAG_ColourMask;
	SetGreyState();
}
