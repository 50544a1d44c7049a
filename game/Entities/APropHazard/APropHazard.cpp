/*
 * Runs a switchable level hazard of one of four types: hot plate, electric nodes, spikes or ink
 * wall. ReadParams picks the type, builds its type data, then makes the collision and records the
 * original surface flags. Messages, level start and reset go through SetHazardState, which begins
 * a transition; OnUpdate advances it until FinishTurningOn restores the recorded surface flags or
 * FinishTurningOff clears the type's own flag. State, type and some flags share one byte, and the
 * type data is cast by those type bits, so both must change together. Drawing goes through
 * RenderModel, with an extra pass for heat meshes marked by a static flag.
 */
#include "game/Entities/APropHazard/APropHazard.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/AWorldMaterialName.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropHazard, AProp);

// The effects are shared by the hazards of the level. The separate looked-up flag tells a despawn
// effect that was searched for and not found from one not searched for yet, since both are null.
Varen::TParticleEffect* APropHazard::sm_despawnEffect = TNULL;
Varen::TParticleEffect* APropHazard::sm_pElectricEffect = TNULL;
TBOOL APropHazard::sm_bDespawnEffectLookedUp = TFALSE;
TBOOL APropHazard::sm_bHeatPass = TFALSE;
// The cached copy of the shader register starts at the idle strength, so WriteHeat skips a first
// idle write as unchanged.
TFLOAT APropHazard::sm_fHeatRegister = APropHazard::HEAT_IDLE_STRENGTH;

// The hazard's surface constants are masked against the flags of physics bodies, so the build must
// fail if they drift from the collision code's values.
static_assert(APropHazard::SURFACE_HOT == ACollisionCommon::SURFACE_Hot &&
              APropHazard::SURFACE_ELECTRIC == ACollisionCommon::SURFACE_Electric &&
              APropHazard::SURFACE_SPIKES == ACollisionCommon::SURFACE_Spikes &&
              APropHazard::SURFACE_INKWALL == ACollisionCommon::SURFACE_InkWall);

namespace {

// The hazard type's entity data: the despawn effect's name at byte 80 of an 84-byte record.
constexpr TUINT32 PROP_HAZARD_DATA_DespawnEffectName = 80;
constexpr TUINT32 PROP_HAZARD_DATA_RecordSize = PROP_HAZARD_DATA_DespawnEffectName + 4;
constexpr TINT PROP_HAZARD_LEVELMODE_FreePaint = 1;
constexpr const TCHAR* ELECTRIC_EFFECT = "Plom_ElectricTrap";
constexpr const TCHAR* ELECTRIC_NODE_MODEL = "model/prop/haz_ET_1x1.vrb";
constexpr const TCHAR* SEQ_ACTIVATE = "anim_activate";
constexpr const TCHAR* SEQ_DEACTIVATE = "anim_deactivate";
constexpr TUINT32 COLLISION_LAYER_MASK = 0xFFF;
// Seconds. A node flickers for 0.5 to 1.5 in all, in lit spells of 0.05 to 0.2 and dark ones of
// 0.02 to 0.05, so a lit spell is never shorter than a dark one.
constexpr TFLOAT FLICKER_MIN = 0.5f;
constexpr TFLOAT FLICKER_MAX = 1.5f;
constexpr TFLOAT LIT_MIN = 0.05f;
constexpr TFLOAT LIT_MAX = 0.2f;
constexpr TFLOAT DARK_MIN = 0.02f;
constexpr TFLOAT DARK_MAX = 0.05f;
constexpr TFLOAT SPARK_DELAY_MAX = 0.1f;
constexpr TFLOAT FLICKER_LIT_SCALE = 0.4f;
constexpr TFLOAT DARK_SCALE = 0.2f;
constexpr const TCHAR* MATERIAL_PLATE = "hotplate";
constexpr const TCHAR* MATERIAL_HEAT = "heat";
constexpr const TCHAR* MATERIAL_INKPOOL = "Ink_Pool";
constexpr const TCHAR* NOISE_TEXTURE = "hotplate_noise.tga";
constexpr TINT BLENDMODE_HOT = 24;
constexpr TINT BLENDMODE_COLD = 1;
constexpr TINT ORDERTABLE_HOT = 5;
constexpr TINT ORDERTABLE_COLD = 4;
constexpr TINT NOISE_STAGE = 1;
constexpr TINT NOISE_BLEND_TYPE = 2;

// Compares without regard to case; a material for which no name is found matches nothing.
TBOOL IsNamed(const Varen::TMaterial* a_pMaterial, const TCHAR* a_szName)
{
	const TCHAR* szName = AWorldMaterialName::Of(a_pMaterial);
	return szName != TNULL && Varen::TStringManager::String8CompareNoCase(szName, a_szName) == 0;
}

// What the custom render does with a mesh, by its material's name.
enum MESHKIND : TUINT8
{
	MESHKIND_Other,
	MESHKIND_Heat,
	MESHKIND_Plate,
	MESHKIND_InkPool,
};

// A mesh without one of the three names counts as MESHKIND_Other, which RenderModel draws in its
// usual way.
MESHKIND MeshKindOf(const Varen::TMesh* a_pMesh)
{
	const Varen::TMaterial* pMaterial = a_pMesh != TNULL ? a_pMesh->GetMaterial() : TNULL;
	if (IsNamed(pMaterial, MATERIAL_HEAT)) return MESHKIND_Heat;
	if (IsNamed(pMaterial, MATERIAL_PLATE)) return MESHKIND_Plate;
	if (IsNamed(pMaterial, MATERIAL_INKPOOL)) return MESHKIND_InkPool;
	return MESHKIND_Other;
}

// Rows are indexed by "HazardConfiguration": model, node count, node offsets in tiles along the
// hazard's right and forward axes, and half extents for the bounds. Row 1 has one node and a half
// extent of 6 to the right; row 2 has nodes at -1 and 1 on that axis and a half extent of 12. A
// new row must keep its count within MAX_ELECTRIC_NODES, which sizes the array in
// BuildSurfaceRecords.
const APropHazard::ElectricLayout s_aLayouts[APropHazard::NUM_ELECTRIC_CONFIGURATIONS] = {
    {"model/prop/PROP_rooftopelectric.vrb", 1, {{0, 0}}, {4.5f, 0.5f, 4.5f}},
    {ELECTRIC_NODE_MODEL, 1, {{0, 0}}, {6.0f, 0.75f, 6.0f}},
    {ELECTRIC_NODE_MODEL, 2, {{-1, 0}, {1, 0}}, {12.0f, 0.75f, 6.0f}},
    {ELECTRIC_NODE_MODEL, 4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {12.0f, 0.75f, 12.0f}},
    {ELECTRIC_NODE_MODEL, 2, {{-1, 1}, {1, -1}}, {12.0f, 0.75f, 12.0f}},
    {ELECTRIC_NODE_MODEL, 3, {{-2, 0}, {0, 0}, {2, 0}}, {18.0f, 0.75f, 6.0f}},
    {ELECTRIC_NODE_MODEL, 3, {{-2, 1}, {0, -1}, {2, 1}}, {18.0f, 0.75f, 12.0f}},
    {ELECTRIC_NODE_MODEL, 5, {{-2, 2}, {2, 2}, {0, 0}, {-2, -2}, {2, -2}}, {18.0f, 0.75f, 18.0f}},
    {ELECTRIC_NODE_MODEL, 4, {{0, 2}, {-2, 0}, {2, 0}, {0, -2}}, {18.0f, 0.75f, 18.0f}},
};

Varen::TParticleEffect* PropHazardFindEffect(const TCHAR* a_szName)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	return pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(a_szName) : TNULL;
}

// Each RGB byte of a colour scaled and truncated; alpha kept.
TUINT32 ScaleColour(TUINT32 a_uiColour, TFLOAT a_fScale)
{
	TUINT32 uiOut = a_uiColour & 0xFF000000;
	// Shifts 0, 8 and 16. At scale 0.4 the colour 0xFF804020 becomes 0xFF33190C: 128 gives 51, 64
	// gives 25 and 32 gives 12. The scale must stay at or below 1, or a large byte would run into
	// the next one.
	for (TINT iShift = 0; iShift < 24; iShift += 8)
		uiOut |= TUINT32(TFLOAT((a_uiColour >> iShift) & 0xFF) * a_fScale) << iShift;
	return uiOut;
}

// The handle is cleared as well as the effect killed, because UpdateSparks takes a null handle as
// leave to start a new spark.
void KillSpark(APropHazard::ElectricNode& a_rNode)
{
	a_rNode.m_hSpark->Kill();
	a_rNode.m_hSpark = TNULL;
}

// Poses the skeleton now from its animations as they stand, not at the next animated draw.
void RefreshPose(AModelInstance2* a_pInstance)
{
	AVarenAnimInterface2* pAnim = a_pInstance != TNULL ? a_pInstance->GetAnimInterface() : TNULL;
	Varen::TSkeletonInstance* pSkeleton = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	if (pSkeleton == TNULL) return;
	pSkeleton->UpdateTime(0.0f);
	pSkeleton->UpdateState(TTRUE);
}

} // namespace

// Destroys the two copies made for this plate. m_pPlateMaterial is the model's own material and is
// left alone.
APropHazard::HotPlateData::~HotPlateData()
{
	if (m_pHotMaterial != TNULL) m_pHotMaterial->DestroyMaterial();
	if (m_pColdMaterial != TNULL) m_pColdMaterial->DestroyMaterial();
}

APropHazard::ElectricData::~ElectricData()
{
	for (TINT i = 0; i < m_iNumNodes; i++) {
		ElectricNode& rNode = m_pNodes[i];
		// Killed before the model test, since a node whose model could not be created can still
		// have a spark.
		KillSpark(rNode);
		if (rNode.m_pModel == TNULL) continue;
		if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(rNode.m_pModel);
	}
	delete[] m_pNodes;
}

const APropHazard::ElectricLayout* APropHazard::GetElectricLayout(TINT a_iConfiguration)
{
	// An index outside the table gives null, which callers have to test for.
	return a_iConfiguration >= 0 && a_iConfiguration < NUM_ELECTRIC_CONFIGURATIONS ? &s_aLayouts[a_iConfiguration] : TNULL;
}

TUINT32 APropHazard::GetSurfaceFlagOfType(TINT a_eType)
{
	// The type's value is the index, so the entries must stay in the order of TYPE. The mask keeps
	// the index within the four entries.
	static const TUINT32 s_auiFlags[4] = {SURFACE_HOT, SURFACE_ELECTRIC, SURFACE_SPIKES, SURFACE_INKWALL};
	return s_auiFlags[a_eType & 3];
}

void APropHazard::LoadEffects()
{
	sm_pElectricEffect = PropHazardFindEffect(ELECTRIC_EFFECT);
	// The despawn effect's name comes from an entity type record, so the search is not made here:
	// clearing the flag lets the next ReadParams make it.
	sm_despawnEffect = TNULL;
	sm_bDespawnEffectLookedUp = TFALSE;
}

void APropHazard::ReleaseEffects()
{
	sm_despawnEffect = TNULL;
	sm_pElectricEffect = TNULL;
	sm_bDespawnEffectLookedUp = TFALSE;
}

APropHazard::APropHazard()
    : m_pContainer(TNULL), m_pHazardPoints(TNULL), m_pSurfaceRecords(TNULL), m_iNumSurfaceRecords(0), m_pTypeData(TNULL),
      m_fTransitionTime(0.0f), m_fTransitionDuration(0.0f), m_uiHazardFlags(0)
{
	m_Flags &= ~FLAG_Hashed;
}

APropHazard::~APropHazard()
{
	// Runs while the type bits still stand, because the sound to stop is chosen by type.
	StopLoopSound();
	if (GetHazardType() == TYPE_SPIKES) StopAllAnimations(SPIKES_BLEND_OUT);
	delete m_pHazardPoints;
	// The factory holds this pointer for HeatPassCallback; if it stayed registered, the heat pass
	// would be called on a deleted hazard.
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->RemoveRenderCallback(this);
	delete m_pTypeData;
	delete[] m_pSurfaceRecords;
}

// ---- State bits ---------------------------------------------------------------------------------

void APropHazard::SetState(HAZARDSTATE a_eState)
{
	// Replaces the state bits and nothing else: no sound, surface flag or timer changes.
	// Transitions have to start through SetHazardState.
	m_uiHazardFlags = TUINT8((m_uiHazardFlags & ~HAZARDFLAG_StateMask) | (a_eState << STATE_SHIFT));
}

void APropHazard::SetType(TYPE a_eType)
{
	m_uiHazardFlags = TUINT8((m_uiHazardFlags & ~HAZARDFLAG_TypeMask) | ((a_eType & 3) << TYPE_SHIFT));
}

APropHazard::ElectricData* APropHazard::Electric() const
{
	// The cast relies on the type bits naming the class behind m_pTypeData, so a caller of SetType
	// must replace the data too, as ReadParams does.
	return GetHazardType() == TYPE_ELECTRIC ? static_cast<ElectricData*>(m_pTypeData) : TNULL;
}

APropHazard::SpikesData* APropHazard::Spikes() const
{
	return GetHazardType() == TYPE_SPIKES ? static_cast<SpikesData*>(m_pTypeData) : TNULL;
}

APropHazard::HotPlateData* APropHazard::HotPlate() const
{
	return GetHazardType() == TYPE_HOTPLATE ? static_cast<HotPlateData*>(m_pTypeData) : TNULL;
}

const APropHazard::ElectricData* APropHazard::GetElectricData() const { return Electric(); }
const APropHazard::SpikesData* APropHazard::GetSpikesData() const { return Spikes(); }
const APropHazard::HotPlateData* APropHazard::GetHotPlateData() const { return HotPlate(); }

TBOOL APropHazard::IsAtLowLOD() const { return GetLOD() == FLAG_LowLOD; }

// ---- Parameters ---------------------------------------------------------------------------------

void APropHazard::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	// The despawn effect's name is in the type record: the level's first hazard read looks it up.
	if (!sm_bDespawnEffectLookedUp) {
		// Set before the search, so that a missing name or effect is looked for and reported once
		// and not again by each later hazard.
		sm_bDespawnEffectLookedUp = TTRUE;
		if (sm_pElectricEffect == TNULL) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Couldn't find electricity effect for hazard!");
		const AEntityFactory::EntityType* pType = GetEntityType();
		if (pType != TNULL && pType->m_pData != TNULL) {
			AEntityData* pData = AEntityData::GetSingleton();
			const AEnemyRecordView oRecord(pType->m_pData, pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL,
			                               PROP_HAZARD_DATA_RecordSize, pType->m_strName.GetString());
			const TCHAR* szName = oRecord.GetText(PROP_HAZARD_DATA_DespawnEffectName);
			// A null or empty name is accepted: the despawn effect then stays null and nothing is
			// logged here.
			if (szName != TNULL && szName[0] != '\0') {
				// A missing effect is reported by its lookup.
				sm_despawnEffect = PropHazardFindEffect(szName);
			}
		}
	}
	AProp::ReadParams(a_rData);
	ReadHazardPoints(a_rData);

	TBOOL bStartOn = TFALSE;
	a_rData.GetBool(bStartOn, "StartOn");
	m_uiHazardFlags = TUINT8(bStartOn ? (m_uiHazardFlags | HAZARDFLAG_StartOn) : (m_uiHazardFlags & ~HAZARDFLAG_StartOn));
	TINT32 iType = TYPE_HOTPLATE;
	a_rData.GetInt(iType, "Type");
	// The mask turns whatever number the level holds into one of the four types: 5 becomes 1 and
	// -1 becomes 3.
	SetType(TYPE(iType & 3));

	delete m_pTypeData;
	// Needed because an ink wall creates no type data: without the reset the pointer would still
	// hold the deleted data of an earlier read.
	m_pTypeData = TNULL;
	switch (GetHazardType()) {
	case TYPE_ELECTRIC: CreateElectricNodes(a_rData); break;
	case TYPE_SPIKES: CreateSpikes(); break;
	case TYPE_HOTPLATE: CreateHotPlate(); break;
	case TYPE_INKWALL:
		if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetLightTexMag(1.0f);
		// The ink wall needs the custom render for its "Ink_Pool" mesh, which fades with the
		// transition and is not drawn while off.
		SetRenderMethod();
		break;
	}
	// Comes last because an electric hazard takes its bodies from the node models created just
	// above.
	BuildCollision();
}

// Reads a list of hazard points for a pool; null for none. A list of another type, or one with a
// point that is not finite, is refused (logged).
ASpawnPointPool* APropHazard::ReadPointList(const AEntityLoader::EntityData& a_rData, TINT a_iID)
{
	const AEntityParam* pParam = a_rData.FindParam("HazardPointList");
	if (pParam == TNULL) return TNULL;
	// The typed getter asserts on an array of other elements: the type is tested first.
	const TVector4* pvPoints = TNULL;
	const TBOOL bVectors = pParam->m_iDataType == AEntityParam::TYPE_ARRAY &&
	                       static_cast<const AEntityParam::Array*>(pParam->m_pData.Get())->m_iDataType == AEntityParam::TYPE_VECTOR4;
	// -1 marks a parameter of the wrong type and keeps it apart from an empty list: -1 is logged
	// and refused, while 0 passes the loop and ends in null without a log line.
	const TINT iCount = bVectors ? pParam->GetArray(pvPoints) : -1;
	if (iCount < 0) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Hazard %d: \"HazardPointList\" is not a list of vectors, refused", a_iID);
		return TNULL;
	}
	for (TINT i = 0; i < iCount; i++) {
		const TVector4& rvPoint = pvPoints[i];
		if (!std::isfinite(rvPoint.x) || !std::isfinite(rvPoint.y) || !std::isfinite(rvPoint.z)) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Hazard %d: \"HazardPointList\" point %d is not finite, list refused", a_iID, i);
			return TNULL;
		}
	}
	// The caller owns the pool and has to delete it.
	return iCount > 0 ? new ASpawnPointPool(pvPoints, iCount) : TNULL;
}

void APropHazard::ReadHazardPoints(const AEntityLoader::EntityData& a_rData)
{
	delete m_pHazardPoints;
	m_pHazardPoints = ReadPointList(a_rData, a_rData.m_iID);
}

void APropHazard::CreateElectricNodes(const AEntityLoader::EntityData& a_rData)
{
	ElectricData* pElectric = new ElectricData;
	// Attached before the configuration is checked, so a bad number leaves an electric hazard with
	// data but no nodes. The loops over m_iNumNodes then simply do nothing.
	m_pTypeData = pElectric;
	TINT32 iConfiguration = 0;
	a_rData.GetInt(iConfiguration, "HazardConfiguration");
	pElectric->m_iConfiguration = iConfiguration;
	const ElectricLayout* pLayout = GetElectricLayout(iConfiguration);
	if (pLayout == TNULL) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Hazard %d: \"HazardConfiguration\" %d is not 0..%d, no nodes", a_rData.m_iID, iConfiguration,
		                  NUM_ELECTRIC_CONFIGURATIONS - 1);
		return;
	}
	if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetLightTexMag(1.0f);
	pElectric->m_pNodes = new ElectricNode[TUINT32(pLayout->m_iNumNodes)];
	pElectric->m_iNumNodes = pLayout->m_iNumNodes;
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	for (TINT i = 0; i < pLayout->m_iNumNodes; i++) {
		ElectricNode& rNode = pElectric->m_pNodes[i];
		// The node starts from the hazard's transform, taken once here, and is then shifted by its
		// offset.
		rNode.m_oTransform = m_oTransform;
		const TFLOAT fX = TFLOAT(pLayout->m_aiOffsets[i][0]) * ELECTRIC_TILE;
		const TFLOAT fZ = TFLOAT(pLayout->m_aiOffsets[i][1]) * ELECTRIC_TILE;
		TVector4& rvPosition = rNode.m_oTransform.GetTranslation();
		const TVector4& rvRight = m_oTransform.AsBasisVector4(0);
		const TVector4& rvForward = m_oTransform.AsBasisVector4(2);
		// The offset follows the hazard's own axes, so a turned hazard turns its layout with it.
		// Offset {-1, 1} moves the node one ELECTRIC_TILE against the right axis and one along the
		// forward axis.
		rvPosition.x += rvRight.x * fX + rvForward.x * fZ;
		rvPosition.y += rvRight.y * fX + rvForward.y * fZ;
		rvPosition.z += rvRight.z * fX + rvForward.z * fZ;
		rNode.m_pModel = pFactory != TNULL ? pFactory->CreateInstance(pLayout->m_szModel, TFALSE, TFALSE) : TNULL;
		// The node stays in the array with a null model. It still flickers and sparks, so code
		// that touches the model has to test for it.
		if (rNode.m_pModel == TNULL) continue;
		rNode.m_pModel->SetTransform(rNode.m_oTransform);
		rNode.m_pModel->SetLightTexMag(1.0f);
		rNode.m_pModel->SetFlag(AModelInstance2::FLAG_EnvironmentTint, TFALSE);
	}
}

void APropHazard::CreateSpikes()
{
	SpikesData* pSpikes = new SpikesData;
	m_pTypeData = pSpikes;
	// A negative number means the model lacks the sequence. SetHazardState then skips the
	// animation and finishes the switch at once.
	pSpikes->m_iActivateSeq = TINT16(GetSequenceID(SEQ_ACTIVATE));
	pSpikes->m_iDeactivateSeq = TINT16(GetSequenceID(SEQ_DEACTIVATE));
}

void APropHazard::CreateHotPlate()
{
	HotPlateData* pHotPlate = new HotPlateData;
	m_pTypeData = pHotPlate;
	AModelInstance2* pInstance = GetModelInstance();
	if (pInstance == TNULL) return;
	pInstance->SetLightTexMag(1.0f);
	pInstance->SetFlag(AModelInstance2::FLAG_EnvironmentTint, TFALSE);
	Varen::TModel* pModel = pInstance->GetModelInstance() != TNULL ? pInstance->GetModelInstance()->GetModel().Get() : TNULL;
	// Without a usable model the plate keeps its data with null materials, and neither the custom
	// render nor the heat pass is set up.
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	const Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	// Limited by MAX_MESH_SETTINGS as well, because the mesh flag is set per mesh index. The plate
	// material is searched for in the first detail level; if several meshes match, the last one
	// wins.
	for (TINT i = 0; i < rLOD.GetMeshCount() && i < AModelInstance2::MAX_MESH_SETTINGS; i++) {
		pInstance->SetMeshFlag(i, AModelInstance2::MESHFLAG_Coloured, TFALSE);
		Varen::TMesh* pMesh = rLOD.GetMesh(i);
		Varen::TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		const TCHAR* szName = AWorldMaterialName::Of(pMaterial);
		if (szName != TNULL && Varen::TStringManager::String8Compare(szName, MATERIAL_PLATE) == 0) pHotPlate->m_pPlateMaterial = pMaterial;
	}
	CreateHotPlateMaterials(*pHotPlate);
	SetRenderMethod();
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) {
		// Parameters read again must not leave a second callback behind.
		pFactory->RemoveRenderCallback(this);
		// Registers the extra pass that draws the "heat" meshes, which the normal render leaves
		// out. The destructor takes the registration back.
		pFactory->AddRenderCallback(this, HeatPassCallback);
	}
}

void APropHazard::CreateHotPlateMaterials(HotPlateData& a_rHotPlate)
{
	Varen::TMaterial* pPlate = a_rHotPlate.m_pPlateMaterial;
	Varen::TWorldShader* pShader = Varen::TWorldShader::GetSingleton();
	// The copies need the DX11 world shader. When they cannot be made, both pointers stay null and
	// DrawMesh falls back to the material the mesh already has.
	if (pPlate == TNULL || pShader == TNULL || !pShader->IsA(&TGetClass(Varen::TWorldShaderHAL))) return;
	Varen::TWorldShaderHAL* pShaderHAL = static_cast<Varen::TWorldShaderHAL*>(pShader);
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	struct Copy
	{
		const TCHAR* m_szName;
		const TCHAR* m_szTexture;
		TINT m_iBlendMode;
		TINT m_iOrderTable;
		Varen::TMaterial** m_ppOut;
	};
	// The last entry of each row is the member that receives the finished material; it stays null
	// if the creation fails, without holding up the other copy.
	const Copy aCopies[2] = {{"hot", a_rHotPlate.m_szHotTexture, BLENDMODE_HOT, ORDERTABLE_HOT, &a_rHotPlate.m_pHotMaterial},
	                         {"cold", a_rHotPlate.m_szColdTexture, BLENDMODE_COLD, ORDERTABLE_COLD, &a_rHotPlate.m_pColdMaterial}};
	for (const Copy& rCopy : aCopies) {
		Varen::TWorldMaterial* pMaterial = pShaderHAL->CreateMaterial(rCopy.m_szName);
		if (pMaterial == TNULL || !pMaterial->IsA(&TGetClass(Varen::TWorldMaterialHAL))) continue;
		Varen::TWorldMaterialHAL* pHAL = static_cast<Varen::TWorldMaterialHAL*>(pMaterial);
		const TBOOL bHot = rCopy.m_iBlendMode == BLENDMODE_HOT;
		// The hot copy gets one texture more, for the noise. A plate with one texture gives a hot
		// material with two: the base at index 0 and the noise at index 1, which is NOISE_STAGE.
		pHAL->SetTextureNum(bHot ? pPlate->GetTextureNum() + 1 : pPlate->GetTextureNum());
		for (TINT i = 0; i < pPlate->GetTextureNum(); i++) pHAL->SetTexture(i, pPlate->GetTexture(i));
		// Follows the copying loop on purpose: it replaces the plate's own base texture with the
		// hot or cold one, which the loop would otherwise overwrite.
		if (pTextures != TNULL) pHAL->SetTexture(0, pTextures->FindTexture(rCopy.m_szTexture));
		if (bHot) {
			// The noise is the bump stage: it must be stage 1.
			const TINT iNoise = pPlate->GetTextureNum();
			TASSERT(iNoise == NOISE_STAGE);
			if (pTextures != TNULL) pHAL->SetTexture(iNoise, pTextures->FindTexture(NOISE_TEXTURE));
			// The offset form reads coordinate source 1 at stage 1, moved by the scrolling noise.
			pHAL->SetTexOffset(0.0f, 0.0f, iNoise);
			pHAL->SetMultiPassBlendType(iNoise, NOISE_BLEND_TYPE);
		}
		pHAL->Create(rCopy.m_iBlendMode);
		pHAL->SetOrderTable(pShaderHAL->GetOrderTable(rCopy.m_iOrderTable), TTRUE);
		*rCopy.m_ppOut = pHAL;
	}
}

void APropHazard::SetRenderMethod()
{
	// Cleared first, so that a missing model leaves no kinds of an earlier one behind.
	m_vecMeshKinds.clear();
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	// The material names are compared once here, for each mesh of each detail level, so that
	// drawing needs no string comparisons.
	if (Varen::TModel* pModel = pEngine->GetModel().Get()) {
		m_vecMeshKinds.resize(size_t(pModel->GetLODCount()));
		for (TINT iLOD = 0; iLOD < pModel->GetLODCount(); iLOD++) {
			Varen::TModelLOD& rLOD = pModel->GetLOD(iLOD);
			std::vector<TUINT8>& rvecKinds = m_vecMeshKinds[size_t(iLOD)];
			rvecKinds.resize(size_t(rLOD.GetMeshCount()));
			for (TINT i = 0; i < rLOD.GetMeshCount(); i++) rvecKinds[size_t(i)] = MeshKindOf(rLOD.GetMesh(i));
		}
	}
	// The model instance receives a plain pointer to the hazard, which RenderModelCallback casts
	// back, so the hazard must outlive its use.
	pEngine->SetCustomRenderMethod(RenderModelCallback, this);
}

// ---- Collision and surfaces ---------------------------------------------------------------------

void APropHazard::BuildCollision()
{
	// The records hold plain pointers to bodies and mesh parts, so the old ones are dropped before
	// collision is created again.
	delete[] m_pSurfaceRecords;
	m_pSurfaceRecords = TNULL;
	m_iNumSurfaceRecords = 0;
	if (ElectricData* pElectric = Electric()) {
		// An electric hazard has its bodies on the node models; the other types have them on the
		// hazard's own model.
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++) CreateCollisionInstance(pElectric->m_pNodes[i].m_pModel, TFALSE);
	} else {
		CreateCollisionInstance(TFALSE);
	}
	// Has to run while the bodies still carry the flags they were created with:
	// RestoreSurfaceFlags and ClearSurfaceFlags both work from what is recorded here.
	BuildSurfaceRecords();
	if (Spikes() != TNULL) {
		if (ACollisionInstance2* pCollision = GetCollisionInstance()) {
			for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
				Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
				if (pBody == TNULL) continue;
				// The layer sits in the low 12 bits of the filter; the bits above are masked out
				// before the layer is compared and changed.
				const TUINT32 uiLayer = pBody->m_uiCollisionFilter & COLLISION_LAYER_MASK;
				const TUINT32 uiFlipped = FlipSpikesLayer(uiLayer);
				if (uiFlipped != uiLayer) ACollisionPhysics::Get().SetCollisionLayer(pBody, uiFlipped);
			}
		}
	}
}

TUINT32 APropHazard::FlipSpikesLayer(TUINT32 a_uiLayer)
{
	// A body without the flag gains it. A result equal to the input means there is nothing to
	// change, and BuildCollision then leaves the body alone.
	if (!(a_uiLayer & SPIKES_LAYER_FLAG)) return a_uiLayer | SPIKES_LAYER_FLAG;
	// Only a body on that layer alone (a render-only model) leaves it. The body of a model with
	// one collision model is its own render model: it holds the flag among its other layers
	// already and keeps them all.
	return a_uiLayer == SPIKES_LAYER_FLAG ? 0 : a_uiLayer;
}

void APropHazard::BuildSurfaceRecords()
{
	// Holds one entry for each node model, or the hazard's own collision in the first entry.
	// Entries may be null and are skipped below.
	ACollisionInstance2* apCollisions[MAX_ELECTRIC_NODES + 1] = {};
	TINT iNumCollisions = 0;
	if (ElectricData* pElectric = Electric()) {
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++)
			if (pElectric->m_pNodes[i].m_pModel != TNULL) apCollisions[iNumCollisions++] = pElectric->m_pNodes[i].m_pModel->GetCollisionInstance();
	} else {
		apCollisions[iNumCollisions++] = GetCollisionInstance();
	}
	TINT iCount = 0;
	for (TINT c = 0; c < iNumCollisions; c++) {
		if (apCollisions[c] == TNULL) continue;
		for (TINT i = 0; i < apCollisions[c]->GetNumBodies(); i++) {
			const ACollisionInstance2::BodyInfo& rInfo = apCollisions[c]->GetBodyInfo(i);
			if (rInfo.m_pBody == TNULL) continue;
			// One record for the body and one for each material of its mesh: a body whose mesh has
			// 3 materials counts 4. This loop and the filling loop below must skip the same
			// bodies, because the count sizes the array.
			iCount += 1 + (rInfo.m_pMesh != TNULL ? rInfo.m_pMesh->GetMaterialCount() : 0);
		}
	}
	// With no body the record count stays 0, so restoring and clearing flags later do nothing.
	if (iCount == 0) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Hazard %d has no surface body", GetID());
		return;
	}
	m_pSurfaceRecords = new SurfaceRecord[TUINT32(iCount)];
	for (TINT c = 0; c < iNumCollisions; c++) {
		if (apCollisions[c] == TNULL) continue;
		for (TINT i = 0; i < apCollisions[c]->GetNumBodies(); i++) {
			const ACollisionInstance2::BodyInfo& rInfo = apCollisions[c]->GetBodyInfo(i);
			if (rInfo.m_pBody == TNULL) continue;
			// A record holds either a body or a mesh part and leaves the other pointer null;
			// restoring and clearing test both.
			m_pSurfaceRecords[m_iNumSurfaceRecords++] = {rInfo.m_pBody, TNULL, rInfo.m_pBody->m_uiSurfaceFlags};
			const TINT iParts = rInfo.m_pMesh != TNULL ? rInfo.m_pMesh->GetMaterialCount() : 0;
			for (TINT p = 0; p < iParts; p++) {
				Varen::TPhysicsMeshMaterial* pPart = rInfo.m_pMesh->GetMaterial(p);
				// A null part still takes up a record, with flags 0, so that the number filled
				// matches the number counted.
				m_pSurfaceRecords[m_iNumSurfaceRecords++] = {TNULL, pPart, pPart != TNULL ? pPart->m_uiSurfaceFlags : 0};
			}
		}
	}
}

void APropHazard::RestoreSurfaceFlags()
{
	// The recorded flags are written back whole, so a change made to them elsewhere in the
	// meantime is lost.
	for (TINT i = 0; i < m_iNumSurfaceRecords; i++) {
		const SurfaceRecord& rRecord = m_pSurfaceRecords[i];
		if (rRecord.m_pBody != TNULL) rRecord.m_pBody->m_uiSurfaceFlags = rRecord.m_uiFlags;
		if (rRecord.m_pSubPart != TNULL) rRecord.m_pSubPart->m_uiSurfaceFlags = rRecord.m_uiFlags;
	}
}

void APropHazard::ClearSurfaceFlags()
{
	// Works from the recorded flags and not from the current ones, so a second call gives the same
	// result. Records that never had the type's flag are passed over.
	const TUINT32 uiLive = GetSurfaceFlagOfType(GetHazardType());
	for (TINT i = 0; i < m_iNumSurfaceRecords; i++) {
		const SurfaceRecord& rRecord = m_pSurfaceRecords[i];
		if (!(rRecord.m_uiFlags & uiLive)) continue;
		if (rRecord.m_pBody != TNULL) rRecord.m_pBody->m_uiSurfaceFlags = rRecord.m_uiFlags & ~uiLive;
		if (rRecord.m_pSubPart != TNULL) rRecord.m_pSubPart->m_uiSurfaceFlags = rRecord.m_uiFlags & ~uiLive;
	}
}

// ---- Hazard points ------------------------------------------------------------------------------

ASpawnPointPool::SpawnPoint* APropHazard::TakeHazardPoint()
{
	ASpawnPointPool* pShared = m_pContainer != TNULL ? m_pContainer->GetHazardPointPool() : TNULL;
	const TINT iOwn = m_pHazardPoints != TNULL ? m_pHazardPoints->GetNumFreePoints() : 0;
	const TINT iTotal = iOwn + (pShared != TNULL ? pShared->GetNumFreePoints() : 0);
	if (iTotal == 0) {
		// Reported once per hazard, and only when it has no pool at all. A pool whose points are
		// all taken is an ordinary case and gives null without a log line.
		if (m_pHazardPoints == TNULL && pShared == TNULL && !(m_uiHazardFlags & HAZARDFLAG_NoPointsReported)) {
			m_uiHazardFlags |= HAZARDFLAG_NoPointsReported;
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Hazard %d has no hazard points: neither a \"HazardPointList\" nor a container with one", GetID());
		}
		return TNULL;
	}
	// One draw over both pools gives each free point an equal share. With 2 free points of its own
	// and 6 in the container's pool, the draw has 8 outcomes, and 0 or 1 takes from its own pool.
	// A pick at or above iOwn implies that the shared pool exists, because it supplied the rest of
	// the total.
	const TINT iPick = APropNeighbours::Get().HazardRandomInt(iTotal);
	return iPick < iOwn ? m_pHazardPoints->TakeAny() : pShared->TakeAny();
}

// ---- Messages and switching ---------------------------------------------------------------------

void APropHazard::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (IsFlagged(FLAG_Despawned)) return;
	const HAZARDSTATE eState = GetHazardState();
	// Turning off counts as off, and turning on counts as on. A message asking for the direction
	// already under way is therefore ignored and does not restart the transition.
	const TBOOL bOffward = eState == HAZARDSTATE_TURNINGOFF || eState == HAZARDSTATE_OFF;
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_TRIGGER:
		Toggle();
		// OnUpdate advances the transition, so the hazard has to tick. The call follows Toggle
		// because a switch that finishes at once turns ticking off again inside it.
		SetTicking(TTRUE);
		break;
	case MESSAGE_SWITCH_ON:
		if (bOffward) {
			SetHazardState(HAZARDSTATE_TURNINGON);
			SetTicking(TTRUE);
		}
		break;
	case MESSAGE_SWITCH_OFF:
		if (!bOffward) {
			SetHazardState(HAZARDSTATE_TURNINGOFF);
			SetTicking(TTRUE);
		}
		break;
	default: break;
	}
	// The base class gets the message as well, including those handled above.
	AProp::OnMessage(a_pCaller, a_pPacket);
}

void APropHazard::Toggle()
{
	const HAZARDSTATE eState = GetHazardState();
	// A hazard in mid-transition is turned round: turning on becomes turning off, and the other
	// way about.
	SetHazardState(eState == HAZARDSTATE_TURNINGOFF || eState == HAZARDSTATE_OFF ? HAZARDSTATE_TURNINGON : HAZARDSTATE_TURNINGOFF);
}

void APropHazard::PlaySwitchSound(TINT a_iSound)
{
	// Switch sounds are dropped at the low level of detail.
	if (!IsAtLowLOD()) APropNeighbours::Get().PlayHazardSound(SOUND_GROUP, a_iSound, GetPosition());
}

void APropHazard::StartFade(HAZARDSTATE a_eReverseOf)
{
	if (GetHazardState() == a_eReverseOf) {
		// Mirrors the elapsed time, so that a reversed fade goes on from the strength it had. With
		// a duration of 1.0, turning on reversed at 0.25 continues as turning off at 0.75, and the
		// heat is a quarter of full strength on both sides of the switch.
		m_fTransitionTime = m_fTransitionDuration - m_fTransitionTime;
	} else {
		m_fTransitionTime = 0.0f;
		m_fTransitionDuration = FADE_DURATION;
	}
}

void APropHazard::SetHazardState(HAZARDSTATE a_eState)
{
	// Meant for the two turning states. Passing ON or OFF would write the state bits without
	// touching sound or surface flags; those states are reached through FinishTurningOn and
	// FinishTurningOff.
	const TYPE eType = GetHazardType();
	if (a_eState == HAZARDSTATE_TURNINGON) {
		switch (eType) {
		case TYPE_HOTPLATE:
		case TYPE_INKWALL:
			StartFade(HAZARDSTATE_TURNINGOFF);
			if (eType == TYPE_HOTPLATE) PlaySwitchSound(SOUND_HOTPLATE_ON);
			break;
		case TYPE_ELECTRIC: {
			// The duration becomes the longest flicker drawn for the nodes. UpdateTransition ends
			// the state by the nodes' flickering flags, not by this time.
			m_fTransitionTime = 0.0f;
			m_fTransitionDuration = 0.0f;
			ElectricData* pElectric = Electric();
			for (TINT i = 0; pElectric != TNULL && i < pElectric->m_iNumNodes; i++) {
				StartFlicker(pElectric->m_pNodes[i]);
				if (pElectric->m_pNodes[i].m_fFlickerDuration > m_fTransitionDuration)
					m_fTransitionDuration = pElectric->m_pNodes[i].m_fFlickerDuration;
			}
			break;
		}
		case TYPE_SPIKES: {
			SpikesData* pSpikes = Spikes();
			if (pSpikes == TNULL || pSpikes->m_iActivateSeq < 0) {
				// Returns instead of breaking out: FinishTurningOn has already written ON, and the
				// SetState at the end would put TURNINGON over it.
				FinishTurningOn();
				return;
			}
			StopAllAnimations(SPIKES_BLEND_OUT);
			PlayAnimation(pSpikes->m_iActivateSeq, 0.0f, 0.0f, 1.0f, 1.0f);
			SetTicking(TTRUE);
			PlaySwitchSound(SOUND_SPIKES_ON);
			break;
		}
		}
	} else if (a_eState == HAZARDSTATE_TURNINGOFF) {
		switch (eType) {
		case TYPE_HOTPLATE:
		case TYPE_INKWALL:
			StartFade(HAZARDSTATE_TURNINGON);
			if (eType == TYPE_HOTPLATE) PlaySwitchSound(SOUND_HOTPLATE_OFF);
			break;
		// Electric hazards go out at once, without a transition. The return keeps the OFF state
		// just written from being replaced by TURNINGOFF.
		case TYPE_ELECTRIC: FinishTurningOff(); return;
		case TYPE_SPIKES: {
			SpikesData* pSpikes = Spikes();
			if (pSpikes == TNULL || pSpikes->m_iDeactivateSeq < 0) {
				FinishTurningOff();
				return;
			}
			StopAllAnimations(SPIKES_BLEND_OUT);
			PlayAnimation(pSpikes->m_iDeactivateSeq, 0.0f, 0.0f, 1.0f, 1.0f);
			SetTicking(TTRUE);
			PlaySwitchSound(SOUND_SPIKES_OFF);
			break;
		}
		}
	}
	// Written last, because StartFade compares the old state to find out whether a running fade is
	// being reversed.
	SetState(a_eState);
}

void APropHazard::FinishTurningOn()
{
	StartLoopSound();
	// From here on the bodies carry their original flags again, the hazard type's flag among them;
	// during the transition they did not, if the hazard had been off.
	RestoreSurfaceFlags();
	SetState(HAZARDSTATE_ON);
	AEntityActLog::Line("hazard %d on", GetID());
	if (ElectricData* pElectric = Electric()) {
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++) {
			ElectricNode& rNode = pElectric->m_pNodes[i];
			// A node's flicker may stop in a dark spell, so the nodes are set to lit here whatever
			// they last showed.
			rNode.m_uiFlags = TUINT8((rNode.m_uiFlags & ~NODEFLAG_Flickering) | NODEFLAG_Lit);
			// A delay of up to 0.1 seconds, drawn per node, keeps the nodes from sparking in step.
			rNode.m_fSparkDelay = APropNeighbours::Get().HazardRandomFloat(0.0f, SPARK_DELAY_MAX);
		}
	}
	if (SpikesData* pSpikes = Spikes(); pSpikes != TNULL && pSpikes->m_iActivateSeq >= 0) {
		PlayAnimation(pSpikes->m_iActivateSeq, -1.0f, 0.0f, 1.0f, 1.0f);
		// Posed now, so that the spikes do not wait for a later animated draw to show the sequence
		// just set.
		RefreshPose(GetModelInstance());
	}
	SetTicking(TFALSE);
}

void APropHazard::FinishTurningOff()
{
	StopLoopSound();
	// Unlike turning on, which restores the flags at the end, an animated or fading switch-off
	// also waits until its end: the surface stays live while the hazard is turning off.
	ClearSurfaceFlags();
	if (ElectricData* pElectric = Electric()) {
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++) {
			ElectricNode& rNode = pElectric->m_pNodes[i];
			rNode.m_uiFlags = TUINT8(rNode.m_uiFlags & ~(NODEFLAG_Flickering | NODEFLAG_Lit));
			// OnUpdate starts sparks in the ON state only, so none comes back until the hazard has
			// been turned on again.
			KillSpark(rNode);
		}
	}
	if (SpikesData* pSpikes = Spikes(); pSpikes != TNULL && pSpikes->m_iDeactivateSeq >= 0)
		PlayAnimation(pSpikes->m_iDeactivateSeq, -1.0f, 0.0f, 1.0f, 1.0f);
	SetState(HAZARDSTATE_OFF);
	SetTicking(TFALSE);
}

void APropHazard::UpdateTransition(TFLOAT a_fDeltaTime)
{
	const TYPE eType = GetHazardType();
	switch (GetHazardState()) {
	case HAZARDSTATE_TURNINGON:
		if (eType == TYPE_ELECTRIC) {
			m_fTransitionTime += a_fDeltaTime;
			// The switch is complete when no node flickers any more, so the node with the longest
			// flicker decides. With no nodes it completes on the first update.
			TBOOL bDone = TTRUE;
			ElectricData* pElectric = Electric();
			for (TINT i = 0; pElectric != TNULL && i < pElectric->m_iNumNodes; i++) {
				UpdateFlicker(pElectric->m_pNodes[i], a_fDeltaTime);
				if (pElectric->m_pNodes[i].m_uiFlags & NODEFLAG_Flickering) bDone = TFALSE;
			}
			if (bDone) FinishTurningOn();
		} else if (eType == TYPE_SPIKES) {
			// Spikes have no timer: their transition lasts until no animation is current. OnUpdate
			// stops a finished sequence just before this call, which is what makes the test
			// succeed.
			if (GetCurrentAnimation() == TNULL) FinishTurningOn();
		} else {
			m_fTransitionTime += a_fDeltaTime;
			if (m_fTransitionTime >= m_fTransitionDuration) FinishTurningOn();
		}
		break;
	case HAZARDSTATE_TURNINGOFF:
		// Electric hazards do not appear here, since SetHazardState turns them off without
		// entering this state.
		if (eType == TYPE_HOTPLATE || eType == TYPE_INKWALL) {
			m_fTransitionTime += a_fDeltaTime;
			if (m_fTransitionTime >= m_fTransitionDuration) FinishTurningOff();
		} else if (eType == TYPE_SPIKES) {
			if (GetCurrentAnimation() == TNULL) FinishTurningOff();
		}
		break;
	default: break;
	}
}

// ---- Loop sound ---------------------------------------------------------------------------------

void APropHazard::StartLoopSound()
{
	// The flag pairs each start with one stop, so repeated calls, from a level of detail change
	// for example, do not start a second sound.
	if (IsLoopSoundPlaying()) return;
	const TYPE eType = GetHazardType();
	// Spikes have no loop sound; leaving before the flag is set makes StopLoopSound do nothing for
	// them as well.
	if (eType == TYPE_SPIKES) return;
	m_uiHazardFlags |= HAZARDFLAG_LoopSound;
	if (eType == TYPE_HOTPLATE) APropNeighbours::Get().StartEntitySound(this, SOUND_GROUP, SOUND_HOTPLATE_LOOP);
	else if (eType == TYPE_ELECTRIC) APropNeighbours::Get().StartEntitySound(this, SOUND_GROUP, SOUND_ELECTRIC_LOOP);
	else APropNeighbours::Get().StartEntitySound(this, SOUND_GROUP_INKWALL, SOUND_INKWALL_LOOP);
}

void APropHazard::StopLoopSound()
{
	if (!IsLoopSoundPlaying()) return;
	m_uiHazardFlags = TUINT8(m_uiHazardFlags & ~HAZARDFLAG_LoopSound);
	// The choice of group and sound must match StartLoopSound, or the running sound would not be
	// the one stopped.
	const TYPE eType = GetHazardType();
	if (eType == TYPE_HOTPLATE) APropNeighbours::Get().StopEntitySound(this, SOUND_GROUP, SOUND_HOTPLATE_LOOP);
	else if (eType == TYPE_ELECTRIC) APropNeighbours::Get().StopEntitySound(this, SOUND_GROUP, SOUND_ELECTRIC_LOOP);
	else APropNeighbours::Get().StopEntitySound(this, SOUND_GROUP_INKWALL, SOUND_INKWALL_LOOP);
}

// ---- Electric nodes -----------------------------------------------------------------------------

void APropHazard::StartFlicker(ElectricNode& a_rNode)
{
	a_rNode.m_uiFlags |= NODEFLAG_Flickering;
	a_rNode.m_fFlickerElapsed = 0.0f;
	// Zero makes the first update change the node's light at once; UpdateFlicker then draws the
	// length of the spell.
	a_rNode.m_fFlickerTimer = 0.0f;
	a_rNode.m_fFlickerDuration = APropNeighbours::Get().HazardRandomFloat(FLICKER_MIN, FLICKER_MAX);
}

void APropHazard::UpdateFlicker(ElectricNode& a_rNode, TFLOAT a_fDeltaTime)
{
	if (!(a_rNode.m_uiFlags & NODEFLAG_Flickering)) return;
	a_rNode.m_fFlickerElapsed += a_fDeltaTime;
	// Ends without touching the lit flag, so the node keeps its last look until the slowest node
	// is done and FinishTurningOn lights them together.
	if (a_rNode.m_fFlickerElapsed >= a_rNode.m_fFlickerDuration) {
		a_rNode.m_uiFlags = TUINT8(a_rNode.m_uiFlags & ~NODEFLAG_Flickering);
		return;
	}
	if (a_rNode.m_pModel != TNULL) a_rNode.m_pModel->SetUseAmbientColour(TTRUE);
	a_rNode.m_fFlickerTimer -= a_fDeltaTime;
	if (a_rNode.m_fFlickerTimer > 0.0f) return;
	a_rNode.m_uiFlags ^= NODEFLAG_Lit;
	APropNeighbours& rN = APropNeighbours::Get();
	// The timer is set anew and the overshoot is dropped, so the light changes at most once per
	// update, however long the frame was.
	a_rNode.m_fFlickerTimer =
	    (a_rNode.m_uiFlags & NODEFLAG_Lit) ? rN.HazardRandomFloat(LIT_MIN, LIT_MAX) : rN.HazardRandomFloat(DARK_MIN, DARK_MAX);
}

void APropHazard::UpdateNodeColour(ElectricNode& a_rNode)
{
	AModelInstance2* pModel = a_rNode.m_pModel;
	if (pModel == TNULL) return;
	pModel->SetUseAmbientColour(TTRUE);
	const TBOOL bLit = (a_rNode.m_uiFlags & NODEFLAG_Lit) != 0;
	const TBOOL bFlickering = (a_rNode.m_uiFlags & NODEFLAG_Flickering) != 0;
	// Three looks come out of the two flags: steady lit has no tint and no light colour override,
	// lit while flickering is scaled to 0.4, and dark is scaled to 0.2 whether flickering or not.
	if (bLit && !bFlickering) {
		pModel->SetAmbientColour(AModelInstance2::NO_COLOUR);
		pModel->SetUseLightColour(TFALSE);
		return;
	}
	const TUINT32 uiColour = ScaleColour(AModelInstance2::NO_COLOUR, bLit ? FLICKER_LIT_SCALE : DARK_SCALE);
	pModel->SetAmbientColour(uiColour);
	pModel->SetLightColour(uiColour);
	pModel->SetUseLightColour(TTRUE);
}

void APropHazard::UpdateSparks(TFLOAT a_fDeltaTime)
{
	ElectricData* pElectric = Electric();
	if (pElectric == TNULL) return;
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	for (TINT i = 0; i < pElectric->m_iNumNodes; i++) {
		ElectricNode& rNode = pElectric->m_pNodes[i];
		// A node has one spark at a time; the delay does not run while its handle is set.
		if (rNode.m_hSpark != TNULL) continue;
		rNode.m_fSparkDelay -= a_fDeltaTime;
		if (rNode.m_fSparkDelay > 0.0f) continue;
		// Held at zero, so that a spark that could not be created is tried again on the next
		// update.
		rNode.m_fSparkDelay = 0.0f;
		if (sm_pElectricEffect == TNULL || pParticles == TNULL) continue;
		rNode.m_hSpark = pParticles->GetEffectManager()->CreateInstance(sm_pElectricEffect);
		if (rNode.m_hSpark == TNULL) continue;
		TMatrix44 oMatrix = rNode.m_oTransform;
		const TVector4& rvUp = rNode.m_oTransform.AsBasisVector4(1);
		TVector4& rvPosition = oMatrix.GetTranslation();
		// Lowers the spark along the node's own up axis and not along the world's, so it keeps its
		// place on a tilted hazard.
		rvPosition.x -= rvUp.x * SPARK_HEIGHT;
		rvPosition.y -= rvUp.y * SPARK_HEIGHT;
		rvPosition.z -= rvUp.z * SPARK_HEIGHT;
		rNode.m_hSpark->SetMatrix(oMatrix);
	}
}

void APropHazard::KillSparks()
{
	ElectricData* pElectric = Electric();
	for (TINT i = 0; pElectric != TNULL && i < pElectric->m_iNumNodes; i++) KillSpark(pElectric->m_pNodes[i]);
}

// ---- Frame, level and visibility ----------------------------------------------------------------

void APropHazard::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	const HAZARDSTATE eState = GetHazardState();
	if (eState == HAZARDSTATE_TURNINGON || eState == HAZARDSTATE_TURNINGOFF) {
		if (SpikesData* pSpikes = Spikes()) {
			const TINT16 iSeq = eState == HAZARDSTATE_TURNINGON ? pSpikes->m_iActivateSeq : pSpikes->m_iDeactivateSeq;
			// Must come before UpdateTransition, which takes the absence of a current animation as
			// the end of the spikes' movement.
			if (StopAnimationIfFinished(iSeq)) RefreshPose(GetModelInstance());
		}
		UpdateTransition(a_fDeltaTime);
	}
	if (HotPlateData* pHotPlate = HotPlate()) {
		pHotPlate->m_fNoise += NOISE_SPEED * a_fDeltaTime;
		// The noise offset drops back to 0 and the remainder is not kept: 1.02 becomes 0, not
		// 0.02.
		if (pHotPlate->m_fNoise > 1.0f) pHotPlate->m_fNoise = 0.0f;
		// The hot material was created for this hazard, so moving its noise does not scroll that
		// of other plates.
		Varen::TMaterial* pHot = pHotPlate->m_pHotMaterial;
		if (pHot != TNULL && pHot->IsA(&TGetClass(Varen::TWorldMaterialHAL)))
			static_cast<Varen::TWorldMaterialHAL*>(pHot)->SetTexOffset(pHotPlate->m_fNoise, pHotPlate->m_fNoise, NOISE_STAGE);
	}
	if (ElectricData* pElectric = Electric()) {
		// The state is read again because UpdateTransition may just have finished: sparks can then
		// start counting down in the same update.
		if (GetHazardState() == HAZARDSTATE_ON) UpdateSparks(a_fDeltaTime);
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++) UpdateNodeColour(pElectric->m_pNodes[i]);
	}
}

void APropHazard::SwitchForLevelStart()
{
	// In free paint a hazard starts off, whatever its "StartOn" says.
	const TBOOL bOn = IsStartOn() && AEntityNeighbours::Get().GetLevelMode() != PROP_HAZARD_LEVELMODE_FreePaint;
	// Starting off also goes through a switch, because the bodies are created with their live
	// surface flags and FinishTurningOff is what clears them.
	SetHazardState(bOn ? HAZARDSTATE_TURNINGON : HAZARDSTATE_TURNINGOFF);
}

void APropHazard::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	if (ElectricData* pElectric = Electric()) {
		// The nodes are separate models, so the bounds come from the layout. A bad configuration
		// has no layout and keeps the bounds the base class gave it.
		if (const ElectricLayout* pLayout = GetElectricLayout(pElectric->m_iConfiguration)) {
			SetBoundingExtents(TVector4(pLayout->m_afHalfExtents[0], pLayout->m_afHalfExtents[1],
			                            pLayout->m_afHalfExtents[2], 0.0f));
		}
	}
	SwitchForLevelStart();
}

void APropHazard::OnReset(ABaseEntity* a_pCaller)
{
	AProp::OnReset(a_pCaller);
	if (GetHazardType() == TYPE_SPIKES) StopAllAnimations(SPIKES_BLEND_OUT);
	// Puts out nodes and sparks first, so that an electric hazard that starts on flickers up again
	// from dark.
	if (GetHazardType() == TYPE_ELECTRIC) FinishTurningOff();
	// A hazard that was on switches on again from the start. Its loop sound stops here and comes
	// back with FinishTurningOn.
	StopLoopSound();
	SwitchForLevelStart();
	// Frees this hazard's own points; a container releases its shared pool in its own OnReset.
	if (m_pHazardPoints != TNULL) m_pHazardPoints->ReleaseAll();
}

void APropHazard::SetVisible(TBOOL a_bVisible)
{
	AProp::SetVisible(a_bVisible);
	ElectricData* pElectric = Electric();
	if (pElectric == TNULL) return;
	// The base call does not reach the node models, so the flag is passed on here. They show at
	// the high level of detail only.
	const TBOOL bShown = a_bVisible && GetLOD() == FLAG_HighLOD;
	for (TINT i = 0; i < pElectric->m_iNumNodes; i++) {
		ElectricNode& rNode = pElectric->m_pNodes[i];
		if (rNode.m_pModel != TNULL) rNode.m_pModel->SetFlag(AModelInstance2::FLAG_Visible, bShown);
		// Hiding removes the sparks; when shown, a node without one gets a fresh random delay, so
		// the sparks do not return together.
		if (!a_bVisible) KillSpark(rNode);
		else if (rNode.m_hSpark == TNULL) rNode.m_fSparkDelay = APropNeighbours::Get().HazardRandomFloat(0.0f, SPARK_DELAY_MAX);
	}
}

void APropHazard::OnLODChanged(TUINT32 a_uiLOD)
{
	AProp::OnLODChanged(a_uiLOD);
	// A despawned hazard must not have its loop sound started or its nodes shown by a level of
	// detail change.
	if (IsFlagged(FLAG_Despawned)) return;
	if (a_uiLOD == FLAG_LowLOD) StopLoopSound();
	else if (GetHazardState() == HAZARDSTATE_ON) StartLoopSound();
	if (ElectricData* pElectric = Electric()) {
		// The same rule as in SetVisible, tested against the new level passed in: both conditions
		// must hold, whichever of them changed.
		const TBOOL bShown = a_uiLOD == FLAG_HighLOD && IsFlagged(FLAG_Visible);
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++)
			if (pElectric->m_pNodes[i].m_pModel != TNULL) pElectric->m_pNodes[i].m_pModel->SetFlag(AModelInstance2::FLAG_Visible, bShown);
	}
}

void APropHazard::AddToSimulation()
{
	AProp::AddToSimulation();
	// The node bodies belong to the node models' collision instances, so they have to be added
	// here besides the hazard's own. RemoveFromSimulation mirrors this.
	ElectricData* pElectric = Electric();
	for (TINT i = 0; pElectric != TNULL && i < pElectric->m_iNumNodes; i++) {
		AModelInstance2* pModel = pElectric->m_pNodes[i].m_pModel;
		if (ACollisionInstance2* pCollision = pModel != TNULL ? pModel->GetCollisionInstance() : TNULL) {
			pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
			pCollision->UpdateBodies();
		}
	}
}

void APropHazard::RemoveFromSimulation()
{
	AProp::RemoveFromSimulation();
	ElectricData* pElectric = Electric();
	for (TINT i = 0; pElectric != TNULL && i < pElectric->m_iNumNodes; i++) {
		AModelInstance2* pModel = pElectric->m_pNodes[i].m_pModel;
		if (ACollisionInstance2* pCollision = pModel != TNULL ? pModel->GetCollisionInstance() : TNULL)
			pCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
	}
}

TBOOL APropHazard::IsStickable()
{
	// Spikes can be stuck to in whatever state they are. The other types must be fully off: one
	// that is still turning off does not count.
	return GetHazardType() == TYPE_SPIKES || GetHazardState() == HAZARDSTATE_OFF;
}

void APropHazard::Despawn(TBOOL a_bPlayEffect)
{
	// The sound and the spikes' animations are stopped before the base class despawns the hazard;
	// afterwards OnMessage and OnLODChanged return early.
	StopLoopSound();
	if (GetHazardType() == TYPE_SPIKES) StopAllAnimations(SPIKES_BLEND_OUT);
	AProp::Despawn(a_bPlayEffect);
}

// ---- Rendering ----------------------------------------------------------------------------------

TFLOAT APropHazard::GetHeatStrength() const
{
	// A duration of zero counts as a finished transition, which also avoids the division by zero.
	const TFLOAT fT = m_fTransitionDuration > 0.0f ? m_fTransitionTime / m_fTransitionDuration : 1.0f;
	switch (GetHazardState()) {
	case HAZARDSTATE_ON: return HEAT_STRENGTH_ON;
	case HAZARDSTATE_TURNINGON: return HEAT_STRENGTH_ON * fT;
	// Falls in a straight line to zero: a quarter of the way through the fade, the strength is
	// 0.75 of HEAT_STRENGTH_ON.
	case HAZARDSTATE_TURNINGOFF: return HEAT_STRENGTH_ON + (0.0f - HEAT_STRENGTH_ON) * fT;
	default: return 0.0f;
	}
}

TFLOAT APropHazard::GetDistanceAlpha(TFLOAT a_fDistanceSq)
{
	if (a_fDistanceSq <= FADE_NEAR_SQ) return 1.0f;
	// The fade is linear in the squared distance, which saves a square root. Alpha is 0.5 at
	// FADE_NEAR_SQ plus half of FADE_RANGE_SQ, and 0 from FADE_NEAR_SQ plus the whole range
	// onwards.
	const TFLOAT fT = (a_fDistanceSq - FADE_NEAR_SQ) / FADE_RANGE_SQ;
	return fT >= 1.0f ? 0.0f : 1.0f - fT;
}

void APropHazard::WriteHeat(TFLOAT a_fStrength)
{
	// The register keeps its value between draws: an unchanged value is not written again.
	if (a_fStrength == sm_fHeatRegister) return;
	// The cached value matches the register only as long as writes to HEAT_REGISTER go through
	// this method.
	sm_fHeatRegister = a_fStrength;
	const TBOOL bIdle = a_fStrength == HEAT_IDLE_STRENGTH;
	APropNeighbours::Get().SetPixelShaderConstant(HEAT_REGISTER,
	                                              TVector4(a_fStrength, bIdle ? HEAT_IDLE_SCALE : HEAT_SCALE, 0.0f, 0.0f));
}

void APropHazard::DrawMesh(Varen::TMesh* a_pMesh, Varen::TMaterial* a_pMaterial, TFLOAT a_fAlpha)
{
	Varen::TRenderContext* pContext = Varen::TRender::GetSingleton()->GetCurrentRenderContext();
	const TFLOAT fKeptAlpha = pContext->GetAlphaBlend();
	// The mesh belongs to the model and not to this hazard, so the swapped material is put back
	// after the draw, as is the context's alpha. A null material draws with the mesh's own.
	Varen::TMaterial* pKept = a_pMesh->GetMaterial();
	if (a_pMaterial != TNULL) a_pMesh->SetMaterial(a_pMaterial);
	pContext->SetAlphaBlend(a_fAlpha);
	a_pMesh->Render();
	pContext->SetAlphaBlend(fKeptAlpha);
	if (a_pMaterial != TNULL) a_pMesh->SetMaterial(pKept);
}

void APropHazard::RenderModelCallback(Varen::TModelInstance* a_pObj, void* a_pHazard)
{
	static_cast<APropHazard*>(a_pHazard)->RenderModel(a_pObj);
}

void APropHazard::HeatPassCallback(void* a_pHazard) { static_cast<APropHazard*>(a_pHazard)->RenderHeatPass(); }

void APropHazard::HeatPacketCallback(Varen::TRenderPacket*, TUINT32 a_uiStrength, TINT a_iBefore)
{
	TFLOAT fStrength;
	// The packet carries a 32-bit integer, so the strength travels as the float's bit pattern and
	// is copied back, not converted.
	memcpy(&fStrength, &a_uiStrength, sizeof(fStrength));
	// Called around the packet's draw: before it the strength is set, after it the register
	// returns to idle, so later draws do not pick up this hazard's heat.
	WriteHeat(a_iBefore != 0 ? fStrength : HEAT_IDLE_STRENGTH);
}

void APropHazard::RenderHeatPass()
{
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL || !pInstance->IsRenderable()) return;
	// The instance is drawn through the same RenderModel as in the normal pass; the flag makes it
	// draw heat meshes alone. It is shared by all hazards, so it must be cleared again right after
	// the draw.
	sm_bHeatPass = TTRUE;
	pInstance->RenderInstance(pEngine);
	sm_bHeatPass = TFALSE;
	// Needed for heat meshes drawn directly, which write the register in RenderModel and do not
	// reset it there.
	WriteHeat(HEAT_IDLE_STRENGTH);
}

void APropHazard::RenderModel(Varen::TModelInstance* a_pObj)
{
	Varen::TRender* pRender = Varen::TRender::GetSingleton();
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModel* pModel = a_pObj->GetModel().Get();
	if (pRender == TNULL || pInstance == TNULL || pModel == TNULL || a_pObj->GetLOD() >= pModel->GetLODCount()) return;
	Varen::TModelLOD& rLOD = pModel->GetLOD(a_pObj->GetLOD());
	// The kinds found at set-up; a model or detail level unknown then is classified here.
	const size_t uiLOD = size_t(a_pObj->GetLOD());
	const std::vector<TUINT8>* pvecKinds = uiLOD < m_vecMeshKinds.size() ? &m_vecMeshKinds[uiLOD] : TNULL;
	// A different mesh count means the kinds were found for another model; they are dropped, and
	// each mesh is classified by name as it is drawn.
	if (pvecKinds != TNULL && pvecKinds->size() != size_t(rLOD.GetMeshCount())) pvecKinds = TNULL;
	Varen::TRenderContext* pContext = pRender->GetCurrentRenderContext();

	// The default model render's per-instance set-up, undone at the end.
	if (Varen::TSkeletonInstance* pSkeleton = a_pObj->GetSkeletonInstance()) pContext->SetSkeletonInstance(pSkeleton);
	const TMatrix44 oModelView = pContext->GetModelViewMatrix();
	const TVector4& rvScale = pInstance->GetScale();
	if (rvScale.x != 1.0f || rvScale.y != 1.0f || rvScale.z != 1.0f) {
		TMatrix44 oScaled = oModelView;
		oScaled.Scale(rvScale);
		pContext->SetModelViewMatrix(oScaled);
	}
	// Light direction, light colour, ambient colour and light scale are kept before SetupLighting,
	// so that this instance's lighting does not carry over to the next draw.
	const TMatrix44 oLightDirection = pRender->GetLightDirectionMatrix();
	const TMatrix44 oLightColour = pRender->GetLightColourMatrix();
	const TVector4 vAmbient = pContext->GetAmbientColour();
	const TFLOAT fLightTexMag = pContext->GetLightTexMag();
	pContext->SetLightTexMag(pInstance->GetLightTexMag());
	pInstance->SetupLighting(pInstance->GetLightTexMag(), (pInstance->GetFlags() & AModelInstance2::FLAG_EnvironmentTint) != 0);

	const HAZARDSTATE eState = GetHazardState();
	const TFLOAT fT = m_fTransitionDuration > 0.0f ? m_fTransitionTime / m_fTransitionDuration : 1.0f;
	TVector4 vCamera;
	// Without a camera position the distance counts as 0, which gives the plate full alpha.
	const TFLOAT fDistanceSq = APropNeighbours::Get().GetCurrentCameraPosition(vCamera)
	                               ? (vCamera.x - GetPosition().x) * (vCamera.x - GetPosition().x) +
	                                     (vCamera.y - GetPosition().y) * (vCamera.y - GetPosition().y) +
	                                     (vCamera.z - GetPosition().z) * (vCamera.z - GetPosition().z)
	                               : 0.0f;
	HotPlateData* pHotPlate = HotPlate();
	Varen::TMaterial* pHot = pHotPlate != TNULL ? pHotPlate->m_pHotMaterial : TNULL;
	Varen::TMaterial* pCold = pHotPlate != TNULL ? pHotPlate->m_pColdMaterial : TNULL;
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		Varen::TMesh* pMesh = rLOD.GetMesh(i);
		if (pMesh == TNULL) continue;
		Varen::TMaterial* pMaterial = pMesh->GetMaterial();
		const TFLOAT fAlpha = pContext->GetAlphaBlend();
		const MESHKIND eKind = pvecKinds != TNULL ? MESHKIND((*pvecKinds)[size_t(i)]) : MeshKindOf(pMesh);
		if (eKind == MESHKIND_Heat) {
			// Heat meshes are drawn in the heat pass only, and the branch after this one skips the
			// other meshes during that pass, so each mesh is drawn in one of the two.
			if (!sm_bHeatPass) continue;
			if (pMaterial->IsA(&TGetClass(Varen::TWorldMaterial))) {
				Varen::TWorldMaterial* pWorld = static_cast<Varen::TWorldMaterial*>(pMaterial);
				if (pWorld->GetBlendMode() != Varen::TWorldMaterialHAL::BLENDMODE_HEAT)
					pWorld->SetBlendMode(Varen::TWorldMaterialHAL::BLENDMODE_HEAT);
			}
			const TFLOAT fStrength = GetHeatStrength();
			if (pMesh->IsA(&TGetClass(Varen::TWorldMesh))) {
				// World meshes queue packets for the order tables: the packet sets and resets the
				// register around its own draw.
				TUINT32 uiStrength;
				memcpy(&uiStrength, &fStrength, sizeof(uiStrength));
				const TUINT32 uiCallback = TUINT32(std::uintptr_t(&APropHazard::HeatPacketCallback));
				static_cast<Varen::TWorldMesh*>(pMesh)->Render(uiCallback, uiStrength);
			} else {
				// A mesh of another class draws at once, so the register can be set directly
				// before it.
				WriteHeat(fStrength);
				DrawMesh(pMesh, TNULL, fAlpha);
			}
		} else if (sm_bHeatPass) {
			continue;
		} else if (eKind == MESHKIND_Plate) {
			switch (eState) {
			// The distance fade applies in the two settled states; during a transition the alpha
			// comes from the fade between the textures instead.
			case HAZARDSTATE_ON: DrawMesh(pMesh, pHot, GetDistanceAlpha(fDistanceSq)); break;
			case HAZARDSTATE_OFF: DrawMesh(pMesh, pCold, GetDistanceAlpha(fDistanceSq)); break;
			case HAZARDSTATE_TURNINGON:
				// Cold is drawn first and hot over it, with alphas that add up to 1: at a quarter
				// of the transition cold has 0.75 and hot 0.25. Turning off swaps the two weights
				// but keeps the draw order.
				DrawMesh(pMesh, pCold, 1.0f - fT);
				DrawMesh(pMesh, pHot, fT);
				break;
			case HAZARDSTATE_TURNINGOFF:
				DrawMesh(pMesh, pCold, fT);
				DrawMesh(pMesh, pHot, 1.0f - fT);
				break;
			}
		} else if (eKind == MESHKIND_InkPool) {
			// The pool keeps the context's alpha while on and follows the transition while
			// switching. In the OFF state no branch applies and it is not drawn.
			if (eState == HAZARDSTATE_ON) DrawMesh(pMesh, TNULL, fAlpha);
			else if (eState == HAZARDSTATE_TURNINGON) DrawMesh(pMesh, TNULL, fT);
			else if (eState == HAZARDSTATE_TURNINGOFF) DrawMesh(pMesh, TNULL, 1.0f - fT);
		} else {
			pMesh->Render();
		}
	}

	// Puts back the render state saved above; the early return at the top comes before any of it
	// is changed.
	pContext->SetLightTexMag(fLightTexMag);
	pContext->SetModelViewMatrix(oModelView);
	pContext->SetAmbientColour(vAmbient);
	pRender->SetLightDirectionMatrix(oLightDirection);
	pRender->SetLightColourMatrix(oLightColour);
}
