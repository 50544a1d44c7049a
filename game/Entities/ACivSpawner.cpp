/*
 * Runs a door that lets out eight civilians one at a time, takes the hero's paint, and rewards the
 * player when all eight are freed. Loading sets up the door's body, its textures and the waypoint
 * nodes it is linked to; Activate then starts a state machine in OnUpdate that waits, opens,
 * releases and closes. Slots 0 to m_iActiveCount - 1 are the ones in use, each with a pool wrapper
 * and a byte for its colour and spawned bit. That byte outlives the civilian, so SpawnCiv can put
 * the same one back after DespawnCiv. The civilians report freeing and inking through OnCivFreed
 * and OnCivInked, while level of detail changes refill the slots or spread the civilians over the
 * block.
 */
#include "game/Entities/ACivSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/ASpawnerHatch.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ACivSpawner, AVisibleEntity);

// Indexed by slot number modulo 3, together with the table below. The farther a slot stands from
// the door, the higher its walk-out state in ACiv: 6 units goes with CIVSTATE_WalkOut0, 12 with
// CIVSTATE_WalkOut1 and 15 with CIVSTATE_WalkOut2, so the two tables must be changed together.
const TFLOAT ACivSpawner::SLOT_DISTANCES[3] = {6.0f, 15.0f, 12.0f};
const TINT ACivSpawner::SLOT_WALKOUT_STATES[3] = {6, 8, 7};

// Shared by all spawners; texture number n of a door uses entry n - 1, and number 0 means that no
// swap texture is chosen.
Varen::TMaterial* ACivSpawner::sm_apSwapMaterials[CIVSPAWNER_NOOFSWAPTEXTURES] = {};

namespace {

// The collision object's value and flags, and the spawner's collision group.
constexpr TUINT8 CIV_SPAWNER_COLLISION_VALUE = 255;
constexpr TUINT8 COLLISION_FLAGS = 0x6 | 0x1;
constexpr TUINT16 COLLISION_GROUP = 0x20;
// Without a collision parameter the door is this box, standing on the spawner's origin (up is -y).
const TVector4 DOOR_HALF_EXTENTS(4.665f, 2.725f, 1.25f, 0.0f);
// The centre lies one half height above the origin, so the box runs from y = -5.45 at the top to y
// = 0 at the floor. A change of the half height needs the same change here.
const TVector4 DOOR_BOX_CENTRE(-0.31f, -2.725f, -0.79f, 1.0f);
// Layer bit of the spawner's bodies.
constexpr TINT SPAWNER_LAYER_BIT = 0x10;
// The entity data record starts with the physics description.
constexpr TUINT32 DATA_RecordSize = sizeof(AEntityPhysicsData::Description);

} // namespace

ACivSpawner::ACivSpawner()
    : m_iActiveCount(0), m_iNumTransformed(0), m_uiFlags(0), m_fTimer(NewTimer()), m_pCollisionObject(TNULL),
      m_pLinkedSplines(TNULL), m_pBlock(TNULL), m_iDoorInstance(-1), m_iSecondInstance(-1), m_apCivs{}, m_auiSlots{},
      m_fnSavedRender(TNULL), m_pSavedRenderData(TNULL)
{
}

ACivSpawner::~ACivSpawner()
{
	// The array is owned through a plain pointer inside the struct, so it has to go before the
	// struct does.
	if (m_pLinkedSplines != TNULL) delete[] m_pLinkedSplines->m_pSplines;
	delete m_pLinkedSplines;
}

// The random part keeps doors that are activated together from opening in step. Without the random
// singleton the wait is exactly TIMER_BASE.
TFLOAT ACivSpawner::NewTimer()
{
	ARandom* pRandom = ARandom::GetSingleton();
	return TIMER_BASE + TIMER_RANGE * (pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f);
}

TBOOL ACivSpawner::IsValidPos(TINT a_iPos)
{
	return a_iPos >= 0 && a_iPos < CIVSPAWNER_MAXCIVCOUNT;
}

const TCHAR* ACivSpawner::GetModelName()
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	return pType != TNULL && pType->m_pData != TNULL ? pType->m_pData->m_szModelName.Get() : TNULL;
}

TINT ACivSpawner::GetNumLinkedSplines() const
{
	TASSERT_SITE(m_pLinkedSplines != TNULL && m_pLinkedSplines->m_iNumLinkedSplines > 0,
	             "m_pLinkedSplines->m_iNumLinkedSplines > 0", "TASSERT");
	return m_pLinkedSplines != TNULL ? m_pLinkedSplines->m_iNumLinkedSplines : 0;
}

// ---- Creation ---------------------------------------------------------------------------------

void ACivSpawner::OnCreate()
{
	AVisibleEntity::OnCreate();
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, CIV_SPAWNER_COLLISION_VALUE);
		m_pCollisionObject->AddFlags(COLLISION_FLAGS);
	}
	// Replaces the low byte of the group flags and keeps the high byte.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | COLLISION_GROUP);
	// A door starts closed; Activate asserts it.
	SetState(STATE_Closed);
}

void ACivSpawner::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	CreatePhysics(a_rData);
	InstallRenderMethod();
	CreateSwapMaterials();
	ReadLinkedSplines(a_rData);
	ReadLinkedInstances(a_rData);
	AVisibleEntity::ReadParams(a_rData);
}

void ACivSpawner::CreatePhysics(const AEntityLoader::EntityData& a_rData)
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	// The view gets the size that is needed, and its reported size is checked before the record is
	// read as a description; a missing type, data pointer or container is passed on as null.
	const AEnemyRecordView oRecord(pType != TNULL ? pType->m_pData : TNULL, pVRB, DATA_RecordSize,
	                               pType != TNULL ? pType->m_strName.GetString() : TNULL);
	// Without the whole physics description the door has no body.
	if (oRecord.GetSize() < DATA_RecordSize) return;
	const auto* pDescription = static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord());
	const AEntityParam::Physics* pParam = TNULL;
	if (a_rData.GetPhysicsData(pParam)) {
		CreatePhysicsFromData(pDescription, pVRB, *pParam, TFALSE);
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		// The layer bit is added to the layer the body already has, so the bits set by
		// CreatePhysicsFromData stay.
		if (m_pPhysicsData != TNULL && m_pPhysicsData->m_pBody != TNULL && pPhysics != TNULL)
			pPhysics->SetCollisionLayer(m_pPhysicsData->m_pBody,
			                            Varen::TPhysicsManager::GetCollisionLayer(m_pPhysicsData->m_pBody) | SPAWNER_LAYER_BIT);
	} else {
		AEntityPhysicsData::Shape oBox;
		oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
		oBox.m_oMatrix = TMatrix44::IDENTITY;
		oBox.m_oMatrix.SetTranslation(DOOR_BOX_CENTRE);
		oBox.m_vParams = DOOR_HALF_EXTENTS;
		CreatePhysicsData(*pDescription, &oBox, 1, TFALSE);
	}
	if (m_pPhysicsData != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, m_pPhysicsData));
}

Varen::TModelInstance* ACivSpawner::GetDoorModel() const
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
}

void ACivSpawner::InstallRenderMethod()
{
	Varen::TModelInstance* pDoor = GetDoorModel();
	if (pDoor == TNULL) return;
	// The previous method and its user data must be read before the new one is set. Read
	// afterwards, they would be RenderDoor and this spawner, and RenderDoor would call itself
	// without end.
	m_fnSavedRender = pDoor->GetCustomRenderMethod();
	m_pSavedRenderData = pDoor->GetCustomRenderUserData();
	pDoor->SetCustomRenderMethod(&ACivSpawner::RenderDoor, this);
}

void ACivSpawner::CreateSwapMaterials()
{
	static const TCHAR* const s_aszTextures[CIVSPAWNER_NOOFSWAPTEXTURES] = {
	    "prop_doorway_spawner2.tga", "prop_doorway_spawner3.tga", "prop_doorway_spawner4.tga"};
	// Only entry 0 is tested, so the set is built by the first spawner that gets here. If that
	// entry came out null, the next spawner tries again with its own door model.
	if (sm_apSwapMaterials[0] != TNULL) return;
	// Without the skin shader or a door model there are none: the door draws with its own texture.
	AModelInstance2* pDoor = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	for (TINT i = 0; i < CIVSPAWNER_NOOFSWAPTEXTURES; i++)
		sm_apSwapMaterials[i] = ASpawnerHatch::CreateClosedMaterial(pDoor, s_aszTextures[i]);
}

// Each pointer is set back to null, which makes RenderDoor fall back to the door's own texture and
// lets CreateSwapMaterials build the set again.
void ACivSpawner::DestroySwapMaterials()
{
	for (Varen::TMaterial*& rpMaterial : sm_apSwapMaterials) {
		if (rpMaterial == TNULL) continue;
		rpMaterial->OnDestroy();
		delete rpMaterial;
		rpMaterial = TNULL;
	}
}

// Keeps the valid (set, node) pairs packed at the front of an array sized for all of them: of four
// pairs with the second one bad, entries 0 to 2 are filled and the count is 3. If none is left,
// m_pLinkedSplines is null again, so elsewhere a non-null pointer means at least one usable node.
void ACivSpawner::ReadLinkedSplines(const AEntityLoader::EntityData& a_rData)
{
	const TINT iCount = a_rData.GetWaypointSetTargetCount();
	if (iCount <= 0) return;
	const AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	m_pLinkedSplines = new LinkedSplines;
	m_pLinkedSplines->m_pSplines = new LinkedSpline[iCount];
	m_pLinkedSplines->m_iNumLinkedSplines = 0;
	for (TINT i = 0; i < iCount; i++) {
		const TINT iSet = a_rData.GetWaypointSetTarget(i, 0);
		const TINT iNode = a_rData.GetWaypointSetTarget(i, 1);
		// A pair that names no node of a kept set would be followed into nothing.
		if (pWaypoints == TNULL || !pWaypoints->IsNode(iSet, iNode)) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Civilian spawner %d: linked node (%d, %d) is no waypoint node: dropped", GetID(), iSet, iNode);
			continue;
		}
		m_pLinkedSplines->m_pSplines[m_pLinkedSplines->m_iNumLinkedSplines++] = LinkedSpline{iSet, iNode};
		// The civilians sent off on the path join its group later.
		if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->GetOrCreateGroup(pWaypoints->GetSet(iSet));
	}
	// Without waypoint data every pair was dropped above, so this return also protects the use of
	// pWaypoints below.
	if (m_pLinkedSplines->m_iNumLinkedSplines == 0) {
		delete[] m_pLinkedSplines->m_pSplines;
		delete m_pLinkedSplines;
		m_pLinkedSplines = TNULL;
		return;
	}
	const LinkedSpline& rFirst = m_pLinkedSplines->m_pSplines[0];
	const AWaypointNode* pNode = pWaypoints->GetSet(rFirst.m_iSet)->GetNode(rFirst.m_iNode);
	// The first kept node decides for the whole spawner. A forward link there means the nodes are
	// starts of paths to walk along; without one they are single points to stand at, and
	// FLAG_LinkedPoints is set.
	TBOOL bForward = TFALSE;
	for (TINT i = 0; i < pNode->GetLinkCount(); i++)
		if (pNode->GetLink(i)->m_uiFlags & AWaypointLink::FLAG_Forward) bForward = TTRUE;
	if (!bForward) m_uiFlags |= FLAG_LinkedPoints;
}

void ACivSpawner::ReadLinkedInstances(const AEntityLoader::EntityData& a_rData)
{
	const AEntityParam::ReferenceList* pInstances = TNULL;
	if (!a_rData.GetInstanceList(pInstances) || pInstances == TNULL) return;
	TASSERT_SITE(0 != pInstances->m_iCount && pInstances->m_iCount <= 2,
	             "0 != pInstances->m_iCount && pInstances->m_iCount <= 2 && \"The CivSpawner is linked to the wrong number of "
	             "instances (needs 1 and only 1 - the door surround)\"",
	             "TASSERT");
	const TUINT32* pItems = pInstances->m_pItems.Get();
	// The instance number is the low 16 bits of an item. The first instance is the building that
	// SetDoorColour paints along with the door; the second one takes the hero's contact in
	// OnMessage and gives the door its colour on a trigger. Either stays -1 when it is not linked.
	if (pInstances->m_iCount >= 1) m_iDoorInstance = TINT16(pItems[0] & 0xFFFF);
	if (pInstances->m_iCount >= 2) m_iSecondInstance = TINT16(pItems[1] & 0xFFFF);
}

// ---- Door colour ------------------------------------------------------------------------------

void ACivSpawner::PaintDoorBuilding(TUINT8 a_uiColour, TBOOL a_bInk)
{
	ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	ABuildingInstance* pBuilding = pBuildings != TNULL ? pBuildings->GetInstanceBuilding(m_iDoorInstance) : TNULL;
	if (pBuilding == TNULL) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (!a_bInk) rN.CountBuildingPainted(pBuilding, 0, GetPosition());
	pBuilding->SetPaintColour(a_uiColour, -1, TFALSE, TFALSE);
	if (a_bInk && (pBuilding->GetFlags() & 0x1)) rN.OnBuildingPainted(pBuilding, 0, TTRUE, GetPosition(), 0.0f);
}

// Returns true only when a new paint colour went on, which is what makes the hero pay for it in
// OnMessage. Ink, the colour the door already has, and a refused repaint all return false. The
// model's ambient colour is the record of the door's present colour; a door without a model counts
// as plain.
TBOOL ACivSpawner::SetDoorColour(TUINT8 a_uiColour, TBOOL a_bOnlyIfPlain)
{
	AModelInstance2* pDoor = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	const TUINT32 uiAmbient = pDoor != TNULL ? pDoor->GetAmbientColour() : PLAIN_COLOUR;
	if (a_uiColour & COLOUR_INK) {
		// Ink does not darken the door model: it takes the paint off and goes back to plain, and
		// only the linked building receives the ink colour.
		if (pDoor != TNULL && uiAmbient != PLAIN_COLOUR) {
			pDoor->SetAmbientColour(PLAIN_COLOUR);
			pDoor->SetUseLightColour(TFALSE);
		}
		if (m_iDoorInstance >= 0) PaintDoorBuilding(a_uiColour, TTRUE);
		return TFALSE;
	}
	const TUINT32 uiColour = APlomColourComponent::GetPaintARGB(a_uiColour);
	if (uiAmbient == uiColour || (a_bOnlyIfPlain && uiAmbient != PLAIN_COLOUR)) return TFALSE;
	if (pDoor != TNULL) {
		pDoor->SetAmbientColour(uiColour);
		pDoor->SetUseAmbientColour(TTRUE);
		pDoor->SetLightColour(uiColour);
		pDoor->SetUseLightColour(TTRUE);
	}
	if (m_iDoorInstance >= 0) PaintDoorBuilding(a_uiColour, TFALSE);
	return TTRUE;
}

void ACivSpawner::ChooseDoorTexture()
{
	// A door keeps its texture once it has one; OnReset clears the number, so a new one can be
	// drawn after a reset.
	if (GetTexNo() != 0) return;
	ARandom* pRandom = ARandom::GetSingleton();
	SetTexNo(TINT(pRandom != TNULL ? pRandom->GetRandom().GetInt(CIVSPAWNER_NOOFSWAPTEXTURES) : 0) + 1);
}

void ACivSpawner::SetTexNo(TINT a_iTexNo)
{
	TASSERT(0 == (a_iTexNo & ~3));
	m_uiFlags = TUINT8((m_uiFlags & ~FLAG_TexNoMask) | (a_iTexNo & FLAG_TexNoMask));
}

// Draws the door with its chosen swap texture by lending the material to the model's meshes for
// one call of the saved method. The meshes belong to the model and not to this instance, so the
// original material has to be back before anything else draws that model.
void ACivSpawner::RenderDoor(Varen::TModelInstance* a_pModelInstance, void* a_pUserData)
{
	ACivSpawner* pSpawner = static_cast<ACivSpawner*>(a_pUserData);
	const TINT iTexNo = pSpawner->GetTexNo();
	Varen::TMaterial* pSwap = iTexNo > 0 ? sm_apSwapMaterials[iTexNo - 1] : TNULL;
	Varen::TModel* pModel = a_pModelInstance->GetModel().Get();
	if (pSwap == TNULL || pModel == TNULL) {
		if (pSpawner->m_fnSavedRender != TNULL) pSpawner->m_fnSavedRender(a_pModelInstance, pSpawner->m_pSavedRenderData);
		return;
	}
	TASSERT(1 == pModel->GetLODCount());
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	// One material is remembered for all meshes, which is why the loop asserts that they share it;
	// a mesh with another material would get the wrong one back at the end.
	Varen::TMaterial* pOrigMat = rLOD.GetMeshCount() > 0 ? rLOD.GetMesh(0)->GetMaterial() : TNULL;
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TASSERT(rLOD.GetMeshes()[i]->GetMaterial() == pOrigMat);
		rLOD.GetMesh(i)->SetMaterial(pSwap);
	}
	AModelInstance2* pDoor = pSpawner->m_pModelComponent != TNULL ? pSpawner->m_pModelComponent->GetModelInstance() : TNULL;
	const TUINT32 uiAmbient = pDoor != TNULL ? pDoor->GetAmbientColour() : PLAIN_COLOUR;
	// The swap texture is drawn without the paint tint. The ambient colour is restored right after
	// the draw because SetDoorColour reads it to learn which paint the door has.
	if (pDoor != TNULL) pDoor->SetAmbientColour(PLAIN_COLOUR);
	if (pSpawner->m_fnSavedRender != TNULL) pSpawner->m_fnSavedRender(a_pModelInstance, pSpawner->m_pSavedRenderData);
	if (pDoor != TNULL) pDoor->SetAmbientColour(uiAmbient);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) rLOD.GetMesh(i)->SetMaterial(pOrigMat);
}

// ---- Messages ---------------------------------------------------------------------------------

void ACivSpawner::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	ABuildingInstance* pSecond =
	    (m_iSecondInstance >= 0 && pBuildings != TNULL) ? pBuildings->GetInstanceBuilding(m_iSecondInstance) : TNULL;
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
		if (pSecond != TNULL) {
			// The door copies the colour its second linked building has now; any colour with the
			// ink bit is reduced to plain ink first.
			const TUINT8 uiColour = pSecond->GetCurrentColour();
			SetDoorColour((uiColour & COLOUR_INK) ? COLOUR_INK : uiColour, TFALSE);
		}
		break;
	case AEntityIOPacket::MESSAGE_TOUCHED: {
		APlomEntity* pHero = (a_pCaller != TNULL && a_pCaller->IsA(&TGetClass(APlomEntity))) ? static_cast<APlomEntity*>(a_pCaller)
		                                                                                       : TNULL;
		const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
		if (pColour == TNULL) break;
		TUINT8 uiColour = TUINT8(pColour->GetColour());
		if (uiColour & COLOUR_INK) uiColour = COLOUR_INK;
		if (uiColour == 0) break;
		// With a second building the contact goes to that building and neither the door colour nor
		// the hero's paint is changed here; the door follows on the next trigger. Without one the
		// door is painted directly, and one unit of paint is spent only if its colour really
		// changed.
		if (pSecond != TNULL) {
			// The door surround takes the paint as if the hero had touched it.
			const auto* pContact = static_cast<const AEntityContact*>(a_pPacket->GetParamPointer());
			if (pSecond->GetTerrainInstance() != TNULL)
				ABuildingInstance::OnInstanceContact(pSecond->GetTerrainInstance(), pHero,
				                                     pContact != TNULL ? pContact->m_vPosition : pHero->GetPosition());
		} else if (SetDoorColour(uiColour, TFALSE)) {
			pHero->SpendPaint(1, TFALSE);
		}
		break;
	}
	default: break;
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

// ---- Opening and releasing --------------------------------------------------------------------

void ACivSpawner::Activate()
{
	// Valid only for a closed door with fewer than eight civilians out. Ticking has to be switched
	// on again because a closed door switches it off in OnUpdate.
	if (IsFlagged(FLAG_Despawned)) return;
	TASSERT(0 == GetState() && m_iActiveCount < CIVSPAWNER_MAXCIVCOUNT);
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
	SetState(STATE_WaitToOpen);
}

void ACivSpawner::OnUpdate(TFLOAT a_fDeltaTime)
{
	switch (GetState()) {
	case STATE_Closed:
		// A closed door costs one update and then sleeps until Activate clears the flag and turns
		// ticking on.
		SetTicking(TFALSE);
		m_Flags |= FLAG_DontTick;
		break;
	case STATE_WaitToOpen:
		if (m_fTimer <= 0.0f) {
			// The timer does not run while the door opens, so this value becomes the wait between
			// the fully open door and the first civilian.
			m_fTimer = RELEASE_INTERVAL;
			SetState(STATE_Opening);
		} else {
			m_fTimer -= a_fDeltaTime;
		}
		break;
	case STATE_Opening:
		if (IsStateFinished()) {
			m_iNumTransformed = 0;
			SetState(STATE_Releasing);
		}
		break;
	case STATE_Releasing:
		if (m_iActiveCount > CIVSPAWNER_MAXCIVCOUNT - 1) {
			SetState(STATE_Closing);
		} else if (m_fTimer <= 0.0f) {
			// The active count is also the index of the next free slot, because OnCivInked closes
			// gaps. An inked civilian therefore lowers the count, and a door that is still
			// releasing sends out a replacement. When the pool has no civilian to give, the count
			// stays and the same slot is tried again after RETRY_INTERVAL.
			if (SpawnCiv(m_iActiveCount, TTRUE)) {
				m_iActiveCount++;
				m_fTimer = RELEASE_INTERVAL;
			} else {
				m_fTimer = RETRY_INTERVAL;
			}
		} else {
			m_fTimer -= a_fDeltaTime;
		}
		break;
	case STATE_Closing:
		if (IsStateFinished()) SetState(STATE_Closed);
		break;
	default: break;
	}
	AVisibleEntity::OnUpdate(a_fDeltaTime);
}

void ACivSpawner::GetSlotPlacement(const TMatrix44& a_rDoor, TINT a_iPos, TVector4& a_rvPosition, TVector4& a_rvDirection)
{
	a_rvDirection = a_rDoor.AsBasisVector4(2);
	a_rvDirection.w = 1.0f;
	// Fans the eight slots over a quarter turn centred on the reverse of the door's z axis, the
	// side the civilians come out on. Slot 0 is at +45 degrees, slot 7 at -45, with about 12.9
	// degrees between neighbours; slot 4 gets -6.4 degrees and, as 4 % 3 is 1, a distance of 15.
	a_rvDirection.RotateY((0.5f - TFLOAT(a_iPos) / 7.0f) * Varen::TMath::HALF_PI + Varen::TMath::PI);
	a_rvPosition = a_rDoor.GetTranslation();
	const TFLOAT fDistance = SLOT_DISTANCES[a_iPos % 3];
	a_rvPosition.x += a_rvDirection.x * fDistance;
	a_rvPosition.y += a_rvDirection.y * fDistance;
	a_rvPosition.z += a_rvDirection.z * fDistance;
}

TBOOL ACivSpawner::IsSpawned(TINT a_iPos) const
{
	return IsValidPos(a_iPos) && (m_auiSlots[a_iPos] & SLOT_Spawned) != 0;
}

void ACivSpawner::SetSlotColour(TINT a_iPos, TUINT8 a_uiColour)
{
	// A colour fits in the low five bits, 0 to 31. The spawned bit shares the byte and is left
	// alone here.
	TASSERT(0 == (a_uiColour & 0xE0));
	if (!IsValidPos(a_iPos)) return;
	m_auiSlots[a_iPos] |= TUINT8(a_uiColour & SLOT_ColourMask);
}

// Fills one slot from the pool and returns false, with the slot unchanged, if the position is
// invalid, already taken, or the pool gives nothing. The colour kept in the slot decides how the
// civilian starts: non-zero means already freed, zero means grey, either walking out of the door
// or, when it is put back by a detail change, just standing in place.
TBOOL ACivSpawner::SpawnCiv(TINT a_iPos, TBOOL a_bWalkOut)
{
	TASSERT(!IsSpawned(a_iPos));
	if (!IsValidPos(a_iPos) || IsSpawned(a_iPos)) return TFALSE;
	TVector4 vPosition, vDirection;
	GetSlotPlacement(GetTransform(), a_iPos, vPosition, vDirection);
	// After Disperse has set FLAG_AtLinkedPoints, slot i stands at linked node i instead of in the
	// fan; slots beyond the number of nodes keep their fan position.
	if ((m_uiFlags & FLAG_AtLinkedPoints) && m_pLinkedSplines != TNULL && a_iPos < m_pLinkedSplines->m_iNumLinkedSplines) {
		const LinkedSpline& rPoint = m_pLinkedSplines->m_pSplines[a_iPos];
		vPosition = AWaypointData::GetSingleton()->GetSet(rPoint.m_iSet)->GetNode(rPoint.m_iNode)->m_vPosition;
	}
	ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton();
	ACivWrapper* pWrapper = pManager != TNULL ? pManager->AddCiv(&vPosition, &vDirection, this) : TNULL;
	if (pWrapper == TNULL) return TFALSE;
	m_apCivs[a_iPos] = pWrapper;
	const TUINT8 uiColour = m_auiSlots[a_iPos] & SLOT_ColourMask;
	if (ACiv* pCiv = pWrapper->GetCiv()) {
		pCiv->StartPooled(ASpawnedCivManager::POOLED_CIV_TYPE, uiColour, TFALSE,
		                  a_bWalkOut ? SLOT_WALKOUT_STATES[a_iPos % 3] : ACiv::CIVSTATE_GreyType2);
	} else {
		// The wrapper has no civilian yet, so it carries the colour until it gets one.
		pWrapper->m_uiColour = uiColour;
	}
	m_auiSlots[a_iPos] |= SLOT_Spawned;
	return TTRUE;
}

void ACivSpawner::DespawnCiv(TINT a_iPos)
{
	TASSERT(IsSpawned(a_iPos));
	if (!IsSpawned(a_iPos)) return;
	ACivWrapper* pWrapper = m_apCivs[a_iPos];
	if (pWrapper != TNULL) {
		// The colour has to be read before the wrapper goes back to the manager. Stored in the
		// slot, it lets a later SpawnCiv bring the civilian back freed in that colour, or grey if
		// it was 0.
		SetSlotColour(a_iPos, TUINT8(pWrapper->GetColour() & SLOT_ColourMask));
		if (ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton()) pManager->RemoveCiv(pWrapper);
	}
	m_apCivs[a_iPos] = TNULL;
	m_auiSlots[a_iPos] &= TUINT8(~SLOT_Spawned);
}

// ---- The civilians' calls ---------------------------------------------------------------------

TINT ACivSpawner::FindSlot(const ACiv* a_pCiv) const
{
	for (TINT i = 0; i < CIVSPAWNER_MAXCIVCOUNT; i++)
		if (m_apCivs[i] != TNULL && m_apCivs[i]->GetCiv() == a_pCiv) return i;
	return -1;
}

// Splits the active civilians into equal runs of neighbouring slots, one run for each path, and
// the last path takes the remainder. With 8 civilians and 3 paths a run is 2: slots 0 and 1 take
// path 0, slots 2 and 3 path 1, slots 4 to 7 path 2. With fewer civilians than paths the run is 1,
// so each gets its own path.
TINT ACivSpawner::PathOfSlot(TINT a_iPos, TINT a_iActive, TINT a_iPaths)
{
	if (a_iPaths <= 0) return 0;
	const TINT iPerPath = a_iActive / a_iPaths > 0 ? a_iActive / a_iPaths : 1;
	const TINT iPath = a_iPos / iPerPath;
	return iPath < a_iPaths ? iPath : a_iPaths - 1;
}

void ACivSpawner::GiveReward()
{
	TVector4 vAhead = GetTransform().AsBasisVector4(2);
	// The half turn points away from the door on the same side as the slots in GetSlotPlacement,
	// so the pickup lands among the civilians.
	vAhead.RotateY(Varen::TMath::PI);
	TVector4 vPosition = GetPosition();
	vPosition.x += vAhead.x * REWARD_DISTANCE;
	vPosition.y += vAhead.y * REWARD_DISTANCE;
	vPosition.z += vAhead.z * REWARD_DISTANCE;
	if (!APropNeighbours::Get().IsSprintLevel()) APickupManager::SpawnPickup(REWARD_POOL, vPosition, -1.0f, 30.0f);
}

// Needs m_pLinkedSplines, which OnCivFreed checks before the call. A civilian that already follows
// a waypoint set is left on it, and a slot without a live civilian is skipped.
void ACivSpawner::SendOffOnPaths()
{
	for (TINT i = 0; i < m_iActiveCount; i++) {
		TASSERT(IsSpawned(i));
		ACiv* pCiv = m_apCivs[i] != TNULL ? m_apCivs[i]->GetCiv() : TNULL;
		if (pCiv == TNULL) continue;
		TASSERT_SITE(pCiv->GetWaypointSet() == TNULL, "!pCiv->IsAttachedToSpline()",
		             "Civ shouldn't be attached to spline at this point");
		if (pCiv->GetWaypointSet() != TNULL) continue;
		const LinkedSpline& rPath = m_pLinkedSplines->m_pSplines[PathOfSlot(i, m_iActiveCount, m_pLinkedSplines->m_iNumLinkedSplines)];
		pCiv->SetWaypointSet(rPath.m_iSet, rPath.m_iNode, &pCiv->GetPosition(), TNULL);
	}
}

void ACivSpawner::OnCivFreed(ACiv*)
{
	m_iNumTransformed++;
	// Nothing happens until the eighth civilian is free. Civilians linked to paths then walk off;
	// those linked to standing points stay, because their nodes have no path to follow.
	if (m_iNumTransformed != CIVSPAWNER_MAXCIVCOUNT) return;
	m_uiFlags |= FLAG_Done;
	GiveReward();
	if (!(m_uiFlags & FLAG_LinkedPoints) && m_pLinkedSplines != TNULL) SendOffOnPaths();
}

void ACivSpawner::OnCivInked(ACiv* a_pCiv)
{
	TASSERT(a_pCiv->IsTransformed());
	TASSERT(m_iActiveCount > 0);
	TASSERT(m_iNumTransformed > 0);
	const TINT iCiv = FindSlot(a_pCiv);
	TASSERT(iCiv >= 0 && iCiv < m_iActiveCount);
	if (iCiv < 0 || iCiv >= m_iActiveCount) return;
	// The slot must be emptied before the ones behind it move up, since DespawnCiv finds the
	// wrapper by index and also writes a colour into the slot byte, which the shift then
	// overwrites.
	DespawnCiv(iCiv);
	m_iActiveCount--;
	if (m_iNumTransformed > 0) m_iNumTransformed--;
	// Keeps the used slots contiguous. With five out and slot 2 inked, slots 3 and 4 move to 2 and
	// 3 and slot 4 is cleared. The count is already lowered to at most 7, so i + 1 stays inside
	// the arrays.
	for (TINT i = iCiv; i < m_iActiveCount; i++) {
		m_apCivs[i] = m_apCivs[i + 1];
		m_auiSlots[i] = m_auiSlots[i + 1];
	}
	m_apCivs[m_iActiveCount] = TNULL;
	m_auiSlots[m_iActiveCount] = 0;
}

// ---- Level of detail and dispersal ------------------------------------------------------------

void ACivSpawner::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
	// Coming back to medium detail fills every counted slot that has no civilian, without the walk
	// out of the door. This is also how the civilians handed out by Disperse first appear.
	if (a_uiNewLOD == FLAG_MediumLOD) {
		for (TINT i = 0; i < m_iActiveCount; i++)
			if (!IsSpawned(i)) SpawnCiv(i, TFALSE);
	} else if (a_uiNewLOD == FLAG_LowLOD) {
		OnLowDetail();
	}
}

void ACivSpawner::OnLowDetail()
{
	if (GetState() != STATE_Closed) {
		// Left while still releasing: all eight count as out.
		m_iActiveCount = CIVSPAWNER_MAXCIVCOUNT;
		SetState(STATE_Closed);
	}
	// Dispersal needs a door that is closed with nobody out, or one whose civilians are done.
	// After that it still needs a completed block that has not been dispersed, and civilians that
	// did not leave on paths.
	if (!((m_iActiveCount == 0 && GetState() == STATE_Closed) || (m_uiFlags & FLAG_Done))) return;
	TASSERT_MSG(m_pBlock != TNULL, "The CivSpawner doesn't seem to be associated to any block?");
	if (m_pLinkedSplines != TNULL && !(m_uiFlags & FLAG_LinkedPoints)) return;
	if (m_pBlock == TNULL || !(m_pBlock->m_uiFlags & PaintableBlock::FlagMask_Completed) ||
	    (m_pBlock->m_uiFlags & PaintableBlock::FlagMask_Dispersed))
		return;
	if (m_uiFlags & FLAG_LinkedPoints) {
		for (TINT i = 0; i < CIVSPAWNER_MAXCIVCOUNT; i++)
			if (IsSpawned(i)) DespawnCiv(i);
	}
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->DisperseBlockCivilians(m_pBlock, this);
}

// Gives this spawner its share of the block's freed civilians. Only the counts and slot colours
// are written here; the civilians themselves appear when SpawnCiv next runs for the slots. With
// a_bAnyPoints the count passed in is ignored: a spawner with standing points takes one civilian
// for each point, and any other takes none.
void ACivSpawner::Disperse(TINT a_iCount, TBOOL a_bAnyPoints)
{
	// Despawning comes first because it saves the live colours into the slots; done after the
	// clearing below, it would write colours back into slots that must end up empty.
	for (TINT i = 0; i < CIVSPAWNER_MAXCIVCOUNT; i++)
		if (IsSpawned(i)) DespawnCiv(i);
	TINT iShare = a_iCount;
	if (a_bAnyPoints) {
		iShare = 0;
		if (m_uiFlags & FLAG_LinkedPoints) {
			iShare = m_pLinkedSplines != TNULL ? m_pLinkedSplines->m_iNumLinkedSplines : 0;
			TASSERT(iShare > 0 && iShare <= CIVSPAWNER_MAXCIVCOUNT);
			m_uiFlags |= FLAG_AtLinkedPoints;
		}
	}
	// The slots hold at most eight.
	if (iShare < 0) iShare = 0;
	if (iShare > CIVSPAWNER_MAXCIVCOUNT) iShare = CIVSPAWNER_MAXCIVCOUNT;
	// A share of 3 for an empty spawner gives slots 0 to 2 random colours. A share of 5 with 8 out
	// keeps the colours of slots 0 to 4 and clears 5 to 7.
	if (iShare > m_iActiveCount) {
		TASSERT(0 == m_iActiveCount);
		for (TINT i = m_iActiveCount; i < iShare; i++) m_auiSlots[i] = TUINT8(APlomColourComponent::GetRandomColour());
	} else {
		for (TINT i = iShare; i < CIVSPAWNER_MAXCIVCOUNT; i++) m_auiSlots[i] = 0;
	}
	m_uiFlags |= FLAG_Done;
	// Both counts are set to the share, as dispersed civilians are already free.
	m_iActiveCount = TINT8(iShare);
	m_iNumTransformed = TINT8(iShare);
}

// ---- Reset and end ----------------------------------------------------------------------------

void ACivSpawner::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	for (TINT i = 0; i < m_iActiveCount; i++) {
		m_apCivs[i] = TNULL;
		m_auiSlots[i] = 0;
	}
	// Only FLAG_LinkedPoints survives, because it comes from the level data and is worked out
	// once, in ReadLinkedSplines. The texture number and the done and linked-point states start
	// over.
	m_uiFlags &= FLAG_LinkedPoints;
	// The count is the bound of the loop above, so it can be cleared only after the loop.
	m_iActiveCount = 0;
	m_fTimer = NewTimer();
	SetState(STATE_Closed);
	if (AModelInstance2* pDoor = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL) {
		pDoor->SetAmbientColour(PLAIN_COLOUR);
		pDoor->SetUseLightColour(TFALSE);
	}
}

void ACivSpawner::Despawn(TBOOL a_bPlayEffect)
{
	AVisibleEntity::Despawn(a_bPlayEffect);
	ASpawnedCivManager* pManager = ASpawnedCivManager::GetSingleton();
	for (TINT i = 0; i < m_iActiveCount; i++) {
		if (m_apCivs[i] == TNULL) continue;
		if (pManager != TNULL) pManager->RemoveCiv(m_apCivs[i]);
		m_apCivs[i] = TNULL;
	}
}

void ACivSpawner::OnDestroy()
{
	DestroySwapMaterials();
	// The spawner owns its collision object; the null pointer lets OnCreate make a new one.
	delete m_pCollisionObject;
	m_pCollisionObject = TNULL;
	ABaseEntity::OnDestroy();
}
