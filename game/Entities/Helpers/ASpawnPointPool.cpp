/*
 * Keeps one array of points and moves each point between a free and a used list. Taking unlinks a
 * point from the free list and releasing appends it at the back, which gives TakeAny its
 * longest-free-first order. The free count is kept by hand next to the lists, so each move between
 * them must change it too. Points are handed out as pointers into the array and are valid only as
 * long as the pool lives.
 */
#include "game/Entities/Helpers/ASpawnPointPool.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"

using Varen::TVector4;

ASpawnPointPool::ASpawnPointPool(const TVector4* a_pvPositions, TINT a_iCount)
    : m_pPoints(TNULL), m_iNumPoints(0), m_iFreePoints(0)
{
	// Null positions and counts of 0 or less both end up as 0, which leaves the array null and
	// both lists empty.
	TINT iCount = a_pvPositions != TNULL && a_iCount > 0 ? a_iCount : 0;
	if (iCount > MAX_POINTS) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Spawn point pool: %d points, only the first %d kept", iCount, MAX_POINTS);
		iCount = MAX_POINTS;
	}
	if (iCount == 0) return;
	m_pPoints = new SpawnPoint[TUINT32(iCount)];
	for (TINT i = 0; i < iCount; i++) {
		m_pPoints[i].m_vPosition = a_pvPositions[i];
		m_pPoints[i].m_pOwner = this;
		m_lFreePoints.PushBack(&m_pPoints[i]);
	}
	m_iNumPoints = TUINT8(iCount);
	m_iFreePoints = TUINT8(iCount);
}

ASpawnPointPool::~ASpawnPointPool()
{
	// Both lists are emptied while their nodes still exist; the array that holds them goes last.
	m_lFreePoints.RemoveAll();
	m_lUsedPoints.RemoveAll();
	delete[] m_pPoints;
}

ASpawnPointPool::SpawnPoint* ASpawnPointPool::GetPoint(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iNumPoints ? &m_pPoints[a_iIndex] : TNULL;
}

ASpawnPointPool::SpawnPoint* ASpawnPointPool::TakeAny()
{
	if (m_lFreePoints.IsEmpty()) return TNULL;
	SpawnPoint* pPoint = m_lFreePoints.PopFront();
	m_iFreePoints--;
	m_lUsedPoints.PushBack(pPoint);
	return pPoint;
}

ASpawnPointPool::SpawnPoint* ASpawnPointPool::TakeBest(const TVector4& a_rvFrom, const TVector4& a_vDirection)
{
	if (m_lFreePoints.IsEmpty()) return TNULL;
	TASSERT(a_vDirection.IsNormalised());
	SpawnPoint* pBest = TNULL;
	TFLOAT fBest = 0.0f;
	for (auto it = m_lFreePoints.Begin(); it != m_lFreePoints.End(); ++it) {
		SpawnPoint* pPoint = it.Get();
		TVector4 vTo = pPoint->m_vPosition - a_rvFrom;
		vTo.w = 0.0f;
		vTo.Normalise();
		const TFLOAT fScore = vTo.DotProduct3(a_vDirection);
		// The null test lets the first point in whatever its score, so a point is found even if
		// all lie behind the direction with negative scores. The strict comparison keeps the
		// earlier point on a tie.
		if (pBest == TNULL || fScore > fBest) {
			pBest = pPoint;
			fBest = fScore;
		}
	}
	pBest->Remove();
	m_iFreePoints--;
	m_lUsedPoints.PushBack(pBest);
	return pBest;
}

void ASpawnPointPool::Release(SpawnPoint* a_pSpawnPoint)
{
	// A bad release is left alone: unlinking a point of another pool would break that pool's
	// lists and counts.
	if (a_pSpawnPoint == TNULL) return;
	const TBOOL bOwned = a_pSpawnPoint->m_pOwner == this;
	TASSERT_SITE(bOwned, "a_pSpawnPoint->m_pOwner == this", "Trying to release a spawn point that this pool does not own.");
	if (!bOwned) return;
	// Without this test a second release would append a free point again and count it twice.
	const TBOOL bUsed = m_lUsedPoints.IsInList(a_pSpawnPoint);
	TASSERT_SITE(bUsed, "m_lUsedPoints.IsInList( a_pSpawnPoint )", "Trying to release a spawn point that is not in use.");
	if (!bUsed) return;
	a_pSpawnPoint->Remove();
	m_lFreePoints.PushBack(a_pSpawnPoint);
	m_iFreePoints++;
	TASSERT(m_iFreePoints <= m_iNumPoints);
}

void ASpawnPointPool::ReleaseAll()
{
	while (!m_lUsedPoints.IsEmpty()) m_lFreePoints.PushBack(m_lUsedPoints.PopFront());
	// Each point is now free, so the count is set outright instead of being raised per point.
	m_iFreePoints = m_iNumPoints;
}

void ASpawnPointPool::ReleasePointCallback(APickup*, void* a_pSpawnPoint)
{
	SpawnPoint* pPoint = static_cast<SpawnPoint*>(a_pSpawnPoint);
	// The owner is taken from the point itself, as a static callback has no pool of its own.
	if (pPoint != TNULL && pPoint->m_pOwner != TNULL) pPoint->m_pOwner->Release(pPoint);
}
