/*
 * Runs a floor plate that a player presses and that sends messages to its linked targets. The
 * trigger box's handler turns physics contacts into messages, OnMessage turns these into state
 * changes, and the update moves the plate through pressing, pressed, counting down, releasing and
 * up, firing the targets when the press animation ends. A locked plate is covered by a shield
 * until its unlock condition is met. Sector switches also share one list, ordered by unlock score,
 * that makes them open in turn. Parameters must be read before the level-loaded call, which sorts
 * that list by the scores.
 */
#include "game/Entities/APropSwitchPressure.h"

#include <cstring>
#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "engine/Math/TMath.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APropDoor.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/AMusicManager.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

TDEFINE_CLASS(APropSwitchPressure, AProp);

// Head of the list the sector switches share, sorted by rising unlock score; UpdateLock looks at a
// node's predecessor to see whose turn it is.
APropSwitchPressure::SectorNode* APropSwitchPressure::sm_pFirstSector = TNULL;
Varen::TParticleEffect* APropSwitchPressure::sm_pExplosionEffect = TNULL;
Varen::TParticleEffect* APropSwitchPressure::sm_pDespawnEffect = TNULL;

namespace {

constexpr TINT LEVELMODE_NONE = -1;
constexpr TINT LEVELMODE_NORMAL = 0;
constexpr TINT PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT = 1;
constexpr TINT LEVELMODE_PERCENT = 2;
constexpr TINT LEVELMODE_SCORE = 3;
constexpr TINT COLLISION_LAYER = 0x200;
// OnTriggerEnter uses the same bits as a mask on the layer of the body that came in.
constexpr TINT COLLISION_TESTS = 0x2 | 0x4;
constexpr TINT SHAKE_SWITCH = 4;
constexpr TINT LOCALE_SWITCH_OPEN = 26;
constexpr TINT LOCALE_POINTS_NEEDED = 191;
constexpr TINT HUDMESSAGE_HIDE_LINE = 6;
constexpr TINT LOCALE_SWITCH_POINTS = 117;
constexpr TINT HUDMESSAGE_FLOAT = 2;
// Above the presser's position, which is -y up.
constexpr TFLOAT POINTS_FLOAT_HEIGHT = 2.0f;
constexpr TUINT32 MUSIC_GATE_OPEN_FLAGS = 0x2041;
const TCHAR PLAIN_PLATE_MODEL[] = "prop_trap_pressure_switch.vrb";
const TCHAR SHIELD_MODEL[] = "Landmark_target_shield.vrb";
const TCHAR EXPLOSION_EFFECT[] = "Plom_Explosion";
// The class record's despawn effect name pointer.
constexpr TUINT32 PROP_SWITCH_PRESSURE_DATA_DespawnEffectName = 80;
constexpr TUINT32 PROP_SWITCH_PRESSURE_DATA_RecordSize = PROP_SWITCH_PRESSURE_DATA_DespawnEffectName + 4;
// The shield's collision bodies (kinds 0x20 and 0x40).
constexpr TUINT32 SHIELD_BODY_KINDS = 96;
constexpr TINT EXPLOSION_SOUND_GROUP = 1;
constexpr TINT EXPLOSION_SOUND = 32;
// The explosion goes off this far in front of the switch.
constexpr TFLOAT EXPLOSION_DISTANCE = 2.5f;

// These modes measure progress in points. The percent mode uses the painted share, and free paint
// has no measure, so GetScore gives -1 there.
TBOOL CountsPoints(TINT a_iMode)
{
	return a_iMode == LEVELMODE_NONE || a_iMode == LEVELMODE_NORMAL || a_iMode == LEVELMODE_SCORE;
}

// The entity a body's owner record names (kind 1 the hero, 2 an entity), or null.
ABaseEntity* OwnerOf(const TPhysicsObjectContainer* a_pBody)
{
	const ACollisionOwner* pOwner = a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
	if (pOwner == TNULL) return TNULL;
	// Other owner kinds may point at something that is not an entity, so they are turned away
	// before the cast.
	if (pOwner->m_eKind != ACollisionOwnerKind::Entity && pOwner->m_eKind != ACollisionOwnerKind::Hero) return TNULL;
	return static_cast<ABaseEntity*>(pOwner->m_pOwner);
}

// Travels in a packet as an address. The handlers below keep it on the stack, so a receiver may
// read it only while its OnMessage runs.
struct ContactVectors
{
	TVector4 m_vPosition;
	TVector4 m_vDirection;
};

} // namespace

APropSwitchPressure::APropSwitchPressure()
    : m_iSwitchState(SWITCHSTATE_Up), m_iPressSequence(-1), m_iReleaseSequence(-1), m_fDeactivationDelay(3.0f),
      m_fDeactivationCountdown(0.0f), m_fPressTimer(0.0f), m_fTickVelocity(0.0f), m_pPhysicsData(TNULL),
      m_iUnlockScore(-1), m_pSectorNode(TNULL), m_pShield(TNULL), m_szUnlockText{}, m_pPresser(TNULL), m_uiSwitchFlags(0),
      m_iSectorIndex(-1), m_uiUnlockType(UNLOCKTYPE_Score), m_iUnlockScriptedSequence(-1), m_fUnlockDelay(0.0f),
      m_fUnlockCountdown(0.0f), m_bPlainPlate(TFALSE)
{
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
}

APropSwitchPressure::~APropSwitchPressure()
{
	sm_pExplosionEffect = TNULL;
	sm_pDespawnEffect = TNULL;
	StopTickSound();
	RemoveSectorNode();
	delete m_pShield;
	StopAllAnimations(-1.0f);
	DestroyPhysics();
}

// The order of the keys matters. "Locked" is read first and can lock any switch; a sector switch
// then locks itself whether or not that key is present. The state must be settled before the
// shield and the pose are made, since both depend on it.
void APropSwitchPressure::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ReadDespawnEffect();
	AProp::ReadParams(a_rData);
	const TCHAR* szMesh = TNULL;
	m_bPlainPlate = a_rData.GetString(szMesh, "Mesh") && strcasecmp(szMesh, PLAIN_PLATE_MODEL) == 0;

	const TINT iLevelMode = AEntityNeighbours::Get().GetLevelMode();
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	const struct
	{
		const TCHAR* m_szKey;
		TUINT16 m_uiFlag;
	} aFlags[] = {{"TriggerOnce", SWITCHFLAG_TriggerOnce},
	              {"TriggerOnRelease", SWITCHFLAG_TriggerOnRelease},
	              {"StateDependent", SWITCHFLAG_StateDependent},
	              {"Slam", SWITCHFLAG_Slam},
	              {"Targetable", SWITCHFLAG_Targetable},
	              {"TargetableFromBelow", SWITCHFLAG_TargetableFromBelow}};
	for (const auto& rFlag : aFlags) {
		TBOOL bValue = TFALSE;
		// The flag is written only when GetBool reports a value, so a missing key leaves it as it
		// was.
		if (a_rData.GetBool(bValue, rFlag.m_szKey)) SetFlag(rFlag.m_uiFlag, bValue);
	}
	TBOOL bLocked = TFALSE;
	// Free paint ignores the lock, so its switches start in the up state and get no shield.
	if (iLevelMode != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT && a_rData.GetBool(bLocked, "Locked") && bLocked) {
		m_iSwitchState = SWITCHSTATE_Locked;
		SetFlag(SWITCHFLAG_Locked, TTRUE);
		a_rData.GetUInt8(m_uiUnlockType, "Unlock Type");
	}
	TBOOL bValue = TFALSE;
	if (a_rData.GetBool(bValue, "SingleUse")) SetFlag(SWITCHFLAG_SingleUse, bValue);
	if (a_rData.GetBool(bValue, "Sector Switch") && bValue) {
		SetFlag(SWITCHFLAG_SectorSwitch, TTRUE);
		rNeighbours.AddSectorSwitch();
		// A sector switch ticks from the start, since its score lock is tested in OnUpdate and not
		// by a message.
		m_Flags &= ~FLAG_DontTick;
		SetTicking(TTRUE);
		TINT8 iSector = -1;
		a_rData.GetInt8(iSector, "SectorIndex");
		// The index reads the level's tables of NUM_SECTORS entries: one outside them is refused
		// and the switch counts as the last sector with nothing to unlock.
		if (iSector >= 0 && iSector < APropNeighbours::NUM_SECTORS) m_iSectorIndex = iSector;
		else Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pressure switch %d: \"SectorIndex\" %d refused", GetID(), TINT(iSector));
		// The unit of the unlock score follows the level mode: points, or 0 to 100 percent
		// painted. GetScore picks its unit by the same modes, and the two must stay in step. In a
		// sprint level, or without a valid index, the score stays at -1.
		if (!rNeighbours.IsSprintLevel() && m_iSectorIndex >= 0) {
			if (CountsPoints(iLevelMode)) {
				m_iUnlockScore = rNeighbours.GetSectorScore(m_iSectorIndex);
				TASSERT(m_iUnlockScore > 0);
			} else if (iLevelMode == LEVELMODE_PERCENT) {
				m_iUnlockScore = rNeighbours.GetSectorPercentage(m_iSectorIndex);
				TASSERT(m_iUnlockScore >= 0 && m_iUnlockScore <= 100);
			}
		}
		if (iLevelMode != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT) {
			m_iSwitchState = SWITCHSTATE_Locked;
			SetFlag(SWITCHFLAG_Locked, TTRUE);
		}
		// A sector switch stays down once pressed, because UpdatePlate starts no countdown for a
		// single-use switch. This overrides the "SingleUse" key read above.
		SetFlag(SWITCHFLAG_SingleUse, TTRUE);
		if (iLevelMode != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT) {
			a_rData.GetInt(m_iUnlockScriptedSequence, "Sector Unlock Scripted Sequence");
			// The delay matters only with a scripted sequence; without one UpdateLock unlocks at
			// once.
			if (m_iUnlockScriptedSequence != -1) a_rData.GetFloat(m_fUnlockDelay, "Unlock delay");
		}
	}
	a_rData.GetFloat(m_fDeactivationDelay, "DeactivationDelay");
	if (HasFlag(SWITCHFLAG_Slam)) m_Flags |= ENTITYFLAG_Slam;

	m_iPressSequence = TINT16(GetSequenceID("anim_press"));
	m_iReleaseSequence = TINT16(GetSequenceID("anim_release"));
	if (m_iSwitchState == SWITCHSTATE_Locked) CreateShield();
	// A locked plate is shown pressed down and comes up when Unlock switches to the release pose.
	ShowPoseAtEnd(m_iSwitchState == SWITCHSTATE_Locked ? m_iPressSequence : m_iReleaseSequence);

	CreateCollisionInstance(TTRUE);
	// The placement is set after the parameters: the box takes it from the record (whose vectors
	// are only 4-aligned).
	TMatrix44 oTransform = GetTransform();
	TVector4 vExtents = GetBoundingExtents();
	if (a_rData.m_pTransform.Get() != TNULL) std::memcpy(&oTransform, a_rData.m_pTransform.Get(), sizeof(oTransform));
	if (a_rData.m_pBoundingExtents.Get() != TNULL)
		std::memcpy(&vExtents, a_rData.m_pBoundingExtents.Get(), sizeof(vExtents));
	CreatePhysics(oTransform, vExtents);
}

// Can be called again: the component, its collision and the explosion effect are made or looked up
// only if absent. The collision's owner record names this switch, so a contact with the shield can
// be traced back to it.
void APropSwitchPressure::CreateShield()
{
	if (m_pShield == TNULL) m_pShield = new AEntityModelComponent(this, SHIELD_MODEL);
	AModelInstance2* pInstance = m_pShield->GetModelInstance();
	Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngine != TNULL && pInstance->GetCollisionInstance() == TNULL) {
		ACollisionInstance2* pCollision = new ACollisionInstance2;
		pCollision->SetOwner(pEngine, TNULL);
		pCollision->Create(pEngine->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, static_cast<ABaseEntity*>(this)},
		                   TFALSE, 0, TNULL);
		pInstance->SetCollisionInstance(pCollision);
	}
	if (sm_pExplosionEffect == TNULL) {
		if (Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager())
			sm_pExplosionEffect = pEffects->FindEffect(EXPLOSION_EFFECT);
	}
	UpdateShield();
}

// The effect is shared by the switches and looked up while the pointer is null. Its name comes
// from the class record; a missing or empty name leaves the pointer null.
void APropSwitchPressure::ReadDespawnEffect()
{
	if (sm_pDespawnEffect != TNULL) return;
	const AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), PROP_SWITCH_PRESSURE_DATA_RecordSize);
	const TCHAR* szName = oRecord.GetText(PROP_SWITCH_PRESSURE_DATA_DespawnEffectName);
	if (szName == TNULL || szName[0] == '\0') return;
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	// A miss is reported by the lookup; the switch despawns without an effect.
	sm_pDespawnEffect = pEffects != TNULL ? pEffects->FindEffect(szName) : TNULL;
}

// Derives the shield's visibility from the present state and flags, so it has to be called after
// any of them changes.
void APropSwitchPressure::UpdateShield()
{
	AModelInstance2* pInstance = m_pShield != TNULL ? m_pShield->GetModelInstance() : TNULL;
	if (pInstance == TNULL) return;
	const TBOOL bShown = m_iSwitchState == SWITCHSTATE_Locked && IsFlagged(FLAG_Visible) && IsFlagged(FLAG_HighLOD);
	ShowShield(bShown);
}

// The caller decides, because OnLODChanged must work with detail bits that are not set yet. A
// hidden shield is not moved; it picks up the switch's transform when it is shown, with a quarter
// turn about the z axis.
void APropSwitchPressure::ShowShield(TBOOL a_bShown)
{
	AModelInstance2* pInstance = m_pShield != TNULL ? m_pShield->GetModelInstance() : TNULL;
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_Visible, a_bShown);
	if (!a_bShown) return;
	TMatrix44 oMatrix = GetTransform();
	oMatrix.RotateZ(Varen::TMath::HALF_PI);
	m_pShield->SetTransform(oMatrix);
}

void APropSwitchPressure::SetShieldCollision(TBOOL a_bOn)
{
	AModelInstance2* pInstance = m_pShield != TNULL ? m_pShield->GetModelInstance() : TNULL;
	ACollisionInstance2* pCollision = pInstance != TNULL ? pInstance->GetCollisionInstance() : TNULL;
	if (pCollision == TNULL) return;
	if (a_bOn) pCollision->AddToSimulation(SHIELD_BODY_KINDS);
	else pCollision->RemoveFromSimulation(SHIELD_BODY_KINDS);
}

void APropSwitchPressure::SetVisible(TBOOL a_bVisible)
{
	AProp::SetVisible(a_bVisible);
	UpdateShield();
}

void APropSwitchPressure::Explode()
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	const Varen::TParticleEffectHandle hExplosion = pEffects != TNULL ? pEffects->CreateInstance(sm_pExplosionEffect) : TNULL;
	if (hExplosion == TNULL) return;
	TVector4 vAhead;
	// Turns the offset along the switch's own z axis into level space, so the explosion appears in
	// front whichever way the switch faces.
	TMatrix44::RotateVector(vAhead, GetTransform(), TVector4(0.0f, 0.0f, EXPLOSION_DISTANCE, 0.0f));
	TVector4 vAt = GetPosition();
	vAt.x += vAhead.x;
	vAt.y += vAhead.y;
	vAt.z += vAhead.z;
	// The matrix is reset first and only a translation follows, so the effect does not take over
	// the switch's rotation.
	hExplosion->SetMatrix(TMatrix44::IDENTITY);
	hExplosion->SetTranslation(vAt);
	ASoundInterface::PlayEvent3D(EXPLOSION_SOUND_GROUP, EXPLOSION_SOUND, vAt);
}

// The body is given the addresses of the transform and the owner record inside m_pPhysicsData, so
// that block has to outlive it. The shape, responder, layer and test flags are in place before
// AddBody puts the body into the simulation, where contacts can start.
void APropSwitchPressure::CreatePhysics(const TMatrix44& a_rTransform, const TVector4& a_rvHalfExtents)
{
	TASSERT(TNULL == m_pPhysicsData);
	if (m_pPhysicsData != TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	m_pPhysicsData = new PhysicsData{TMatrix44::IDENTITY, {ACollisionOwnerKind(0), static_cast<ABaseEntity*>(this)}, TNULL,
	                                 new APropSwitchPressureCollisionEventHandler(this), a_rvHalfExtents.y};
	m_pPhysicsData->m_pBody = rPhysics.CreateTriggerBody(&m_pPhysicsData->m_oTransform, &m_pPhysicsData->m_oOwner);
	PlaceBox(a_rTransform);
	// Without a body the data block stays; the other methods test m_pBody before they use it.
	if (m_pPhysicsData->m_pBody == TNULL) return;
	TPhysicsManager::SetBoxShape(m_pPhysicsData->m_pBody, a_rvHalfExtents);
	rPhysics.SetResponder(m_pPhysicsData->m_pBody, m_pPhysicsData->m_pResponder);
	rPhysics.SetCollisionLayer(m_pPhysicsData->m_pBody, COLLISION_LAYER);
	rPhysics.SetCollisionTestFlags(m_pPhysicsData->m_pBody, COLLISION_TESTS);
	TPhysicsManager::UpdateBodyTransform(m_pPhysicsData->m_pBody);
	rPhysics.AddBody(m_pPhysicsData->m_pBody);
}

// The body leaves the simulation and is destroyed before the responder and the data block it
// points to are freed.
void APropSwitchPressure::DestroyPhysics()
{
	if (m_pPhysicsData == TNULL) return;
	if (m_pPhysicsData->m_pBody != TNULL) {
		ACollisionPhysics::Get().RemoveBody(m_pPhysicsData->m_pBody);
		ACollisionPhysics::Get().DestroyBody(m_pPhysicsData->m_pBody);
	}
	delete m_pPhysicsData->m_pResponder;
	delete m_pPhysicsData;
	m_pPhysicsData = TNULL;
}

// Centres the box half its height above the plate's position, so that it stands on the plate. Up
// is -y, hence the subtraction along the plate's own y axis: an upright plate at y 10 with half
// height 0.5 gets its box centre at 9.5, and the box reaches from 9 to 10.
void APropSwitchPressure::PlaceBox(const TMatrix44& a_rTransform)
{
	if (m_pPhysicsData == TNULL) return;
	m_pPhysicsData->m_oTransform = a_rTransform;
	TVector4 vOffset = a_rTransform.AsBasisVector4(1);
	vOffset.Multiply(m_pPhysicsData->m_fHalfHeight);
	TVector4& rvTranslation = m_pPhysicsData->m_oTransform.GetTranslation();
	rvTranslation.x -= vOffset.x;
	rvTranslation.y -= vOffset.y;
	rvTranslation.z -= vOffset.z;
	if (m_pPhysicsData->m_pBody != TNULL) TPhysicsManager::UpdateBodyTransform(m_pPhysicsData->m_pBody);
}

void APropSwitchPressure::SetPosition(const TVector4& a_rvPosition)
{
	AProp::SetPosition(a_rvPosition);
	// The box and the shield have transforms of their own and must be moved along with the prop.
	PlaceBox(GetTransform());
	UpdateShield();
}

void APropSwitchPressure::SetTransform(const TMatrix44& a_rTransform)
{
	AProp::SetTransform(a_rTransform);
	PlaceBox(GetTransform());
	UpdateShield();
}

void APropSwitchPressure::AddToSimulation()
{
	if (m_iSwitchState == SWITCHSTATE_Locked) SetShieldCollision(TTRUE);
	// CreatePhysics has already added the body once, so the test keeps it from being added twice.
	if (m_pPhysicsData != TNULL && m_pPhysicsData->m_pBody != TNULL && !m_pPhysicsData->m_pBody->IsInSimulation())
		ACollisionPhysics::Get().AddBody(m_pPhysicsData->m_pBody);
	AProp::AddToSimulation();
}

void APropSwitchPressure::RemoveFromSimulation()
{
	if (m_iSwitchState == SWITCHSTATE_Locked) SetShieldCollision(TFALSE);
	if (m_pPhysicsData != TNULL && m_pPhysicsData->m_pBody != TNULL && m_pPhysicsData->m_pBody->IsInSimulation())
		ACollisionPhysics::Get().RemoveBody(m_pPhysicsData->m_pBody);
	AProp::RemoveFromSimulation();
}

// Turns a contact into three steps: the press goes to the switch with the other entity as caller,
// that entity is told it has entered, and the unlock text is renewed. Bodies outside the tested
// layers or without an entity owner are dropped.
void APropSwitchPressure::APropSwitchPressureCollisionEventHandler::OnTriggerEnter(TPhysicsObjectContainer*,
                                                                                 TPhysicsObjectContainer* a_pOther)
{
	if (m_pSwitch == TNULL || a_pOther == TNULL) return;
	if ((TPhysicsManager::GetCollisionLayer(a_pOther) & COLLISION_TESTS) == 0) return;
	ABaseEntity* pOther = OwnerOf(a_pOther);
	if (pOther == TNULL) return;
	ContactVectors oVectors{pOther->GetPosition(), pOther->GetPosition()};
	// Points from the switch to the other entity. The w is set last, because the subtraction and
	// Normalise work on the same vector.
	oVectors.m_vDirection.Subtract4(m_pSwitch->GetPosition());
	oVectors.m_vDirection.Normalise();
	oVectors.m_vDirection.w = pOther->GetPosition().w;
	AEntityIOPacket oPress(AEntityIOPacket::MESSAGE_TRIGGER, reinterpret_cast<TINTPTR>(&oVectors));
	m_pSwitch->OnMessage(pOther, &oPress);
	AEntityIOPacket oNotice(MESSAGE_ENTERED, reinterpret_cast<TINTPTR>(&oVectors));
	pOther->OnMessage(m_pSwitch, &oNotice);
	m_pSwitch->UpdateUnlockText();
}

void APropSwitchPressure::APropSwitchPressureCollisionEventHandler::OnTriggerLeave(TPhysicsObjectContainer*,
                                                                                 TPhysicsObjectContainer* a_pOther)
{
	if (m_pSwitch == TNULL) return;
	ContactVectors oVectors{m_pSwitch->GetPosition(), TVector4(0, -1, 0, 1)};
	AEntityIOPacket oLeft(MESSAGE_LEFT, reinterpret_cast<TINTPTR>(&oVectors));
	m_pSwitch->OnMessage(OwnerOf(a_pOther), &oLeft);
}

void APropSwitchPressure::ShowPoseAtEnd(TINT16 a_iSequence) { PlayAnimation(a_iSequence, -1.0f, 0.15f, 1.0f, 1.0f); }

void APropSwitchPressure::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	ApplyFreePaintRule();
	if (HasFlag(SWITCHFLAG_SectorSwitch)) InsertSectorNode();
}

// In a free-paint level a switch stays only if it is a plain plate and has entity targets;
// otherwise it despawns without an effect.
void APropSwitchPressure::ApplyFreePaintRule()
{
	if (AEntityNeighbours::Get().GetLevelMode() != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT) return;
	if (GetNumEntityTargets() == 0 || !m_bPlainPlate) Despawn(TFALSE);
}

void APropSwitchPressure::InsertSectorNode()
{
	if (m_pSectorNode != TNULL) return;
	m_pSectorNode = new SectorNode{TNULL, TNULL, this, TNULL};
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		// Only the exact door class counts, not one derived from it, and the first such target
		// wins.
		if (pTarget != TNULL && pTarget->IsExactly(&TGetClass(APropDoor))) {
			m_pSectorNode->m_pDoor = static_cast<APropDoor*>(pTarget);
			break;
		}
	}
	// Before the first node whose unlock score is greater or equal.
	SectorNode* pPrev = TNULL;
	SectorNode* pNext = sm_pFirstSector;
	// Keeps the list sorted: with scores 100 and 300 in it, 200 goes between them, and another 300
	// goes before the old one.
	while (pNext != TNULL && pNext->m_pSwitch->m_iUnlockScore < m_iUnlockScore) {
		pPrev = pNext;
		pNext = pNext->m_pNext;
	}
	m_pSectorNode->m_pPrev = pPrev;
	m_pSectorNode->m_pNext = pNext;
	if (pNext != TNULL) pNext->m_pPrev = m_pSectorNode;
	if (pPrev != TNULL) pPrev->m_pNext = m_pSectorNode;
	else sm_pFirstSector = m_pSectorNode;
}

// Joins the two neighbours and moves the head when the first node goes. A switch without a node is
// left alone, so the destructor can call this for any switch.
void APropSwitchPressure::RemoveSectorNode()
{
	if (m_pSectorNode == TNULL) return;
	if (m_pSectorNode->m_pPrev != TNULL) m_pSectorNode->m_pPrev->m_pNext = m_pSectorNode->m_pNext;
	else sm_pFirstSector = m_pSectorNode->m_pNext;
	if (m_pSectorNode->m_pNext != TNULL) m_pSectorNode->m_pNext->m_pPrev = m_pSectorNode->m_pPrev;
	delete m_pSectorNode;
	m_pSectorNode = TNULL;
}

// Only a player can press. A trigger, as OnTriggerEnter sends it, marks the plate as held until
// the leaving message arrives; a touch merely restarts the hold timer and has to be repeated to
// keep the plate down. While the plate is locked or releasing, the hold is noted but no press
// starts here.
void APropSwitchPressure::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (IsFlagged(FLAG_Despawned)) return;
	AProp::OnMessage(a_pCaller, a_pPacket);
	// The base call may have despawned the switch, so the flag is tested a second time.
	if (IsFlagged(FLAG_Despawned)) return;
	const TINT32 iMessage = a_pPacket->GetMessage();
	if ((iMessage == AEntityIOPacket::MESSAGE_TRIGGER || iMessage == AEntityIOPacket::MESSAGE_TOUCHED) &&
	    a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
		m_pPresser = a_pCaller;
		if (HasFlag(SWITCHFLAG_Slam)) return;
		m_fPressTimer = PRESS_HOLD_TIME;
		if (m_iSwitchState == SWITCHSTATE_CountingDown) {
			// Back on the plate in time: the countdown ends without the switch firing.
			StopTickSound();
			m_iSwitchState = SWITCHSTATE_Pressed;
		} else if (m_iSwitchState == SWITCHSTATE_Up) {
			StartPressing();
		}
		if (iMessage == AEntityIOPacket::MESSAGE_TRIGGER) SetFlag(SWITCHFLAG_Held, TTRUE);
	} else if (iMessage == MESSAGE_LEFT) {
		SetFlag(SWITCHFLAG_Held, TFALSE);
	} else if (iMessage == MESSAGE_CHALLENGE_ENDED && m_iSwitchState == SWITCHSTATE_Locked &&
	           m_uiUnlockType == UNLOCKTYPE_Message) {
		Unlock();
	}
}

// Begins the press; the targets are sent later, when UpdatePlate sees the animation end. That
// needs ticking, which UpdatePlate turns off for a plain switch once it is up.
void APropSwitchPressure::StartPressing()
{
	PlayAnimation(m_iPressSequence, 0.0f, 0.0f, 1.0f, 1.0f);
	m_iSwitchState = SWITCHSTATE_Pressing;
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		pCameras->GetCameraShakeFunction().StartShake(SHAKE_SWITCH, GetPosition(), 1.0f, -1);
	SetTicking(TTRUE);
	if (HasFlag(SWITCHFLAG_SectorSwitch)) OnSectorPressed();
}

// Moves the HUD on to the next sector, or completes it when there is no next score. The challenge
// end is only marked as due here; UpdateChallengeEnd shows it once the game is ready.
void APropSwitchPressure::OnSectorPressed()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	// The highest unlock score is the list's last node.
	if (m_pSectorNode == TNULL || m_pSectorNode->m_pNext != TNULL) rNeighbours.OnSectorSwitch();
	// The last sector (or one whose index was refused) has no next target.
	const TINT iNextSector = m_iSectorIndex + 1;
	const TINT iNext = m_iSectorIndex >= 0 && iNextSector < APropNeighbours::NUM_SECTORS
	                       ? rNeighbours.GetSectorScore(iNextSector)
	                       : 0;
	if (iNext != 0) {
		rNeighbours.ResetSectorHud();
		rNeighbours.SetNextSector(iNext, iNextSector);
	} else {
		rNeighbours.CompleteSectorHud();
	}
	if (!rNeighbours.IsSprintLevel() && iNext != 0 && AEntityNeighbours::Get().GetLevelMode() != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT) {
		SetFlag(SWITCHFLAG_ChallengeEndDue, TTRUE);
		rNeighbours.SetHeroSectorFlag();
	}
	if (m_pSectorNode != TNULL) rNeighbours.EnableCurrentSectorPoints();
}

// Puts the plate down at once: it skips the pressing state and sends nothing to the targets. The
// pressed flag also makes SendToTargets do nothing afterwards for a trigger-once switch, until a
// reset.
void APropSwitchPressure::Press()
{
	m_fPressTimer = PRESS_HOLD_TIME;
	StopAllAnimations(0.15f);
	PlayAnimation(m_iPressSequence, 0.0f, 0.15f, 1.0f, 1.0f);
	SetFlag(SWITCHFLAG_PressedSinceReset, TTRUE);
	m_iSwitchState = SWITCHSTATE_Pressed;
	SetTicking(TTRUE);
}

void APropSwitchPressure::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	if (HasFlag(SWITCHFLAG_UnlockSequenceRunning)) UpdateUnlockSequence(a_fDeltaTime);
	if (HasFlag(SWITCHFLAG_ChallengeEndDue)) UpdateChallengeEnd();
	UpdatePlate(a_fDeltaTime);
	// A score lock is polled here, and only outside multiplayer; a message lock waits for
	// OnMessage instead.
	if (AEntityNeighbours::Get().GetMultiPlayerGameType() == -1 && m_iSwitchState == SWITCHSTATE_Locked &&
	    m_uiUnlockType == UNLOCKTYPE_Score)
		UpdateLock();
	AModelInstance2* pShield = m_pShield != TNULL ? m_pShield->GetModelInstance() : TNULL;
	if (pShield != TNULL && (pShield->GetFlags() & AModelInstance2::FLAG_Visible)) m_pShield->OnUpdate(a_fDeltaTime);
}

// Follows the camera shot that UpdateLock queued. While the shot plays, the delay runs down in its
// phase 5 with the letterbox idle, and then the switch unlocks. If the shot is neither playing nor
// queued, the switch unlocks as soon as the HUD is idle, so a shot that does not play cannot keep
// it locked.
void APropSwitchPressure::UpdateUnlockSequence(TFLOAT a_fDeltaTime)
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (!rNeighbours.IsPlayingCameraShot(m_iUnlockScriptedSequence)) {
		if (!rNeighbours.IsSSCameraQueued(m_iUnlockScriptedSequence) && rNeighbours.IsHudIdle()) {
			rNeighbours.QueueSwitchBanner();
			m_fUnlockCountdown = 0.0f;
			Unlock();
			SetFlag(SWITCHFLAG_UnlockSequenceRunning, TFALSE);
		}
	} else if (rNeighbours.GetCameraShotPhase() == 5 && rNeighbours.IsLetterBoxHudIdle()) {
		m_fUnlockCountdown -= a_fDeltaTime;
		if (m_fUnlockCountdown < 0.0f) {
			m_fUnlockCountdown = 0.0f;
			Unlock();
			SetFlag(SWITCHFLAG_UnlockSequenceRunning, TFALSE);
			rNeighbours.DisplaySwitchHint();
		}
	}
}

// Waits until the hero rolls, the UI is at rest, camera mode 1 is active with no other mode
// pending, and no challenge end is running. The flag is cleared as the HUD is pushed, so one press
// shows it once.
void APropSwitchPressure::UpdateChallengeEnd()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	const TINT iPending = rNeighbours.GetPendingCameraMode(0);
	if (!rNeighbours.IsHeroRolling() || rNeighbours.IsUIChanging() || rNeighbours.GetCameraMode(0) != 1 ||
	    (iPending != -1 && iPending != 1) || rNeighbours.IsChallengeEnding())
		return;
	SetFlag(SWITCHFLAG_ChallengeEndDue, TFALSE);
	rNeighbours.PushChallengeEndHud(rNeighbours.AreAllSectorsOpen() ? 0 : rNeighbours.GetNextSectorTarget());
}

// Walks the plate through its cycle. With a delay of 3 seconds: once the hold timer has run out
// and the plate is not held, it counts down for 3 seconds, plays the release and is up when that
// animation ends. A single-use switch stays pressed.
void APropSwitchPressure::UpdatePlate(TFLOAT a_fDeltaTime)
{
	m_fPressTimer -= a_fDeltaTime;
	if (m_fPressTimer < 0.0f && !HasFlag(SWITCHFLAG_Held)) {
		if (m_iSwitchState == SWITCHSTATE_Pressed && !HasFlag(SWITCHFLAG_SingleUse)) {
			if (HasFlag(SWITCHFLAG_TriggerOnRelease)) StartTickSound();
			m_fDeactivationCountdown = m_fDeactivationDelay;
			m_iSwitchState = SWITCHSTATE_CountingDown;
		} else if (m_iSwitchState == SWITCHSTATE_CountingDown) {
			UpdateTickSound();
			m_fDeactivationCountdown -= a_fDeltaTime;
			if (m_fDeactivationCountdown < 0.0f) {
				StopTickSound();
				PlayAnimation(m_iReleaseSequence, 0.0f, 0.0f, 1.0f, 1.0f);
				m_iSwitchState = SWITCHSTATE_Releasing;
			}
		}
	}
	if (m_iSwitchState == SWITCHSTATE_Pressing && StopAnimationIfFinished(m_iPressSequence)) {
		// The state is set before the send, because a state-dependent switch picks open or close
		// by it. The pressed flag is set after the send, or a trigger-once switch would block its
		// own first firing.
		m_iSwitchState = SWITCHSTATE_Pressed;
		SendToTargets(this);
		SetFlag(SWITCHFLAG_PressedSinceReset, TTRUE);
	} else if (m_iSwitchState == SWITCHSTATE_Releasing && StopAnimationIfFinished(m_iReleaseSequence)) {
		// A player stepped on while the plate was rising: it goes straight down again instead of
		// coming to rest.
		if (HasFlag(SWITCHFLAG_Held)) {
			PlayAnimation(m_iPressSequence, 0.0f, 0.0f, 1.0f, 1.0f);
			m_iSwitchState = SWITCHSTATE_Pressing;
		} else {
			m_iSwitchState = SWITCHSTATE_Up;
			if (!HasFlag(SWITCHFLAG_SectorSwitch)) SetTicking(TFALSE);
			ShowPoseAtEnd(m_iReleaseSequence);
		}
		// Sent in the new state, so that a state-dependent switch closes its doors once it is up.
		if (HasFlag(SWITCHFLAG_TriggerOnRelease)) SendToTargets(this);
	}
}

// Current progress in the unit of the unlock scores. The percentage is cut, not rounded: 199 of
// 200 painted is 99.5 and gives 99, so 100 is reached only with everything painted.
TINT APropSwitchPressure::GetScore() const
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	const TINT iMode = AEntityNeighbours::Get().GetLevelMode();
	if (CountsPoints(iMode)) return rNeighbours.GetPoints(0);
	if (iMode != LEVELMODE_PERCENT) return -1;
	TINT iPainted = 0;
	TINT iTotal = 0;
	rNeighbours.GetPaintCounts(iPainted, iTotal);
	// A level with nothing to paint counts as 0 % painted.
	return iTotal > 0 ? TINT((100.0 * iPainted) / iTotal) : 0;
}

void APropSwitchPressure::UpdateLock()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	const TINT iScore = GetScore();
	TASSERT(iScore != -1);
	if (rNeighbours.IsSprintLevel()) {
		// In a sprint level only sector switches open here, by challenge progress instead of the
		// score, and not while a linked challenge runs.
		if (HasFlag(SWITCHFLAG_SectorSwitch) && rNeighbours.GetChallengeProgress() >= m_iUnlockScore &&
		    !rNeighbours.HasLinkedChallengeRunning())
			Unlock();
		return;
	}
	if (rNeighbours.IsLevelPaused()) return;
	TBOOL bOpen = iScore >= m_iUnlockScore;
	if (HasFlag(SWITCHFLAG_SectorSwitch)) {
		TASSERT_MSG(sm_pFirstSector != TNULL, "!rList.IsEmpty()");
		// A sector switch has its turn when the one before it in the list is no longer locked.
		// With scores 100 and 200, a player with 250 points still opens the first one first.
		// Having all sectors open replaces the score test but not the turn.
		const TBOOL bTurn = m_pSectorNode == TNULL || m_pSectorNode->m_pPrev == TNULL ||
		                    m_pSectorNode->m_pPrev->m_pSwitch->m_iSwitchState != SWITCHSTATE_Locked;
		bOpen = (bOpen || rNeighbours.AreAllSectorsOpen()) && bTurn;
	}
	if (!bOpen) return;
	// Without a scripted sequence the switch opens now. Otherwise the flag makes sure that the
	// shot is queued once, as this runs again on later updates, and UpdateUnlockSequence does the
	// unlocking.
	if (m_iUnlockScriptedSequence == -1) {
		Unlock();
		rNeighbours.QueueSwitchBanner();
	} else if (!HasFlag(SWITCHFLAG_UnlockSequenceRunning)) {
		if (AEntityNeighbours::Get().GetLevelMode() != PROP_SWITCH_PRESSURE_LEVELMODE_FREEPAINT)
			rNeighbours.QueueSSCamera(m_iUnlockScriptedSequence);
		SetFlag(SWITCHFLAG_UnlockSequenceRunning, TTRUE);
		m_fUnlockCountdown = m_fUnlockDelay;
	}
}

// The state changes first, since UpdateShield reads it to hide the shield. SWITCHFLAG_Locked stays
// set: it records that the switch began locked, and OnReset uses it to lock the switch again.
void APropSwitchPressure::Unlock()
{
	m_iSwitchState = SWITCHSTATE_Up;
	TASSERT(m_uiSwitchFlags & SWITCHFLAG_Locked);
	UpdateShield();
	SetShieldCollision(TFALSE);
	Explode();
	StopAllAnimations(0.15f);
	ShowPoseAtEnd(m_iReleaseSequence);
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	rNeighbours.ShowHudMessage(rNeighbours.GetLocaleString(LOCALE_SWITCH_OPEN), HUDMESSAGE_HIDE_LINE, TNULL, 0);
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (!rNeighbours.IsSprintLevel() && pMusic != TNULL)
		pMusic->PlayMusicSFX("gate_open", MUSIC_GATE_OPEN_FLAGS, GetPosition(), TNULL);
}

// Writes how many points are missing: 500 needed and 320 scored give 180. Once there are enough
// points, the old text is left alone.
void APropSwitchPressure::UpdateUnlockText()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (m_iSwitchState != SWITCHSTATE_Locked || m_uiUnlockType != UNLOCKTYPE_Score) return;
	const TINT iPoints = rNeighbours.GetPoints(0);
	if (iPoints >= m_iUnlockScore) return;
	const TWCHAR* szFormat = rNeighbours.GetLocaleString(LOCALE_POINTS_NEEDED);
	if (szFormat == TNULL) return;
	ALocaleFormat::FormatInt(m_szUnlockText, MAX_UNLOCK_TEXT, szFormat, m_iUnlockScore - iPoints);
}

void APropSwitchPressure::SendToTargets(ABaseEntity* a_pCaller)
{
	// Both bits together mean that the switch has had its one firing; OnReset clears the pressed
	// bit and so arms it again.
	const TUINT16 uiOnce = SWITCHFLAG_TriggerOnce | SWITCHFLAG_PressedSinceReset;
	if ((m_uiSwitchFlags & uiOnce) == uiOnce) return;
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (pTarget == TNULL || pTarget->IsFlagged(FLAG_Despawned)) continue;
		TINT32 iMessage = AEntityIOPacket::MESSAGE_TRIGGER;
		// Doors, derived classes included, get an explicit open or close that follows the plate's
		// state; in another state, such as pressing again out of a release, they are skipped.
		// Other targets get the plain trigger.
		if (HasFlag(SWITCHFLAG_StateDependent) && pTarget->IsA(&TGetClass(APropDoor))) {
			static_cast<APropDoor*>(pTarget)->SetOpeningSwitch(this);
			if (m_iSwitchState == SWITCHSTATE_Pressed) iMessage = APropDoor::MESSAGE_OPEN;
			else if (m_iSwitchState == SWITCHSTATE_Up) iMessage = APropDoor::MESSAGE_CLOSE;
			else continue;
		}
		AEntityIOPacket oPacket(iMessage);
		pTarget->OnMessage(a_pCaller, &oPacket);
	}
	// Counted before TriggerAllInstances, because the value depends on whether an instance is
	// painted already, and the trigger may change that.
	const TINT iPoints = m_iSwitchState == SWITCHSTATE_Pressed ? GetPresserPoints() : 0;
	TriggerAllInstances(m_pPresser);
	StartCameraShakes();
	if (iPoints > 0) ShowPresserPoints(iPoints);
}

// In a multiplayer game, what the linked buildings and trees are worth to a hero presser:
// repainting one counts at the repaint factor.
TINT APropSwitchPressure::GetPresserPoints() const
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (AEntityNeighbours::Get().GetMultiPlayerGameType() == -1 || rNeighbours.GetPlayerIndex(m_pPresser) < 0) return 0;
	const APaintNeighbours::ScoringProperties& rScoring = APaintNeighbours::Get().GetScoringProperties();
	TINT iPoints = 0;
	for (TINT i = 0; i < GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = GetInstance(i);
		if (pInstance == TNULL) continue;
		TINT iValue;
		TBOOL bRepaint;
		if (pInstance->GetType() == TerrainTypes::InstanceType_Tree) {
			const ATreeInstance* pTree = ATreeInstance::FromInstance(pInstance);
			iValue = rScoring.m_iTreePoints;
			bRepaint = pTree != TNULL && pTree->IsTransformed();
		} else if (pInstance->GetType() == TerrainTypes::InstanceType_Building) {
			const ABuildingInstance* pBuilding = ABuildingManager::AsBuilding(pInstance);
			iValue = rScoring.m_iBuildingPoints;
			bRepaint = pBuilding != TNULL && (pBuilding->GetFlags() & ABuildingInstance::Flags_Painted) != 0;
		} else {
			continue;
		}
		// The cast cuts the fraction for each instance: 15 points at a factor of 0.5 add 7.
		iPoints += bRepaint ? TINT(TFLOAT(iValue) * rScoring.m_fRepaintFactor) : iValue;
	}
	return iPoints;
}

void APropSwitchPressure::ShowPresserPoints(TINT a_iPoints)
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	const TWCHAR* szFormat = rNeighbours.GetLocaleString(LOCALE_SWITCH_POINTS);
	if (szFormat == TNULL) return;
	TWCHAR szText[MAX_UNLOCK_TEXT];
	ALocaleFormat::FormatInt(szText, MAX_UNLOCK_TEXT, szFormat, a_iPoints);
	TVector4 vAbove = m_pPresser->GetPosition();
	vAbove.y -= POINTS_FLOAT_HEIGHT;
	rNeighbours.ShowHudMessage(szText, HUDMESSAGE_FLOAT, &vAbove, rNeighbours.GetPlayerIndex(m_pPresser));
}

void APropSwitchPressure::StartTickSound()
{
	if (HasFlag(SWITCHFLAG_TickPlaying)) return;
	ASoundInterface::StopAndClear(m_oTickSound, TTRUE);
	m_oTickSound = ASoundInterface::PlayEvent(TICK_SOUND_GROUP, TICK_SOUND, 0, TTRUE);
	m_fTickVelocity = 1.0f;
	SetFlag(SWITCHFLAG_TickPlaying, TTRUE);
}

void APropSwitchPressure::UpdateTickSound()
{
	if (!HasFlag(SWITCHFLAG_TickPlaying)) return;
	const TFLOAT fShare = m_fDeactivationDelay > 0.0f
	                          ? (m_fDeactivationDelay - m_fDeactivationCountdown) / m_fDeactivationDelay
	                          : 1.0f;
	// Rises with the square of the elapsed share: with a delay of 3 seconds, 1.5 left give a share
	// of 0.5 and a value of 1.75, and the end gives 4. A delay of 0 counts as fully elapsed, which
	// avoids the division.
	m_fTickVelocity = 1.0f + 3.0f * fShare * fShare;
	APropNeighbours::Get().SetEventVelocity(m_oTickSound, m_fTickVelocity);
}

void APropSwitchPressure::StopTickSound()
{
	ASoundInterface::StopAndClear(m_oTickSound, TTRUE);
	SetFlag(SWITCHFLAG_TickPlaying, TFALSE);
}

void APropSwitchPressure::OnLODChanged(TUINT32 a_uiLODFlag)
{
	AProp::OnLODChanged(a_uiLODFlag);
	// Clearing the playing flag also keeps UpdateTickSound idle for the rest of the countdown.
	if (a_uiLODFlag & FLAG_LowLOD) StopTickSound();
	// The factory sets the new detail bits after this call.
	ShowShield(m_iSwitchState == SWITCHSTATE_Locked && IsFlagged(FLAG_Visible) && (a_uiLODFlag & FLAG_HighLOD));
}

// A switch that began locked is locked again, even if it was opened since. Its shield collides
// again only if physics is enabled; otherwise AddToSimulation turns the collision on later.
void APropSwitchPressure::OnReset(ABaseEntity* a_pCaller)
{
	AProp::OnReset(a_pCaller);
	m_Flags &= ~FLAG_DontTick;
	m_fUnlockCountdown = 0.0f;
	m_pPresser = TNULL;
	StopAllAnimations(-1.0f);
	StopTickSound();
	const TBOOL bLocked = HasFlag(SWITCHFLAG_Locked);
	m_iSwitchState = bLocked ? SWITCHSTATE_Locked : SWITCHSTATE_Up;
	ShowPoseAtEnd(bLocked ? m_iPressSequence : m_iReleaseSequence);
	m_fPressTimer = 0.0f;
	SetFlag(SWITCHFLAG_PressedSinceReset | SWITCHFLAG_Held | SWITCHFLAG_ChallengeEndDue |
	            SWITCHFLAG_UnlockSequenceRunning,
	        TFALSE);
	SetTicking(HasFlag(SWITCHFLAG_SectorSwitch));
	SetVisible(TTRUE);
	if (bLocked) SetShieldCollision(IsFlagged(FLAG_PhysicsEnabled));
	// Comes last, so that a switch the free-paint rule excludes is despawned again after the reset
	// has made it visible.
	ApplyFreePaintRule();
}

TBOOL APropSwitchPressure::IsTargetable()
{
	return HasFlag(SWITCHFLAG_Targetable) && m_iSwitchState == SWITCHSTATE_Up;
}

// Lifts the jump target off the plate along the plate's own y axis; the minus sign means up. An
// upright plate with a y extent of 0.5 gives (0, -0.5, 0).
TVector4 APropSwitchPressure::GetZJumpTargetOffset()
{
	TVector4 vOffset = GetTransform().AsBasisVector4(1);
	vOffset.Multiply(-GetBoundingExtents().y);
	vOffset.w = 1.0f;
	return vOffset;
}

void APropSwitchPressure::Despawn(TBOOL a_bPlayEffect)
{
	StopTickSound();
	StopAllAnimations(0.15f);
	AProp::Despawn(a_bPlayEffect);
}
