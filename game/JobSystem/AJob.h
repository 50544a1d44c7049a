#pragma once
// One unit of cooperative work of an AJobQueue. A job record belongs to its queue's owner,
// which recycles it; the node links it into exactly one of the queue's lists at a time.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

class AJob : public Varen::T2DList<AJob>::Node
{
public:
	enum : TUINT8
	{
		FLAG_FINISHED = 1,
		FLAG_RELEASEREQUESTED = 2,
	};

	AJob() : m_uiFlags(0) {}
	virtual ~AJob() = default;

	virtual void MarkFinished() { m_uiFlags |= FLAG_FINISHED; }
	// The next queue update returns a finished job with this flag to the free list; a pending
	// one is freed without running when its turn comes.
	virtual void RequestRelease() { m_uiFlags |= FLAG_RELEASEREQUESTED; }
	// Performs the next step; true when the job is complete.
	virtual TBOOL IsDone() = 0;
	// Prepares the job when it becomes the current one.
	virtual void Start() = 0;

	TBOOL IsFinished() const { return (m_uiFlags & FLAG_FINISHED) != 0; }
	TBOOL IsReleaseRequested() const { return (m_uiFlags & FLAG_RELEASEREQUESTED) != 0; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	void ClearFlags() { m_uiFlags = 0; }

private:
	TUINT8 m_uiFlags;
};
