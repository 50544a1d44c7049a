#pragma once
// Base of every game entity: a level id and optional names, a state with the time spent in it, a
// world transform, bounding extents and sphere, one flag word that the factory's tick, detail and
// cell logic read and write, and the entity's membership of a terrain cell. The entity factory
// creates, lists and destroys entities; the virtual operations are how it, the level loader, the
// pools and gameplay drive them.

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TObject.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityLoader.h"

class AEntityCellPair;
class AEntityIOPacket;
class AEntityModelComponent;
class AEntityPoseController;
class APathfindingComponent;
class AEntityStateComponent;
class ACollisionObject;

class ABaseEntity : public Varen::TObject, public Varen::T2DList<ABaseEntity>::Node
{
	TDECLARE_CLASS(ABaseEntity, Varen::TObject)

public:
	// Ids index a table of this many slots.
	static constexpr TINT ENTITY_HASH_SIZE = 1024;

	enum FLAGS : TUINT32
	{
		FLAG_Created = 0x1,
		FLAG_Hashed = 0x2,
		FLAG_Visible = 0x4,
		FLAG_Player = 0x10,
		FLAG_Enemy = 0x20,
		FLAG_AlwaysTick = 0x100,
		FLAG_LowLOD = 0x200,
		FLAG_MediumLOD = 0x400,
		FLAG_HighLOD = 0x800,
		// Exactly one of the three level bits is set at any time.
		FLAG_LODMask_Level = 0xE00,
		// The current level's OnLODChanged has run since the entity was last filed.
		FLAG_LODValid = 0x1000,
		FLAG_InAlwaysTickList = 0x2000,
		FLAG_DontTick = 0x4000,
		// Set by every transform change, cleared by the factory's render walk.
		FLAG_TransformChanged = 0x8000,
		FLAG_Pickup = 0x10000,
		FLAG_VisibleEntity = 0x20000,
		FLAG_CustomComponents = 0x80000,
		FLAG_PhysicsEnabled = 0x200000,
		FLAG_Dead = 0x400000,
		FLAG_Pooled = 0x800000,
		FLAG_Despawned = 0x1000000,
		FLAG_AlwaysHighLOD = 0x2000000,
		FLAG_KeepModelVisibility = 0x4000000,
		FLAG_VisibilityPending = 0x8000000,
		FLAG_IgnoreCellForLOD = 0x10000000,
		FLAG_UseLargeLODDistance = 0x20000000,
	};

	static constexpr TUINT32 INITIAL_FLAGS = FLAG_PhysicsEnabled | FLAG_TransformChanged | FLAG_LowLOD | FLAG_Hashed;

	ABaseEntity();
	// Leaves the spatial hash, the id table and the name map; the entity must be in no list.
	~ABaseEntity() override;

	ABaseEntity(const ABaseEntity&) = delete;
	ABaseEntity& operator=(const ABaseEntity&) = delete;

	// The entity holding the id, or null; null, reported, for an id outside the table.
	static ABaseEntity* FindIDEntity(TINT a_iID);
	// The id of an entity bearing the name (without regard to case), or -1.
	static TINT FindNameID(const TCHAR* a_szName);

	// Enters the entity into the id table under a_iID, leaving its old slot. An id outside the
	// table or held by another entity is refused (reported, one Error line): the holder keeps it
	// and this entity keeps its own.
	void SetID(TINT a_iID);
	TINT16 GetID() const { return m_iID; }
	TUINT16 GetPoolIndex() const;
	TUINT16 GetUnpooledID() const;
	// A pooled entity's pool number goes into the id field, never into the table.
	void SetPoolIndex(TUINT16 a_uiIndex);
	void ClearPoolIndex();
	// Adds a name for the entity's current id; an empty name, or an entity without id, adds nothing.
	void SetName(const TCHAR* a_szName);

	TUINT32 GetFlags() const { return m_Flags; }
	void SetFlags(TUINT32 a_uiFlags) { m_Flags = a_uiFlags; }
	// True when any of the bits is set.
	TBOOL IsFlagged(TUINT32 a_uiBits) const { return (m_Flags & a_uiBits) != 0; }
	TBOOL IsPooled() const { return IsFlagged(FLAG_Pooled); }
	TUINT32 GetLOD() const;

	const Varen::TMatrix44& GetTransform() const { return m_oTransform; }
	const Varen::TVector4& GetPosition() const { return m_oTransform.GetTranslation(); }
	const Varen::TVector4& GetBoundingExtents() const { return m_vBoundingExtents; }
	TFLOAT GetBoundingRadius() const { return m_fBoundingRadius; }
	TUINT16 GetGroupFlags() const { return m_uiGroupFlags; }
	TINT16 GetHitPoints() const { return m_iHitPoints; }
	void SetHitPoints(TINT16 a_iHitPoints) { m_iHitPoints = a_iHitPoints; }
	TINT16 GetState() const { return m_iState; }
	TFLOAT GetStateTime() const { return m_fStateTime; }
	AEntityCellPair& GetCellPair() const { return *m_pEntityCellPair; }
	const AEntityFactory::EntityType* GetEntityType() const { return m_pEntityType; }
	void SetEntityType(const AEntityFactory::EntityType* a_pType) { m_pEntityType = a_pType; }
	AEntityHash::HashRef* GetHashRef() const { return m_pHashRef; }
	void SetHashRef(AEntityHash::HashRef* a_pRef) { m_pHashRef = a_pRef; }
	TUINT32 GetQueryStamp() const { return m_uiHashQueryStamp; }
	void SetQueryStamp(TUINT32 a_uiStamp) { m_uiHashQueryStamp = a_uiStamp; }

	// A new state leaves the old one (OnExitState) and enters the new (OnEnterState) with the
	// state time at 0; the current state changes nothing.
	void SetState(TINT a_iState);
	// A state with a fixed duration is finished once the time in it reaches the duration;
	// otherwise once the pose controller plays it and the time reaches what it plays
	// (IsStatePoseFinished alone).
	TBOOL IsStateFinished();
	TBOOL IsStatePoseFinished();
	// A real change asks the factory to re-file the entity at the end of its tick.
	void SetTicking(TBOOL a_bTick);
	void SetHashed(TBOOL a_bHashed);

	virtual void OnUpdate(TFLOAT a_fDeltaTime);
	// Called with the new level bit before the level bits change.
	virtual void OnLODChanged(TUINT32) {}
	virtual void UpdatePhysicsTransform() {}
	// The entity is in no terrain cell, or too near the physics world's vertical bounds.
	virtual void OnOutOfBounds() {}
	virtual void OnCreate();
	// Once after every placed entity of the level exists.
	virtual void OnLevelLoaded() {}
	virtual void OnDestroy();
	virtual void OnPostCreate() {}
	virtual void ReadParams(const AEntityLoader::EntityData& a_rData);
	virtual void OnCreatePooled(TINT) {}
	virtual void SetVisible(TBOOL a_bVisible);
	virtual TBOOL IsDead() const { return IsFlagged(FLAG_Dead); }
	virtual void SetPosition(const Varen::TVector4& a_rvPosition);
	// Rebuilds the axes from the forward direction with up hint (0, -1, 0); the position stays.
	virtual void SetFacing(const Varen::TVector4& a_rvDirection);
	virtual void SetTransform(const Varen::TMatrix44& a_rTransform);
	virtual AEntityModelComponent* GetModelComponent() { return TNULL; }
	virtual AEntityPoseController* GetPoseController() { return TNULL; }
	virtual APathfindingComponent* GetPathfindingComponent() { return TNULL; }
	virtual AEntityStateComponent* GetStateComponent() { return TNULL; }
	virtual void OnMessage(ABaseEntity*, AEntityIOPacket*) {}
	virtual Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4&, ABaseEntity*) { return Varen::TVector4(0, 0, 0, 0); }
	virtual Varen::TQuaternion GetSurfaceRotation(ABaseEntity*) { return Varen::TQuaternion(); }
	// A character's free move touched this entity: the mover, its new position, the contact normal.
	virtual void OnCharacterContact(ABaseEntity*, const Varen::TVector4&, const Varen::TVector4&) {}
	virtual void OnRender() {}
	virtual ACollisionObject* GetCollisionObject() { return TNULL; }
	virtual TFLOAT GetProbeHeight() const { return 0.3f; }
	virtual TBOOL OnFellOutOfWorld() { return TFALSE; }
	// The radius becomes the length of the half-extents' x, y and z.
	virtual void SetBoundingExtents(Varen::TVector4 a_vHalfExtents);
	// The position less the up axis times the half-height.
	virtual Varen::TVector4 GetFootPosition() const;
	virtual TBOOL IsFriendly(ABaseEntity*) { return TFALSE; }
	virtual void AddToSimulation() {}
	virtual void RemoveFromSimulation() {}
	virtual void SetPhysicsEnabled(TBOOL a_bEnabled);
	virtual TBOOL IsTargetable() { return TFALSE; }
	virtual TBOOL IsTargetableFromBelow() { return TFALSE; }
	virtual Varen::TVector4 GetZJumpTargetOffset() { return Varen::TVector4(0, 0, 0, 0); }
	virtual TFLOAT GetAttackSlamHeight() { return 0.0f; }
	virtual TINT GetColour() { return 0; }
	virtual TINT GetMaxHitPoints() { return 0; }
	virtual TBOOL IsStickable() { return TFALSE; }
	virtual void SetPoolOwner(void*) {}
	virtual void* GetPoolOwner() { return TNULL; }
	// Back to low detail, not yet applied.
	virtual void OnReset(ABaseEntity* a_pCaller);
	virtual void SetActive(TBOOL) {}
	virtual void OnReturnedToPool() {}
	virtual void OnExitState(TINT) {}
	virtual void OnEnterState(TINT) {}

protected:
	TINT16 m_iState;
	TINT16 m_iID;
	Varen::TMatrix44 m_oTransform;
	Varen::TVector4 m_vBoundingExtents;
	TINT16 m_iHitPoints;
	// Low byte: collision group mask; high byte: Z-jump target priority (0xFF none).
	TUINT16 m_uiGroupFlags;
	// The last spatial-hash query that visited the entity.
	TUINT32 m_uiHashQueryStamp;
	TFLOAT m_fBoundingRadius;
	// Seconds in the current state.
	TFLOAT m_fStateTime;
	TUINT32 m_Flags;
	const AEntityFactory::EntityType* m_pEntityType;
	AEntityHash::HashRef* m_pHashRef;
	AEntityCellPair* m_pEntityCellPair;

private:
	void RemoveNames();
};
