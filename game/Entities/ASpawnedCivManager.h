#pragma once
// The civilians the door spawners release outnumber the civilian pool many times over. Every
// released civilian is a light record in a 2-D hash; only the records that a viewport camera sees
// (within VIEW_RADIUS and in front of it) hold a real ACiv from the pool, at most
// MAX_CIVS_PER_FRAME new ones a frame. A record that leaves the view saves its civilian's place on
// its waypoint set and gives the civilian back; a walking one keeps advancing by simulation alone,
// so that the civilian is found further on when a camera comes back.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/App/A2DHash.h"
#include "game/Entities/APropPlatform.h"

namespace TerrainTypes {
struct CellGrid;
}

class ACiv;
class ACivSpawner;
class APooledEntity;

class ACivWrapper : public A2DHashItem
{
public:
	ACivWrapper();
	~ACivWrapper() override = default;

	Varen::TVector4 GetPosition() const override { return m_vPosition; }
	TFLOAT GetRadius() const override { return m_fRadius; }

	// The civilian's colour index while the record holds one, else the record's.
	TUINT8 GetColour() const;
	// Null while the record has no civilian.
	ACiv* GetCiv() const;
	TBOOL IsWalking() const { return (m_oRespawnData.m_uiFlags & APropPlatform::RespawnData::FLAG_Advance) != 0; }

	// Where the civilian is, or was last seen.
	Varen::TVector4 m_vPosition;
	// Its facing when released.
	Varen::TVector4 m_vDirection;
	// The civilian's motion on its waypoint set while unseen; no set when it has none.
	APropPlatform::RespawnData m_oRespawnData;
	// The freed colour index, 0 for grey.
	TUINT8 m_uiColour;
	// World units, the hash radius.
	TFLOAT m_fRadius;
	// The civilian pool's entry, null while the record has no civilian.
	APooledEntity* m_pPooled;
	// The door that released it: its civilian's pool owner.
	ACivSpawner* m_pSpawner;
};

class ASpawnedCivManager : public Varen::TSingleton<ASpawnedCivManager>
{
public:
	static constexpr TFLOAT VIEW_RADIUS = 150.0f;
	static constexpr TINT MAX_CIVS_PER_FRAME = 5;
	static constexpr TINT MAX_QUERY_RESULTS = 200;
	static constexpr TINT HASH_REFS = 2048;
	// A record (radius at most half a hash cell) touches at most four cells: a level with more
	// records than HASH_REFS / 4 gets this many references per record, so that none is left out
	// of the hash, where no camera would find it again.
	static constexpr TINT HASH_REFS_PER_RECORD = 4;
	static constexpr TFLOAT HASH_CELL_SIZE = 16.0f;
	// The radius of a record that got no civilian from the pool.
	static constexpr TFLOAT STAND_IN_RADIUS = 2.0f;
	// Pooled civilians are spawned as this civilian type.
	static constexpr TUINT8 POOLED_CIV_TYPE = 2;

	ASpawnedCivManager();
	~ASpawnedCivManager();

	ASpawnedCivManager(const ASpawnedCivManager&) = delete;
	ASpawnedCivManager& operator=(const ASpawnedCivManager&) = delete;

	// Records to create at Init; the building manager raises it block by block.
	void AddCapacity(TINT a_iCount);
	TINT GetCapacity() const { return m_iCapacity; }

	// After the level's entities exist: the records and the hash over the terrain's region-0 grid
	// (null: a grid of no cells at the origin).
	void Init(const TerrainTypes::CellGrid* a_pRegion0);
	// Null when no record is free.
	ACivWrapper* AddCiv(const Varen::TVector4* a_pPosition, const Varen::TVector4* a_pDirection, ACivSpawner* a_pSpawner);
	void RemoveCiv(ACivWrapper* a_pWrapper);
	// Level restart, level end and destruction.
	void RemoveAll();
	void Update(TFLOAT a_fDeltaTime);

	TINT GetNumRecords() const { return m_iNumCivWrappers; }
	ACivWrapper* GetRecord(TINT a_iIndex) const { return &m_paCivWrappers[a_iIndex]; }
	TINT GetNumNear() const { return m_oNear.Size(); }
	TINT GetNumStill() const { return m_oStill.Size(); }
	TINT GetNumWalking() const { return m_oWalking.Size(); }
	TINT GetNumFree() const { return m_oFree.Size(); }
	TBOOL IsNear(const ACivWrapper* a_pWrapper) const { return m_oNear.IsInList(a_pWrapper); }
	TBOOL IsStill(const ACivWrapper* a_pWrapper) const { return m_oStill.IsInList(a_pWrapper); }
	TBOOL IsWalking(const ACivWrapper* a_pWrapper) const { return m_oWalking.IsInList(a_pWrapper); }

private:
	typedef Varen::T2DList<A2DHashItem> RecordList;

	static ACivWrapper* RecordOf(A2DHashItem* a_pItem) { return static_cast<ACivWrapper*>(a_pItem); }
	static void OnStampReset(TUINT32 a_uiStamp);
	static void MoveTo(ACivWrapper* a_pWrapper, RecordList& a_rList);

	void CollectInView(const Varen::TMatrix44& a_rCamera);
	// A record no camera sees any more gives its civilian back.
	void OnLeftView(ACivWrapper* a_pWrapper);
	void UpdateNear(ACivWrapper* a_pWrapper, TFLOAT a_fDeltaTime, TINT& a_riSpawned);
	void GiveCiv(ACivWrapper* a_pWrapper);
	void ReleaseCiv(ACivWrapper* a_pWrapper);
	void Rehash(ACivWrapper* a_pWrapper);
	// The record's stored motion advanced by dt, its position with it.
	void Simulate(ACivWrapper* a_pWrapper, TFLOAT a_fDeltaTime);

	RecordList m_oNear;
	RecordList m_oStill;
	RecordList m_oWalking;
	RecordList m_oFree;
	// The near records of the last frame, while Update sorts them.
	RecordList m_oUnseen;
	ACivWrapper* m_paCivWrappers;
	TINT32 m_iNumCivWrappers;
	TINT32 m_iCapacity;
	A2DHash* m_pHash;
};
