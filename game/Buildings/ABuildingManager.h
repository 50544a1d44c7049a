#pragma once
// Knows every paintable object of the loaded level: the building and landmark objects in two
// arrays, the busy ones in an intrusive active list ticked each frame, the terrain instances
// without a building object (trees, toggles) in a small pool of update records, and the city
// blocks of "PaintableBlocks": groups of buildings whose completion frees citizens and scores a
// bonus, and chain blocks whose buildings colour each other one after another. It also
// dispatches the per-type hooks of terrain instances.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Buildings/ABuildingInstance.h"

class ABaseEntity;

namespace Varen {
class TParticleEffect;
class TRandom;
class TVRB;
}

namespace TerrainTypes {
struct Instance;
}

// One city block of "PaintableBlocks", used in place. In the file m_ppBuildings holds terrain
// instance indices; loading replaces each in place by the instance's building object (null for
// an entry that has none, such as a Z-jump node).
struct PaintableBlock
{
	enum : TUINT32
	{
		FlagMask_TriggerEntity = 0xFFFF,
		FlagMask_NumColours = 0xFF0000,
		FlagMask_Type = 0xF000000,
		FlagMask_Completed = 0x10000000,
		FlagMask_Dispersed = 0x20000000,
		// Runtime: the block's entries have been turned into buildings. A container whose blocks
		// carry it was set up before and is not fixed up a second time.
		FlagMask_SetUp = 0x40000000,
	};
	static constexpr TINT NUMOF = 8;
	static constexpr TINT TYPE_Chain = 7;

	// Only 4-aligned in the file, so kept as floats; the mean of the buildings' bounds centres.
	TFLOAT m_vCentre[4];
	Varen::TPtr32<Varen::TPtr32<ABuildingInstance>> m_ppBuildings;
	Varen::TPtr32<TINT16> m_pSpawnerIds;
	TUINT16 m_uiNumBuildings;
	TUINT16 m_uiNumSpawners;
	TUINT32 m_uiFlags;
	TINT32 m_iCameraShot;
	TUINT32 m_auiPadding[3];

	TINT GetType() const { return TINT((m_uiFlags & FlagMask_Type) >> 24); }
	TINT GetNumColours() const { return TINT((m_uiFlags & FlagMask_NumColours) >> 16); }
	void SetNumColours(TINT a_iNum) { m_uiFlags = (m_uiFlags & ~FlagMask_NumColours) | ((TUINT32(a_iNum) & 0xFF) << 16); }
	TINT GetTriggerEntity() const { return TINT16(m_uiFlags & FlagMask_TriggerEntity); }
	ABuildingInstance* GetBuilding(TINT a_iIndex) const { return m_ppBuildings.Get()[a_iIndex].Get(); }
	Varen::TVector4 GetCentre() const { return Varen::TVector4(m_vCentre[0], m_vCentre[1], m_vCentre[2], m_vCentre[3]); }
};

// Symbol "PaintableBlocks" of level data block 16.
struct PaintableBlockHeader
{
	Varen::TPtr32<PaintableBlock> blocks;
	TINT32 count;
};

static_assert(sizeof(PaintableBlock) == 48);
static_assert(offsetof(PaintableBlock, m_ppBuildings) == 16 && offsetof(PaintableBlock, m_pSpawnerIds) == 20);
static_assert(offsetof(PaintableBlock, m_uiNumBuildings) == 24 && offsetof(PaintableBlock, m_uiNumSpawners) == 26);
static_assert(offsetof(PaintableBlock, m_uiFlags) == 28 && offsetof(PaintableBlock, m_iCameraShot) == 32);
static_assert(sizeof(PaintableBlockHeader) == 8);

class ABuildingManager : public Varen::TSingleton<ABuildingManager>
{
public:
	static constexpr TINT MAX_UPDATE_INSTANCES = 64;
	static constexpr TINT MAX_JELLY_INSTANCES = 32;
	static constexpr TINT BLOCK_MESSAGE_SIZE = 256;
	// Seconds between two buildings of a chain block taking the colour.
	static constexpr TFLOAT CHAIN_DELAY = 0.25f;
	static constexpr const TCHAR* BLOCKS_SYMBOL = "PaintableBlocks";
	// Locale strings of the block messages: the message, the bonus message, the colour word
	// (one, several) and the block type names from BLOCK_TYPE_NAME_STRING + type.
	static constexpr TINT BLOCK_MESSAGE_STRING = 104;
	static constexpr TINT BLOCK_BONUS_STRING = 105;
	static constexpr TINT COLOUR_WORD_STRING = 106;
	static constexpr TINT COLOURS_WORD_STRING = 107;
	static constexpr TINT BLOCK_TYPE_NAME_STRING = 108;

	// A terrain instance without a building object that something ticks for a while.
	struct UpdateInstance : public Varen::T2DList<UpdateInstance>::Node
	{
		TFLOAT m_fTime = 0.0f;
		TINT16 m_iInstance = -1;
	};

	// A pending chain paint: the building takes the colour when its delay has run out.
	struct JellyInstance : public Varen::T2DList<JellyInstance>::Node
	{
		TINT m_iPlayer = -1;
		TINT m_iColour = 0;
		ABuildingInstance* m_pBuilding = TNULL;
		TBOOL m_bDone = TFALSE;
		TFLOAT m_fDelay = 0.0f;
	};

	ABuildingManager();
	// The active list must be empty.
	~ABuildingManager();

	// Capacities of the two arrays for the level's region.
	void Init(TINT a_iMaxBuildings, TINT a_iMaxLandmarks);
	void Deinit();
	// Sets up the blocks of the level's data block 16 (or of a_pVRB when given). Bad blocks are
	// reported and left out.
	void LoadPaintableBlocks(const Varen::TVRB* a_pVRB = TNULL);
	static void OnEntitiesLoaded();
	void Update(TFLOAT a_fDeltaTime);
	void ResetAll();

	void AddBuilding(ABuildingInstance* a_pBuilding);
	void RemoveBuilding(ABuildingInstance* a_pBuilding);
	void ActivateInstance(ABuildingInstance* a_pBuilding);
	// False, reported, when all records are in use.
	TBOOL AddUpdateInstance(TerrainTypes::Instance* a_pInstance);
	ABuildingInstance* GetBuilding(TINT a_iIndex) const;
	TINT GetNumBuildings() const { return m_iNumBuildings; }
	// Landmarks are held through their building part.
	ABuildingInstance* GetLandmark(TINT a_iIndex) const;
	TINT GetNumLandmarks() const { return m_iNumLandmarks; }
	ABuildingInstance* GetInstanceBuilding(TINT a_iInstance) const;
	// The instance's drawn object when it is a building (or a subclass), else null.
	static ABuildingInstance* AsBuilding(const TerrainTypes::Instance* a_pInstance);
	static ABuildingInstance* GetLandmarkByInstance(TerrainTypes::Instance* a_pInstance);
	TBOOL IsActive(const ABuildingInstance* a_pBuilding) const;
	TINT GetNumActive() const;
	TINT GetNumFreeUpdateInstances() const { return m_FreeUpdateInstanceList.Size(); }
	TINT GetNumPendingChainPaints() const { return m_oActiveJellyInstances.Size(); }

	static void OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
	                              const Varen::TVector4& a_rvPosition);
	// The hero touching an instance or the Z-jump's ray hitting it at a point: the instance is
	// painted or toggled by its type, as any contact.
	static void OnInstanceHit(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom, const Varen::TVector4& a_rvHit);
	static void TriggerInstance(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom);
	static void FireInstanceLinks(TerrainTypes::Instance* a_pInstance, TINT a_iMessage);
	// The entity of an id read from level data; null for an id outside the entity table.
	static ABaseEntity* FindEntity(TINT a_iId);

	void OnBlockBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, PaintableBlock* a_pBlock);
	void CancelChainPaint(ABuildingInstance* a_pBuilding);
	void DisperseBlockCivilians(PaintableBlock* a_pBlock, ABaseEntity* a_pCallingSpawner);
	TBOOL GetNearestIncompleteBlock(Varen::TVector4& a_rvCentre) const;
	PaintableBlock* GetPaintableBlock(TINT a_iIndex) const;
	TINT GetNumPaintableBlocks() const;
	void ClearBlockCompletion();
	const TWCHAR* GetBlockMessage() const { return m_szBlockMessage; }

	void SetAllBuildingsColour(TINT a_iColour, TUINT32 a_uiColour);
	void SetAllBuildingsColourIndex(TINT a_iColour);
	// Draws from a_pRandom, or from the game's generator when null.
	ABuildingInstance* PickRankedBuilding(TINT a_iColour, const Varen::TVector4& a_rvPosition, TFLOAT a_fRadius,
	                                      Varen::TRandom* a_pRandom = TNULL);
	TINT ApplyMPStartOwners(TINT a_iSlot1, TINT a_iSlot2, TINT a_iSlot3, TINT a_iSlot4);
	void TogglePulseAll();
	void SetLandmarkCountersVisible(TBOOL a_bVisible);
	// Set while a hero paints a landmark: the follow camera then looks for the landmark's fixed
	// cameras. Cleared by ResetAll.
	TBOOL IsLandmarkCameraRequested() const { return m_bLandmarkCamera; }
	void SetLandmarkCameraRequested(TBOOL a_bRequested) { m_bLandmarkCamera = a_bRequested; }

	// Whether a locale format has exactly the conversions of the block messages: a text, a
	// number, a text, a number.
	static TBOOL IsBlockMessageFormat(const TWCHAR* a_szFormat);
	// At most a_iSize - 1 units and a terminator; an empty text and false for a format that
	// IsBlockMessageFormat refuses.
	static TBOOL FormatBlockText(TWCHAR* a_szOut, TINT a_iSize, const TWCHAR* a_szFormat, const TWCHAR* a_szType,
	                             TINT a_iNumColours, const TWCHAR* a_szWord, TINT a_iPoints);

private:
	TBOOL IsBlockValid(const Varen::TVRB* a_pVRB, const PaintableBlock& a_rBlock, TINT a_iBlock) const;
	void SetUpBlock(PaintableBlock& a_rBlock);
	void CreateBlockEffects();
	void DestroyBlockEffects();
	// Copy l sized to building l of the block and played at its bounds centre.
	void PlayBlockEffects(const PaintableBlock& a_rBlock);
	void OnBlockCompleted(PaintableBlock& a_rBlock, TINT a_iNumColours, TINT a_iCivColour);
	void FormatBlockMessage(TINT a_iFormat, const PaintableBlock& a_rBlock, TINT a_iNumColours, TINT a_iPoints);
	void ActivateNearestSpawners(const PaintableBlock& a_rBlock, TINT a_iCount);
	static TINT GetSpawnerCapacity(TINT a_iNumSpawners);
	void ResetPools();

	Varen::T2DList<ABuildingInstance::ActiveNode> m_oActiveInstances;
	TINT m_iMaxBuildings;
	TINT m_iMaxLandmarks;
	TINT m_iNumBuildings;
	TINT m_iNumLandmarks;
	ABuildingInstance** m_apBuildings;
	ABuildingInstance** m_apLandmarks;
	UpdateInstance* m_aUpdateInstances;
	Varen::T2DList<UpdateInstance> m_FreeUpdateInstanceList;
	Varen::T2DList<UpdateInstance> m_oActiveUpdateInstances;
	PaintableBlockHeader* m_apPaintableBlocks;
	// "Plom_Block_Graphic", and one copy of it per building of the largest block.
	Varen::TParticleEffect* m_pBlockEffectTemplate;
	Varen::TParticleEffect** m_pBlockParticleEffects;
	TINT m_iNumBlockParticleEffects;
	JellyInstance m_aJellyInstances[MAX_JELLY_INSTANCES];
	Varen::T2DList<JellyInstance> m_oActiveJellyInstances;
	Varen::T2DList<JellyInstance> m_oFreeJellyInstances;
	TWCHAR m_szBlockMessage[BLOCK_MESSAGE_SIZE];
	TBOOL m_bPulseAll;
	TBOOL m_bLandmarkCamera;
};
