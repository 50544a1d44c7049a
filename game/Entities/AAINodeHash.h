#pragma once
// A uniform grid over world x and z (the grid calls z its y) whose cells list the AI network's
// nodes, so that the nodes near a point cost a few cell visits. Cells map into a fixed array of
// 64 x 64 buckets; each bucket lists its nodes in insertion order. Entries come from a free
// list refilled 1024 at a time and go back to it, never to the heap, until the hash is deleted.

#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Entities/AAINetwork.h"

namespace Varen {
class TVector4;
}

class AAINodeHash : public Varen::TSingleton<AAINodeHash>
{
public:
	static constexpr TINT BUCKET_SIDE = 64;
	static constexpr TINT NUM_BUCKETS = BUCKET_SIDE * BUCKET_SIDE;
	static constexpr TINT ENTRY_BATCH = 1024;

	struct Entry
	{
		Entry* m_pNext;
		AAINode* m_pNode;
	};

	AAINodeHash(TFLOAT a_fMinX, TFLOAT a_fMinY, TFLOAT a_fMaxX, TFLOAT a_fMaxY, TUINT32 a_uiDivX, TUINT32 a_uiDivY);
	~AAINodeHash();
	AAINodeHash(const AAINodeHash&) = delete;
	AAINodeHash& operator=(const AAINodeHash&) = delete;

	// Column and row of an offset coordinate (0 or more).
	TINT GetCellX(TFLOAT a_fX) const;
	TINT GetCellY(TFLOAT a_fY) const;

	// At the end of the node's bucket. A node outside the grid is reported and left out.
	void Insert(AAINode* a_pNode);
	// Nothing when the node is not in its bucket.
	void Remove(AAINode* a_pNode);

	// The nodes carrying a mask flag within a_fRadius (3D) of a_rvPosition, in scan order (row by
	// row, column by column, bucket order), at most a_iMaxCount (and MAX_NODES); valid until the
	// next query.
	const AAINetwork::NodeDistance* GetNodesInRange(const Varen::TVector4& a_rvPosition, TFLOAT a_fRadius, TINT& a_rCount,
	                                                 TINT a_iMaxCount, TUINT8 a_uiMask);
	// Entries per non-empty bucket; 0 for an empty hash.
	TFLOAT GetAverageBucketSize() const;

private:
	struct Bucket
	{
		Entry* m_pFirst = TNULL;
		Entry* m_pLast = TNULL;
	};

	Bucket& GetBucket(TINT a_iX, TINT a_iY) { return m_aBuckets[(a_iX % BUCKET_SIDE) * BUCKET_SIDE + a_iY % BUCKET_SIDE]; }
	// The bucket of a world position, or null (reported) outside the grid's low edges.
	Bucket* GetBucketAt(TFLOAT a_fX, TFLOAT a_fZ);
	void AllocateEntries();
	static void Append(Bucket& a_rList, Entry* a_pEntry);

	Bucket m_FreeEntries;
	Bucket m_aBuckets[NUM_BUCKETS];
	TFLOAT m_fOffsetX;
	TFLOAT m_fOffsetY;
	TUINT32 m_uiDivX;
	TUINT32 m_uiDivY;
	TFLOAT m_fInvCellSizeX;
	TFLOAT m_fInvCellSizeY;
	AAINetwork::NodeDistance m_aResults[AAINetwork::MAX_NODES];
	// The entry batches, freed with the hash.
	std::vector<Entry*> m_vecBatches;
};
