#pragma once
// A pool of water or ink: a prop whose model is the liquid surface with collision bodies. A
// trigger fills or drains it over a set time, moving the surface and its bodies between the full
// and the empty height, and can turn water into ink or ink into water, switching to the second
// model ("Mesh2"); in a single view the two cross-fade over 5 s through transition records the
// world shader holds and that all pools share (pools triggered by one entity share one). Loop
// sounds stand with still water or ink, a pitched sound runs while the level moves, and the nav
// markers of the linked nav sets are on only while the hero can use the pool.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/AProp.h"
#include "game/Sound/ASoundInterface.h"

namespace Varen {
class TWorldMaterial;
class TWorldShaderHAL;
} // namespace Varen

class AEntityModelComponent;

class APropWater : public AProp
{
	TDECLARE_CLASS(APropWater, AProp)

public:
	enum WATERFLAG : TUINT16
	{
		WATERFLAG_AllowFilling = 0x1,
		WATERFLAG_AllowDraining = 0x2,
		WATERFLAG_StartsFull = 0x4,
		WATERFLAG_ConvertToInk = 0x8,
		WATERFLAG_ConvertFromInk = 0x10,
		WATERFLAG_Ink = 0x20,
		WATERFLAG_InkShowing = 0x40,
		WATERFLAG_InkLoop = 0x80,
		WATERFLAG_WaterLoop = 0x100,
		WATERFLAG_EmptyWhenDrained = 0x200,
	};
	enum LEVELSTATE : TINT
	{
		LEVEL_Full = 0,
		LEVEL_Filling = 1,
		LEVEL_Draining = 2,
		LEVEL_Empty = 3,
	};
	enum CONVERSION : TINT
	{
		CONVERSION_ToInk = 0,
		CONVERSION_FromInk = 1,
		CONVERSION_None = 2,
	};

	static constexpr TINT MESSAGE_Trigger2 = 37;
	static constexpr TINT MESSAGE_Trigger3 = 40;
	static constexpr TINT SOUNDGROUP_Water = 5;
	static constexpr TINT SOUND_DrainStart = 102;
	static constexpr TINT SOUND_Drained = 103;
	static constexpr TINT SOUND_FillStart = 104;
	static constexpr TINT SOUND_MoveWater = 95;
	static constexpr TINT SOUND_MoveInk = 105;
	static constexpr TINT SOUNDGROUP_Loop = 8;
	static constexpr TINT SOUND_LoopWater = 154;
	static constexpr TINT SOUND_LoopInk = 140;
	// The pitch of the moving sound without a duration, and its range otherwise (raw units).
	static constexpr TFLOAT MOVE_PITCH_INSTANT = 0.5f;
	static constexpr TFLOAT MOVE_PITCH_BASE = 0.25f;
	static constexpr TFLOAT MOVE_PITCH_RANGE = 0.25f;
	// Every record's users together advance its cross-fade by this much a second.
	static constexpr TFLOAT TRANSITION_RATE = 0.2f;
	// Surface words of the collision bodies.
	static constexpr TUINT32 SURFACE_Water = 0x10;
	static constexpr TUINT32 SURFACE_Ink = 0x2000;
	// Bodies of the liquid go on this collision layer, with no test flags, unless on layer bit 8.
	static constexpr TUINT32 LAYER_Liquid = 32;
	static constexpr TUINT32 LAYER_Keep = 8;
	// Body kinds added to and removed from the world with the prop.
	static constexpr TUINT32 BODY_KINDS = 96;
	// A record key of no entity: a free record.
	static constexpr TINT32 TRANSITION_FREE = -1;
	static constexpr const TCHAR* MATERIAL_Water = "new_watergood";
	static constexpr const TCHAR* MATERIAL_Ink = "ink_pool";
	static constexpr const TCHAR* MATERIAL_WaterTransition = "water_trans_mat";
	static constexpr const TCHAR* MATERIAL_InkTransition = "ink_trans_mat";

	APropWater();
	~APropWater() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnLevelLoaded() override;
	// Times and the depth are refused (one Error line, 0 or the depth's default) when not finite,
	// and times also when negative.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// 1, 37 and 40 trigger it; every message then reaches the prop base.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void AddToSimulation() override;
	void RemoveFromSimulation() override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void Despawn(TBOOL a_bPlayEffect) override;

	// Drains a full pool, fills an empty one, turns round one that moves, and converts the
	// liquid when the pool converts.
	void Trigger();

	TUINT16 GetWaterFlags() const { return m_uiWaterFlags; }
	TINT GetLevelState() const { return (m_uiWaterFlags >> LEVEL_SHIFT) & 0x3; }
	TINT GetConversionState() const { return (m_uiWaterFlags >> CONVERSION_SHIFT) & 0x3; }
	TBOOL IsInkShowing() const { return (m_uiWaterFlags & WATERFLAG_InkShowing) != 0; }
	TFLOAT GetLevelTimer() const { return m_fLevelTimer; }
	TFLOAT GetDelayTimer() const { return m_fDelayTimer; }
	TFLOAT GetFillTime() const { return m_fFillTime; }
	TFLOAT GetDrainTime() const { return m_fDrainTime; }
	TFLOAT GetWaterDepth() const { return m_fWaterDepth; }
	TFLOAT GetDelayOnTrigger() const { return m_fDelayOnTrigger; }
	// The height of the collision bodies now (their matrix's translation).
	TFLOAT GetBodyHeight() const { return m_fBodyHeight; }
	AEntityModelComponent* GetSecondModel() const { return m_pSecondModel; }

	// The key of the transition record an entity's triggers share: its id (a null caller and
	// one without id have keys of their own past the ids).
	static TINT32 TransitionKeyOf(const ABaseEntity* a_pEntity);
	// Whether the four transition records have their materials.
	static TBOOL AreTransitionMaterialsCreated() { return ms_bTransitionMaterialsCreated; }

private:
	static constexpr TINT LEVEL_SHIFT = 10;
	static constexpr TINT CONVERSION_SHIFT = 12;

	struct Transition
	{
		Varen::TWorldShaderHAL* m_pShader;
		TINT m_iIndex;
		TBOOL m_bNew;
	};

	void SetFlag(TUINT16 a_uiFlags, TBOOL a_bOn)
	{
		m_uiWaterFlags = TUINT16(a_bOn ? (m_uiWaterFlags | a_uiFlags) : (m_uiWaterFlags & ~a_uiFlags));
	}
	void SetLevelState(TINT a_eState);
	void SetConversionState(TINT a_eState);
	void ReadFlags(const AEntityLoader::EntityData& a_rData);
	void ReadTimes(const AEntityLoader::EntityData& a_rData);
	void SetUpBodies();
	void ApplyLevel(const Varen::TMatrix44& a_rBody, const Varen::TMatrix44& a_rEntity);
	void SetInk(TBOOL a_bInk, TBOOL a_bAnimated);
	void UpdateConversion(TFLOAT a_fDeltaTime);
	void UpdateLevel(TFLOAT a_fDeltaTime);
	void UpdateMoveSound();
	void UpdateLoopSound();
	void StopLoopSounds();
	void StopMoveSound();
	void SetNavMarkersActive(TBOOL a_bOn);
	// The model whose bodies carry the liquid: the second component while ink shows.
	AEntityModelComponent* GetLiquidModel() const;
	void ClearOverrideMaterials();
	// False when the animated conversion cannot run (no single view or no materials).
	static TBOOL PrepareTransitionMaterials(TBOOL a_bSingle);
	// The shared record of a key: its own, else the first free one (which takes the key, new),
	// else record 0. No shader without a world shader.
	static Transition FindTransition(TINT32 a_iKey);
	static void DestroyTransitionMaterials();

	AEntityModelComponent* m_pSecondModel;
	ASoundEvent m_oMoveSound;
	Varen::TMatrix44 m_oBodyMatrix;
	Varen::TMatrix44 m_oEntityMatrix;
	TFLOAT m_fEmptyBodyHeight;
	TFLOAT m_fEmptyEntityHeight;
	TFLOAT m_fLevelTimer;
	TFLOAT m_fFillTime;
	TFLOAT m_fDrainTime;
	TFLOAT m_fWaterDepth;
	TFLOAT m_fDelayOnTrigger;
	TFLOAT m_fDelayTimer;
	TUINT16 m_uiWaterFlags;
	// The entity that sent the last accepted trigger.
	ABaseEntity* m_pTransitionKey;
	TFLOAT m_fBodyHeight;

	static TBOOL ms_bTransitionMaterialsCreated;
	static TBOOL ms_bTransitionsCleared;
};
