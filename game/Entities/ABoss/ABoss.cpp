/*
 * Runs a boss fight in rounds as a state machine. A start message wakes the dormant boss, and in
 * the Fight state it turns, aims and fires. Once the round's triggers are completed it is stunned
 * and then vulnerable, when a hero in a Z-jump can latch on; OnHeroReleased then leads back to
 * Vulnerable or on to the next round and finally to defeat. OnUpdate moves the states along by
 * time, while OnEnterState and OnExitState hold the side effects of each change. m_uiRound ties
 * the parts together: it selects the round's data and decides which stage triggers respond.
 */
#include "game/Entities/ABoss/ABoss.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/APropWater.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APickup.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ABoss, AVisibleEntity);

ABoss* ABoss::sm_pBoss = TNULL;
TBOOL ABoss::sm_bSkinMaterialReady = TFALSE;

namespace {

// A turn-around ends with less than this many radians left.
constexpr TFLOAT TURN_DONE = 0.001f;
// Number of boss bullets asked for when OnLevelLoaded creates the pool.
constexpr TINT BOSS_SHELL_POOL_SIZE = 6;
// The model's bodies: capsules, off layers 0x91 and on layer 2, tested with flags 4.
constexpr TINT32 BODY_SHAPE_Capsule = 4;
constexpr TINT NUM_BODY_SHAPES = 8;
// Layer bits cleared from each body before bit 2 is set: a body on layer 0x11 ends up on 0x02.
constexpr TUINT32 BODY_LAYER_CLEAR = 0x91;
constexpr TUINT32 BODY_LAYER_SET = 2;
constexpr TUINT32 BODY_TEST_FLAGS = 4;
constexpr TFLOAT BODY_FRICTION = 0.0f;
constexpr TFLOAT BODY_RESTITUTION = 0.1f;
constexpr TUINT8 BOSS_COLLISION_VALUE = 255;

// Defaults of the boss data record's fields.
constexpr ABoss::Round DEFAULT_ROUND = {0.5f, 3, 0.5f, 3.0f};
constexpr TFLOAT DEFAULT_ARM_SPEED = 0.5f;
constexpr TFLOAT DEFAULT_ARM_LIMIT = 1.0f;
constexpr TFLOAT DEFAULT_VULNERABLE_TIME = 10.0f;
constexpr TFLOAT DEFAULT_BEHIND_TIME = 3.0f;
constexpr TFLOAT DEFAULT_TURN_ANGLE = 180.0f;
constexpr TFLOAT DEFAULT_TURN_SPEED = 90.0f;

const TCHAR* const BONE_Hat = "bossmech_m_head_tip";
const TCHAR* const BONE_Eye = "bossmech_cb_m_eye01";
const TCHAR* const BONE_LeftHand = "bossmech_l_gun_tip";
const TCHAR* const BONE_RightHand = "bossmech_r_gun_tip";

TFLOAT Dot3(const TVector4& a_rvA, const TVector4& a_rvB) { return TVector4::DotProduct3(a_rvA, a_rvB); }

} // namespace

ABoss::ABoss()
    : m_pCollisionObject(TNULL), m_pVEyeAnim(TNULL), m_pHEyeAnim(TNULL), m_pHLeftHandAnim(TNULL), m_pVLeftHandAnim(TNULL),
      m_pHRightHandAnim(TNULL), m_pVRightHandAnim(TNULL), m_pBodyTurnAnim(TNULL), m_fHEyeLength(0.0f), m_fVEyeLength(0.0f),
      m_fHLeftHandLength(0.0f), m_fVLeftHandLength(0.0f), m_fHRightHandLength(0.0f), m_fVRightHandLength(0.0f),
      m_fBodyTurnLength(0.0f), m_fVulnerableTimeLeft(-1.0f), m_fChargeTime(-1.0f), m_fShotTimer(-1.0f),
      m_fRoundTurnSpeed(DEFAULT_ROUND.m_fTurnSpeed), m_fRoundShotInterval(DEFAULT_ROUND.m_fShotInterval),
      m_fRoundVolleyPause(DEFAULT_ROUND.m_fVolleyPause), m_fHeroHoldTimer(0.0f), m_fBehindTime(0.0f), m_fTurnAngleLeft(0.0f),
      m_pWater(TNULL), m_pContainerHazard(TNULL), m_aiBossTriggers(TNULL), m_pMarkerScene(TNULL), m_pDropletLow(TNULL),
      m_pDropletHigh(TNULL), m_pTextPresenter1(TNULL), m_pTextPresenter2(TNULL), m_awcLifeText{}, m_iHatBone(-1),
      m_iEyeBone(-1), m_iLHandBone(-1), m_iRHandBone(-1), m_iFiringBone(-1), m_iHEyeAnimID(-1), m_iVEyeAnimID(-1),
      m_iHLeftHandAnimID(-1), m_iVLeftHandAnimID(-1), m_iShootLeftHandAnimID(-1), m_iHRightHandAnimID(-1),
      m_iVRightHandAnimID(-1), m_iShootRightHandAnimID(-1), m_iBodyTurnAnimID(-1), m_iShotsFired(0),
      m_iShotsPerVolley(DEFAULT_ROUND.m_iShotsPerVolley), m_uiNumBossTriggers(0), m_uiRound(0), m_uiBossFlags(0),
      m_uiMissingLogged(0), m_oData()
{
	TASSERT_SITE(TNULL == sm_pBoss, "TNULL == sm_pBoss", "TASSERT");
	// The newest boss takes the static pointer; the destructor clears it only if it still points
	// to the boss being destroyed.
	sm_pBoss = this;
	sm_bSkinMaterialReady = TFALSE;
	m_iHitPoints = MAX_LIFE;
	m_Flags = (m_Flags & ~FLAG_Dead) | FLAG_BossEntity;
	// The priority fills the high byte only. OnCreate fills the low byte with the collision group
	// and keeps this one.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(ZJUMP_PRIORITY) << 8));
	SetHashed(TFALSE);
	ResetAim();
	// The defaults are put in place at once, so the data is usable before ReadData runs.
	for (Round& rRound : m_oData.m_aRounds) rRound = DEFAULT_ROUND;
	m_oData.m_fArmSpeedH = m_oData.m_fArmSpeedV = DEFAULT_ARM_SPEED;
	m_oData.m_fArmLimitH = DEFAULT_ARM_LIMIT;
	m_oData.m_fVulnerableTime = DEFAULT_VULNERABLE_TIME;
	m_oData.m_fBehindTime = DEFAULT_BEHIND_TIME;
	m_oData.m_fTurnAngle = DEFAULT_TURN_ANGLE;
	m_oData.m_fTurnSpeed = DEFAULT_TURN_SPEED;
}

ABoss::~ABoss()
{
	delete[] m_aiBossTriggers;
	AEnemyNeighbours::Get().DestroyXUIScene(m_pMarkerScene);
	if (sm_pBoss == this) sm_pBoss = TNULL;
}

// ---- Data ----

void ABoss::ReadData()
{
	// Checks the whole record before using it. If one value is out of range, an empty view
	// replaces the record and each getter below falls back to its default, so the boss does not
	// fight with a mix of good and bad values.
	typedef AEnemyRecordView View;
	// What the fight does with each value: speeds and times count down or move fractions toward a
	// target, so none may be negative; the arm limit is a fraction; a volley pause of 0 would start
	// a charge pause that has already run out; a turn-around must advance.
	static constexpr TFLOAT SMALLEST_POSITIVE = 1.17549435e-38f;
	static constexpr View::FloatRange s_aRanges[] = {
	    {DATA_ArmSpeedH, 0.0f, View::FLOAT_MAX},
	    {DATA_ArmSpeedV, 0.0f, View::FLOAT_MAX},
	    {DATA_ArmLimitH, 0.0f, 1.0f},
	    {DATA_VulnerableTime, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 0 * DATA_RoundSize, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 0 * DATA_RoundSize + 8, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 0 * DATA_RoundSize + 12, SMALLEST_POSITIVE, View::FLOAT_MAX},
	    {DATA_Rounds + 1 * DATA_RoundSize, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 1 * DATA_RoundSize + 8, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 1 * DATA_RoundSize + 12, SMALLEST_POSITIVE, View::FLOAT_MAX},
	    {DATA_Rounds + 2 * DATA_RoundSize, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 2 * DATA_RoundSize + 8, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 2 * DATA_RoundSize + 12, SMALLEST_POSITIVE, View::FLOAT_MAX},
	    {DATA_Rounds + 3 * DATA_RoundSize, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 3 * DATA_RoundSize + 8, 0.0f, View::FLOAT_MAX},
	    {DATA_Rounds + 3 * DATA_RoundSize + 12, SMALLEST_POSITIVE, View::FLOAT_MAX},
	    View::Finite(DATA_BehindTime),
	    View::Finite(DATA_TurnAngle),
	    {DATA_TurnSpeed, SMALLEST_POSITIVE, View::FLOAT_MAX},
	};
	// Only the low byte of a round's word at +4 is its shot count.
	static constexpr View::IntRange s_aCounts[] = {
	    {DATA_Rounds + 0 * DATA_RoundSize + 4, 0, 127, TTRUE},
	    {DATA_Rounds + 1 * DATA_RoundSize + 4, 0, 127, TTRUE},
	    {DATA_Rounds + 2 * DATA_RoundSize + 4, 0, 127, TTRUE},
	    {DATA_Rounds + 3 * DATA_RoundSize + 4, 0, 127, TTRUE},
	};
	const AEntityData* pEntityData = AEntityData::GetSingleton();
	const AEntityFactory::EntityType* pType = GetEntityType();
	TCHAR szSymbol[AEntityData::MAX_SYMBOL_NAME];
	// Without an entity type the symbol is built from "ABoss"; if the name cannot be formatted,
	// the empty string is looked up instead.
	if (!AEntityData::FormatSymbolName(szSymbol, sizeof(szSymbol), AEntityData::ENTITY_DATA_PATTERN,
	                                   pType != TNULL ? pType->m_strName.GetString() : "ABoss"))
		szSymbol[0] = '\0';
	View oView(pEntityData != TNULL ? pEntityData->FindEntityData(szSymbol) : TNULL,
	           pEntityData != TNULL ? pEntityData->GetVRB(AEntityData::FILE_EntityData) : TNULL, DATA_SIZE, szSymbol);
	// A refused record leaves the boss its defaults.
	if (!oView.CheckFloats(s_aRanges) || !oView.CheckInts(s_aCounts)) oView = View();
	Data& rData = m_oData;
	rData.m_fArmSpeedH = oView.GetFloat(DATA_ArmSpeedH, DEFAULT_ARM_SPEED);
	rData.m_fArmSpeedV = oView.GetFloat(DATA_ArmSpeedV, DEFAULT_ARM_SPEED);
	rData.m_fArmLimitH = oView.GetFloat(DATA_ArmLimitH, DEFAULT_ARM_LIMIT);
	rData.m_fVulnerableTime = oView.GetFloat(DATA_VulnerableTime, DEFAULT_VULNERABLE_TIME);
	for (TINT i = 0; i < BOSSFIGHT_NUM_ROUNDS; i++) {
		const TUINT32 uiRound = DATA_Rounds + TUINT32(i) * DATA_RoundSize;
		Round& rRound = rData.m_aRounds[i];
		rRound.m_fTurnSpeed = oView.GetFloat(uiRound, DEFAULT_ROUND.m_fTurnSpeed);
		// The mask keeps the low byte that was range-checked above: a word of 0x103 gives 3 shots.
		// The limit of 127 keeps the signed byte from turning negative.
		rRound.m_iShotsPerVolley = TINT8(TUINT8(oView.GetInt(uiRound + 4, DEFAULT_ROUND.m_iShotsPerVolley) & 0xFF));
		rRound.m_fShotInterval = oView.GetFloat(uiRound + 8, DEFAULT_ROUND.m_fShotInterval);
		rRound.m_fVolleyPause = oView.GetFloat(uiRound + 12, DEFAULT_ROUND.m_fVolleyPause);
	}
	// Only the low byte decides, and the default of 0 leaves the turn-around off.
	rData.m_bTurnsRound = (oView.GetInt(DATA_TurnsRound, 0) & 0xFF) != 0;
	rData.m_fBehindTime = oView.GetFloat(DATA_BehindTime, DEFAULT_BEHIND_TIME);
	rData.m_fTurnAngle = oView.GetFloat(DATA_TurnAngle, DEFAULT_TURN_ANGLE);
	rData.m_fTurnSpeed = oView.GetFloat(DATA_TurnSpeed, DEFAULT_TURN_SPEED);
}

void ABoss::LoadRound()
{
	TASSERT(m_uiRound < BOSSFIGHT_NUM_ROUNDS);
	// m_uiRound reaches BOSSFIGHT_NUM_ROUNDS after the last round, which would index past the
	// table.
	if (m_uiRound >= BOSSFIGHT_NUM_ROUNDS) return;
	const Round& rRound = m_oData.m_aRounds[m_uiRound];
	m_iShotsPerVolley = rRound.m_iShotsPerVolley;
	m_fRoundTurnSpeed = rRound.m_fTurnSpeed;
	m_fRoundShotInterval = rRound.m_fShotInterval;
	m_fRoundVolleyPause = rRound.m_fVolleyPause;
}

void ABoss::LogMissingOnce(TUINT8 a_uiBit, const TCHAR* a_szWhat)
{
	// One bit per kind of problem, so a check that runs again and again logs its line once per
	// boss. The bits are not cleared on a reset.
	if (m_uiMissingLogged & a_uiBit) return;
	m_uiMissingLogged |= a_uiBit;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Boss %d: %s", TINT(GetID()), a_szWhat);
}

const TCHAR* ABoss::GetModelName()
{
	const AEntityData* pData = AEntityData::GetSingleton();
	const AEntityFactory::EntityType* pType = GetEntityType();
	const AEntityData::TypeRecord* pRecord =
	    pData != TNULL ? pData->FindTypeRecord(pType != TNULL ? pType->m_strName.GetString() : "ABoss") : TNULL;
	return pRecord != TNULL ? pRecord->m_szModelName.Get() : TNULL;
}

// ---- Creation and level load ----

void ABoss::OnCreate()
{
	AVisibleEntity::OnCreate();
	// The record is looked up by entity type name, so the type has to be set before creation.
	ReadData();
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, BOSS_COLLISION_VALUE);
		m_pCollisionObject->AddFlags(ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged |
		                             ACollisionObject::FLAG_FollowOwner);
	}
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | COLLISION_GROUP);
}

void ABoss::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	SetUpBodies();
	TASSERT(TNULL == m_aiBossTriggers);
	// A second call keeps the first link table; replacing it would leak the array.
	if (m_aiBossTriggers != TNULL) return;
	TINT iCount = a_rData.GetTargetCount();
	// The count is a byte.
	if (iCount < 0 || iCount > 0xFF) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Boss %d: %d links refused", TINT(GetID()), iCount);
		iCount = iCount < 0 ? 0 : 0xFF;
	}
	m_uiNumBossTriggers = TUINT8(iCount);
	if (iCount == 0) return;
	m_aiBossTriggers = new TINT16[TUINT32(iCount)];
	for (TINT i = 0; i < iCount; i++) {
		const TINT iID = a_rData.GetTarget(i);
		// An id outside the entity table is stored as -1, which the lookups treat as "no entity".
		m_aiBossTriggers[i] = TINT16(iID >= 0 && iID < ENTITY_HASH_SIZE ? iID : -1);
	}
}

void ABoss::SetUpBodies()
{
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	static const TINT32 s_aiShapes[NUM_BODY_SHAPES] = {BODY_SHAPE_Capsule, BODY_SHAPE_Capsule, BODY_SHAPE_Capsule,
	                                                   BODY_SHAPE_Capsule, BODY_SHAPE_Capsule, BODY_SHAPE_Capsule,
	                                                   BODY_SHAPE_Capsule, BODY_SHAPE_Capsule};
	// The body shapes are passed as a fixed list of eight capsules. The model instance receives
	// the finished collision instance, and the loop then adjusts each body that exists.
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pEngine, TNULL);
	pCollision->Create(pEngine->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, static_cast<ABaseEntity*>(this)},
	                   TTRUE, NUM_BODY_SHAPES, s_aiShapes);
	pInstance->SetCollisionInstance(pCollision);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		if (pBody == TNULL) continue;
		const TUINT32 uiLayer = TUINT32(Varen::TPhysicsManager::GetCollisionLayer(pBody));
		TASSERT_SITE((uiLayer & 8) == 0, "( TPhysicsManager::GetCollisionLayer( pObject ) & 8 ) == 0", "TASSERT");
		rPhysics.SetCollisionLayer(pBody, (uiLayer & ~BODY_LAYER_CLEAR) | BODY_LAYER_SET);
		rPhysics.SetCollisionTestFlags(pBody, BODY_TEST_FLAGS);
		pBody->m_uiSurfaceFlags = ACollisionCommon::SURFACE_Glass;
		pBody->m_fFriction = BODY_FRICTION;
		pBody->m_fRestitution = BODY_RESTITUTION;
	}
}

void ABoss::OnLevelLoaded()
{
	// SetState ignores a change to the current state, so the hiding and the stop of ticking in
	// OnEnterState depend on the boss not being dormant already.
	SetState(BOSS_Dormant);
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	// Sorts the links in place: stage triggers stay, and anything else is replaced by the last
	// link while the count shrinks. The index does not advance then, because the moved link has
	// not been looked at. From water, A, B the first step makes B, A and a count of 2. The water
	// and the hazard container are remembered through their own pointers.
	for (TINT i = 0; i < m_uiNumBossTriggers;) {
		const TINT iID = m_aiBossTriggers[i];
		ABaseEntity* pEntity = iID >= 0 ? FindIDEntity(iID) : TNULL;
		if (pEntity != TNULL && pEntity->IsA(&TGetClass(ABossTrigger))) {
			i++;
			continue;
		}
		m_uiNumBossTriggers--;
		m_aiBossTriggers[i] = m_aiBossTriggers[m_uiNumBossTriggers];
		m_aiBossTriggers[m_uiNumBossTriggers] = -1;
		if (pEntity == TNULL) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Boss %d: link %d names no entity", TINT(GetID()), iID);
		}
		else if (pEntity->IsA(&TGetClass(APropWater)) || rN.IsLiquidProp(pEntity)) {
			TASSERT(TNULL == m_pWater);
			// The first liquid prop wins; further ones are dropped from the list without being
			// used.
			if (m_pWater == TNULL) m_pWater = pEntity;
		}
		else if (pEntity->IsA(&TGetClass(AContainerHazard))) {
			TASSERT(TNULL == m_pContainerHazard);
			if (m_pContainerHazard == TNULL) m_pContainerHazard = static_cast<AContainerHazard*>(pEntity);
		}
	}
	TASSERT_MSG(TNULL != m_pWater, "The Boss must be linked to the ink/water!");
	TASSERT_MSG(TNULL != m_pContainerHazard, "The Boss must be linked to a ContainerHazard for spawn points!");
	if (m_pWater == TNULL) LogMissingOnce(MISSING_Water, "no liquid prop linked; the liquid is left alone");
	if (m_pContainerHazard == TNULL)
		LogMissingOnce(MISSING_Container, "no hazard container linked; no pickups are thrown");
	else if (m_pContainerHazard->GetHazardPointPool() == TNULL)
		LogMissingOnce(MISSING_PointPool, "the hazard container has no hazard points; no pickups are thrown");

	FindBonesAndSequences();
	// The pool has to exist before the first shot; OnTriggerCompleted later empties the same
	// projectile type.
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton())
		pProjectiles->CreatePool(PROJECTILE_BossBullet, BOSS_SHELL_POOL_SIZE);
	// Copies the values of round 0 into the working fields, replacing the constructor's defaults
	// with what ReadData found.
	LoadRound();
	SetUpSkinMaterial();
	SetUpMarker();
}

void ABoss::FindBonesAndSequences()
{
	AModelInstance2* pModel = GetModelInstance();
	if (pModel == TNULL) return;
	// A missing bone is stored as a negative id, which GetBoneMatrix refuses. The fight goes on,
	// with positions falling back as described in the log line below.
	m_iHatBone = TINT16(pModel->GetBoneID(BONE_Hat));
	m_iEyeBone = TINT16(pModel->GetBoneID(BONE_Eye));
	m_iLHandBone = TINT16(pModel->GetBoneID(BONE_LeftHand));
	m_iRHandBone = TINT16(pModel->GetBoneID(BONE_RightHand));
	TASSERT(-1 != m_iHatBone);
	TASSERT(-1 != m_iEyeBone);
	TASSERT(-1 != m_iLHandBone);
	TASSERT(-1 != m_iRHandBone);
	if (m_iHatBone < 0 || m_iEyeBone < 0 || m_iLHandBone < 0 || m_iRHandBone < 0)
		LogMissingOnce(MISSING_Bone, "bones missing from the model; their positions fall back to the boss's");

	const AVarenAnimInterface2* pAnim = pModel->GetAnimInterface();
	struct Sequence
	{
		const TCHAR* m_szName;
		TINT16& m_riID;
		TFLOAT* m_pfLength;
	};
	// Each row ties a sequence name to the id and length it fills, by reference and pointer. The
	// two shooting sequences have no length field, hence the null.
	const Sequence aSequences[] = {
	    {"H_Rotate_Eye", m_iHEyeAnimID, &m_fHEyeLength},         {"P_Rotate_Eye", m_iVEyeAnimID, &m_fVEyeLength},
	    {"H_Rotate_Larm", m_iHLeftHandAnimID, &m_fHLeftHandLength}, {"P_Rotate_Larm", m_iVLeftHandAnimID, &m_fVLeftHandLength},
	    {"Shoot_Larm", m_iShootLeftHandAnimID, TNULL},          {"H_Rotate_Rarm", m_iHRightHandAnimID, &m_fHRightHandLength},
	    {"P_Rotate_Rarm", m_iVRightHandAnimID, &m_fVRightHandLength}, {"Shoot_Rarm", m_iShootRightHandAnimID, TNULL},
	    {"H_Rotate_Turn", m_iBodyTurnAnimID, &m_fBodyTurnLength},
	};
	Varen::TSkeletonInstance* pSkeletonInstance = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	const Varen::TSkeleton* pSkeleton = pSkeletonInstance != TNULL ? pSkeletonInstance->GetSkeleton() : TNULL;
	TBOOL bMissing = TFALSE;
	for (const Sequence& rSequence : aSequences) {
		rSequence.m_riID = TINT16(pAnim != TNULL ? pAnim->GetSequenceID(rSequence.m_szName) : -1);
		TASSERT_SITE(rSequence.m_riID >= 0, "m_iHEyeAnimID >= 0", rSequence.m_szName);
		// A missing sequence leaves its length at 0 and the loop goes on, so a single log line
		// covers them all.
		if (rSequence.m_riID < 0) {
			bMissing = TTRUE;
			continue;
		}
		const Varen::TSkeletonSequence* pSequence = pSkeleton != TNULL ? pSkeleton->GetSequence(rSequence.m_riID) : TNULL;
		if (rSequence.m_pfLength != TNULL && pSequence != TNULL) *rSequence.m_pfLength = pSequence->GetDuration();
	}
	if (bMissing) LogMissingOnce(MISSING_Sequence, "aiming sequences missing from the model");
}

void ABoss::OnDestroy()
{
	delete m_pCollisionObject;
	m_pCollisionObject = TNULL;
	ABaseEntity::OnDestroy();
}

void ABoss::OnReset(ABaseEntity* a_pCaller)
{
	// Puts the fight back to its first round. The round is set to 0 before LoadRound, which reads
	// it. SetState runs the exit steps of the state being left, such as stopping the aiming
	// animations or hiding the marker.
	ResetAim();
	m_fChargeTime = -1.0f;
	m_fShotTimer = -1.0f;
	m_uiRound = 0;
	LoadRound();
	SetState(BOSS_Dormant);
	m_iHitPoints = TINT16(GetMaxHitPoints());
	m_Flags &= ~FLAG_Dead;
	AEnemyNeighbours::Get().ClearFreeProjections();
	SetTint(TFALSE);
	AVisibleEntity::OnReset(a_pCaller);
}

void ABoss::ResetAim()
{
	// Positions are fractions from 0 to 1 along the aiming sequences, so 0.5 is halfway through.
	// Each hand's target starts equal to its position, so no hand begins with a move to make.
	m_fHEye = 0.5f;
	m_fVEye = 0.5f;
	m_fHLeftHand = m_fHLeftHandTarget = 0.36f;
	m_fVLeftHand = m_fVLeftHandTarget = 0.56f;
	m_fHRightHand = m_fHRightHandTarget = 0.6f;
	m_fVRightHand = m_fVRightHandTarget = 0.56f;
	m_fBodyTurn = 0.5f;
}

// ---- Geometry ----

AModelInstance2* ABoss::GetModelInstance() const
{
	return m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
}

TBOOL ABoss::GetBoneMatrix(TINT16 a_iBone, TMatrix44& a_rOut) const
{
	AModelInstance2* pModel = GetModelInstance();
	return pModel != TNULL && a_iBone >= 0 && pModel->GetBoneWorldMatrix(a_iBone, a_rOut);
}

TBOOL ABoss::GetBonePosition(TINT16 a_iBone, TVector4& a_rvOut) const
{
	TMatrix44 oBone;
	// On failure the output stays untouched. GetEyePosition relies on this: it fills in the boss's
	// own position first.
	if (!GetBoneMatrix(a_iBone, oBone)) return TFALSE;
	a_rvOut = oBone.GetTranslation();
	return TTRUE;
}

void ABoss::GetEyePosition(TVector4& a_rvOut)
{
	a_rvOut = GetPosition();
	GetBonePosition(m_iEyeBone, a_rvOut);
}

void ABoss::GetReleasePosition(TVector4& a_rvOut, TFLOAT a_fDistance)
{
	GetEyePosition(a_rvOut);
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	// The point lies in front of the eye along the boss's forward axis, by the given distance plus
	// a fixed extra.
	const TFLOAT fReach = a_fDistance + RELEASE_EXTRA_DISTANCE;
	a_rvOut.x += rvForward.x * fReach;
	a_rvOut.y += rvForward.y * fReach;
	a_rvOut.z += rvForward.z * fReach;
}

TVector4 ABoss::GetZJumpTargetOffset()
{
	TVector4 vEye;
	GetEyePosition(vEye);
	const TVector4 vFoot = GetFootPosition();
	// The offset is relative to the foot position, so adding it to the foot gives the eye.
	return TVector4(vEye.x - vFoot.x, vEye.y - vFoot.y, vEye.z - vFoot.z, vEye.w);
}

TVector4 ABoss::GetFacing() const
{
	TVector4 vFacing = GetTransform().AsBasisVector4(2);
	// w is cleared so that the result is a pure direction; the flat facing is what the angle tests
	// in UpdateTurnCheck work with.
	vFacing.w = 0.0f;
	TASSERT_SITE(vFacing.y == 0.0f && vFacing.IsNormalised(), "vCurFacing.y == 0.f && vCurFacing.IsNormalised()", "TASSERT");
	vFacing.NormaliseXZ();
	return vFacing;
}

TVector4 ABoss::DirectionTo(const TVector4& a_rvPoint) const
{
	const TVector4& rvFrom = GetPosition();
	// Height is left out, so a hero on a ledge gives the same direction as one on the ground below
	// it.
	TVector4 vDirection(a_rvPoint.x - rvFrom.x, 0.0f, a_rvPoint.z - rvFrom.z, 0.0f);
	vDirection.NormaliseXZ();
	return vDirection;
}

void ABoss::RotateFacing(TFLOAT a_fAngle)
{
	TVector4 vFacing = GetFacing();
	vFacing.RotateY(a_fAngle);
	// Normalised again after the turn so that rounding does not build up over many small steps.
	vFacing.NormaliseXZ();
	SetFacing(vFacing);
}

// ---- Per frame ----

void ABoss::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Runs before the state switch and in every state, because the hold set while stunned outlasts
	// that state.
	UpdateHeroHold(a_fDeltaTime);
	switch (m_iState) {
	case BOSS_Intro:
		if (IsStateFinished()) {
			AEnemyNeighbours& rN = AEnemyNeighbours::Get();
			rN.ResetFreeProjections();
			rN.SetMusicBossLevel(m_uiRound);
			// Cleared at the start of the fight so that a boss beaten again after a reset releases
			// its bomb again.
			m_uiBossFlags &= ~BOSSFLAG_BombReleased;
			SetState(BOSS_IntroEnd);
		}
		break;
	case BOSS_IntroEnd:
		if (IsStateFinished()) {
			SetState(BOSS_Ready);
			// Raises the triggers of round 0; BOSS_NextRound does the same for the later rounds.
			RaiseRoundTriggers();
		}
		break;
	case BOSS_Ready:
	case BOSS_ChargeEnd:
	case BOSS_TurnEnd:
		// These three short states all lead back into the fight. Entering it starts the aiming
		// animations anew.
		if (IsStateFinished()) SetState(BOSS_Fight);
		break;
	case BOSS_Fight:
		UpdateFight(a_fDeltaTime);
		break;
	case BOSS_ChargeStart:
		if (IsStateFinished()) SetState(BOSS_Charge);
		break;
	case BOSS_Charge:
		// A pause counted down to exactly 0 ends on the next frame.
		TASSERT(m_fChargeTime >= 0.0f);
		m_fChargeTime -= a_fDeltaTime;
		if (m_fChargeTime < 0.0f) SetState(BOSS_ChargeEnd);
		break;
	case BOSS_TurnCheck:
		UpdateTurnCheck();
		break;
	case BOSS_Turn:
		UpdateTurn(a_fDeltaTime);
		break;
	case BOSS_Stunned:
		UpdateStunned();
		break;
	case BOSS_Vulnerable:
		UpdateVulnerable(a_fDeltaTime);
		break;
	case BOSS_Recover:
		UpdateRecover(a_fDeltaTime);
		break;
	case BOSS_Grabbed:
		if (IsStateFinished()) SetState(BOSS_Struggle);
		break;
	case BOSS_Struggle:
		// No exit by time here: the boss leaves this state when OnHeroReleased is called.
		TASSERT(AEnemyNeighbours::Get().GetHeroState(AEnemyNeighbours::Get().GetCurrentPlayerHero()) == HEROSTATE_Boss);
		break;
	case BOSS_Release:
		if (IsStateFinished()) SetState(BOSS_Vulnerable);
		break;
	case BOSS_RoundLost:
		UpdateRoundLost();
		break;
	case BOSS_NextRound:
		if (IsStateFinished()) {
			// The liquid gets its message and one update before the round's triggers are raised.
			TriggerWater(a_fDeltaTime, TTRUE);
			SetState(BOSS_Fight);
			RaiseRoundTriggers();
		}
		break;
	case BOSS_Defeated:
		UpdateDefeated();
		break;
	default:
		break;
	}
	AVisibleEntity::OnUpdate(a_fDeltaTime);
}

void ABoss::UpdateHeroHold(TFLOAT a_fDeltaTime)
{
	// A timer at 0 means no hold is running, so the hero's physics and the level timer are
	// released once, in the frame in which the time runs out.
	if (!(m_fHeroHoldTimer > 0.0f)) return;
	m_fHeroHoldTimer -= a_fDeltaTime;
	if (m_fHeroHoldTimer > 0.0f) return;
	m_fHeroHoldTimer = 0.0f;
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	rN.SuspendHeroPhysics(rN.GetCurrentPlayerHero(), TFALSE);
	rN.SetLevelTimerPaused(TFALSE);
}

TBOOL ABoss::IsHeroUnavailable(ABaseEntity* a_pHero)
{
	// Without a hero there is nothing to aim at: the boss pauses as for an unavailable one.
	if (a_pHero == TNULL) return TTRUE;
	return AEnemyNeighbours::Get().IsHeroUntargetable(a_pHero);
}

void ABoss::CancelVolley()
{
	// All four values describe a volley in progress and are cleared together, so no shot from the
	// broken-off volley is left pending.
	m_uiBossFlags &= ~BOSSFLAG_Volley;
	m_fShotTimer = -1.0f;
	m_iShotsFired = 0;
	m_iFiringBone = -1;
}

void ABoss::UpdateFight(TFLOAT a_fDeltaTime)
{
	if (m_fShotTimer > 0.0f) m_fShotTimer -= a_fDeltaTime;
	ABaseEntity* pHero = AEnemyNeighbours::Get().GetCurrentPlayerHero();
	if (IsHeroUnavailable(pHero)) {
		// With nobody to aim at, the volley is dropped and the boss goes into a charge pause of
		// fixed length. After it the fight resumes and the hero is checked again.
		CancelVolley();
		m_fChargeTime = UNAVAILABLE_CHARGE_TIME;
		SetState(BOSS_ChargeStart);
		return;
	}
	UpdateBodyTurn(a_fDeltaTime, pHero);
	if (m_oData.m_bTurnsRound) {
		// The time behind has to be unbroken: one frame with the flag clear starts the count
		// again. With the default of 3 seconds the boss starts to turn after more than 3 seconds.
		if (m_uiBossFlags & BOSSFLAG_HeroBehind)
			m_fBehindTime += a_fDeltaTime;
		else
			m_fBehindTime = 0.0f;
		if (m_fBehindTime > m_oData.m_fBehindTime) {
			SetState(BOSS_TurnCheck);
			return;
		}
	}
	UpdateArm(a_fDeltaTime, m_iLHandBone, pHero, m_pVLeftHandAnim, m_fVLeftHandTarget, m_fVLeftHand, m_fVLeftHandLength,
	          m_pHLeftHandAnim, m_fHLeftHandTarget, m_fHLeftHand, m_fHLeftHandLength, m_iShootLeftHandAnimID, TTRUE);
	// Checked after each arm because firing can end the Fight state. OnExitState has then stopped
	// and reset the aim, and moving the other parts would disturb it.
	if (m_iState != BOSS_Fight) return;
	UpdateArm(a_fDeltaTime, m_iRHandBone, pHero, m_pVRightHandAnim, m_fVRightHandTarget, m_fVRightHand, m_fVRightHandLength,
	          m_pHRightHandAnim, m_fHRightHandTarget, m_fHRightHand, m_fHRightHandLength, m_iShootRightHandAnimID, TFALSE);
	if (m_iState != BOSS_Fight) return;
	UpdateEye(a_fDeltaTime, pHero);
}

void ABoss::UpdateTurnCheck()
{
	if (IsStateFinished()) {
		// Used when the hero is still behind once the state's time is over: the boss turns by the
		// angle from its data. The code runs on, so a hero now in front replaces this angle or
		// ends the turn below.
		m_fTurnAngleLeft = m_oData.m_fTurnAngle * Varen::TMath::DEGREES_TO_RADIANS;
		SetState(BOSS_Turn);
	}
	ABaseEntity* pHero = AEnemyNeighbours::Get().GetCurrentPlayerHero();
	if (pHero == TNULL) return;
	const TVector4 vDirection = DirectionTo(pHero->GetPosition());
	const TFLOAT fCos = Dot3(GetFacing(), vDirection);
	// A cosine of 0 or less puts the hero beside or behind the boss; nothing more happens until
	// the state's time is over.
	if (!(fCos > 0.0f)) return;
	if (fCos >= TURNCHECK_FRONT) {
		SetState(BOSS_TurnEnd);
		return;
	}
	TFLOAT fAngle = Varen::TMath::ACos(fCos);
	// The turn runs in one direction, so a hero on the other side is reached the long way round: a
	// cosine of 0.5 is 60 degrees, which becomes 300.
	if (Dot3(GetTransform().AsBasisVector4(0), vDirection) < 0.0f) fAngle = Varen::TMath::TWO_PI - fAngle;
	m_fTurnAngleLeft = fAngle;
	SetState(BOSS_Turn);
}

void ABoss::UpdateTurn(TFLOAT a_fDeltaTime)
{
	TFLOAT fStep = m_oData.m_fTurnSpeed * Varen::TMath::DEGREES_TO_RADIANS * a_fDeltaTime;
	// The last step is cut to what is left, so the boss does not turn past its goal. At the
	// default 90 degrees per second a half turn takes about two seconds.
	if (fStep > m_fTurnAngleLeft) fStep = m_fTurnAngleLeft;
	RotateFacing(fStep);
	m_fTurnAngleLeft -= fStep;
	// Back to the check and not to the fight: the hero may have moved during the turn, and the
	// check decides whether another one is needed.
	if (m_fTurnAngleLeft < TURN_DONE) SetState(BOSS_TurnCheck);
}

void ABoss::UpdateStunned()
{
	SetTint(TTRUE);
	// Set anew in each stunned frame, so the hold is counted from the last of them and runs on
	// into the vulnerable phase.
	m_fHeroHoldTimer = HERO_HOLD_TIME;
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	rN.SuspendHeroPhysics(rN.GetCurrentPlayerHero(), TTRUE);
	rN.SetLevelTimerPaused(TTRUE);
	if (IsStateFinished()) SetState(BOSS_Vulnerable);
}

TBOOL ABoss::IsFlashDark(TFLOAT a_fTimeLeft)
{
	// Flashes faster as time runs out: 0.1 second dark in each 0.5 below 5 seconds, and in each
	// 0.2 below 2. With 1.25 left the remainder is 0.05, so dark; with 3.7 left it is 0.2, so lit.
	// Above 5 seconds the tint is steady.
	return (a_fTimeLeft < 2.0f && std::fmod(a_fTimeLeft, 0.2f) < 0.1f) ||
	       (a_fTimeLeft > 2.0f && a_fTimeLeft < 5.0f && std::fmod(a_fTimeLeft, 0.5f) < 0.1f);
}

void ABoss::UpdateVulnerable(TFLOAT a_fDeltaTime)
{
	UpdateMarker();
	m_fVulnerableTimeLeft -= a_fDeltaTime;
	if (m_fVulnerableTimeLeft < 0.0f) SetState(BOSS_Recover);
	// Also runs in the frame that ends the phase. The time is then negative, fmod keeps the sign,
	// and the result counts as dark, so the tint stays off as BOSS_Recover set it.
	SetTint(!IsFlashDark(m_fVulnerableTimeLeft));
}

void ABoss::UpdateRecover(TFLOAT a_fDeltaTime)
{
	if (!IsStateFinished()) return;
	// The hero missed the chance, so this round's triggers are reset and have to be completed
	// again. Hazards return for this stage and those before it, while later stages stay as they
	// are.
	for (TINT i = 0; i < m_uiNumBossTriggers; i++) {
		ABossTrigger* pTrigger = GetBossTrigger(i);
		if (pTrigger == TNULL) continue;
		if (pTrigger->GetBossStage() == m_uiRound) pTrigger->Reset();
		if (m_uiRound >= pTrigger->GetBossStage()) pTrigger->SetHazards(TTRUE);
		pTrigger->StopSpawners(TFALSE);
	}
	TriggerWater(a_fDeltaTime, TTRUE);
	SetState(BOSS_Fight);
}

void ABoss::UpdateRoundLost()
{
	if (!IsStateFinished()) return;
	// The round goes up once the state's time is over. Until then the lost round's number is still
	// in place, which OnHeroReleased uses to recognise the last round.
	m_uiRound++;
	AEnemyNeighbours::Get().SetMusicBossLevel(m_uiRound);
	if (m_uiRound >= BOSSFIGHT_NUM_ROUNDS) {
		SetState(BOSS_Defeated);
		return;
	}
	m_iHitPoints = TINT16(GetMaxHitPoints());
	SetState(BOSS_NextRound);
	// Follows the increase of m_uiRound, so the new round's speeds and shot count are in place
	// before the fight resumes.
	LoadRound();
	ThrowPickup();
}

void ABoss::UpdateDefeated()
{
	if (!IsStateFinished()) return;
	// The flag ensures a single release per fight; the end of the intro clears it.
	if (!(m_uiBossFlags & BOSSFLAG_BombReleased)) {
		m_uiBossFlags |= BOSSFLAG_BombReleased;
		AEnemyNeighbours::Get().ReleaseBossGrassBomb();
	}
	SetState(BOSS_Dead);
}

// ---- Triggers, liquid and pickup ----

ABossTrigger* ABoss::GetBossTrigger(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= m_uiNumBossTriggers) return TNULL;
	// Links are kept as ids and looked up on each use, so a trigger that has been destroyed gives
	// null and a log line, not a stale pointer. Callers have to skip null.
	const TINT iID = m_aiBossTriggers[a_iIndex];
	ABaseEntity* pEntity = iID >= 0 ? FindIDEntity(iID) : TNULL;
	const TBOOL bTrigger = pEntity != TNULL && pEntity->IsA(&TGetClass(ABossTrigger));
	TASSERT_SITE(bTrigger, "ABaseEntity::FindIDEntity( a_uiID )->IsA( &TGetClass( ABossTrigger ) )", "TASSERT");
	if (!bTrigger) {
		const_cast<ABoss*>(this)->LogMissingOnce(MISSING_Trigger, "a trigger link no longer names a boss stage trigger");
		return TNULL;
	}
	return static_cast<ABossTrigger*>(pEntity);
}

void ABoss::RaiseRoundTriggers()
{
	for (TINT i = 0; i < m_uiNumBossTriggers; i++) {
		ABossTrigger* pTrigger = GetBossTrigger(i);
		if (pTrigger == TNULL) continue;
		// Only the current stage is raised, but hazards are switched on for this stage and all
		// earlier ones: in round 2 that means the triggers of stages 0, 1 and 2.
		if (pTrigger->GetBossStage() == m_uiRound) pTrigger->Raise();
		if (m_uiRound >= pTrigger->GetBossStage()) pTrigger->SetHazards(TTRUE);
	}
}

void ABoss::OnTriggerCompleted()
{
	// One unfinished trigger of the current stage is enough to keep the boss fighting. Triggers of
	// other stages do not count.
	for (TINT i = 0; i < m_uiNumBossTriggers; i++) {
		const ABossTrigger* pTrigger = GetBossTrigger(i);
		if (pTrigger != TNULL && pTrigger->GetBossStage() == m_uiRound && !pTrigger->IsCompleted()) return;
	}
	// Set here and not on entering BOSS_Vulnerable, because BOSS_Release leads back to that state:
	// a hero who is shaken off finds the rest of the time, not a full new span.
	m_fVulnerableTimeLeft = m_oData.m_fVulnerableTime;
	SetState(BOSS_Stunned);
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton())
		pProjectiles->DestroyProjectiles(PROJECTILE_BossBullet);
	for (TINT i = 0; i < m_uiNumBossTriggers; i++) {
		ABossTrigger* pTrigger = GetBossTrigger(i);
		if (pTrigger == TNULL) continue;
		if (pTrigger->GetBossStage() == m_uiRound) pTrigger->TriggerSpawners();
		// Hazards go off for every stage while the boss is stunned; UpdateRecover or
		// RaiseRoundTriggers brings them back.
		pTrigger->SetHazards(TFALSE);
	}
	TriggerWater(0.0f, TFALSE);
}

void ABoss::TriggerWater(TFLOAT a_fDeltaTime, TBOOL a_bRunUpdate)
{
	if (m_pWater == TNULL) {
		LogMissingOnce(MISSING_Water, "no liquid prop linked; the liquid is left alone");
		return;
	}
	// The packet lives on the stack, so it is valid only during the call.
	AEntityIOPacket oPacket(MESSAGE_Start, 0);
	m_pWater->OnMessage(this, &oPacket);
	if (a_bRunUpdate) m_pWater->OnUpdate(a_fDeltaTime);
}

void ABoss::ThrowPickup()
{
	ASpawnPointPool* pPool = m_pContainerHazard != TNULL ? m_pContainerHazard->GetHazardPointPool() : TNULL;
	if (pPool == TNULL) {
		LogMissingOnce(m_pContainerHazard == TNULL ? MISSING_Container : MISSING_PointPool,
		               "no hazard points to throw the round's pickup to");
		return;
	}
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	// Takes a point out of the pool, which has to be given back: at once if no pickup appears,
	// otherwise through the pickup's collect callback.
	ASpawnPointPool::SpawnPoint* pPoint =
	    pPool->TakeBest(GetPosition(), TVector4(rvForward.x, rvForward.y, rvForward.z, 0.0f));
	if (pPoint == TNULL) return;
	TVector4 vEye;
	GetEyePosition(vEye);
	APickup* pPickup = APickupManager::SpawnPickup(PICKUP_TimeBonus, vEye, PICKUP_DELAY, PICKUP_LIFETIME);
	TASSERT_SITE(pPickup == TNULL || pPickup->IsA(&TGetClass(APickup)), "pPickup == TNULL || pPickup->IsA( &TGetClass( APickup ) )",
	             "TASSERT");
	if (pPickup == TNULL) {
		pPool->Release(pPoint);
		return;
	}
	// The pickup starts at the boss's eye and flies to the point that was taken.
	pPickup->LaunchTo(vEye, pPoint->m_vPosition, -1.0f);
	pPickup->SetCollectCallback(ASpawnPointPool::ReleasePointCallback, pPoint);
}

// ---- Messages and the hero ----

void ABoss::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	if (iMessage == MESSAGE_Start) {
		// A start message counts only while the boss sleeps, so repeated ones cannot restart a
		// running fight.
		if (m_iState == BOSS_Dormant) SetState(BOSS_Intro);
	}
	else if ((iMessage == MESSAGE_Touched || iMessage == MESSAGE_Slam) && m_iState == BOSS_Vulnerable && a_pCaller != TNULL &&
	         a_pCaller->IsFlagged(FLAG_Player) && AEnemyNeighbours::Get().GetHeroZJumpState(a_pCaller) == ZJUMP_InFlight) {
		// Contact alone does not latch: the boss has to be vulnerable and the caller a player in
		// flight in a Z-jump.
		LatchHero(a_pCaller);
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void ABoss::LatchHero(ABaseEntity* a_pHero)
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	// The hero is turned to face the boss, against its forward axis.
	a_pHero->SetFacing(TVector4(-rvForward.x, -rvForward.y, -rvForward.z, 1.0f));
	rN.StopHeroBody(a_pHero);
	rN.SetLevelTimerPaused(TTRUE);
	rN.EnterHeroBossState(a_pHero, this);
	SetState(BOSS_Grabbed);
}

void ABoss::OnHeroReleased(TBOOL a_bLifeGone)
{
	if (a_bLifeGone) {
		SetState(BOSS_RoundLost);
		// True only in the last round, as m_uiRound has not gone up yet; StopSpawners receives it
		// for each trigger.
		const TBOOL bDespawn = m_uiRound == BOSSFIGHT_NUM_ROUNDS - 1;
		for (TINT i = 0; i < m_uiNumBossTriggers; i++)
			if (ABossTrigger* pTrigger = GetBossTrigger(i)) pTrigger->StopSpawners(bDespawn);
		return;
	}
	TASSERT(GetLife() > 0);
	SetState(BOSS_Release);
}

TBOOL ABoss::IsTargetable()
{
	if (m_iState != BOSS_Vulnerable) return TFALSE;
	TASSERT(GetLife() > 0);
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ABaseEntity* pHero = rN.GetCurrentPlayerHero();
	if (pHero == TNULL) return TFALSE;
	// A hero already in flight towards the boss keeps the target even after crossing the line that
	// the test below draws.
	if (rN.GetHeroZJumpState(pHero) == ZJUMP_InFlight && rN.GetHeroZJumpTarget(pHero) == this) return TTRUE;
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	const TVector4& rvAt = GetPosition();
	const TVector4& rvHero = pHero->GetPosition();
	const TVector4 vAhead(rvAt.x + TARGET_FRONT_DISTANCE * rvForward.x - rvHero.x,
	                      rvAt.y + TARGET_FRONT_DISTANCE * rvForward.y - rvHero.y,
	                      rvAt.z + TARGET_FRONT_DISTANCE * rvForward.z - rvHero.z, 0.0f);
	// Negative only when the hero is farther ahead than the front distance. If that were 5, a hero
	// 6 units ahead would give 5 - 6 = -1 and could target the boss; one at 4 units or behind
	// could not.
	return Dot3(vAhead, rvForward) < 0.0f;
}

// ---- States ----

void ABoss::OnExitState(TINT a_iState)
{
	switch (a_iState) {
	case BOSS_Dormant:
		// Undoes what entering BOSS_Dormant did. Without it the boss would stay hidden and would
		// not tick.
		SetVisible(TTRUE);
		m_Flags &= ~FLAG_DontTick;
		break;
	case BOSS_Fight:
		// However the fight is left, the aim returns to its rest values, so the next entry starts
		// from a known pose.
		StopAimAnimations();
		ResetAim();
		m_fShotTimer = -1.0f;
		break;
	case BOSS_Vulnerable:
		HideMarker();
		break;
	default:
		break;
	}
}

void ABoss::OnEnterState(TINT a_iState)
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	TMatrix44 oModel = GetTransform();
	// The scripted cameras are placed by the model's own matrix; the entity's transform stands in
	// when there is no model.
	if (AModelInstance2* pModel = GetModelInstance()) pModel->GetTransform(oModel);
	switch (a_iState) {
	case BOSS_Dormant:
		SetVisible(TFALSE);
		m_Flags |= FLAG_DontTick;
		break;
	case BOSS_Intro:
		rN.StartScriptedCamera("Intro", oModel);
		break;
	case BOSS_Fight:
		StartAimAnimations();
		// Clears what a broken-off fight may have left, so the boss starts with no volley under
		// way and no time counted for a hero behind it.
		m_uiBossFlags &= ~BOSSFLAG_Volley;
		m_fChargeTime = -1.0f;
		m_fShotTimer = -1.0f;
		m_iFiringBone = -1;
		m_fBehindTime = 0.0f;
		break;
	case BOSS_Recover:
	case BOSS_NextRound:
		SetTint(TFALSE);
		break;
	case BOSS_Defeated:
		rN.StartScriptedCamera("Death", oModel);
		SetTint(TFALSE);
		break;
	default:
		break;
	}
}
