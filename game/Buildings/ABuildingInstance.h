#pragma once
// A paintable terrain instance drawn as a model instance: a building (and, through subclasses, a
// landmark or grass). It carries the paint state: the colour worn, the player that owns it,
// whether it is inked, locked, dimmed or pulsing, the contest hold of multiplayer and the pending
// paint of a hero's touch, which is applied at the building's next Update. The building manager
// keeps the buildings, ticks the busy ones and owns the city blocks they belong to.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "game/Render/AModelInstance2.h"

class ABaseEntity;
class ACollisionInstance2;
class AModel2;
struct PaintableBlock;

namespace TerrainTypes {
struct Instance;
}

class ABuildingInstance : public AModelInstance2
{
public:
	enum : TUINT32
	{
		Flags_Painted = 0x1,
		Flags_Inked = 0x4,
		Flags_KeepActive = 0x8,
		Flags_Pulse = 0x10,
		Flags_PulseReturn = 0x20,
		Flags_InChallenge = 0x40,
		Flags_Locked = 0x80,
		Flags_Dimmed = 0x100,
		Flags_BossLinked = 0x200,
		Flags_Unpaintable = 0x400,
		Flags_PaintedOnce = 0x1000,
		// 0x2000, 0x4000, 0x10000, 0x20000 and 0x40000 are the landmark's.
	};

	// Seconds an inked building stays black and fades back to grey.
	static constexpr TFLOAT s_cfFadeTime = 3.0f;
	// Seconds a colour takes to dim to its dark shade.
	static constexpr TFLOAT s_cfColourFadeTime = 2.5f;
	// Seconds of the multiplayer contest hold.
	static constexpr TFLOAT s_cfContestTime = 0.65f;
	static constexpr TINT MAX_BLOCKS = 2;
	// Pulse scale = sin(time x PULSE_RATE) x PULSE_AMPLITUDE + 1 - PULSE_AMPLITUDE.
	static constexpr TFLOAT PULSE_RATE = 12.0f;
	static constexpr TFLOAT PULSE_AMPLITUDE = 0.1f;
	// The colour an unpainted building shows: the model instances' default ambient colour.
	static constexpr TUINT32 DEFAULT_AMBIENT_COLOUR = 0x00FFFFFF;
	static constexpr TUINT32 INK_COLOUR = 0xFF2A2718;
	// The glint slot that is only ever detached, never handed back.
	static constexpr TINT GLINT_SPECIAL = 90;
	static constexpr TUINT8 NO_WANTED_COLOUR = 255;
	// Collision-layer flag that paint bodies carry; SetPaintCollision takes it away and back.
	static constexpr TINT PAINT_LAYER_FLAG = 0x8;
	// Instance-link and spawner message of a building that takes its first colour.
	static constexpr TINT MESSAGE_Trigger = 1;

	// The link of the building manager's active list; it knows its building.
	class ActiveNode : public Varen::T2GenericDList::Node
	{
	public:
		explicit ActiveNode(ABuildingInstance* a_pBuilding) : m_pBuilding(a_pBuilding) {}
		ABuildingInstance* GetBuilding() const { return m_pBuilding; }

	private:
		ABuildingInstance* m_pBuilding;
	};

	// Made by the model factory; the base is built without animation.
	ABuildingInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints);
	// Leaves the active list and the manager's arrays.
	~ABuildingInstance() override;

	void Update(TFLOAT a_fDeltaTime) override;
	// Shows a colour: at once, or through the colour-change shader's transition. The last
	// argument is not read.
	virtual void SetColour(TUINT32 a_uiColour, TINT a_iPlayer, TBOOL a_bFast, TINT a_iUnused);
	// Back to unpainted with no flags; returns -1.
	virtual TINT Reset();

	// Per-type hooks of the terrain and the building manager.
	static void OnInstanceCreated(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
	                              const Varen::TVector4& a_rvPosition);
	static void OnInstanceReset(TerrainTypes::Instance* a_pInstance);
	static void OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom);

	// A colour set by code: no score, sound, combo or paint cost.
	void SetPaintColour(TUINT8 a_uiColour, TINT a_iPlayer, TBOOL a_bAnimate, TBOOL a_bFromChain);
	TBOOL IsAPaintableBuilding() const;
	TBOOL IsAPaintableBuilding(ABaseEntity* a_pPlom);
	void StartPulse(TFLOAT a_fDelay);
	void StopPulse();
	void Lock();
	void Unlock();
	void SetPaintCollision(TBOOL a_bEnable);
	void StopColourEffect();
	void TriggerLinkedSpawners();
	void AddBlock(PaintableBlock* a_pBlock);

	TINT Get_MP_BuildingRank() const;
	TINT Get_MP_BuildingScore() const;
	TINT GetMPStartSlot() const;
	TerrainTypes::Instance* GetTerrainInstance() const { return m_pTerrainInstance; }
	// The terrain instance's position; the model instance's without one.
	Varen::TVector4 GetInstancePosition() const;
	TUINT32 GetFlags() const { return m_uiFlags; }
	TUINT8 GetCurrentColour() const { return m_uiCurrentColour; }
	TINT8 GetMultiplayerOwner() const { return m_iMultiplayerOwner; }
	// The colour a challenge wants the building painted, its glint's colour; NO_WANTED_COLOUR none.
	void SetWantedColour(TUINT8 a_uiColour) { m_uiWantedColour = a_uiColour; }
	TUINT8 GetWantedColour() const { return m_uiWantedColour; }
	PaintableBlock* GetBlock(TINT a_iIndex) const { return m_apBlocks[a_iIndex]; }

	// Each byte: (int)((to - from) x t + from), truncated toward zero.
	static TUINT32 LerpColour(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fT);

	// The layer flag of each body: taken away (remembered in m_uiPaintLayerMask) or given back.
	static void ApplyPaintCollision(ACollisionInstance2* a_pCollision, TUINT32& a_ruiMask, TBOOL a_bEnable);

protected:
	// Applies a hero's pending paint; called by Update only.
	void Paint(ABaseEntity* a_pPlom, const Varen::TVector4& a_rvPosition);

private:
	TUINT32 GetInstanceFlags() const;
	void UpdateInk(TFLOAT a_fDeltaTime);
	void UpdateDimming(TFLOAT a_fDeltaTime);
	void PaintColour(ABaseEntity* a_pPlom, const Varen::TVector4& a_rvPosition, TINT a_iColour, TUINT32 a_uiColour,
	                 TINT a_iPlayer, TINT a_iScore, TINT a_iGameType);
	// False when the paint stops before its sound.
	TBOOL PaintInk(const Varen::TVector4& a_rvPosition, TUINT32 a_uiColour, TINT a_iPlayer, TINT a_iScore);
	void ReleaseGlintOnPaint(TINT a_iColour);
	void ActivateSelf();

public:
	TUINT32 m_uiFlags;
	TINT8 m_iMultiplayerOwner;
	TINT8 m_iContestSize;
	TUINT8 m_uiCurrentColour;
	TUINT32 m_uiPaintLayerMask;
	Varen::TVector4 m_vPendingPaintPos;
	ABaseEntity* m_pPendingPainter;
	TFLOAT m_fContestTimer;
	PaintableBlock* m_apBlocks[MAX_BLOCKS];
	ActiveNode m_oNode;
	TerrainTypes::Instance* m_pTerrainInstance;
	TFLOAT m_fGrymTimer;
	TFLOAT m_fPulseTime;
	TFLOAT m_fColourFadeTimer;
	TFLOAT m_afTexScale[2];
	TINT16 m_iTexScaleIndex;
	TINT8 m_iPatternSet;
	TINT16 m_iGlintIndex;
	TUINT8 m_uiWantedColour;
};
