#pragma once
// The allocator interface that strings and containers allocate through.

#include <new>

#include "engine/Core/TTypes.h"

namespace Varen {

class T2Allocator
{
public:
	virtual void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) = 0;
	virtual void* Malloc(TUINT32 a_uiSize) = 0;
	virtual void Free(void* a_pMem) = 0;
	virtual TBOOL CanAllocate(TUINT32 a_uiSize) const = 0;
	virtual void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) = 0;
	virtual void* TryMalloc(TUINT32 a_uiSize) = 0;
	virtual TUINT32 GetUsedSize() const = 0;
	virtual TUINT32 GetTotalSize() const = 0;

	template <class T, class... Args>
	T* New(Args&&... a_rArgs)
	{
		void* pMem = Malloc(sizeof(T), alignof(T));
		if (pMem == TNULL) return TNULL;
		return new (pMem) T(static_cast<Args&&>(a_rArgs)...);
	}

	template <class T>
	void Delete(T* a_pObject)
	{
		if (a_pObject == TNULL) return;
		a_pObject->~T();
		Free(a_pObject);
	}

protected:
	~T2Allocator() = default;
};

// Program-wide allocator over the routed operations of TMemory; the default of strings and
// containers. Allocation failure is fatal inside the memory manager, so it never returns null.
class T2GlobalAllocator final : public T2Allocator
{
public:
	void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
	void* Malloc(TUINT32 a_uiSize) override;
	void Free(void* a_pMem) override;
	TBOOL CanAllocate(TUINT32 a_uiSize) const override;
	void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
	void* TryMalloc(TUINT32 a_uiSize) override;
	TUINT32 GetUsedSize() const override;
	TUINT32 GetTotalSize() const override;
};

T2Allocator* GetGlobalAllocator();

} // namespace Varen
