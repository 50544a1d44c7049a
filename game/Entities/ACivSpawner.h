#pragma once
// A doorway in a block of buildings. Once the block is painted the building manager colours the
// door and opens it: it lets out eight grey civilians, one every RELEASE_INTERVAL, who stand in a
// fan in front of it. When all eight are freed a time bonus appears before the door and the
// civilians set off along the door's linked paths. A block the player has left behind spreads its
// civilians over its doors again, and each door brings its share back as freed civilians when it
// comes near. The civilians are records of ASpawnedCivManager, made real only near a camera.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/AVisibleEntity.h"

class ACiv;
class ACivWrapper;
class ACollisionObject;
struct PaintableBlock;

namespace Varen {
class TMaterial;
}

class ACivSpawner : public AVisibleEntity
{
	TDECLARE_CLASS(ACivSpawner, AVisibleEntity)

public:
	static constexpr TINT CIVSPAWNER_MAXCIVCOUNT = 8;
	static constexpr TINT CIVSPAWNER_NOOFSWAPTEXTURES = 3;

	enum STATE : TINT
	{
		STATE_Closed = 0,
		STATE_WaitToOpen = 1,
		STATE_Opening = 2,
		STATE_Releasing = 3,
		STATE_Closing = 4,
	};

	enum FLAGS : TUINT8
	{
		// The door texture: 0 the model's own, 1 to 3 a swap texture.
		FLAG_TexNoMask = 0x3,
		// All eight freed, or dispersed.
		FLAG_Done = 0x4,
		// The linked paths are single points (the first linked node has no forward link).
		FLAG_LinkedPoints = 0x8,
		// The civilians stand at the linked points.
		FLAG_AtLinkedPoints = 0x10,
	};

	enum SLOTFLAGS : TUINT8
	{
		SLOT_ColourMask = 0x1F,
		SLOT_Spawned = 0x20,
	};

	// Seconds between two civilians, and before a retry when no record was free.
	static constexpr TFLOAT RELEASE_INTERVAL = 0.1f;
	static constexpr TFLOAT RETRY_INTERVAL = 0.2f;
	// The wait before opening: TIMER_BASE + TIMER_RANGE x [0, 1). The factor is 0x3ECCCCCE.
	static constexpr TFLOAT TIMER_BASE = 0.2f;
	static constexpr TFLOAT TIMER_RANGE = 0.40000004f;
	// The time bonus lies this far in front of the door.
	static constexpr TFLOAT REWARD_DISTANCE = 18.0f;
	// Civilian slot i stands SLOT_DISTANCES[i mod 3] from the door and walks out in
	// SLOT_WALKOUT_STATES[i mod 3].
	static const TFLOAT SLOT_DISTANCES[3];
	static const TINT SLOT_WALKOUT_STATES[3];
	// The door's ambient colour when unpainted.
	static constexpr TUINT32 PLAIN_COLOUR = 0x00FFFFFF;
	static constexpr TUINT8 COLOUR_INK = 0x10;
	// Pool type of the reward (the 60-second time bonus).
	static constexpr TINT REWARD_POOL = 2;

	// A linked path: a node of a waypoint set.
	struct LinkedSpline
	{
		TINT32 m_iSet;
		TINT32 m_iNode;
	};
	struct LinkedSplines
	{
		TINT32 m_iNumLinkedSplines;
		LinkedSpline* m_pSplines;
	};

	ACivSpawner();
	~ACivSpawner() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void Despawn(TBOOL a_bPlayEffect) override;
	const TCHAR* GetModelName() override;

	// The building manager's calls.
	void SetBlock(PaintableBlock* a_pBlock) { m_pBlock = a_pBlock; }
	PaintableBlock* GetBlock() const { return m_pBlock; }
	TBOOL SetDoorColour(TUINT8 a_uiColour, TBOOL a_bOnlyIfPlain);
	void ChooseDoorTexture();
	void Activate();
	void Disperse(TINT a_iCount, TBOOL a_bAnyPoints);

	// The civilians' calls.
	void OnCivFreed(ACiv* a_pCiv);
	void OnCivInked(ACiv* a_pCiv);

	TBOOL IsSpawned(TINT a_iPos) const;
	void SetSlotColour(TINT a_iPos, TUINT8 a_uiColour);
	void SetTexNo(TINT a_iTexNo);
	// False when no spawned-civilian record was free.
	TBOOL SpawnCiv(TINT a_iPos, TBOOL a_bWalkOut);
	void DespawnCiv(TINT a_iPos);

	TINT GetActiveCount() const { return m_iActiveCount; }
	TINT GetNumTransformed() const { return m_iNumTransformed; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	TINT GetTexNo() const { return m_uiFlags & FLAG_TexNoMask; }
	TFLOAT GetTimer() const { return m_fTimer; }
	const LinkedSplines* GetLinkedSplines() const { return m_pLinkedSplines; }
	TINT GetNumLinkedSplines() const;
	TBOOL UsesLinkedPoints() const { return (m_uiFlags & FLAG_LinkedPoints) != 0; }
	ACivWrapper* GetSlot(TINT a_iPos) const { return m_apCivs[a_iPos]; }
	TUINT8 GetSlotByte(TINT a_iPos) const { return m_auiSlots[a_iPos]; }
	TINT16 GetDoorInstance() const { return m_iDoorInstance; }
	TINT16 GetSecondInstance() const { return m_iSecondInstance; }

	// Where slot a_iPos stands in front of a door placed at a_rDoor, and which way it faces.
	static void GetSlotPlacement(const Varen::TMatrix44& a_rDoor, TINT a_iPos, Varen::TVector4& a_rvPosition,
	                             Varen::TVector4& a_rvDirection);
	// The linked path slot a_iPos walks off on when a_iActive civilians share a_iPaths paths:
	// each path takes a_iActive / a_iPaths of them in slot order (at least one), and slots left
	// over by an uneven split walk the last path.
	static TINT PathOfSlot(TINT a_iPos, TINT a_iActive, TINT a_iPaths);
	// The door's render method: the swap texture of the door's texture number for the call of the
	// saved method.
	static void RenderDoor(Varen::TModelInstance* a_pModelInstance, void* a_pUserData);

private:
	static TFLOAT NewTimer();
	static TBOOL IsValidPos(TINT a_iPos);
	void ReadLinkedSplines(const AEntityLoader::EntityData& a_rData);
	void ReadLinkedInstances(const AEntityLoader::EntityData& a_rData);
	void CreatePhysics(const AEntityLoader::EntityData& a_rData);
	void InstallRenderMethod();
	void CreateSwapMaterials();
	static void DestroySwapMaterials();
	Varen::TModelInstance* GetDoorModel() const;
	// The slot whose record holds the civilian; -1 when none does.
	TINT FindSlot(const ACiv* a_pCiv) const;
	void SendOffOnPaths();
	void GiveReward();
	void OnLowDetail();
	void PaintDoorBuilding(TUINT8 a_uiColour, TBOOL a_bInk);

	static Varen::TMaterial* sm_apSwapMaterials[CIVSPAWNER_NOOFSWAPTEXTURES];

	TINT8 m_iActiveCount;
	TINT8 m_iNumTransformed;
	TUINT8 m_uiFlags;
	TFLOAT m_fTimer;
	ACollisionObject* m_pCollisionObject;
	LinkedSplines* m_pLinkedSplines;
	PaintableBlock* m_pBlock;
	TINT16 m_iDoorInstance;
	TINT16 m_iSecondInstance;
	ACivWrapper* m_apCivs[CIVSPAWNER_MAXCIVCOUNT];
	TUINT8 m_auiSlots[CIVSPAWNER_MAXCIVCOUNT];
	Varen::TModelInstance::t_CustomRender m_fnSavedRender;
	void* m_pSavedRenderData;
};
