#pragma once
// A fixed set of positions handed out so that two users never hold the same one at once: a
// point is either free or used, and the free list hands out the points that have been free
// longest first. Hazards keep their hazard points in pools; the boss takes the point that lies
// best in a direction; the taker gives a point back to its own pool, directly or through
// ReleasePointCallback as a completion callback.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"

class APickup;

class ASpawnPointPool
{
public:
	// At most this many points: the count is a byte.
	static constexpr TINT MAX_POINTS = 255;

	class SpawnPoint : public Varen::T2DList<SpawnPoint>::Node
	{
	public:
		Varen::TVector4 m_vPosition;
		ASpawnPointPool* m_pOwner;
	};

	// One point per position, in order. A count above MAX_POINTS keeps the first MAX_POINTS
	// (logged); a negative one, or no positions, makes an empty pool.
	ASpawnPointPool(const Varen::TVector4* a_pvPositions, TINT a_iCount);
	~ASpawnPointPool();

	ASpawnPointPool(const ASpawnPointPool&) = delete;
	ASpawnPointPool& operator=(const ASpawnPointPool&) = delete;

	// The first free point, or null when none is free.
	SpawnPoint* TakeAny();
	// The free point whose direction from a_rvFrom best matches the unit a_vDirection (largest
	// dot product, ties to the earlier point); null when none is free.
	SpawnPoint* TakeBest(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_vDirection);
	// A point of another pool, or one not in use, is reported and left alone.
	void Release(SpawnPoint* a_pSpawnPoint);
	void ReleaseAll();

	// A pickup's collect callback (APickup::t_CollectCallback): the pickup is ignored; the point
	// given as the callback's data goes back to its owner.
	static void ReleasePointCallback(APickup* a_pContext, void* a_pSpawnPoint);

	TINT GetNumPoints() const { return m_iNumPoints; }
	TINT GetNumFreePoints() const { return m_iFreePoints; }
	// The i-th point in construction order.
	SpawnPoint* GetPoint(TINT a_iIndex) const;

private:
	SpawnPoint* m_pPoints;
	Varen::T2DList<SpawnPoint> m_lFreePoints;
	Varen::T2DList<SpawnPoint> m_lUsedPoints;
	TUINT8 m_iNumPoints;
	TUINT8 m_iFreePoints;
};
