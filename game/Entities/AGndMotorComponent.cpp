/*
 * Sets up a ground motor, answers what ground it may stand on and how strongly gravity, traction
 * and friction act, and keeps the ring of motors from which resting ones are woken in turn.
 * LoadData reads the shared tuning record once, and the getters choose between its ground and air
 * vectors from the ground state and distance. The phantoms used for collision queries are made on
 * first activation and live until the motor is destroyed. The ground cache points at a collision
 * object, so the list passes each removal on to its motors before that pointer goes stale.
 */
#include "game/Entities/AGndMotorComponent.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/Core/TDebug.h"
#include "engine/Core/TPointer32.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TIntersect.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAIJumpTrajectory.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"

using Varen::TPhysicsPhantomContainer;
using Varen::TVector4;

namespace {

constexpr const TCHAR* MOVEMENT_DATA_SYMBOL = "GlobalData_AMovementComponentData_EntityData";
constexpr TFLOAT MAX_GRAVITY = 100.0f;
constexpr TFLOAT GROUND_PHANTOM_HALF_HEIGHT = 0.2f;
constexpr TFLOAT TRACTION_DISTANCE = 0.03f;
constexpr TFLOAT FRICTION_DISTANCE = 0.5f;
// Smallest upward speed that counts as leaving the ground, so rounding noise around zero does not
// lift a motor off.
constexpr TFLOAT UPWARD_EPSILON = 1.1920929e-7f;

// The record as the entity data holds it: 32-bit little-endian, the vectors behind relocated
// 4-byte pointers, each four floats.
struct MovementRecord
{
	TUINT32 m_uiUnused;
	TFLOAT m_fGravity;
	Varen::TPtr32<const TFLOAT> m_pGroundTraction;
	Varen::TPtr32<const TFLOAT> m_pAirTraction;
	Varen::TPtr32<const TFLOAT> m_pGroundFriction;
	Varen::TPtr32<const TFLOAT> m_pAirFriction;
};
// The struct is laid directly over the file's bytes, so its size must stay 6 * 4 = 24; a native
// 8-byte pointer in place of a TPtr32 would shift the fields after it.
static_assert(sizeof(MovementRecord) == 24);

// Used when the entity data has no usable record.
const AMovementComponentData s_oBuiltInData = {
	80.0f,
	TVector4(8.0f, 1.0f, 8.0f, 1.0f),
	TVector4(2.0f, 1.0f, 2.0f, 1.0f),
	TVector4(40.0f, 0.0f, 40.0f, 1.0f),
	TVector4(1.0f, 0.0f, 1.0f, 1.0f),
};

AMovementComponentData s_oLoadedData;

// The vector behind a record pointer, or false when it leaves the entity data or is not
// reasonable (all four parts within 1e10, no NaN).
TBOOL ReadVector(const Varen::TVRB* a_pVRB, const Varen::TPtr32<const TFLOAT>& a_rpVector, TVector4& a_rvOut)
{
	const TFLOAT* pFloats = a_rpVector.Get();
	// All 16 bytes are checked to lie inside the entity data before the first float is read.
	if (pFloats == TNULL || !Varen::TVRBSpan::IsRecord(a_pVRB, pFloats, 4 * sizeof(TFLOAT))) return TFALSE;
	a_rvOut.Set(pFloats[0], pFloats[1], pFloats[2], pFloats[3]);
	return a_rvOut.IsReasonable();
}

// Why the record cannot be used; null when it can.
const TCHAR* ReadRecord(const AEntityData* a_pData, AMovementComponentData& a_rOut)
{
	const void* pFound = a_pData != TNULL ? a_pData->FindEntityData(MOVEMENT_DATA_SYMBOL) : TNULL;
	if (pFound == TNULL) return "missing";
	const Varen::TVRB* pVRB = a_pData->GetVRB(AEntityData::FILE_EntityData);
	if (!Varen::TVRBSpan::IsRecord(pVRB, pFound, sizeof(MovementRecord))) return "outside the entity data";
	const MovementRecord& rRecord = *static_cast<const MovementRecord*>(pFound);
	// Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
	// The limits 0 and 100 themselves are also refused.
	if (!(rRecord.m_fGravity > 0.0f && rRecord.m_fGravity < MAX_GRAVITY)) return "gravity out of range";
	// The output is filled field by field, so a later failure leaves it partly written; the caller
	// must not use it unless null is returned.
	a_rOut.Gravity = rRecord.m_fGravity;
	if (!ReadVector(pVRB, rRecord.m_pAirFriction, a_rOut.AirFriction)) return "air friction unusable";
	if (!ReadVector(pVRB, rRecord.m_pGroundFriction, a_rOut.GroundFriction)) return "ground friction unusable";
	if (!ReadVector(pVRB, rRecord.m_pAirTraction, a_rOut.AirTraction)) return "air traction unusable";
	if (!ReadVector(pVRB, rRecord.m_pGroundTraction, a_rOut.GroundTraction)) return "ground traction unusable";
	return TNULL;
}

void CopyTriangle(Varen::TVector4* a_pOut, const Varen::TVector4* a_pTriangle)
{
	for (TINT i = 0; i < 3; i++) a_pOut[i] = a_pTriangle[i];
}

} // namespace

const AMovementComponentData* AGndMotorComponent::sm_pData = TNULL;
TBOOL AGndMotorComponent::sm_bFallback = TFALSE;

const TVector4 AIMoveGoal_t::scm_vInvalidGoal(0.0f, -10000.0f, 0.0f, -10000.0f);

void AIMoveGoal_t::Reset()
{
	m_vGoal = scm_vInvalidGoal;
	m_vFacing.Set(0.0f, 0.0f, 0.0f, 1.0f);
	m_iUnset = 1;
	m_iMoveKind = 4;
	m_fRadius = 0.0f;
}

TBOOL AIMoveGoal_t::HasGoal() const
{
	// Exact comparison works because Reset copies this same constant. A real goal at exactly (0,
	// -10000, 0) would count as none.
	return m_vGoal.x != scm_vInvalidGoal.x || m_vGoal.y != scm_vInvalidGoal.y || m_vGoal.z != scm_vInvalidGoal.z;
}

TBOOL EntityContactFunctor::OnTouch(ACollisionObject* a_pObject)
{
	// The contact probe supplies no surface normal, so (0, 0, 0, 1) is stored, the value
	// IsStandable takes to mean that none is known.
	AMoveHelper::AddContact(m_lContacts, a_pObject, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	return TFALSE;
}

void EntityContactFunctor::SetParam(const void* a_pParam, TINT)
{
	const TCHAR* szGroupName = static_cast<const TCHAR*>(a_pParam);
	if (szGroupName == TNULL) szGroupName = "";
	const size_t uiLength = std::strlen(szGroupName);
	TASSERT_MSG(uiLength < GROUP_NAME_SIZE, "TStringManager::String8Length( a_szGroupName ) < 64");
	// Where the assertion does not stop the program, the length is still limited: a 70-character
	// name copies 63 and leaves the last byte for the terminator.
	const size_t uiCopied = uiLength < GROUP_NAME_SIZE ? uiLength : GROUP_NAME_SIZE - 1;
	std::memcpy(m_szGroupName, szGroupName, uiCopied);
	m_szGroupName[uiCopied] = '\0';
}

TBOOL AGndMotorComponent::GroundProbeCollideFunctor2::AcceptSweepHit(const TVector4& a_rvNormal, const TVector4* a_pTriangle)
{
	// True is the answer for a surface that is too steep, and it leaves before the triangle is
	// stored. The stored triangle therefore belongs to the latest hit that passed the slope test
	// and came with one.
	if (IsTooSteep(a_rvNormal)) return TTRUE;
	if (a_pTriangle != TNULL) {
		m_bHasTriangle = TTRUE;
		CopyTriangle(m_avTriangle, a_pTriangle);
	}
	return TFALSE;
}

TBOOL AGndMotorComponent::GroundProbeCollideFunctor2::OnTouch(ACollisionObject* a_pObject)
{
	AMoveHelper::AddContact(m_lContacts, a_pObject, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	return TFALSE;
}

void AGndMotorComponent::GroundProbeCollideFunctor2::SetParam(const void*, TINT a_iParam)
{
	m_uiSurfaceWord = TUINT32(a_iParam);
}

void AGndMotorComponent::LoadData()
{
	// The problem text doubles as the result: null selects the loaded record, anything else is
	// logged and selects the built-in values as a whole, never a mixture of both.
	const TCHAR* szProblem = ReadRecord(AEntityData::GetSingleton(), s_oLoadedData);
	sm_bFallback = szProblem != TNULL;
	if (sm_bFallback) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "'%s' %s: the motors use built-in values", MOVEMENT_DATA_SYMBOL, szProblem);
	sm_pData = sm_bFallback ? &s_oBuiltInData : &s_oLoadedData;
}

void AGndMotorComponent::UnloadData()
{
	sm_pData = TNULL;
	sm_bFallback = TFALSE;
}

const AMovementComponentData& AGndMotorComponent::GetData()
{
	// Before LoadData and after UnloadData the pointer is null, so callers still get the built-in
	// tuning and need no check of their own.
	return sm_pData != TNULL ? *sm_pData : s_oBuiltInData;
}

// Creates no phantoms and does not join the motor list; SetPhysicsActive and AGndMotorList::Add do
// that later. The initial ground normal has y = -1, which is straight up here.
AGndMotorComponent::AGndMotorComponent(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_oListNode(this), m_vAcceleration(0.0f, 0.0f, 0.0f, 1.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f, 1.0f), m_vGroundNormal(0.0f, -1.0f, 0.0f, 1.0f),
      m_vLastPosition(0.0f, 0.0f, 0.0f, 1.0f), m_vFacing(0.0f, 0.0f, 1.0f, 1.0f), m_vMoveDirection(0.0f, 0.0f, 1.0f, 1.0f),
      m_vPushVelocity(0.0f, 0.0f, 0.0f, 1.0f), m_oGroundCache(), m_JumpParabola(), m_lContacts(), m_fMaxSpeed(3.0f),
      m_fMaxFallSpeed(200.0f), m_eGroundState(GROUND_None), m_fGroundDistance(0.0f), m_bPushed(TFALSE), m_fSpeed(0.0f),
      m_fImpulseTime(0.0f), m_fImpulseDrag(0.0f), m_eMoveMode(MOVEMODE_Walk), m_fMoveDeltaTime(0.0f), m_iUnstickIndex(0),
      m_fGravityOverride(0.0f), m_uiFlags(FLAG_SnapToGround), m_fTopSpeed(0.0f),
      m_pGroundSurface(&Varen::g_aSurfaceTypes[0]), m_eMoveResult(MOVERESULT_Moved), m_pContactPhantom(TNULL),
      m_pGroundPhantom(TNULL), m_pMovePhantom(TNULL)
{
	EmptyGroundCache();
}

AGndMotorComponent::~AGndMotorComponent()
{
	// The list must go first, because its Remove moves the wake cursor off this node before
	// unlinking it. The direct unlink below covers a node that is still linked afterwards, for
	// instance when the list singleton no longer exists.
	if (AGndMotorList* pList = AGndMotorList::GetSingleton()) pList->Remove(this);
	if (m_oListNode.IsLinked()) m_oListNode.Remove();
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TPhysicsPhantomContainer* pPhantom : {m_pContactPhantom, m_pMovePhantom, m_pGroundPhantom})
		if (pPhantom != TNULL) rPhysics.DestroyPhantom(pPhantom);
}

void AGndMotorComponent::OnReset()
{
	m_fSpeed = 0.0f;
	m_fImpulseTime = 0.0f;
	m_vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
	// A plain assignment, so a gravity override, the resting state and the ground-cached mark are
	// all dropped. The speed limits and the phantoms survive a reset.
	m_uiFlags = FLAG_SnapToGround | FLAG_CacheGround;
	m_eGroundState = GROUND_None;
	m_vPushVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
	EmptyGroundCache();
	m_lContacts.Clear();
}

// Leaves FLAG_GroundCached alone; a caller that empties the cache in use has to clear that flag as
// well, as OnReset and OnCollisionObjectRemoved do.
void AGndMotorComponent::EmptyGroundCache()
{
	for (TVector4& rvCorner : m_oGroundCache.m_avTriangle) rvCorner.Set(0.0f, 0.0f, 0.0f, 0.0f);
	m_oGroundCache.m_oContact = {TVector4(0.0f, -1.0f, 0.0f, 1.0f), 0.0f, TNULL, 0, 0};
}

TBOOL AGndMotorComponent::IsStandable(ACollisionObject* a_pObject, const TVector4& a_rvNormal)
{
	if (a_pObject == TNULL) return TFALSE;
	if (a_pObject->GetFlags() & ACollisionObject::FLAG_OwnerType0)
		return a_rvNormal == TVector4(0.0f, 0.0f, 0.0f, 1.0f) || a_rvNormal.y <= -s_fMaxStandableGroundDot;
	// The owner may be cast to ABaseEntity only after this test.
	if (!a_pObject->IsEntity() || a_pObject->GetOwner() == TNULL) return TFALSE;
	// Visible entities carry characters; players, enemies and flag 0x08 never do.
	const TUINT32 uiFlags = static_cast<const ABaseEntity*>(a_pObject->GetOwner())->GetFlags();
	if (uiFlags & (0x08 | ABaseEntity::FLAG_Player | ABaseEntity::FLAG_Enemy)) return TFALSE;
	return (uiFlags & ABaseEntity::FLAG_Visible) != 0;
}

TFLOAT AGndMotorComponent::GetGravity() const
{
	return (m_uiFlags & FLAG_GravityOverride) ? m_fGravityOverride : GetData().Gravity;
}

const TVector4& AGndMotorComponent::GetTraction() const
{
	const TBOOL bNear = m_fGroundDistance < TRACTION_DISTANCE;
	const TBOOL bStandable = m_eGroundState == GROUND_World || m_eGroundState == GROUND_Entity;
	const TBOOL bSteep = m_eGroundState == GROUND_WorldSteep || m_eGroundState == GROUND_EntitySteep;
	const TBOOL bPlayer = (GetOwner()->GetFlags() & ABaseEntity::FLAG_Player) != 0;
	// A player also gets ground traction on steep ground; other characters get air traction there.
	return bNear && (bStandable || (bPlayer && bSteep)) ? GetData().GroundTraction : GetData().AirTraction;
}

const TVector4& AGndMotorComponent::GetFriction() const
{
	const TBOOL bStandable = m_eGroundState == GROUND_World || m_eGroundState == GROUND_Entity;
	// Friction reaches further than traction: standing 0.1 above standable ground gives ground
	// friction (0.1 < 0.5) but already air traction (0.1 > 0.03). Steep ground gives air friction,
	// for players too.
	return bStandable && m_fGroundDistance < FRICTION_DISTANCE ? GetData().GroundFriction : GetData().AirFriction;
}

void AGndMotorComponent::SetMaxSpeed(TFLOAT a_fSpeed)
{
	m_fMaxSpeed = a_fSpeed;
	// A high-water mark: setting 5 and then 2 leaves the top speed at 5. It starts at 0 and
	// ignores the constructor's maximum of 3 until this method is called.
	if (a_fSpeed > m_fTopSpeed) m_fTopSpeed = a_fSpeed;
}

void AGndMotorComponent::SetFacing(const TVector4& a_rvFacing)
{
	TASSERT_MSG(a_rvFacing.IsNormalised(), "a_rvFacing.IsNormalised()");
	m_vFacing = a_rvFacing;
}

void AGndMotorComponent::SetVelocity(const TVector4& a_rvVelocity)
{
	m_vVelocity.Set(a_rvVelocity.x, a_rvVelocity.y, a_rvVelocity.z, 1.0f);
	// Forgets the ground at once, so the getters switch to air values before the next probe. A
	// level or downward velocity keeps the current ground state.
	if (a_rvVelocity.y < -UPWARD_EPSILON) m_eGroundState = GROUND_None;
}

void AGndMotorComponent::SetImpulse(const TVector4& a_rvVelocity, TFLOAT a_fTime, TFLOAT a_fDrag, TBOOL a_bFace)
{
	m_fImpulseDrag = a_fDrag;
	m_fImpulseTime = a_fTime;
	if (a_bFace) {
		m_vFacing.Set(a_rvVelocity.x, 0.0f, a_rvVelocity.z, 1.0f);
		m_vFacing.NormaliseXZ();
	}
	// Goes through SetVelocity so that an upward impulse also leaves the ground.
	SetVelocity(a_rvVelocity);
}

TVector4 AGndMotorComponent::GetAIPosition() const
{
	return GetOwner()->GetPosition();
}

void AGndMotorComponent::SetPhysicsActive(TBOOL a_bActive)
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (!a_bActive) {
		// Deactivating only takes the phantoms out of the world; they are kept so that the next
		// activation can add them again.
		for (TPhysicsPhantomContainer* pPhantom : {m_pContactPhantom, m_pMovePhantom, m_pGroundPhantom})
			if (pPhantom != TNULL) rPhysics.RemovePhantom(pPhantom);
		return;
	}
	const TVector4& rvHalf = GetOwner()->GetBoundingExtents();
	// The three phantoms are created together, so the contact phantom stands for all of them.
	// Their sizes come from the bounding extents at the first activation.
	if (m_pContactPhantom == TNULL) {
		Varen::TBoxData oBox;
		oBox.m_vHalfExtents = rvHalf;
		m_pContactPhantom = rPhysics.CreateShapePhantom(oBox);
		m_pMovePhantom = rPhysics.CreateShapePhantom(oBox);
		// Changed only after both full-height boxes are requested, so the ground box alone is
		// flat: 0.4 tall with the owner's width and depth.
		oBox.m_vHalfExtents.y = GROUND_PHANTOM_HALF_HEIGHT;
		m_pGroundPhantom = rPhysics.CreateShapePhantom(oBox);
	}
	const TVector4 vCentre = GetOwner()->GetFootPosition();
	const std::pair<TPhysicsPhantomContainer*, TUINT32> aPhantoms[] = {{m_pContactPhantom, AAICollisionLayers::MASK_Bodies},
	                                                                  {m_pMovePhantom, AAICollisionLayers::MASK_Move},
	                                                                  {m_pGroundPhantom, AAICollisionLayers::MASK_Move}};
	for (const auto& [pPhantom, uiMask] : aPhantoms) {
		if (pPhantom == TNULL) continue;
		rPhysics.SetCollisionTestFlags(pPhantom, uiMask);
		rPhysics.AddPhantom(pPhantom, vCentre);
	}
}

void AGndMotorComponent::OnCollisionObjectRemoved(ACollisionObject* a_pObject)
{
	// An empty cache holds a null object, so without the null test a null argument would count as
	// a match.
	if (a_pObject == TNULL || m_oGroundCache.m_oContact.pObject != a_pObject) return;
	EmptyGroundCache();
	m_uiFlags &= ~FLAG_GroundCached;
}

// The nodes are members of the motors, which the list does not own. Unlinking them keeps a
// surviving motor from pointing into a destroyed ring.
AGndMotorList::~AGndMotorList()
{
	while (!m_oMotors.IsEmpty()) m_oMotors.PopFront();
}

void AGndMotorList::Add(AGndMotorComponent* a_pMotor)
{
	Node& rNode = a_pMotor->GetListNode();
	if (rNode.IsLinked()) return;
	// Has to be read before the push. Only the first motor sets the cursor; later ones join at the
	// back without disturbing the turn order.
	const TBOOL bWasEmpty = m_oMotors.IsEmpty();
	m_oMotors.PushBack(&rNode);
	if (bWasEmpty) m_pCursor = &rNode;
}

void AGndMotorList::Remove(AGndMotorComponent* a_pMotor)
{
	Node& rNode = a_pMotor->GetListNode();
	if (!m_oMotors.IsInList(&rNode)) return;
	if (m_pCursor == &rNode) {
		// The cursor steps on while the node's links are still valid, and skips the root. With a
		// single motor the step after the root returns to that same motor, which is why the cursor
		// is set to null below once the ring is empty.
		m_pCursor = m_pCursor->Next();
		if (m_pCursor == m_oMotors.Root()) m_pCursor = m_pCursor->Next();
	}
	rNode.Remove();
	if (m_oMotors.IsEmpty()) m_pCursor = TNULL;
}

void AGndMotorList::WakeNext()
{
	if (m_oMotors.IsEmpty()) return;
	Varen::T2GenericDList::Node* pRoot = m_oMotors.Root();
	Varen::T2GenericDList::Node* pStart = m_pCursor != TNULL ? m_pCursor : pRoot;
	Varen::T2GenericDList::Node* pNode = pStart;
	// Starts behind the cursor and looks at the cursor's own motor last. With A, B, C and the
	// cursor on A the order is B, C, A, so a lone resting motor is chosen on every call. If none
	// rests, the cursor stays where it was.
	do {
		pNode = pNode->Next();
		// The root carries no motor and must not be cast to Node. The continue still evaluates the
		// loop condition, so a search that began at the root ends here.
		if (pNode == pRoot) continue;
		AGndMotorComponent* pMotor = static_cast<Node*>(pNode)->GetValue();
		if (pMotor->GetFlags() & AGndMotorComponent::FLAG_AtRest) {
			pMotor->AddFlags(AGndMotorComponent::FLAG_ProbeContacts);
			m_pCursor = pNode;
			return;
		}
	} while (pNode != pStart);
}

void AGndMotorList::OnCollisionObjectRemoved(ACollisionObject* a_pObject)
{
	// Reaches listed motors only. The handler changes no links, so the ring can be walked
	// directly.
	for (auto it = m_oMotors.Begin(); it != m_oMotors.End(); ++it) it.Get()->GetValue()->OnCollisionObjectRemoved(a_pObject);
}

AGndMotorComponent* AGndMotorList::GetCursor() const
{
	if (m_pCursor == TNULL || m_oMotors.IsEmpty()) return TNULL;
	// Root() is not const, hence the cast; the ring is only compared against, not changed.
	if (m_pCursor == const_cast<Ring&>(m_oMotors).Root()) return TNULL;
	return static_cast<const Node*>(m_pCursor)->GetValue();
}
