/*
 * Drives a cannon that draws in a nearby hero, swallows it and shoots it at a fixed target
 * position. OnLevelLoaded must have found the linked lid before OnUpdate advances anything; from
 * then on OnUpdate chooses the transitions and SetState carries out their side effects, in the
 * order closed, opening, seek, caught, enter, load, fire and back to seek. Caught becomes enter
 * only through the hero's own message, while load and fire follow on timers. The held hero is
 * m_pPlom, and it is cleared before the hero is told to go. Animation and bone ids are shared by
 * the cannons, and Disable shuts down a cannon that was set up wrongly.
 */
#include "game/Entities/APropWindCannon.h"

#include <algorithm>
#include <cmath>

#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Entities/APropNeighbours.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundInterface.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropWindCannon, AProp);

// Shared by the cannons and filled by the first one that loads; -1 means not looked up. This
// relies on the cannons using the same model and the same lid skeleton.
APropWindCannon::Anims APropWindCannon::ms_oAnims = {-1, -1, -1, -1, -1, -1};
TBOOL APropWindCannon::ms_bAnimsLoaded = TFALSE;

namespace {

constexpr TINT kWindCannonFreePaint = 1;
constexpr TINT kWindCannonMaxPlayers = 4;
// About 1.5708 radians, which is 90 degrees.
constexpr TFLOAT kWindCannonHalfTurn = 3.14159265f * 0.5f;
constexpr const TCHAR* kWindCannonSpawnBone = "plom_spawn";
constexpr const TCHAR* kWindCannonSpawnEndBone = "plom_spawnend";

TBOOL IsWindCannonFreePaint() { return AEntityNeighbours::Get().GetLevelMode() == kWindCannonFreePaint; }

Varen::TParticleEffect* FindWindCannonEffect(const TCHAR* a_szName)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	return pEffects != TNULL ? pEffects->FindEffect(a_szName) : TNULL;
}

// A size without a record counts as radius 0, so the hero is then measured and launched as a
// point.
TFLOAT WindCannonSizeRadius(TINT a_iSize)
{
	const PlomEntityProperties* pSize = APlomProperties::GetSizeProperties(a_iSize);
	return pSize != TNULL ? pSize->m_fRadius : 0.0f;
}

// The hero's launch speed: the common record's one launch speed, the Z-jump's.
TFLOAT WindCannonLaunchSpeed()
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZJumpSpeed : 0.0f;
}

// A finite, non-negative float parameter; the default (one Error line) otherwise.
void ReadWindCannonWait(const AEntityLoader::EntityData& a_rData, const TCHAR* a_szKey, TFLOAT& a_rfValue)
{
	// A missing key keeps the default silently; only a value that is present but negative,
	// infinite or NaN is logged. Zero is accepted.
	TFLOAT fValue = 0.0f;
	if (!a_rData.GetFloat(fValue, a_szKey)) return;
	if (std::isfinite(fValue) && fValue >= 0.0f)
		a_rfValue = fValue;
	else
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind cannon %d: %s refused; %g kept", a_rData.m_iID, a_szKey, a_rfValue);
}

} // namespace

APropWindCannon::APropWindCannon()
    : m_eState(STATE_CLOSED), m_uiCannonFlags(0), m_pLid(TNULL), m_pPlom(TNULL), m_pEntryEffect(TNULL),
      m_pFireEffect(TNULL), m_fEnterTimer(0.0f),
      m_fEnterWait(DEFAULT_ENTER_WAIT), m_fLoadTimer(0.0f), m_fLoadWait(DEFAULT_LOAD_WAIT), m_fFireTimer(0.0f),
      m_fFireScale(1.0f), m_vSpawnEnd(0.0f, 0.0f, 0.0f, 1.0f), m_vTargetPos(0.0f, 0.0f, 0.0f, 1.0f),
      m_vDown(0.0f, 1.0f, 0.0f, 1.0f), m_bDisabled(TFALSE)
{
}

APropWindCannon::~APropWindCannon()
{
	StopAllInstances(TTRUE);
}

// Only the first reason is logged, as later calls return at once. m_bDisabled is not cleared
// again, not even by OnReset, and the state is left as it was because OnUpdate no longer acts on
// it.
void APropWindCannon::Disable(const TCHAR* a_szReason)
{
	if (m_bDisabled) return;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind cannon %d: %s; the cannon is disabled", GetID(), a_szReason);
	m_bDisabled = TTRUE;
	ReleaseHero();
	StopHum();
	StopAllInstances(TTRUE);
	SetFlag(CANNONFLAG_On, TFALSE);
}

// ---- Set-up ----

void APropWindCannon::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	TBOOL bStartOn = TFALSE;
	a_rData.GetBool(bStartOn, "StartOn");
	// Free paint counts as StartOn too, so OnReset brings the cannon back switched on there.
	if (bStartOn || IsWindCannonFreePaint()) SetFlag(CANNONFLAG_StartOn | CANNONFLAG_On, TTRUE);
	ReadWindCannonWait(a_rData, "EnterWait", m_fEnterWait);
	ReadWindCannonWait(a_rData, "LoadWait", m_fLoadWait);
	m_pFireEffect = FindWindCannonEffect(EFFECT_Fire);
	m_pEntryEffect = FindWindCannonEffect(EFFECT_Entry);
	// The body is made before the target is checked, so a cannon disabled for a bad target still
	// has its collision.
	CreateBody();

	// The effects only show: a cannon without them works unseen.
	if (!a_rData.GetVector4(m_vTargetPos, "TargetPos") || !m_vTargetPos.IsReasonable()) Disable("no usable \"TargetPos\"");
	m_vTargetPos.w = 1.0f;
}

void APropWindCannon::CreateBody()
{
	const Varen::TVRB* pVRB;
	const AEntityPhysicsData::Description* pDescription = FindPhysicsDescription("Wind cannon", pVRB);
	if (pDescription == TNULL) return;
	// A capsule across the entity: turned a quarter about x and moved along its own axis.
	AEntityPhysicsData::Shape oCapsule;
	oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
	oCapsule.m_oMatrix = TMatrix44::IDENTITY;
	oCapsule.m_oMatrix.RotateX(kWindCannonHalfTurn);
	// Read after the rotation, so the offset follows the turned capsule and not the entity's z
	// axis.
	const TVector4& rvAxis = oCapsule.m_oMatrix.AsBasisVector4(2);
	oCapsule.m_oMatrix.SetTranslation(TVector4(rvAxis.x * BODY_OFFSET, rvAxis.y * BODY_OFFSET, rvAxis.z * BODY_OFFSET, 1.0f));
	oCapsule.m_vParams = TVector4(BODY_HEIGHT, BODY_RADIUS, 0.0f, 0.0f);
	CreatePhysicsData(*pDescription, &oCapsule, 1, TFALSE);
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

// The order matters: LoadAnims asks both the model instance and the lid for ids, so both must have
// been found first. A barrel that cannot be set up is tolerated, but a missing model, lid or bone
// disables the cannon.
void APropWindCannon::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	if (m_bDisabled) return;
	const TVector4& rvUp = GetTransform().AsBasisVector4(1);
	// Taken once here, as is the end bone's position below; UpdateFire later uses both without
	// reading the transform again.
	m_vDown = TVector4(-rvUp.x, -rvUp.y, -rvUp.z, 1.0f);

	AModelInstance2* pInstance = GetModelInstance();
	if (pInstance == TNULL) return Disable("no model");
	SetUpBarrel(*pInstance);
	if (!SetUpLid()) return;
	if (!ms_bAnimsLoaded && !LoadAnims()) return;

	const TINT iSpawnEnd = pInstance->GetBoneID(kWindCannonSpawnEndBone);
	TMatrix44 oBone;
	if (iSpawnEnd < 0 || !pInstance->GetBoneWorldMatrix(iSpawnEnd, oBone)) return Disable("no bone \"plom_spawnend\"");
	// World position of the barrel's end, used both as the base of the launch start and as the
	// place of the effects.
	m_vSpawnEnd = oBone.GetTranslation();
	m_vSpawnEnd.w = 1.0f;
}

void APropWindCannon::SetUpBarrel(const AModelInstance2& a_rInstance) const
{
	const Varen::TModelInstance* pEngine = a_rInstance.GetModelInstance();
	Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	const TINT iMeshes = pModel->GetLOD(0).GetMeshCount();
	// A wrong mesh count is only reported; the set-up goes on with whatever material MESH_Barrel
	// yields.
	if (iMeshes != MESH_COUNT)
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind cannon %d: its model has %d meshes, not %d; the model needs another set-up", GetID(),
		                  iMeshes, MESH_COUNT);
	ASkinMaterialHAL* pMaterial = a_rInstance.GetSkinMaterial(MESH_Barrel);
	if (pMaterial == TNULL) return;
	// The model is shared: the first cannon sets its material up for all.
	Varen::TTexture* pSphereMap = FindBarrelTexture();
	if (pSphereMap != TNULL) SetUpBarrelMaterial(*pMaterial, pSphereMap);
}

Varen::TTexture* APropWindCannon::FindBarrelTexture()
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	// The invalid texture does not stand in here: the miss is reported as what happens instead.
	Varen::TTexture* pTexture = pTextures != TNULL ? pTextures->FindTexture(BARREL_TEXTURE, TNULL) : TNULL;
	if (pTexture != TNULL && pTexture != pTextures->GetInvalidTexture()) return pTexture;
	Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_TEXTURE, BARREL_TEXTURE, __FILE__,
	                              "the barrel keeps its own material");
	return TNULL;
}

TBOOL APropWindCannon::SetUpBarrelMaterial(ASkinMaterialHAL& a_rMaterial, Varen::TTexture* a_pSphereMap)
{
	// The sphere map in slot 0 marks a material that is already set up, so later cannons sharing
	// the model change nothing and get TFALSE.
	if (a_rMaterial.GetTexture(0) == a_pSphereMap) return TFALSE;
	a_pSphereMap->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
	a_rMaterial.SetTevMode(0, BARREL_TEVMODE);
	a_rMaterial.SetTexture(0, a_pSphereMap);
	// The second alpha table, before the blend mode files the material in it.
	a_rMaterial.SetFlags(ASkinMaterial::SKINFLAG_ALPHATABLE2, TTRUE);
	a_rMaterial.SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	a_rMaterial.SetBlendMode(BARREL_BLENDMODE, 0);
	a_rMaterial.SetFlags(BARREL_CULL_NONE, TTRUE);
	return TTRUE;
}

// Zero links or two are refused alike. IsExactly also turns down classes derived from AProp, so
// another cannon cannot serve as the lid.
TBOOL APropWindCannon::SetUpLid()
{
	if (GetNumEntityTargets() != 1) {
		Disable("it must link to exactly one lid");
		return TFALSE;
	}
	ABaseEntity* pTarget = GetEntityTarget(0);
	if (pTarget == TNULL || !pTarget->IsExactly(&TGetClass(AProp))) {
		Disable("its lid is not a plain prop");
		return TFALSE;
	}
	m_pLid = static_cast<AProp*>(pTarget);
	return TTRUE;
}

TBOOL APropWindCannon::LoadAnims()
{
	// Checked before anything is stored: on failure ms_bAnimsLoaded stays false and the next
	// cannon tries the lookup itself.
	const TINT iSpawnBone = GetModelInstance()->GetBoneID(kWindCannonSpawnBone);
	if (iSpawnBone < 0) {
		Disable("no bone \"plom_spawn\"");
		return TFALSE;
	}
	// Four sequences belong to the lid, while "shoot" and the spawn bone belong to the cannon's
	// own model.
	ms_oAnims.m_iOpen = TINT16(m_pLid->GetSequenceID("Open"));
	ms_oAnims.m_iOpenLoop = TINT16(m_pLid->GetSequenceID("Open_Loop"));
	ms_oAnims.m_iClose = TINT16(m_pLid->GetSequenceID("Close"));
	ms_oAnims.m_iCloseLoop = TINT16(m_pLid->GetSequenceID("Close_Loop"));
	ms_oAnims.m_iShoot = TINT16(GetSequenceID("shoot"));
	ms_oAnims.m_iSpawnBoneID = iSpawnBone;
	ms_bAnimsLoaded = TTRUE;
	return TTRUE;
}

// ---- Switching ----

void APropWindCannon::SetActive(TBOOL a_bOn)
{
	if (m_bDisabled) return;
	// In free paint a request to switch off falls through to the code for switching on, so a
	// toggle of a running cannon ends at the IsOn test and leaves it on.
	if (!a_bOn && !IsWindCannonFreePaint()) {
		if (!IsOn()) return;
		// This ends the sound only; the suction effect goes on until OnUpdate moves the cannon to
		// closing or closed.
		StopHum();
		SetFlag(CANNONFLAG_On, TFALSE);
		return;
	}
	if (IsOn()) return;
	ASoundInterface::PlayEvent3D(SOUNDGROUP, SOUND_On, GetPosition(), 0);
	// Must come before StartHum, which does nothing for a cannon that is not on.
	SetFlag(CANNONFLAG_On, TTRUE);
	// A cannon switched back on while still open may see no state change that would start the hum,
	// so it is started here. A closed or closing one gets it from SetState when it opens.
	if (IsFlagged(FLAG_HighLOD) && m_eState != STATE_CLOSED && m_eState != STATE_CLOSING) StartHum();
}

// The base class receives the packet in every case, even when the cannon is disabled or has
// ignored the message.
void APropWindCannon::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (!m_bDisabled) {
		switch (a_pPacket->GetMessage()) {
		case AEntityIOPacket::MESSAGE_TRIGGER:
		case MESSAGE_Toggle: SetActive(!IsOn()); break;
		case MESSAGE_ChallengeBuilt:
		case MESSAGE_ChallengeReset: SetActive(TFALSE); break;
		case MESSAGE_ChallengeEnded: SetActive(TTRUE); break;
		case MESSAGE_HeroEntered:
			// Only the held hero enters; anyone else would leave the cannon waiting for nobody.
			if (m_pPlom == TNULL || a_pCaller != m_pPlom)
				Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind cannon %d: entered by an entity it does not hold; ignored", GetID());
			else if (m_eState != STATE_ENTER)
				SetState(STATE_ENTER);
			break;
		default: break;
		}
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}

// ---- States ----

void APropWindCannon::SetState(STATE a_eState)
{
	if (a_eState == m_eState) return;
	// Covers each way out of fire: the finished shot, a hero that left its cannon state, and a
	// reset.
	if (m_eState == STATE_FIRE) StopInstance(m_hFireInstance, TFALSE);
	switch (a_eState) {
	case STATE_CLOSED:
	case STATE_CLOSING:
		StopInstance(m_hSuctionInstance, TFALSE);
		ReleaseHero();
		break;
	case STATE_OPENING: StartHum(); break;
	case STATE_SEEK:
		StartHum();
		// Does nothing after a shot, because UpdateFire has already cleared m_pPlom; otherwise it
		// lets go a hero that moved away or left its cannon state.
		ReleaseHero();
		break;
	case STATE_ENTER: m_fEnterTimer = m_fEnterWait; break;
	case STATE_LOAD: {
		m_pPlom->EnterCannon(GetSpawnMatrix(), INSIDE_SIZE);
		// The hero's touch, so that a paintable cannon takes its colour.
		AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED, 0);
		AProp::OnMessage(m_pPlom, &oTouch);
		m_fLoadTimer = m_fLoadWait;
		break;
	}
	case STATE_FIRE:
		StartFireEffect();
		PlayAnimation(ms_oAnims.m_iShoot, 0.0f, 0.0f, 1.0f, 1.0f);
		m_fFireTimer = 0.0f;
		m_fFireScale = 1.0f;
		if (APlomSoundComponent* pSound = m_pPlom->GetSoundComponent()) pSound->PlayWindCannonSound();
		break;
	default: break;
	}
	PlayLidAnimation(a_eState);
	m_eState = a_eState;
	if (a_eState == STATE_OPENING) AEntityActLog::Line("wind cannon %d opens", GetID());
}

// Works from the state passed in, since m_eState still holds the old one. Seek, caught, enter,
// load and fire share the open loop, which is not restarted while it plays.
void APropWindCannon::PlayLidAnimation(STATE a_eState)
{
	if (m_pLid == TNULL) return;
	TINT16 iSequence = ms_oAnims.m_iOpenLoop;
	switch (a_eState) {
	case STATE_CLOSED: iSequence = ms_oAnims.m_iCloseLoop; break;
	case STATE_OPENING: iSequence = ms_oAnims.m_iOpen; break;
	case STATE_CLOSING: iSequence = ms_oAnims.m_iClose; break;
	default:
		// The open loop runs on; a lid that cannot play it (no skeleton) is asked again.
		if (m_pLid->IsAnimationPlaying(iSequence)) return;
		break;
	}
	m_pLid->PlayAnimation(iSequence, 0.0f, LID_BLEND_IN, 1.0f, 1.0f);
}

// The pointer is cleared before the message goes out, so a call back from the hero finds nothing
// held and cannot release it twice.
void APropWindCannon::ReleaseHero()
{
	APlomEntity* pHero = m_pPlom;
	if (pHero == TNULL) return;
	m_pPlom = TNULL;
	AEntityIOPacket oRelease(MESSAGE_Release, 0);
	pHero->OnMessage(this, &oRelease);
}

// ---- Update ----

void APropWindCannon::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Nothing moves before the level-loaded call has found the lid.
	if (!m_bDisabled && m_pLid != TNULL) {
		// Runs before the switching below, so a hero lost here leaves the cannon in seek and free
		// to look for another in the same update.
		if (m_pPlom != TNULL) UpdateHeldHero(a_fDeltaTime);
		// At low detail the lid's moves are skipped: closed goes straight to seek and seek
		// straight to closed. No new hero is sought, but one already held is still carried through
		// to the shot.
		const TBOOL bLow = IsLowLOD();
		if (IsOn()) {
			if (m_eState == STATE_CLOSED || m_eState == STATE_CLOSING)
				SetState(bLow ? STATE_SEEK : STATE_OPENING);
			else if (m_eState == STATE_OPENING) {
				if (bLow || m_pLid->HasAnimationFinished(ms_oAnims.m_iOpen)) SetState(STATE_SEEK);
			} else if (!bLow && m_pPlom == TNULL && m_eState == STATE_SEEK)
				SeekHero();
		} else if (m_eState == STATE_OPENING || m_eState == STATE_SEEK || m_eState == STATE_CAUGHT) {
			// Enter, load and fire are not in the test above, so a cannon switched off with a hero
			// inside still finishes the shot, returns to seek and closes on the next update.
			SetState(bLow ? STATE_CLOSED : STATE_CLOSING);
		} else if (m_eState == STATE_CLOSING) {
			if (bLow || m_pLid->HasAnimationFinished(ms_oAnims.m_iClose)) SetState(STATE_CLOSED);
		}
	}
	AProp::OnUpdate(a_fDeltaTime);
}

// Makes at most one step per update, so a timer set by SetState starts counting on the next one.
// The first test relies on enter, load and fire following the other states in the enum.
void APropWindCannon::UpdateHeldHero(TFLOAT a_fDeltaTime)
{
	// From the entry on the hero sits in its cannon state; a hero that left it (a death, a reset)
	// is let go instead of being moved and fired.
	if (m_eState >= STATE_ENTER && m_pPlom->GetPlomState() != APlomEntity::STATE_CANNON) {
		SetState(STATE_SEEK);
		return;
	}
	switch (m_eState) {
	case STATE_CAUGHT:
		// In caught the hero still moves freely and may walk off; it gets the release message
		// through SetState.
		if (IsOutOfReach(m_pPlom)) SetState(STATE_SEEK);
		break;
	case STATE_ENTER:
		// The wait starts counting only once the hero's entry has finished.
		if (APropNeighbours::Get().IsHeroCannonEntryRunning(m_pPlom)) break;
		m_fEnterTimer -= a_fDeltaTime;
		// The timer must drop below zero, so a wait of 0 ends on the first update with a positive
		// time step.
		if (m_fEnterTimer < 0.0f) SetState(STATE_LOAD);
		break;
	case STATE_LOAD:
		m_fLoadTimer -= a_fDeltaTime;
		if (m_fLoadTimer < 0.0f) SetState(STATE_FIRE);
		break;
	case STATE_FIRE: UpdateFire(a_fDeltaTime); break;
	default: break;
	}
}

// Shrinks the hero until FIRE_TIME is reached, then launches it. Halfway through, with an end
// scale of 0.5, the scale is 1 - 0.5 * 0.5 = 0.75.
void APropWindCannon::UpdateFire(TFLOAT a_fDeltaTime)
{
	m_fFireTimer += a_fDeltaTime;
	if (m_fFireTimer < FIRE_TIME) {
		// The hero shrinks on the spawn bone from its full scale to half.
		m_fFireScale = 1.0f - m_fFireTimer * (1.0f - FIRE_END_SCALE) / FIRE_TIME;
		// Fetched afresh each update, so the scale applies to the bone's own axes and does not
		// build up from frame to frame.
		TMatrix44 oMount = GetSpawnMatrix();
		for (TINT i = 0; i < 3; i++) {
			TVector4& rvAxis = oMount.AsBasisVector4(i);
			rvAxis = TVector4(rvAxis.x * m_fFireScale, rvAxis.y * m_fFireScale, rvAxis.z * m_fFireScale, rvAxis.w);
		}
		m_pPlom->AimCannon(oMount);
		return;
	}
	APlomEntity* pHero = m_pPlom;
	const TFLOAT fRadius = WindCannonSizeRadius(TINT(GetLaunchSize(pHero)));
	// The start lies one hero radius below the barrel's end along the cannon's down direction.
	// With the cannon upright and a radius of 1.5, that is 1.5 units under the bone.
	const TVector4 vStart(m_vDown.x * fRadius + m_vSpawnEnd.x, m_vDown.y * fRadius + m_vSpawnEnd.y,
	                      m_vDown.z * fRadius + m_vSpawnEnd.z, 1.0f);
	TVector4 vVelocity(0.0f, 0.0f, 0.0f, 0.0f);
	APlomEntity::CalcLaunchVelocityForSpeed(vStart, m_vTargetPos, WindCannonLaunchSpeed(), APlomEntity::LAUNCH_GRAVITY, vVelocity);
	// Cleared before the launch, so the change to seek does not send a release message to the hero
	// just fired.
	m_pPlom = TNULL;
	pHero->FireCannon(vStart, vVelocity);
	SetState(STATE_SEEK);
}

// Takes the first player slot in reach, not the nearest hero. The negated comparison also rejects
// a distance that is NaN.
void APropWindCannon::SeekHero()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	for (TINT i = 0; i < kWindCannonMaxPlayers; i++) {
		APlomEntity* pHero = rNeighbours.GetPlayerHero(i);
		if (pHero == TNULL || !(ReachOf(pHero) < CAPTURE_DISTANCE)) continue;
		m_pPlom = pHero;
		AEntityIOPacket oCapture(MESSAGE_Capture, 0);
		pHero->OnMessage(this, &oCapture);
		SetState(STATE_CAUGHT);
		return;
	}
}

// Gap between the lid and the hero's surface: a centre 5 units away with radius 1.5 gives 3.5. It
// turns negative when the lid's position is inside the hero.
TFLOAT APropWindCannon::ReachOf(const APlomEntity* a_pHero) const
{
	const TVector4& rvLid = m_pLid != TNULL ? m_pLid->GetPosition() : GetPosition();
	return TVector4::Distance(rvLid, a_pHero->GetBodyPosition()) - WindCannonSizeRadius(a_pHero->GetPlomSize());
}

// Capture needs less than CAPTURE_DISTANCE and release needs more, so a hero exactly at the limit
// is neither caught nor let go.
TBOOL APropWindCannon::IsOutOfReach(const APlomEntity* a_pHero) const { return ReachOf(a_pHero) > CAPTURE_DISTANCE; }

// One size step per ten points, rounded down and capped: 37 points give 3 if MAX_LAUNCH_SIZE
// allows it.
TUINT APropWindCannon::GetLaunchSize(const APlomEntity* a_pHero)
{
	return std::min(TUINT(a_pHero->GetPoints() / 10), MAX_LAUNCH_SIZE);
}

// Without a model or a known bone the entity's own transform stands in. The bone is read on each
// call, so the hero follows the shoot animation.
TMatrix44 APropWindCannon::GetSpawnMatrix() const
{
	TMatrix44 oBone = GetTransform();
	const AModelInstance2* pInstance = GetModelInstance();
	if (pInstance != TNULL && ms_oAnims.m_iSpawnBoneID >= 0) pInstance->GetBoneWorldMatrix(ms_oAnims.m_iSpawnBoneID, oBone);
	return oBone;
}

// Keeps the cannon's orientation but sits at the stored barrel end, so it is meaningful only after
// OnLevelLoaded.
TMatrix44 APropWindCannon::GetEffectMatrix() const
{
	TMatrix44 oMatrix = GetTransform();
	oMatrix.SetTranslation(m_vSpawnEnd);
	return oMatrix;
}

// ---- The hero's side ----

void APropWindCannon::OnPlomInside()
{
	if (m_bDisabled) return;
	ASoundInterface::PlayEvent3D(SOUNDGROUP, SOUND_Inside, m_pPlom != TNULL ? m_pPlom->GetBodyPosition() : GetPosition(), 0);
	// The flag keeps OnLODChanged from restarting the hum and the suction while the hero is
	// inside.
	SetFlag(CANNONFLAG_HeroInside, TTRUE);
	StopInstance(m_hSuctionInstance, TFALSE);
	StopHum();
}

void APropWindCannon::OnPlomOutside()
{
	SetFlag(CANNONFLAG_HeroInside, TFALSE);
	if (IsOn()) StartHum();
}

// Lets a caught hero go as soon as it reports a move out of reach, without waiting for the next
// OnUpdate. From enter on, its movement no longer matters here.
void APropWindCannon::OnPlomMoved(APlomEntity* a_pHero)
{
	if (m_eState == STATE_CAUGHT && a_pHero == m_pPlom && m_pPlom != TNULL && IsOutOfReach(m_pPlom)) SetState(STATE_SEEK);
}

// ---- Level of detail, reset, destruction ----

void APropWindCannon::OnLODChanged(TUINT32 a_uiNewLOD)
{
	if (!m_bDisabled && IsOn()) {
		const TBOOL bInside = (m_uiCannonFlags & CANNONFLAG_HeroInside) != 0;
		// Particles exist only at high detail, and not with a hero inside. The hum is less strict:
		// it stops at low detail, so a level between the two keeps the sound without the effects.
		if (a_uiNewLOD != FLAG_HighLOD || bInside) {
			StopAllInstances(TFALSE);
		} else {
			if (m_eState == STATE_FIRE) StartFireEffect();
			StartHum();
		}
		if (a_uiNewLOD == FLAG_LowLOD || bInside) StopHum();
	}
	AProp::OnLODChanged(a_uiNewLOD);
}

void APropWindCannon::OnReset(ABaseEntity* a_pCaller)
{
	// Returns early if the cannon is already closed, which is why the release and the stops are
	// called again below.
	SetState(STATE_CLOSED);
	ReleaseHero();
	m_fEnterTimer = m_fLoadTimer = 0.0f;
	StopAllInstances(TFALSE);
	StopHum();
	// Comes after StopHum, which looks at the HumPlaying flag; with that flag wiped first the hum
	// would play on.
	m_uiCannonFlags &= CANNONFLAG_StartOn;
	if (m_uiCannonFlags & CANNONFLAG_StartOn) SetFlag(CANNONFLAG_On, !m_bDisabled);
	AProp::OnReset(a_pCaller);
}

void APropWindCannon::OnDestroy()
{
	StopHum();
	// The shared ids go with the first cannon destroyed, so the next one to load looks them up
	// again.
	if (ms_bAnimsLoaded) {
		ms_oAnims = {-1, -1, -1, -1, -1, -1};
		ms_bAnimsLoaded = TFALSE;
	}
	StopAllInstances(TTRUE);
	AProp::OnDestroy();
}

// ---- Sound and effects ----

void APropWindCannon::StartHum()
{
	// Only a cannon that is on hums (a launch finishing after switch-off does not).
	if (m_bDisabled || !IsOn()) return;
	if (!(m_uiCannonFlags & CANNONFLAG_HumPlaying) && m_pLid != TNULL) {
		APropNeighbours::Get().StartEntitySound(m_pLid, SOUNDGROUP, SOUND_Hum);
		SetFlag(CANNONFLAG_HumPlaying, TTRUE);
	}
	if (m_pEntryEffect == TNULL || m_hSuctionInstance != TNULL) return;
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	m_hSuctionInstance = pEffects != TNULL ? pEffects->CreateInstance(m_pEntryEffect) : TNULL;
	if (m_hSuctionInstance == TNULL) return;
	m_hSuctionInstance->SetMatrix(GetEffectMatrix());
}

void APropWindCannon::StopHum()
{
	if (!(m_uiCannonFlags & CANNONFLAG_HumPlaying)) return;
	APropNeighbours::Get().StopEntitySound(m_pLid, SOUNDGROUP, SOUND_Hum);
	SetFlag(CANNONFLAG_HumPlaying, TFALSE);
}

void APropWindCannon::StartFireEffect()
{
	// An instance that already exists is kept, so a return to high detail during a shot does not
	// create a second one.
	if (m_pFireEffect == TNULL || m_hFireInstance != TNULL) return;
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	m_hFireInstance = pEffects != TNULL ? pEffects->CreateInstance(m_pFireEffect) : TNULL;
	if (m_hFireInstance == TNULL) return;
	m_hFireInstance->SetMatrix(GetEffectMatrix());
}

void APropWindCannon::StopInstance(Varen::TParticleEffectHandle& a_rhInstance, TBOOL a_bKill)
{
	// The member is emptied before the effect is ended, so the Start functions see a free slot and
	// can create a new instance.
	Varen::TParticleEffectHandle hInstance = a_rhInstance;
	a_rhInstance = TNULL;
	if (a_bKill)
		hInstance->Kill();
	else
		hInstance->Stop();
}

// Kill is asked for when the cannon is disabled or destroyed, and a plain stop on reset and on
// changes of detail.
void APropWindCannon::StopAllInstances(TBOOL a_bKill)
{
	StopInstance(m_hFireInstance, a_bKill);
	StopInstance(m_hSuctionInstance, a_bKill);
}
