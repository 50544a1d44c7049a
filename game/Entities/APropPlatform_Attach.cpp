// What a platform does to other things: it carries its linked entities, building instances and
// navigation points, switches navigation sets at nodes, runs as a conveyor belt, deals damage,
// and saves its motion so that a pooled user can keep it moving while it is not spawned.
#include "game/Entities/APropPlatform.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TWorldShader.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/AWaypointData.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialInfo.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// A carried entity that jumps further than this (squared) also moves its bodies at once.
constexpr TFLOAT CARRY_PHYSICS_JUMP_SQ = 36.0f;
// A carried instance that moves less than this (squared) keeps its collision where it is.
constexpr TFLOAT INSTANCE_MOVED_SQ = 0.01f;
constexpr TINT MAX_DAMAGED = 500;
// The low three bits of an instance's flags hold its kind: flags of 0x29 masked with 0x7 give 1, a
// building.
constexpr TUINT32 INSTANCE_KIND_MASK = 0x7;
constexpr TUINT32 INSTANCE_KIND_BUILDING = 1;
constexpr TUINT32 INSTANCE_KIND_ZJUMP = 7;
// A waypoint set whose one-way walkers may be moved on while no one sees them.
constexpr TUINT8 SETFLAG_Advance = 0x1;

// The matrix of a terrain instance lies in its cell's file, 4-byte aligned.
TMatrix44 GetInstanceMatrix(const TerrainTypes::Instance& a_rInstance)
{
	// Bytes are copied out rather than read through a matrix pointer, since the source promises
	// only 4-byte alignment.
	TMatrix44 oMatrix;
	std::memcpy(&oMatrix, a_rInstance.transform.Get(), sizeof(oMatrix));
	return oMatrix;
}

// Changes the stored matrix only. The model instance and the low-detail instance hold their own
// transforms, which CarryInstance has to set as well.
void SetInstanceMatrix(TerrainTypes::Instance& a_rInstance, const TMatrix44& a_rMatrix)
{
	// The cell files are loaded into writable memory; a carried instance's matrix is its run-time
	// placement.
	std::memcpy(const_cast<TFLOAT*>(a_rInstance.transform.Get()), &a_rMatrix, sizeof(a_rMatrix));
}

constexpr const TCHAR* CONVEYOR_MATERIAL = "conveyor";
// World meshes of a belt beyond this many draw with their own materials.
constexpr TINT MAX_CONVEYOR_MESHES = 16;

// A "conveyor" material of the source's shader family with the source's settings and order
// table; null without that shader, or when the shader's material is of another class.
TMaterial* CreateConveyorMaterial(TMaterial& a_rSource)
{
	TMaterial* pCopy = TNULL;
	// Skin materials and world materials come from different shaders, so the source's class picks
	// the one that makes the copy.
	if (a_rSource.IsA(&TGetClass(ASkinMaterialHAL))) {
		ASkinShader* pShader = ASkinShader::GetSingleton();
		ASkinMaterial* pSkin = pShader != TNULL ? pShader->CreateMaterial(CONVEYOR_MATERIAL) : TNULL;
		const ASkinMaterial& rSource = static_cast<const ASkinMaterial&>(a_rSource);
		if (pSkin != TNULL) pSkin->Create(rSource.GetBlendMode());
		if (pSkin != TNULL && pSkin->GetClass() == a_rSource.GetClass()) pSkin->SetOrderTable(rSource.GetOrderTable());
		pCopy = pSkin;
	} else {
		TWorldShader* pShader = TWorldShader::GetSingleton();
		TWorldMaterial* pWorld = pShader != TNULL ? pShader->CreateMaterial(CONVEYOR_MATERIAL) : TNULL;
		const TWorldMaterial* pSource = TObject::DynamicCast<TWorldMaterial>(&a_rSource);
		if (pWorld != TNULL) pWorld->Create(pSource != TNULL ? pSource->GetBlendMode() : 0);
		// Both conditions are needed for the casts below: the source must be a HAL world material,
		// and the copy must be of exactly the same class.
		if (pWorld != TNULL && pWorld->GetClass() == a_rSource.GetClass() && a_rSource.IsA(&TGetClass(TWorldMaterialHAL)))
			static_cast<TWorldMaterialHAL*>(pWorld)->SetOrderTable(static_cast<TWorldMaterialHAL&>(a_rSource).GetOrderTable(), TTRUE);
		pCopy = pWorld;
	}
	if (pCopy == TNULL) return TNULL;
	// A copy of another class is destroyed here and null returned. CreateConveyorMaterials then
	// leaves that mesh's slot empty, and the mesh draws with its own material.
	if (pCopy->GetClass() != a_rSource.GetClass()) {
		pCopy->DestroyMaterial();
		return TNULL;
	}
	AMaterialInfo::CopyMaterial(pCopy, &a_rSource);
	return pCopy;
}

} // namespace

// Counts the markers of all linked navigation sets. The result has to agree with the number of
// visits ForEachNavPoint makes, because BuildTargetOffsets sizes its array by this count and fills
// it through those visits.
TINT APropPlatform::GetNavPointCount() const
{
	const ANavMarkers* pMarkers = ANavMarkers::GetInstance();
	TINT iCount = 0;
	if (pMarkers == TNULL) return iCount;
	for (TINT i = 0; i < GetNumNavSets(); i++) iCount += pMarkers->GetSetMarkerCount(GetNavSet(i));
	return iCount;
}

// Records where each linked thing stands relative to the platform, in one array: entities first,
// then instances, then navigation points. With 2 entities, 3 instances and 4 markers it holds 9
// matrices; instances start at index 2 and markers at index 5. CarryTargets walks the array in the
// same order, so the two methods must change together.
void APropPlatform::BuildTargetOffsets()
{
	// Dropping the old array first lets this run again after links change. With nothing linked the
	// pointer stays null, which CarryTargets and UpdatePhysicsTransform take as nothing to carry.
	delete[] m_pTargetOffsets;
	m_pTargetOffsets = TNULL;
	m_iNumTargetOffsets = GetNumEntityTargets() + GetNumInstances() + GetNavPointCount();
	if (m_iNumTargetOffsets == 0) return;
	m_pTargetOffsets = new TMatrix44[size_t(m_iNumTargetOffsets)];

	const TVector4 vPosition = GetPosition();
	// Works on a copy because the inversion happens in place. The orthonormal inverse is right
	// only for a transform without scale.
	TMatrix44 oInverse = GetTransform();
	oInverse.InvertOrthonormal();
	TMatrix44* pOffset = m_pTargetOffsets;
	// A missing entity still uses up its slot, as identity, so that the offsets after it keep
	// their index.
	for (TINT i = 0; i < GetNumEntityTargets(); i++, pOffset++) {
		pOffset->Identity();
		ABaseEntity* pEntity = GetEntityTarget(i);
		// The entity's placement in the platform's frame: its own transform, then the inverse
		// of the platform's.
		if (pEntity != TNULL) pOffset->Multiply(oInverse, pEntity->GetTransform());
	}
	for (TINT i = 0; i < GetNumInstances(); i++, pOffset++) {
		// Instances follow the platform's position only: their offset is a translation.
		pOffset->Identity();
		const TerrainTypes::Instance* pInstance = GetInstance(i);
		// A missing instance is given the platform's own position, which makes its offset zero.
		const TVector4 vAt = pInstance != TNULL ? GetInstanceMatrix(*pInstance).GetTranslation() : vPosition;
		pOffset->SetTranslation(TVector4(vAt.x - vPosition.x, vAt.y - vPosition.y, vAt.z - vPosition.z, 1.0f));
	}
	ForEachNavPoint([&](ANavMarkers::Marker& a_rMarker) {
		pOffset->Identity();
		const TVector4& rvAt = a_rMarker.m_vPosition;
		pOffset->SetTranslation(TVector4(rvAt.x - vPosition.x, rvAt.y - vPosition.y, rvAt.z - vPosition.z, 1.0f));
		pOffset++;
	});
}

// Visits the markers set by set in link order. Callers advance an offset pointer once per visit,
// so the order must be the same when offsets are built and when they are applied.
template <typename t_Function>
void APropPlatform::ForEachNavPoint(t_Function a_fnVisit)
{
	ANavMarkers* pMarkers = ANavMarkers::GetInstance();
	if (pMarkers == TNULL) return;
	for (TINT i = 0; i < GetNumNavSets(); i++) {
		ANavMarkers::Marker* pMarker = pMarkers->GetSetMarkers(GetNavSet(i));
		const TINT iCount = pMarkers->GetSetMarkerCount(GetNavSet(i));
		for (TINT j = 0; j < iCount; j++) a_fnVisit(pMarker[j]);
	}
}

// Places every linked thing afresh from the platform's present placement and the stored offsets.
// Nothing is added to an earlier position, so rounding errors do not build up over many moves.
// Entities follow the platform's rotation too; instances and navigation points follow its position
// only.
void APropPlatform::CarryTargets()
{
	// The offsets were counted at level load; links that changed since carry nothing.
	if (m_pTargetOffsets == TNULL || m_iNumTargetOffsets != GetNumEntityTargets() + GetNumInstances() + GetNavPointCount()) return;
	const TVector4 vPosition = GetPosition();
	const TMatrix44* pOffset = m_pTargetOffsets;
	for (TINT i = 0; i < GetNumEntityTargets(); i++, pOffset++) {
		ABaseEntity* pEntity = GetEntityTarget(i);
		if (pEntity == TNULL) continue;
		TMatrix44 oCarried;
		// Undoes the inverse taken in BuildTargetOffsets. Without rotation, a platform at x 10 and
		// an entity at x 12 give an offset of 2; once the platform is at x 15, the entity is put
		// at x 17.
		oCarried.Multiply(GetTransform(), *pOffset);
		AEnemyWrapper* pWrapper = TObject::DynamicCast<AEnemyWrapper>(pEntity);
		if (pWrapper != TNULL) {
			// The wrapper stands where its enemy would; the enemy rides along unless its own motor
			// drives it at high detail.
			pWrapper->SetTransform(oCarried);
			pEntity = GetCarriedEnemy(pWrapper);
			// Skipping here does not upset the offsets, because the loop header advances the
			// pointer on every pass.
			if (pEntity == TNULL) continue;
		}
		// Measured before SetTransform overwrites the old position. The limit of 36 is 6 units
		// squared: a jump of 5 gives 25 and leaves the bodies to a later UpdatePhysicsTransform,
		// while a jump of 7 gives 49 and moves them at once.
		const TFLOAT fJumpSq = TVector4::DistanceSq(pEntity->GetPosition(), oCarried.GetTranslation());
		pEntity->SetTransform(oCarried);
		if (fJumpSq > CARRY_PHYSICS_JUMP_SQ) pEntity->UpdatePhysicsTransform();
	}
	for (TINT i = 0; i < GetNumInstances(); i++, pOffset++) {
		TerrainTypes::Instance* pInstance = GetInstance(i);
		if (pInstance != TNULL) CarryInstance(*pInstance, vPosition + pOffset->GetTranslation());
	}
	ForEachNavPoint([&](ANavMarkers::Marker& a_rMarker) {
		const TVector4& rvOffset = pOffset->GetTranslation();
		a_rMarker.m_vPosition.Set(vPosition.x + rvOffset.x, vPosition.y + rvOffset.y, vPosition.z + rvOffset.z, vPosition.w);
		pOffset++;
	});
}

// Returns the wrapper's enemy if the platform has to move it, or null if none is spawned or the
// enemy moves itself. It moves itself only when its motor is enabled and it is at high detail; if
// either is missing it is carried. The keep-awake flag is set in both cases.
AEnemy* APropPlatform::GetCarriedEnemy(AEnemyWrapper* a_pWrapper)
{
	AEnemy* pEnemy = a_pWrapper->GetSpawnedEnemy();
	if (pEnemy == TNULL) return TNULL;
	AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
	if (pMotor == TNULL) return pEnemy;
	// A motor at rest would sleep through the ground moving under it.
	pMotor->AddFlags(AGndMotorComponent::FLAG_KeepAwake);
	return (!pMotor->IsEnabled() || !pEnemy->IsFlagged(FLAG_HighLOD)) ? pEnemy : TNULL;
}

// Moves one instance to the given position and keeps the rest of its matrix, rotation included.
// The stored matrix, the model and the low-detail instance are all given the same result so that
// they stay together.
void APropPlatform::CarryInstance(TerrainTypes::Instance& a_rInstance, const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix = GetInstanceMatrix(a_rInstance);
	// Has to be worked out before the translation is replaced. The limit of 0.01 is 0.1 units
	// squared: a shift of 0.05 gives 0.0025, so the model is placed but its collision bodies are
	// left alone.
	const TBOOL bMoved = TVector4::DistanceSq(oMatrix.GetTranslation(), a_rvPosition) > INSTANCE_MOVED_SQ;
	oMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	SetInstanceMatrix(a_rInstance, oMatrix);
	AModelInstance2* pModel = static_cast<AModelInstance2*>(a_rInstance.modelInstance.Get());
	if (pModel != TNULL) {
		pModel->SetTransform(oMatrix);
		if (bMoved && pModel->GetCollisionInstance() != TNULL) pModel->GetCollisionInstance()->UpdateBodies();
	}
	// The low-detail engine instance draws the instance far away; it has no collision of its own.
	if (TModelInstance* pLow = static_cast<TModelInstance*>(a_rInstance.m_pLowLODInstance.Get()))
		pLow->GetTransform().SetMatrix(oMatrix);
	if (a_rInstance.GetType() == INSTANCE_KIND_ZJUMP) RefreshZJumpNode(a_rInstance);
}

void APropPlatform::RefreshZJumpNode(const TerrainTypes::Instance& a_rInstance)
{
	const TBOOL bNode = a_rInstance.zjump.m_iSet > -1 && a_rInstance.zjump.m_iNode > -1;
	TASSERT_SITE(bNode, "pInstance->zjump.m_iSet > -1 && pInstance->zjump.m_iNode > -1", "TASSERT");
	AZJumpData* pData = AZJumpData::GetSingleton();
	// Tests the asserted condition again, so that a negative set or node number returns before it
	// is used as an index.
	if (!bNode || pData == TNULL) return;
	const AZJumpData::Set* pSet = pData->GetSet(a_rInstance.zjump.m_iSet);
	if (pSet == TNULL || a_rInstance.zjump.m_iNode >= pSet->m_iNodeCount) return;
	const AZJumpData::Node* pNode = pSet->m_pNodes.Get() + a_rInstance.zjump.m_iNode;
	for (TINT i = 0; i < pSet->m_iNodeCount; i++) {
		const AZJumpData::Point* pPoint = pSet->m_pPoints.Get() + i;
		// Points refer to their node by address. The loop goes on after a match, since more than
		// one point may refer to the same node.
		if (pPoint->m_pNode.Get() == pNode) pData->UpdateMarker(pData->GetPointIndex(pPoint));
	}
}

// The base class must store the new position first, because CarryTargets reads it back through
// GetPosition and GetTransform.
void APropPlatform::SetPosition(const TVector4& a_rvPosition)
{
	AProp::SetPosition(a_rvPosition);
	CarryTargets();
}

// Brings the bodies of everything carried in line with the transforms CarryTargets has set. Unlike
// CarryInstance it applies no distance limit, so small shifts that were passed over there reach
// the collision here.
void APropPlatform::UpdatePhysicsTransform()
{
	AVisibleEntity::UpdatePhysicsTransform();
	if (m_pTargetOffsets == TNULL) return;
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pEntity = GetEntityTarget(i);
		if (pEntity == TNULL) continue;
		pEntity->UpdatePhysicsTransform();
		const AEnemyWrapper* pWrapper = TObject::DynamicCast<AEnemyWrapper>(pEntity);
		// The spawned enemy is an entity apart from its wrapper, so its bodies need their own
		// update.
		if (pWrapper != TNULL && pWrapper->GetSpawnedEnemy() != TNULL) pWrapper->GetSpawnedEnemy()->UpdatePhysicsTransform();
	}
	for (TINT i = 0; i < GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = GetInstance(i);
		AModelInstance2* pModel = pInstance != TNULL ? static_cast<AModelInstance2*>(pInstance->modelInstance.Get()) : TNULL;
		if (pModel != TNULL && pModel->GetCollisionInstance() != TNULL) pModel->GetCollisionInstance()->UpdateBodies();
	}
}

// Applies the switch that a waypoint node carries to all linked navigation sets. A node without
// the control flag leaves them as they are, whatever its enabled flag says.
void APropPlatform::ControlNavigationSets(TINT a_iNode)
{
	// Only the low 16 bits of the argument number the node, so 0x10003 looks up node 3.
	const AWaypointNode* pNode = m_pWaypointSet != TNULL ? m_pWaypointSet->GetNode(a_iNode & 0xFFFF) : TNULL;
	ANavMarkers* pMarkers = ANavMarkers::GetInstance();
	if (pNode == TNULL || pMarkers == TNULL || (pNode->m_uiFlags & NODEFLAG_NavSetControl) == 0) return;
	const TBOOL bEnabled = (pNode->m_uiFlags & NODEFLAG_NavSetEnabled) != 0;
	for (TINT i = 0; i < GetNumNavSets(); i++) pMarkers->SetSetEnabled(GetNavSet(i), bEnabled);
}

// True when no linked building has a colour other than the one asked for. Missing instances and
// other kinds are passed over, so links without a single building also give true. A building
// without a paint colour counts as 0 and fails any other colour.
TBOOL APropPlatform::AreInstancesColour(TUINT8 a_uiColour)
{
	TASSERT(m_pTargetOffsets);
	TASSERT_SITE(GetNumInstances() > 0, "m_uiNumInstances > 0", "TASSERT");
	for (TINT i = 0; i < GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = GetInstance(i);
		if (pInstance == TNULL || (pInstance->m_uiFlags & INSTANCE_KIND_MASK) != INSTANCE_KIND_BUILDING) continue;
		// Only a building model holds a paint colour; one without stays unpainted.
		const ABuildingInstance* pBuilding = dynamic_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(pInstance->modelInstance.Get()));
		const TUINT8 uiColour = pBuilding != TNULL ? pBuilding->GetCurrentColour() : 0;
		if (uiColour != a_uiColour) return TFALSE;
	}
	return TTRUE;
}

// --- Conveyors ---

void APropPlatform::CreateConveyor(const AEntityLoader::EntityData& a_rData)
{
	// Must come before the struct is reset below: the reset clears the pointer to the material
	// copies, and they could then be neither destroyed nor taken off the meshes.
	DestroyConveyorMaterials();
	if (m_pConveyor == TNULL) m_pConveyor = new Conveyor();
	*m_pConveyor = Conveyor();
	a_rData.GetFloat(m_pConveyor->m_fConveyorSpeed, "ConveyorSpeed");
	a_rData.GetFloat(m_pConveyor->m_fTextureScrollSpeed, "TextureScrollSpeedV");
}

// Sets the running speeds from the configured ones, or to zero for a belt that starts off. The
// configured speeds are left untouched so that a trigger can bring them back later.
void APropPlatform::ResetConveyor()
{
	if (m_pConveyor == TNULL) return;
	const TBOOL bOff = IsPlatformFlagged(PLATFORMFLAG_StartOff);
	m_pConveyor->m_fCurrentConveyorSpeed = bOff ? 0.0f : m_pConveyor->m_fConveyorSpeed;
	m_pConveyor->m_fCurrentTextureScrollSpeed = bOff ? 0.0f : m_pConveyor->m_fTextureScrollSpeed;
}

void APropPlatform::InitConveyor()
{
	AModelInstance2* pInstance = GetModelInstance();
	TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	if (m_pConveyor == TNULL || pModel == TNULL) return;
	// The platform is handed over as user data and cast back in RenderConveyor, so it has to stay
	// alive for as long as the instance may draw with this method.
	pEngine->SetCustomRenderMethod(&APropPlatform::RenderConveyor, this);
	CollectScrollPasses(*pModel);
	CreateConveyorMaterials(*pInstance, *pModel);
}

// Lists the material passes whose scroll rate the belt replaces while it draws, each with the rate
// to put back. It has to run while the passes hold their own rates, because the rate found here is
// the one restored after every draw.
void APropPlatform::CollectScrollPasses(TModel& a_rModel)
{
	Conveyor& rConveyor = *m_pConveyor;
	// Starting again from zero keeps a second InitConveyor from adding the same passes twice.
	rConveyor.m_iScrollPassCount = 0;
	const TBOOL bLOD = a_rModel.GetLODCount() > 0;
	TASSERT_SITE(bLOD, "pModel->GetLODCount() > 0", "TASSERT");
	if (!bLOD) return;
	TModelLOD& rLOD = a_rModel.GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount() && rConveyor.m_iScrollPassCount < Conveyor::MAX_SCROLL_PASSES; i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		const AMaterialInfo* pInfo = pMaterial != TNULL ? static_cast<const AMaterialInfo*>(pMaterial->GetUserData()) : TNULL;
		const TMaterialRecord* pMeta = pInfo != TNULL ? pInfo->m_pMaterial : TNULL;
		if (pMeta == TNULL) continue;
		// The limit is tested in this loop as well as the outer one, since a single mesh can fill
		// the list.
		for (TINT j = 0; j < pMeta->GetNumPasses() && rConveyor.m_iScrollPassCount < Conveyor::MAX_SCROLL_PASSES; j++) {
			// Only passes the record animates move; an offset function is a scroll.
			if (pInfo->GetUVAnimation(j) == TNULL || pMeta->GetPassValue4(j) != AMaterialManager::AUVFunctionType_UVOffset)
				continue;
			// The meta material lies in its container's writable memory; the rate is put back
			// after every draw.
			TMaterialPass* pPass = const_cast<TMaterialPass*>(pMeta->GetPass(j));
			rConveyor.m_aScrollPasses[rConveyor.m_iScrollPassCount++] = {pPass, pPass->m_fUVSpeedV};
		}
	}
}

// Makes one material copy for each mesh of the first level of detail. Slot i belongs to mesh i,
// and RenderConveyor and DestroyConveyorMaterials both rely on that match.
void APropPlatform::CreateConveyorMaterials(AModelInstance2& a_rInstance, TModel& a_rModel)
{
	Conveyor& rConveyor = *m_pConveyor;
	DestroyConveyorMaterials();
	TASSERT_SITE(a_rModel.GetLODCount() >= 1, "pModel->GetLODCount() >= 1", "TASSERT");
	if (a_rModel.GetLODCount() < 1) return;
	TModelLOD& rLOD = a_rModel.GetLOD(0);
	const TINT iMeshCount = rLOD.GetMeshCount();
	TASSERT(iMeshCount >= 1);
	if (iMeshCount < 1) return;
	// The trailing parentheses set every slot to null, which is how a mesh without a copy is
	// recognised later.
	rConveyor.m_ppMaterials = new TMaterial*[size_t(iMeshCount)]();
	rConveyor.m_iMaterialCount = iMeshCount;
	for (TINT i = 0; i < iMeshCount; i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		TMaterial* pSource = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		TMaterial* pCopy = pSource != TNULL ? CreateConveyorMaterial(*pSource) : TNULL;
		if (pCopy == TNULL) continue;
		rConveyor.m_ppMaterials[i] = pCopy;
		// Other meshes take their copy only while the belt draws: one override for the whole
		// instance would draw every mesh with the last mesh's copy.
		if (pMesh->IsA(&TGetClass(ASkinMesh))) {
			static_cast<ASkinMesh*>(pMesh)->SetSecondMaterial(pCopy);
			a_rInstance.SetFlag(AModelInstance2::FLAG_SkinAltMaterial, TTRUE);
		}
	}
}

// Destroys the copies but keeps the belt's speeds and pass list. Without an array it returns at
// once, so it can be called before any copies exist or twice in a row. If the model is gone, the
// copies are still destroyed and only the mesh clean-up is skipped.
void APropPlatform::DestroyConveyorMaterials()
{
	if (m_pConveyor == TNULL || m_pConveyor->m_ppMaterials == TNULL) return;
	AModelInstance2* pInstance = GetModelInstance();
	TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	TModelLOD* pLOD = pModel != TNULL && pModel->GetLODCount() > 0 ? &pModel->GetLOD(0) : TNULL;
	for (TINT i = 0; i < m_pConveyor->m_iMaterialCount; i++) {
		TMaterial* pCopy = m_pConveyor->m_ppMaterials[i];
		if (pCopy == TNULL) continue;
		// The model's meshes are shared: none may keep a copy that goes.
		TMesh* pMesh = pLOD != TNULL && i < pLOD->GetMeshCount() ? pLOD->GetMesh(i) : TNULL;
		// The slot is cleared only if it still holds this belt's copy; another belt with the same
		// model may have put its own there since.
		if (pMesh != TNULL && pMesh->IsA(&TGetClass(ASkinMesh)) && static_cast<ASkinMesh*>(pMesh)->GetSecondMaterial() == pCopy)
			static_cast<ASkinMesh*>(pMesh)->SetSecondMaterial(TNULL);
		pCopy->DestroyMaterial();
	}
	delete[] m_pConveyor->m_ppMaterials;
	m_pConveyor->m_ppMaterials = TNULL;
	m_pConveyor->m_iMaterialCount = 0;
}

// Draws the belt in five steps: set the belt's rate on the shared passes, update the copies'
// offsets with it, give the meshes their copies, draw, then put materials and rates back. The
// restoring steps must run after every draw, because other users share both the meshes and the
// passes.
void APropPlatform::RenderConveyor(TModelInstance* a_pModelInstance, void* a_pUserData)
{
	APropPlatform* pPlatform = static_cast<APropPlatform*>(a_pUserData);
	Conveyor* pConveyor = pPlatform->m_pConveyor;
	const TINT iPasses = pConveyor != TNULL ? pConveyor->m_iScrollPassCount : 0;
	const TFLOAT fSpeed = pConveyor != TNULL ? pConveyor->m_fCurrentTextureScrollSpeed : 0.0f;
	// The rate has to be in place before UpdateMaterialUVs runs below.
	for (TINT i = 0; i < iPasses; i++) pConveyor->m_aScrollPasses[i].m_pPass->m_fUVSpeedV = fSpeed;

	TModel* pModel = a_pModelInstance->GetModel().Get();
	TModelLOD* pLOD = pModel != TNULL && pModel->GetLODCount() > 0 ? &pModel->GetLOD(0) : TNULL;
	// The lower of the two counts keeps the index inside both the copy array and the mesh list.
	const TINT iMeshes = pConveyor != TNULL && pLOD != TNULL ? TMath::Min(pConveyor->m_iMaterialCount, pLOD->GetMeshCount()) : 0;
	AMaterialManager* pMaterials = AMaterialManager::GetSingleton();
	// The meshes' own materials, for those that take their copy for this draw only.
	TMaterial* apKept[MAX_CONVEYOR_MESHES] = {};
	for (TINT i = 0; i < iMeshes; i++) {
		TMaterial* pCopy = pConveyor->m_ppMaterials[i];
		TMesh* pMesh = pLOD->GetMesh(i);
		if (pCopy == TNULL || pMesh == TNULL) continue;
		// At the belt's speed, not the offsets other users of the material had this frame.
		if (pMaterials != TNULL && !pMaterials->IsPaused()) pMaterials->UpdateMaterialUVs(pCopy, TFALSE, TFALSE);
		if (pMesh->IsA(&TGetClass(ASkinMesh))) {
			// Set again for every draw, since another belt using the same mesh may have replaced
			// it.
			static_cast<ASkinMesh*>(pMesh)->SetSecondMaterial(pCopy);
		} else if (i < MAX_CONVEYOR_MESHES) {
			// Remembered so that the loop after the draw can put it back. Mesh 15 is the last that
			// can be swapped; from index 16 on, a mesh that is not a skin mesh keeps its own
			// material.
			apKept[i] = pMesh->GetMaterial();
			pMesh->SetMaterial(pCopy);
		}
	}
	if (AModelInstance2* pInstance = pPlatform->GetModelInstance()) AModelInstance2::RenderMeshes(a_pModelInstance, pInstance);
	for (TINT i = 0; i < iMeshes && i < MAX_CONVEYOR_MESHES; i++) {
		// A kept material also shows that the mesh was not null when it was swapped, so it is not
		// tested again.
		if (apKept[i] != TNULL) pLOD->GetMesh(i)->SetMaterial(apKept[i]);
	}
	for (TINT i = 0; i < iPasses; i++) pConveyor->m_aScrollPasses[i].m_pPass->m_fUVSpeedV = pConveyor->m_aScrollPasses[i].m_fSavedSpeed;
}

void APropPlatform::DestroyConveyor()
{
	// Comes before the delete because the copies are reached through the conveyor struct.
	DestroyConveyorMaterials();
	delete m_pConveyor;
	m_pConveyor = TNULL;
}

// The belt itself stays in place; its bodies are given a surface velocity along the platform's
// third axis. The speed is signed, so a reversed belt pushes the other way and a stopped one
// writes zero.
void APropPlatform::UpdateConveyor(TFLOAT)
{
	if (m_pConveyor == TNULL) return;
	TVector4 vForward = GetTransform().AsBasisVector4(2);
	vForward.w = 1.0f;
	if (vForward.MagnitudeSq() > 0.0f) vForward.Normalise();
	const TFLOAT fSpeed = m_pConveyor->m_fCurrentConveyorSpeed;
	m_vVelocity.Set(vForward.x * fSpeed, vForward.y * fSpeed, vForward.z * fSpeed, 1.0f);

	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	AModelInstance2* pModel = GetModelInstance();
	ACollisionInstance2* pCollision = pModel != TNULL ? pModel->GetCollisionInstance() : TNULL;
	// The collision instance takes precedence. The platform's own physics body is used only when
	// there is no such instance.
	if (pCollision != TNULL) {
		for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
			TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
			if (pBody != TNULL) pPhysics->SetSurfaceVelocity(pBody, m_vVelocity);
		}
	} else if (GetPhysicsData() != TNULL && GetPhysicsData()->m_pBody != TNULL) {
		pPhysics->SetSurfaceVelocity(GetPhysicsData()->m_pBody, m_vVelocity);
	}
}

// A stop-and-go belt toggles between standing still and its configured speed; a reversing belt
// flips its direction. If both flags are set the first wins, and with neither the trigger does
// nothing.
void APropPlatform::OnConveyorTriggered()
{
	if (m_pConveyor == TNULL) return;
	Conveyor& rConveyor = *m_pConveyor;
	if (IsPlatformFlagged(PLATFORMFLAG_StopWhenTriggered)) {
		const SoundPair& rLoop = m_aSounds[SOUND_Moving];
		// The absolute value makes a belt with a negative speed count as running.
		if (std::fabs(rConveyor.m_fCurrentConveyorSpeed) > 0.0f) {
			rConveyor.m_fCurrentConveyorSpeed = 0.0f;
			rConveyor.m_fCurrentTextureScrollSpeed = 0.0f;
			StopMovingSound();
			PlayOneShot(SOUND_Stop);
		} else {
			rConveyor.m_fCurrentConveyorSpeed = rConveyor.m_fConveyorSpeed;
			rConveyor.m_fCurrentTextureScrollSpeed = rConveyor.m_fTextureScrollSpeed;
			PlayOneShot(SOUND_Start);
			// The flag records that the loop sound has been added, so it is not added a second
			// time.
			if (rLoop.IsSet() && !IsPlatformFlagged(PLATFORMFLAG_MovingLoop)) {
				APlatformNeighbours::Get().AddEntitySound(this, rLoop.m_iGroup, rLoop.m_iID);
				SetPlatformFlag(PLATFORMFLAG_MovingLoop, TTRUE);
			}
		}
	} else if (IsPlatformFlagged(PLATFORMFLAG_ReverseWhenTriggered)) {
		// Flips the present speed, not the configured one: 2 becomes -2, and the next trigger
		// makes it 2 again. A belt at zero stays still.
		rConveyor.m_fCurrentConveyorSpeed = -rConveyor.m_fCurrentConveyorSpeed;
		rConveyor.m_fCurrentTextureScrollSpeed = -rConveyor.m_fCurrentTextureScrollSpeed;
	}
}

// --- Damage ---

TBOOL APropPlatform::DamageableFilter::Accept(ABaseEntity* a_pEntity)
{
	// The owner is left out so that a platform does not hit itself. The entity is used without a
	// null test, so callers must pass a real one.
	return a_pEntity != m_pOwner && a_pEntity->IsFlagged(FLAG_Player | FLAG_Enemy);
}

void APropPlatform::DamageInRadius()
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	// A radius of zero or less turns the area damage off.
	if (pHash == TNULL || m_fDamageRadius <= 0.0f) return;
	DamageableFilter oFilter(this);
	TINT iCount = 0;
	ABaseEntity** ppHits = pHash->GetEntitiesInRange(GetPosition(), m_fDamageRadius, iCount, &oFilter, TFALSE, MAX_DAMAGED,
	                                                 TFALSE, TFALSE, TFALSE);
	for (TINT i = 0; i < iCount; i++) DamageEntity(ppHits[i]);
}

void APropPlatform::DamageEntity(ABaseEntity* a_pEntity)
{
	if (a_pEntity == TNULL) return;
	const TVector4& rvFrom = GetPosition();
	// The push is level, because the height difference is dropped: a target 3 along x, 5 up and 4
	// along z gives (0.6, 0, 0.8). A target straight above or below leaves a zero vector, which
	// the next line does not try to normalise.
	TVector4 vDirection(a_pEntity->GetPosition().x - rvFrom.x, 0.0f, a_pEntity->GetPosition().z - rvFrom.z, 0.0f);
	if (vDirection.MagnitudeSq() > 0.0f) vDirection.Normalise();
	AAttackMessage oAttack;
	oAttack.Init(0, rvFrom, m_iDamage, m_iRecoil, vDirection, TFALSE);
	// The packet carries the address of a local message, valid only until this method returns. A
	// receiver that needs it longer has to copy it.
	AEntityIOPacket oPacket(MESSAGE_HIT, reinterpret_cast<TINTPTR>(&oAttack));
	a_pEntity->OnMessage(this, &oPacket);
}

// --- Respawn records ---

void APropPlatform::SaveRespawnData(RespawnData* a_pOut)
{
	// Without a waypoint set only this pointer and the flags are written, and the other fields
	// keep their old contents. SimulateRespawnData looks at the set before anything else and stops
	// when it is null.
	a_pOut->m_pWaypointSet = m_pWaypointSet;
	a_pOut->m_uiFlags = 0;
	if (m_pWaypointSet == TNULL) return;
	// The record keeps point numbers in 16 signed bits, so the largest one accepted is 32766.
	TASSERT(m_iStartPoint < 0x7FFF);
	TASSERT(m_iCurPoint < 0x7FFF);
	TASSERT(m_iNextPoint < 0x7FFF);
	a_pOut->m_iStartPoint = TINT16(m_iStartPoint);
	a_pOut->m_iCurPoint = TINT16(m_iCurPoint);
	a_pOut->m_iNextPoint = TINT16(m_iNextPoint);
	a_pOut->m_fLinkParam = m_fLinkParam;
	if (IsPlatformFlagged(PLATFORMFLAG_Linear)) a_pOut->m_uiFlags |= RespawnData::FLAG_Linear;
	if (IsPlatformFlagged(PLATFORMFLAG_Alternate)) a_pOut->m_uiFlags |= RespawnData::FLAG_Alternate;
	if (IsPlatformFlagged(PLATFORMFLAG_LinearSpeed)) a_pOut->m_uiFlags |= RESPAWNFLAG_LinearSpeed;
	a_pOut->m_fSpeed = m_fSpeed;
	a_pOut->m_fLinkSpeedScale = m_fLinkSpeedScale;
	a_pOut->m_fLongestLinkLength = m_fLongestLinkLength;
	// This is the start of the current link, not where the platform is now: SimulateRespawnData
	// interpolates from it by the link parameter. The present position is passed to that method
	// separately.
	a_pOut->m_vPosition = m_vFromEnd;
	const TUINT32 uiLooping = PLATFORMFLAG_Continuous | PLATFORMFLAG_Reset | PLATFORMFLAG_Reverse | PLATFORMFLAG_ResetToRoot;
	// Only a one-way walker may be advanced, so any of the looping or resetting flags rules it
	// out, even if the waypoint set allows it.
	if (!IsPlatformFlagged(uiLooping) && (m_pWaypointSet->m_uiFlags & SETFLAG_Advance) != 0)
		a_pOut->m_uiFlags |= RespawnData::FLAG_Advance;
}

// Moves a saved platform along its path by one time step, using only the record and the position
// passed in and out. Returns false only when there is no waypoint set or no next node. One call
// enters at most one new link, and time left over at a node is dropped.
TBOOL APropPlatform::SimulateRespawnData(TFLOAT a_fDeltaTime, RespawnData* a_pData, TVector4* a_pPosition)
{
	RespawnData& rData = *a_pData;
	const AWaypointSet* pSet = rData.m_pWaypointSet;
	const AWaypointNode* pNext = pSet != TNULL && rData.m_iNextPoint >= 0 ? pSet->GetNode(rData.m_iNextPoint) : TNULL;
	if (pNext == TNULL) return TFALSE;
	if (rData.m_fSpeed > MIN_SPEED) {
		// The step is cut so that the parameter ends at 1: at 0.9, with speed 0.5, 0.4 seconds and
		// a scale of 1, the step would be 0.2 but only 0.1 is added.
		rData.m_fLinkParam += TMath::Min(1.0f - rData.m_fLinkParam, rData.m_fSpeed * a_fDeltaTime * rData.m_fLinkSpeedScale);
		if (rData.m_uiFlags & RespawnData::FLAG_Linear) {
			a_pPosition->Lerp4(rData.m_vPosition, pNext->m_vPosition, rData.m_fLinkParam);
		} else {
			const TVector4 vMove = pNext->m_vPosition - *a_pPosition;
			// Here the position chases the node by a limited distance: speed 0.5, 0.4 seconds and
			// a longest link of 10 allow 2 units. With 6 units to go, a third of the way is
			// covered.
			const TFLOAT fMax = rData.m_fSpeed * a_fDeltaTime * rData.m_fLongestLinkLength;
			const TFLOAT fMove = vMove.Magnitude();
			if (fMove <= fMax) *a_pPosition = pNext->m_vPosition;
			else *a_pPosition += TVector4(vMove.x * fMax / fMove, vMove.y * fMax / fMove, vMove.z * fMax / fMove, 0.0f);
		}
	}
	// The link parameter alone decides when the next link begins, not the distance still left to
	// the node.
	if (rData.m_fLinkParam < 1.0f) return TTRUE;

	TINT iFound = -1;
	const AWaypointNode* pFound =
	    FindNextNode(pSet, TUINT16(rData.m_iNextPoint), TFALSE, (rData.m_uiFlags & RespawnData::FLAG_Alternate) != 0, &iFound);
	if (pFound == TNULL) {
		// The path ends here. Clearing the flag records that there is nothing left to advance, yet
		// the result is still true because the position remains usable.
		rData.m_uiFlags &= ~RespawnData::FLAG_Advance;
		return TTRUE;
	}
	// The order matters: the current point must take the old next point before that is overwritten
	// below.
	rData.m_iCurPoint = rData.m_iNextPoint;
	rData.m_vPosition = pNext->m_vPosition;
	rData.m_iNextPoint = TINT16(iFound);
	rData.m_fLinkParam = 0.0f;
	// The junction flag is read before it is toggled below, so each visit hands the next search
	// the opposite choice from the visit before.
	if (pFound->m_uiFlags & AWaypointNode::FLAG_Junction) rData.m_uiFlags |= RespawnData::FLAG_Alternate;
	else rData.m_uiFlags &= ~RespawnData::FLAG_Alternate;
	// A walker that is not seen always takes turns at junctions, as a pooled one does.
	const_cast<AWaypointNode*>(pFound)->m_uiFlags ^= AWaypointNode::FLAG_Junction;
	// A scale of 1 leaves the speed alone. With the linear speed flag it is worked out anew for
	// each link, from the node just reached to the one found.
	rData.m_fLinkSpeedScale = 1.0f;
	if (rData.m_uiFlags & RESPAWNFLAG_LinearSpeed)
		rData.m_fLinkSpeedScale = LinkSpeedScale(rData.m_fLongestLinkLength, pNext->m_vPosition, pFound->m_vPosition);
	return TTRUE;
}
