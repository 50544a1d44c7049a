#pragma once
// A landmark: a big set-piece of the city that rolling over does not paint. A billboard
// transforms at once when a coloured hero touches it; any other landmark carries triggers,
// glowing paint targets with a required colour and a counter that each paint of a docked hero
// lowers. When every counter is at 0 the landmark completes: a letterbox frames it, the idle
// accessory model gives way to the transformed one with its "transform" animation, the
// materials take paint textures and a glow that rises and fades, points are scored and the
// instance links fire.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkData.h"

class ACollisionInstance2;
class AEnvEmitter;
class AFXBreakpointComponent;

namespace Varen {
class TMaterial;
class TParticleEffect;
class TPlane;
class TTexture;
} // namespace Varen

class ALandmarkInstance : public ABuildingInstance
{
public:
	enum : TUINT32
	{
		Flags_TriggersDisabled = 0x2000,
		Flags_Completed = 0x4000,
		// The material texture matches were computed; kept by Reset.
		Flags_PaintMatched = 0x8000,
		Flags_LeavePending = 0x10000,
		// The model is "powergen_main": its accessory effects reach farther. Kept by Reset.
		Flags_LongFXRange = 0x20000,
		Flags_LetterboxPending = 0x40000,
	};

	static constexpr TINT MAX_LANDMARK_MESHES = ALandmarkData::MAX_LANDMARK_MESHES;
	static constexpr TINT MAX_LANDMARK_ACCESSORY_MESHES = ALandmarkData::MAX_LANDMARK_ACCESSORY_MESHES;
	// Seconds of the transformation (the billboard's wobble, the wait before completion).
	static constexpr TFLOAT TRANSFORM_TIME = 0.55f;
	// Seconds: the glow rises until GLOW_RISE, holds full to GLOW_PEAK, fades out by GLOW_TIME.
	static constexpr TFLOAT GLOW_RISE = 0.5f;
	static constexpr TFLOAT GLOW_PEAK = 1.5f;
	static constexpr TFLOAT GLOW_TIME = 3.0f;
	// Seconds a hero leaving a trigger cannot dock again.
	static constexpr TFLOAT TRIGGER_COLLISION_TIME = 0.5f;
	// Squared horizontal distances of the markers: shown below MARKER_RANGE_SQ (200 units),
	// blending from the near look to the far one between 50 and 150 units.
	static constexpr TFLOAT MARKER_RANGE_SQ = 40000.0f;
	static constexpr TFLOAT MARKER_HIGH_LOD_SQ = 2500.0f;
	static constexpr TFLOAT MARKER_LOW_LOD_SQ = 22500.0f;
	// Squared range of the accessory effects without Flags_LongFXRange.
	static constexpr TFLOAT FX_RANGE_SQ = 30625.0f;
	// Collision layer of accessory bodies and of trigger bodies that collide again.
	static constexpr TUINT32 LAYER_Accessory = 144;

	// One of the landmark's extra model instances and its bodies.
	struct Accessory
	{
		ALandmarkInstance* m_pLandmark = TNULL;
		AModelInstance2* m_pInstance = TNULL;
		ACollisionInstance2* m_pCollision = TNULL;
	};

	// A trigger's marker: the "LandmarkTarget" scene of "hud.xur" centred on the trigger point,
	// its counter on droplets of the trigger's colour, and what it shows. Without the scene (no
	// HUD resource, or TXUI::Reset deleted it) the marker is the state alone.
	struct Marker
	{
		// The scene and its parts, handles of the paint neighbours' XUI operations; null for none.
		void* m_pScene = TNULL;
		void* m_pDropletLow = TNULL;
		void* m_pDropletHigh = TNULL;
		void* m_pTextPresenter1 = TNULL;
		void* m_pTextPresenter2 = TNULL;
		// The times of the scene's "HighLOD" and "LowLOD" frames, read when it is made.
		TFLOAT m_fHighLODTime = 0.0f;
		TFLOAT m_fLowLODTime = 0.0f;
		TBOOL m_bVisible = TFALSE;
		// 0 at the "HighLOD" frame of its timeline, 1 at "LowLOD".
		TFLOAT m_fLODBlend = 0.0f;
		// The bright shade on the "DropletLow" and "DropletHigh" figures.
		TUINT32 m_uiDropletColour = 0;
		// 1: "XuiTextPresenter1" shows the counter, 2: "XuiTextPresenter2".
		TINT m_iTextPresenter = 2;
		// Top left corner in GUI units: the projected point minus half the marker's size.
		Varen::TVector4 m_vScreenPosition = Varen::TVector4(0, 0, 0, 1);
	};

	// Where markers are seen from: the camera's position and its six world frustum planes.
	struct MarkerView
	{
		Varen::TVector4 m_vCamera;
		const Varen::TPlane* m_pFrustumPlanes;
	};

	class Trigger
	{
	public:
		// Docks a hero that touches the trigger's target.
		class CollisionHandler : public Varen::TPhysicsResponder
		{
		public:
			explicit CollisionHandler(Trigger* a_pTrigger) : m_pTrigger(a_pTrigger) {}
			void OnContactProcess(Varen::TPhysicsCollisionInfo& a_rInfo) override;

		private:
			Trigger* m_pTrigger;
		};

		Trigger();
		// Takes the target's bodies out of the world; destroys the target, the emitter and the
		// marker's scene.
		~Trigger();

		Trigger(const Trigger&) = delete;
		Trigger& operator=(const Trigger&) = delete;

		// Counter back to full, target shown opaque, emitter and bodies back.
		void Enable();
		// As Enable, faint, without emitter or bodies.
		void Dim();
		// Done: counter 0, target, bodies, emitter and marker gone.
		void Complete();
		// Complete, and the landmark's completion when it was the last trigger.
		void OnCompleted();
		// Docks the hero when the trigger takes it; true when it did.
		TBOOL OnPlomContact(ABaseEntity* a_pPlom);
		// Whether a hero of this colour (with COLOUR_InkBit) and flag word may use the trigger.
		static TBOOL AcceptsColour(TINT a_iRequiredColour, TINT a_iHeroColour, TUINT32 a_uiHeroFlags);

		Varen::TMatrix44 m_oMatrix;
		CollisionHandler m_oCollisionHandler;
		Accessory m_oTarget;
		ALandmarkInstance* m_pLandmark;
		Marker m_oMarker;
		TINT m_iRequiredColour;
		TINT m_iCounter;
		AEnvEmitter* m_pEmitter;
		char16_t m_szCounterText[8];
		// The body whose layer the trigger turns off and on, -1 none.
		TINT16 m_iBodyIndex;
		TUINT16 m_uiBodyLayer;
		TBOOL m_bDone;

	private:
		friend class ALandmarkInstance;

		void SetCounter(TINT a_iCounter);
		void SetBodiesInWorld(TBOOL a_bIn);
		void RestoreBodyLayer();
		void CreateEmitter();
		void DestroyEmitter();
		// The marker's scene from "hud.xur", hidden, bound to the counter text, its timeline
		// stopped, dressed in the required colour.
		void CreateMarker();
		// Shows or hides the marker; first forgets a scene that is no longer on the canvas.
		void ShowMarker(TBOOL a_bVisible);
		// What the marker shows, on the scene ShowMarker last found (or the one just made):
		// droplets and text presenter of a colour index; its look between "HighLOD" (0) and
		// "LowLOD" (1); its place, centred on a world point.
		void DressMarker(TINT a_iColour);
		void PoseMarker(TFLOAT a_fLODBlend);
		void PlaceMarker(const Varen::TVector4& a_rvPoint);
	};

	ALandmarkInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints);
	// The instance's own materials go back to its list; triggers, accessories and the
	// landmark's materials go; then the building part.
	~ALandmarkInstance() override;

	void Update(TFLOAT a_fDeltaTime) override;
	TINT Reset() override;

	// Hooks of the terrain and the building manager.
	static void OnInstanceCreated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
	                              const Varen::TVector4& a_rvPosition);
	static void OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom);
	static void OnInstanceActivated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceDeactivated(TerrainTypes::Instance* a_pInstance);
	// Counts the civilians of every landmark's links out of those still to free.
	static void OnEntitiesLoaded(TerrainTypes::Instance* a_pInstance);
	// Finds the landmark particle effects; the building manager's Init calls it.
	static void LoadEffects();
	// The landmark drawn for a terrain instance, null when it has none or is no landmark.
	static ALandmarkInstance* Of(const TerrainTypes::Instance* a_pInstance);

	// Set-up from the terrain instance and its checked data.
	void SetUp(TerrainTypes::Instance* a_pInstance);

	// The hero's landmark state and Z-jump. Indices at or past the trigger count are reported
	// and answered as for no trigger.
	Varen::TVector4 GetTriggerPoint(TINT a_iIndex) const;
	const Varen::TMatrix44& GetTriggerMatrix(TINT a_iIndex) const;
	TBOOL GetTriggerPath(TINT a_iIndex, Varen::TVector4& a_rvStart, Varen::TVector4& a_rvEnd) const;
	void OnTriggerPainted(TINT a_iIndex, ABaseEntity* a_pPlom);
	void SuspendTriggerCollision();
	TINT GetTriggerColour(TINT a_iIndex) const;
	TINT GetTriggerCounter(TINT a_iIndex) const;
	TBOOL IsTriggerActive(TINT a_iIndex) const;
	TINT GetNumActiveTriggers() const;
	// Whether a hero may paint the landmark now: its triggers are not disabled and some are not
	// done. A billboard, which has none, never is: a coloured hero's touch completes it instead.
	TBOOL IsReadyToPaint() const;
	TINT GetNumTriggers() const { return m_iNumTriggers; }
	TBOOL IsABillBoard() const;
	Trigger* GetTrigger(TINT a_iIndex) const { return IsTriggerIndex(a_iIndex) ? &m_pTriggers[a_iIndex] : TNULL; }

	// Challenges.
	void SetTriggersDisabled(TBOOL a_bDisabled);
	void SetAllTriggersDimmed(TBOOL a_bDimmed);
	void SetCountersVisible(TBOOL a_bVisible);

	// The low-detail model's draw swaps to the paint materials and back.
	void UseLowLODPaintMaterials();
	void UseLowLODOwnMaterials();

	// Completion.
	static TBOOL CanShowLetterbox();
	void StartLetterbox();
	void Transform(ABaseEntity* a_pPlom);
	void LandmarkPaint();

	// Markers of the triggers from the current camera, while the game plays.
	void UpdateTriggerMarkers();
	// Markers seen from a view; a ray on the occlusion layer hides a marker behind geometry.
	void UpdateMarkers(const MarkerView& a_rView);

	// Materials while completed.
	void ApplyPaintedMaterials();
	void SetPaintedTextures();
	void AddGlowLayer();
	void RemoveGlowLayer();
	void RestoreMaterials();

	// The glow's strength at a_fTime seconds: rise, hold, fade, within 0..1.
	static TFLOAT GetGlowStrength(TFLOAT a_fTime);
	// The billboard's uniform scale at a_fTimer seconds left of the transformation.
	static TFLOAT GetWobbleScale(TFLOAT a_fTimer);

	const ALandmarkData* GetData() const;
	const Accessory& GetIdleAccessory() const { return m_oIdleAccessory; }
	const Accessory& GetTransformAccessory() const { return m_oTransformAccessory; }
	TFLOAT GetTransformTimer() const { return m_fTransformTimer; }
	TFLOAT GetGlowTimer() const { return m_fGlowTimer; }
	TFLOAT GetLetterboxTimer() const { return m_fLetterboxTimer; }
	TFLOAT GetTriggerCollisionTimer() const { return m_fTriggerCollisionTimer; }
	TINT GetPaintsPerTrigger() const { return m_iPaintsPerTrigger; }
	ALandmarkInstance* GetSourceLandmark() const { return m_pSourceLandmark; }
	Varen::TMaterial* GetLandmarkMaterial(TINT a_iIndex) const { return m_apLandmarkMaterials[a_iIndex]; }
	Varen::TMaterial* GetOwnMaterial(TINT a_iIndex) const { return m_apOwnMaterials[a_iIndex]; }
	TINT GetPaintTextureIndex(TINT a_iEntry) const { return m_aiPaintTextureIndex[a_iEntry]; }

private:
	TBOOL IsTriggerIndex(TINT a_iIndex) const;
	void CreateAccessory(Accessory& a_rAccessory, const TCHAR* a_szModel, const Varen::TMatrix44& a_rMatrix,
	                     TBOOL a_bCollision, Varen::TPhysicsResponder* a_pResponder);
	static void DestroyAccessory(Accessory& a_rAccessory);
	static void SetAccessoryInWorld(Accessory& a_rAccessory, TBOOL a_bIn);
	static void ShowAccessory(Accessory& a_rAccessory, TBOOL a_bShow);
	static AFXBreakpointComponent* CreateEffects(const TCHAR* a_szModel, AModelInstance2* a_pInstance);
	void SetUpTriggers(const ALandmarkData& a_rData);
	void SetUpPaintTextures(const ALandmarkData& a_rData);
	void SetUpLowLODMaterials(const ALandmarkData& a_rData);
	void SetUpAccessoryMaterials();
	void SetAccessoryGlow(TBOOL a_bOn);
	TBOOL IsActive() const;
	TBOOL HasPaintTextures() const;
	// The material of entry a_iEntry of the instance's list, and the stage its texture is in.
	TINT GetEntryStage(TINT a_iEntry) const;
	void UpdateTransformation(TFLOAT a_fDeltaTime);
	// The billboard's uniform scale about its bounds centre.
	void SetBillboardScale(TFLOAT a_fScale);
	void UpdateLetterbox(TFLOAT a_fDeltaTime);
	void UpdateGlow(TFLOAT a_fDeltaTime);
	void UpdateAccessories(TFLOAT a_fDeltaTime);
	TUINT32 GetGlowColourValue() const;
	TFLOAT GetNearestViewDistanceSq(const Varen::TVector4& a_rvPoint) const;
	static TBOOL IsOccluded(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo);
	void ResetAccessory(Accessory& a_rAccessory, AFXBreakpointComponent* a_pFX, TBOOL a_bShow);

public:
	Varen::TMaterial* m_apOwnMaterials[MAX_LANDMARK_MESHES];
	Varen::TMaterial* m_apLandmarkMaterials[MAX_LANDMARK_MESHES];
	Varen::TMaterial* m_apLowLODMaterials[MAX_LANDMARK_MESHES];
	Varen::TMaterial* m_apLowLODPaintMaterials[MAX_LANDMARK_MESHES];
	Varen::TTexture* m_apPaintTextures[MAX_LANDMARK_MESHES];
	Varen::TMaterial* m_aTransformAccessoryMats[MAX_LANDMARK_ACCESSORY_MESHES];
	Accessory m_oIdleAccessory;
	Accessory m_oTransformAccessory;
	AFXBreakpointComponent* m_pIdleFX;
	AFXBreakpointComponent* m_pTransformFX;
	Trigger* m_pTriggers;
	ALandmarkInstance* m_pSourceLandmark;
	TFLOAT m_fTransformTimer;
	TFLOAT m_fGlowTimer;
	TFLOAT m_fLetterboxTimer;
	TFLOAT m_fTriggerCollisionTimer;
	TINT m_iPaintsPerTrigger;
	TINT m_iIdleId;
	TINT m_iTransformId;
	TINT m_iAfterTransformIdleId;
	TINT m_iNumTriggers;
	TINT8 m_aiPaintTextureIndex[MAX_LANDMARK_MESHES];

private:
	// Landmark materials that carry the glow stage, a bit per material.
	TUINT32 m_uiGlowMask;
	// The transformed accessory plays "transform"; "idle_loop" follows when it ends.
	TBOOL m_bTransformPlaying;

	static Varen::TParticleEffect* sm_pRingsEffect;
	static Varen::TParticleEffect* sm_pGraphicEffect;
	static Varen::TParticleEffect* sm_pTargetEffect;
};
