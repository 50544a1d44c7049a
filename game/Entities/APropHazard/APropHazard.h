#pragma once
// A placed prop that harms the hero while live and is harmless while off: a hot plate, an
// electric trap, a spiked wall or an ink wall. It marks its collision bodies and their mesh
// sub-parts with the surface flag of its kind while live and takes that flag away while off,
// fades or animates between the two looks, plays its switching and humming sounds, and hands
// the hero hazard points (where lost pickups fly) from its own pool or its container's.
//
// Messages 1 (toggle), 14 (switch on) and 15 (switch off) switch it, directly or through an
// AContainerHazard; a despawned hazard ignores every message. Switching is reversible: a
// transition turned round part way goes back over the time it has run.

#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AProp.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"

namespace Varen {
class TMaterial;
class TMesh;
class TModelInstance;
class TRenderPacket;
class TParticleEffect;
class TPhysicsObjectContainer;
struct TPhysicsMeshMaterial;
} // namespace Varen

class AContainerHazard;
class ACollisionInstance2;
class AModelInstance2;

class APropHazard : public AProp
{
	TDECLARE_CLASS(APropHazard, AProp)

public:
	enum TYPE : TUINT8
	{
		TYPE_HOTPLATE = 0,
		TYPE_ELECTRIC = 1,
		TYPE_SPIKES = 2,
		TYPE_INKWALL = 3,
	};

	enum HAZARDSTATE : TUINT8
	{
		HAZARDSTATE_ON = 0,
		HAZARDSTATE_TURNINGON = 1,
		HAZARDSTATE_TURNINGOFF = 2,
		HAZARDSTATE_OFF = 3,
	};

	// m_uiHazardFlags.
	enum HAZARDFLAG : TUINT8
	{
		HAZARDFLAG_LoopSound = 0x01,
		// Asked for a hazard point without having any: logged once.
		HAZARDFLAG_NoPointsReported = 0x02,
		HAZARDFLAG_StartOn = 0x04,
		HAZARDFLAG_StateMask = 0x30,
		HAZARDFLAG_TypeMask = 0xC0,
	};
	static constexpr TINT STATE_SHIFT = 4;
	static constexpr TINT TYPE_SHIFT = 6;

	// Live surface flags of the kinds (collision surfaces), in TYPE order.
	static constexpr TUINT32 SURFACE_HOT = 0x10000;
	static constexpr TUINT32 SURFACE_ELECTRIC = 0x8000;
	static constexpr TUINT32 SURFACE_SPIKES = 0x100000;
	static constexpr TUINT32 SURFACE_INKWALL = 0x20000;
	// Spikes flip this bit of their bodies' collision layer when built.
	static constexpr TUINT32 SPIKES_LAYER_FLAG = 0x8;

	static constexpr TINT32 MESSAGE_TRIGGER = 1;
	static constexpr TINT32 MESSAGE_SWITCH_ON = 14;
	static constexpr TINT32 MESSAGE_SWITCH_OFF = 15;

	static constexpr TFLOAT FADE_DURATION = 1.0f;
	static constexpr TFLOAT SPIKES_BLEND_OUT = 0.15f;
	// Electric node tiles along the prop's local x and z.
	static constexpr TFLOAT ELECTRIC_TILE = 6.0f;
	static constexpr TINT MAX_ELECTRIC_NODES = 5;
	static constexpr TINT NUM_ELECTRIC_CONFIGURATIONS = 9;
	// Sparks start this far above an upright node (y points down).
	static constexpr TFLOAT SPARK_HEIGHT = 1.5f;

	// Hot-plate materials by camera distance: full up to 173 units, gone at 260.
	static constexpr TFLOAT FADE_NEAR_SQ = 29929.0f;
	static constexpr TFLOAT FADE_RANGE_SQ = 37671.0f;
	// The heat pass's pixel-shader register: (strength, 2^-5, 0, 0) while drawing a heat mesh,
	// (0.5, 2^-6, 0, 0) otherwise.
	static constexpr TINT HEAT_REGISTER = 18;
	static constexpr TFLOAT HEAT_STRENGTH_ON = 0.6f;
	static constexpr TFLOAT HEAT_IDLE_STRENGTH = 0.5f;
	static constexpr TFLOAT HEAT_SCALE = 1.0f / 32.0f;
	static constexpr TFLOAT HEAT_IDLE_SCALE = 1.0f / 64.0f;
	// The hot material's noise scroll per second.
	static constexpr TFLOAT NOISE_SPEED = 0.25f;

	// Sounds: switching (group 5), loop (group 5, ink wall group 8).
	static constexpr TINT SOUND_GROUP = 5;
	static constexpr TINT SOUND_GROUP_INKWALL = 8;
	static constexpr TINT SOUND_HOTPLATE_ON = 93;
	static constexpr TINT SOUND_HOTPLATE_OFF = 92;
	static constexpr TINT SOUND_SPIKES_ON = 100;
	static constexpr TINT SOUND_SPIKES_OFF = 99;
	static constexpr TINT SOUND_HOTPLATE_LOOP = 94;
	static constexpr TINT SOUND_ELECTRIC_LOOP = 85;
	static constexpr TINT SOUND_INKWALL_LOOP = 140;

	// The surface flags a body or a mesh sub-part had when the collision was built.
	struct SurfaceRecord
	{
		Varen::TPhysicsObjectContainer* m_pBody;
		Varen::TPhysicsMeshMaterial* m_pSubPart;
		TUINT32 m_uiFlags;
	};

	// Per-type records; the ink wall has none.
	struct TypeData
	{
		virtual ~TypeData() = default;
	};

	struct HotPlateData : TypeData
	{
		// Destroys the hot and cold materials.
		~HotPlateData() override;
		Varen::TMaterial* m_pHotMaterial = TNULL;
		Varen::TMaterial* m_pColdMaterial = TNULL;
		// The model's own "hotplate" material.
		Varen::TMaterial* m_pPlateMaterial = TNULL;
		const TCHAR* m_szHotTexture = "prop_rooftophotplate.tga";
		const TCHAR* m_szColdTexture = "prop_rooftophotplateoff.tga";
		// The hot material's noise scroll, 0 to 1.
		TFLOAT m_fNoise = 0.0f;
	};

	enum NODEFLAG : TUINT8
	{
		NODEFLAG_Flickering = 0x1,
		NODEFLAG_Lit = 0x2,
	};

	struct ElectricNode
	{
		// Its collision instance is attached to the model.
		AModelInstance2* m_pModel = TNULL;
		Varen::TMatrix44 m_oTransform;
		Varen::TParticleEffectHandle m_hSpark;
		TFLOAT m_fSparkDelay = 0.0f;
		TFLOAT m_fFlickerTimer = 0.0f;
		TFLOAT m_fFlickerElapsed = 0.0f;
		TFLOAT m_fFlickerDuration = 0.0f;
		TUINT8 m_uiFlags = 0;
	};

	struct ElectricData : TypeData
	{
		~ElectricData() override;
		ElectricNode* m_pNodes = TNULL;
		TINT m_iNumNodes = 0;
		TINT m_iConfiguration = 0;
	};

	struct SpikesData : TypeData
	{
		TINT16 m_iActivateSeq = -1;
		TINT16 m_iDeactivateSeq = -1;
	};

	// A "HazardConfiguration" layout: node model, node offsets in tiles (x, z), bounding
	// half-extents.
	struct ElectricLayout
	{
		const TCHAR* m_szModel;
		TINT m_iNumNodes;
		TINT8 m_aiOffsets[MAX_ELECTRIC_NODES][2];
		TFLOAT m_afHalfExtents[3];
	};
	// Null for a configuration outside 0 to NUM_ELECTRIC_CONFIGURATIONS - 1.
	static const ElectricLayout* GetElectricLayout(TINT a_iConfiguration);
	static TUINT32 GetSurfaceFlagOfType(TINT a_eType);
	// The electric spark effect found among the level's effects; the despawn effect is looked
	// up again by the level's first hazard read. Release forgets both.
	static void LoadEffects();
	static void ReleaseEffects();
	// A pool over "HazardPointList", null for none. A list of another type, or one with a point
	// that is not finite, is refused (logged); more than ASpawnPointPool::MAX_POINTS are cut.
	static ASpawnPointPool* ReadPointList(const AEntityLoader::EntityData& a_rData, TINT a_iID);

	APropHazard();
	~APropHazard() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLOD) override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetVisible(TBOOL a_bVisible) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void AddToSimulation() override;
	void RemoveFromSimulation() override;
	TBOOL IsStickable() override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void Despawn(TBOOL a_bPlayEffect) override;
	Varen::TParticleEffect* GetDespawnEffect() override { return sm_despawnEffect; }

	TYPE GetHazardType() const { return TYPE((m_uiHazardFlags & HAZARDFLAG_TypeMask) >> TYPE_SHIFT); }
	HAZARDSTATE GetHazardState() const { return HAZARDSTATE((m_uiHazardFlags & HAZARDFLAG_StateMask) >> STATE_SHIFT); }
	TBOOL IsStartOn() const { return (m_uiHazardFlags & HAZARDFLAG_StartOn) != 0; }
	TBOOL IsLoopSoundPlaying() const { return (m_uiHazardFlags & HAZARDFLAG_LoopSound) != 0; }
	void SetContainer(AContainerHazard* a_pContainer) { m_pContainer = a_pContainer; }
	AContainerHazard* GetContainer() const { return m_pContainer; }
	ASpawnPointPool* GetHazardPointPool() const { return m_pHazardPoints; }
	// A free point of the own pool or the container's, chosen in proportion to their free
	// counts; null when neither has one (a hazard with neither pool logs that once). The taker
	// releases it to its owning pool.
	ASpawnPointPool::SpawnPoint* TakeHazardPoint();

	// Switching.
	void Toggle();
	void SetHazardState(HAZARDSTATE a_eState);
	void FinishTurningOn();
	void FinishTurningOff();
	void UpdateTransition(TFLOAT a_fDeltaTime);

	TFLOAT GetTransitionTime() const { return m_fTransitionTime; }
	TFLOAT GetTransitionDuration() const { return m_fTransitionDuration; }
	TINT GetNumSurfaceRecords() const { return m_iNumSurfaceRecords; }
	const SurfaceRecord* GetSurfaceRecords() const { return m_pSurfaceRecords; }
	const ElectricData* GetElectricData() const;
	const SpikesData* GetSpikesData() const;
	const HotPlateData* GetHotPlateData() const;

	// Rendering. The heat strength of the current state (0.6 on, 0 off, lerped while switching).
	TFLOAT GetHeatStrength() const;
	// Alpha of the hot or cold material by squared camera distance.
	static TFLOAT GetDistanceAlpha(TFLOAT a_fDistanceSq);
	// The model's own render method (hot plates and ink walls): mesh by mesh at the current level
	// of detail, "hotplate" meshes cross-faded between the cold and hot materials, "Ink_Pool"
	// meshes faded, "heat" meshes only in the heat pass, each preceded by HEAT_REGISTER.
	void RenderModel(Varen::TModelInstance* a_pObj);
	// The hot plate's heat-haze pass (a render callback of the entity factory): the model's
	// "heat" meshes; HEAT_REGISTER goes back to its idle value afterwards.
	void RenderHeatPass();
	static void RenderModelCallback(Varen::TModelInstance* a_pObj, void* a_pHazard);
	static void HeatPassCallback(void* a_pHazard);
	// The packet callback of a queued "heat" world mesh (the strength's bits as its data): the
	// strength before the packet's draw, the idle value after it.
	static void HeatPacketCallback(Varen::TRenderPacket* a_pPacket, TUINT32 a_uiStrength, TINT a_iBefore);
	// The value last written to HEAT_REGISTER (its idle value at start).
	static TFLOAT GetHeatRegister() { return sm_fHeatRegister; }

protected:
	void SetState(HAZARDSTATE a_eState);
	void SetType(TYPE a_eType);
	void StartLoopSound();
	void StopLoopSound();
	void PlaySwitchSound(TINT a_iSound);
	// The transition starts from the other direction's progress when it was running.
	void StartFade(HAZARDSTATE a_eReverseOf);
	void ReadHazardPoints(const AEntityLoader::EntityData& a_rData);
	void CreateElectricNodes(const AEntityLoader::EntityData& a_rData);
	void CreateSpikes();
	void CreateHotPlate();
	void CreateHotPlateMaterials(HotPlateData& a_rHotPlate);
	// Also classifies the meshes of every detail level by their material's name.
	void SetRenderMethod();
	// HEAT_REGISTER as (strength, 2^-5, 0, 0), or (0.5, 2^-6, 0, 0) for the idle strength, unless
	// it holds that strength already.
	static void WriteHeat(TFLOAT a_fStrength);
	// Draws one mesh at an alpha with a material in place of its own (null: its own).
	static void DrawMesh(Varen::TMesh* a_pMesh, Varen::TMaterial* a_pMaterial, TFLOAT a_fAlpha);
	void BuildCollision();
	void BuildSurfaceRecords();
	// A spike body's collision layer after the flip of SPIKES_LAYER_FLAG.
	static TUINT32 FlipSpikesLayer(TUINT32 a_uiLayer);
	void AddSurfaceRecords(ACollisionInstance2* a_pCollision);
	void RestoreSurfaceFlags();
	void ClearSurfaceFlags();
	void StartFlicker(ElectricNode& a_rNode);
	void UpdateFlicker(ElectricNode& a_rNode, TFLOAT a_fDeltaTime);
	void UpdateNodeColour(ElectricNode& a_rNode);
	void UpdateSparks(TFLOAT a_fDeltaTime);
	void KillSparks();
	void SwitchForLevelStart();
	TBOOL IsAtLowLOD() const;
	ElectricData* Electric() const;
	SpikesData* Spikes() const;
	HotPlateData* HotPlate() const;

	static Varen::TParticleEffect* sm_despawnEffect;
	static Varen::TParticleEffect* sm_pElectricEffect;
	static TBOOL sm_bDespawnEffectLookedUp;
	// Set while the heat pass draws.
	static TBOOL sm_bHeatPass;
	static TFLOAT sm_fHeatRegister;

	AContainerHazard* m_pContainer;
	ASpawnPointPool* m_pHazardPoints;
	SurfaceRecord* m_pSurfaceRecords;
	TINT m_iNumSurfaceRecords;
	TypeData* m_pTypeData;
	TFLOAT m_fTransitionTime;
	TFLOAT m_fTransitionDuration;
	TUINT8 m_uiHazardFlags;
	// Per detail level, each mesh's MESHKIND, found when the render method is set.
	std::vector<std::vector<TUINT8>> m_vecMeshKinds;
};
