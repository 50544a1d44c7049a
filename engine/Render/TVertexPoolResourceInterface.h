#pragma once
// A block of vertices that a mesh locks, fills and unlocks. Concrete pools belong to the
// platform; the base keeps the creating factory, the two creation values and the open locks.

#include "engine/Core/TTypes.h"
#include "engine/Render/TResource.h"

namespace Varen {

class TVertexFactoryResourceInterface;

class TVertexPoolResourceInterface : public TResource
{
	TDECLARE_CLASS(TVertexPoolResourceInterface, TResource)

public:
	static constexpr TUINT32 MAX_STREAMS = 8;

	// What a lock hands out: one writable pointer per locked stream, from vertex uiOffset.
	// A successful lock has at least one stream.
	struct LockBuffer
	{
		LockBuffer() : uiNumStreams(0), uiOffset(0), apStreams() {}

		TUINT32 uiNumStreams;
		TUINT32 uiOffset;
		void* apStreams[MAX_STREAMS];
	};

	TVertexPoolResourceInterface();
	~TVertexPoolResourceInterface() override = default;

	// A pool must not be destroyed while locked; it leaves its factory's count either way.
	void OnDestroy() override;

	virtual TBOOL Lock(LockBuffer* a_pLockBuffer) = 0;
	virtual void Unlock(TUINT16 a_uiNewNumVertices) = 0;
	using TResource::Create;
	virtual TBOOL Create(TVertexFactoryResourceInterface* a_pFactory, TUINT16 a_uiValueA, TUINT16 a_uiValueB);

	TVertexFactoryResourceInterface* GetFactory() const { return m_pFactory; }
	TUINT16 GetCreateValueA() const { return m_usCreateValueA; }
	TUINT16 GetCreateValueB() const { return m_usCreateValueB; }
	TUINT16 GetLockCount() const { return m_uiLockCount; }

protected:
	TVertexFactoryResourceInterface* m_pFactory;
	TUINT16 m_usCreateValueB;
	TUINT16 m_usCreateValueA;
	// Owned by the concrete pools.
	TUINT16 m_usNumVertices;
	TUINT16 m_uiLockCount;
};

} // namespace Varen
