#pragma once
// The level's looping 3D sounds: emitters placed in the level data, loops that entities, cars,
// projectiles and model instances attach to themselves, and static sounds. Every distinct
// (group, sound) pair has a descriptor listing its records; at most the event's "max playbacks"
// (property 12) of them play at once, the ones nearest to the camera. Playing events follow
// their owners every frame. Records and descriptors come from fixed pools made at construction.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Sound/ASoundInterface.h"

class ABaseEntity;
class APropPlatform;
class AModelInstance2;
class AProjectile;
namespace TerrainTypes {
struct Cell;
struct Instance;
} // namespace TerrainTypes
namespace Varen {
class TVRB;
} // namespace Varen

class APositionalSoundManager : public Varen::TSingleton<APositionalSoundManager>
{
public:
	static constexpr TINT MAX_POSITIONALS = 256;
	static constexpr TINT MAX_DESCRIPTORS = 128;
	static constexpr TINT MAX_PLAYBACKS_PROPERTY = 12;
	static constexpr TINT EMITTER_BLOCK = 15;
	static constexpr const TCHAR* EMITTER_SYMBOL = "SoundEmitterHeader";
	static constexpr TFLOAT PROJECTILE_VELOCITY_SCALE = 2.0f;

	enum FLAGS : TUINT16
	{
		FLAG_Playing = 0x0001,
		FLAG_Stopped = 0x0002,
		FLAG_Waiting = 0x0004,
		FLAG_Disabled = 0x0020,
		FLAG_Pending = 0x0040,
		FLAG_EntityPosition = 0x0080,
		FLAG_OwnPosition = 0x0100,
		FLAG_CellInstancePosition = 0x0200,
		FLAG_Emitter = 0x0400,
		FLAG_ModelInstancePosition = 0x0800,
		FLAG_Manual = 0x1000,
		FLAG_Projectile = 0x2000,
		FLAG_Car = 0x4000,
		// In the level data only: the emitter starts disabled.
		FLAG_StartDisabled = 0x8000,
	};

	// A positional record; the level's emitter records have this layout and are used in place.
	// The owner lives in the record's node (a native pointer does not fit the 4-byte field).
	struct Positional
	{
		Varen::TVector4 m_vPosition;
		TUINT32 m_uiOwner;       // 0 in the file; unused at run time
		ASoundEvent m_oEvent;    // 0 in the file
		TUINT32 m_uiReserved24;
		TFLOAT m_fDistanceSq;    // to the camera, run time
		TINT16 m_iSoundID;
		TINT16 m_iGroupID;
		TUINT16 m_uiFlags;
		TUINT16 m_uiReserved38;
		TINT32 m_iReserved40;    // pool records hold -1
		TUINT32 m_uiReserved44;
	};
	static_assert(sizeof(Positional) == 48);

	// The level data's emitter header: the relocated first record and the record count.
	struct EmitterHeader
	{
		Varen::TPtr32<Positional> m_pEmitters;
		TINT32 m_iNumEmitters;
	};
	static_assert(sizeof(EmitterHeader) == 8);

	// The loop a terrain-cell instance gets from its surface flags, or from its model's name.
	struct CellSound
	{
		TINT m_iGroup;
		TINT m_iSound;
	};

	APositionalSoundManager();
	~APositionalSoundManager();

	APositionalSoundManager(const APositionalSoundManager&) = delete;
	APositionalSoundManager& operator=(const APositionalSoundManager&) = delete;

	// Each fails (false, nothing added) when sound is off, the pool is exhausted, no descriptor
	// is free, or the owner already has a record of the pair.
	TBOOL AddEntitySound(const ABaseEntity* a_pEntity, TINT a_iGroupID, TINT a_iEventID);
	// A car or moving platform: its velocity is the event's 3D velocity.
	TBOOL AddCarSound(const APropPlatform* a_pCar, TINT a_iGroupID, TINT a_iEventID);
	TBOOL AddProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroupID, TINT a_iEventID);
	// The instance's world matrix (its model instance's, else its file transform) is read live.
	TBOOL AddCellInstanceSound(const TerrainTypes::Instance* a_pInstance, TINT a_iGroupID, TINT a_iEventID);
	TBOOL AddModelInstanceSound(const AModelInstance2* a_pOwner, TINT a_iGroupID, TINT a_iEventID);
	TBOOL AddStaticSound(const Varen::TVector4& a_rvPosition, TINT a_iGroupID, TINT a_iEventID);
	TBOOL AddStaticManualSound(const Varen::TVector4& a_rvPosition, TINT a_iGroupID, TINT a_iEventID, Positional*& a_rpRecord);
	TBOOL AddEntityManualSound(const ABaseEntity* a_pEntity, TINT a_iGroupID, TINT a_iEventID);

	// False when the pair has no descriptor; otherwise the owner's record (if any) goes.
	TBOOL RemoveSound(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID);
	void SetSoundPitch(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID, TFLOAT a_fPitch);

	// The level data's emitters (block 15, symbol "SoundEmitterHeader"), checked before use: a
	// header or record outside the container refuses the whole block with one Error line. A level
	// without the block has no emitters (false, nothing logged).
	TBOOL LoadSoundEmitters(Varen::TVRB* a_pLevelData);
	// The emitters of a checked header (used in place).
	TBOOL LoadSoundEmitters(EmitterHeader* a_pHeader);
	// End of level: every record leaves its descriptor; events are not stopped.
	void ClearAll();
	void ResetSoundEmitters();
	void SetSoundEmitterDisabled(TINT a_iIndex, TBOOL a_bDisabled);
	void SetPaused(TBOOL a_bPaused);
	TBOOL IsPaused() const { return m_bPaused; }

	// Once a frame: the current camera's position chooses what plays.
	void Update();
	void UpdateFrom(const Varen::TVector4& a_rvCamera);

	// A loaded cell's instances with a model instance get the loop of their surfaces (below), one
	// each; an unloading cell's lose it.
	void AddCellInstanceSounds(const TerrainTypes::Cell* a_pCell);
	void RemoveCellInstanceSounds(const TerrainTypes::Cell* a_pCell);
	// The terrain's cell-unloaded callback.
	static void OnCellUnloaded(const TerrainTypes::Cell* a_pCell);

	// The loop a cell instance gets from its bodies' surface flags in body order, else from its
	// model name ("cog_large", "cog_small"); false when none.
	static TBOOL ChooseCellSound(const TUINT32* a_puiSurfaceFlags, TINT a_iNumBodies, const TCHAR* a_szModelName,
	                             CellSound& a_rSound);

	void StopManualSounds();
	void StartPendingSounds(TUINT16 a_uiMask);

	TINT GetNumPositionalSounds() const;
	TINT GetNumFreePositionalSounds() const { return m_oFreePositionals.Size(); }
	TINT GetNumEmitters() const { return m_iNumEmitterNodes; }
	// The record of an owner under a pair; null when none.
	const Positional* FindRecord(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID) const;

private:
	struct PosNode : public Varen::T2DList<PosNode>::Node
	{
		Positional* m_pRecord = TNULL;
		const void* m_pOwner = TNULL;
	};
	struct PosDesc : public Varen::T2DList<PosDesc>::Node
	{
		Varen::T2DList<PosNode> m_oPositionalList;
		TINT16 m_iGroupID = 0;
		TINT16 m_iSoundID = 0;
		TINT16 m_iMaxPlaying = 0;
		TINT16 m_iNumInstaces = 0;
	};

	TBOOL AddSound(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID, TUINT16 a_uiFlags, const Varen::TVector4* a_pvPosition,
	               Positional** a_ppRecord = TNULL);
	PosDesc* GetPosDesc(TINT a_iGroupID, TINT a_iEventID);
	PosDesc* FindPosDesc(TINT a_iGroupID, TINT a_iEventID) const;
	void RemoveOwner(PosDesc& a_rDesc, const void* a_pOwner);
	void ReleaseNode(PosNode* a_pNode);
	void StartPositional(PosDesc& a_rDesc, PosNode& a_rNode);
	void StopPositional(PosDesc& a_rDesc, PosNode& a_rNode, TBOOL a_bImmediate);
	void UpdatePlaying(PosDesc& a_rDesc, const Varen::TVector4& a_rvCamera);
	void MoveEvents(PosDesc& a_rDesc);
	static Varen::TVector4 GetPositionalPosition(const PosNode& a_rNode);
	static TBOOL ChooseInstanceSound(const TerrainTypes::Instance& a_rInstance, CellSound& a_rSound);

	Varen::T2DList<PosDesc> m_oActivePosDesc;
	Varen::T2DList<PosDesc> m_oFreeDescs;
	Varen::T2DList<PosNode> m_oFreePositionals;
	PosNode m_aPoolNodes[MAX_POSITIONALS];
	Positional m_aPoolRecords[MAX_POSITIONALS];
	PosDesc m_aDescs[MAX_DESCRIPTORS];
	PosNode* m_pEmitterNodes = TNULL;
	TINT m_iNumEmitterNodes = 0;
	EmitterHeader* m_pSoundVRBData = TNULL;
	TBOOL m_bPaused = TFALSE;
};
