#pragma once
// Base of classes with at most one instance at a time. Constructing a T makes it the
// instance, destroying it clears the instance; nothing deletes it at program exit.

#include "engine/Core/TDebug.h"

namespace Varen {

template <class T>
class TSingleton
{
public:
	static T* GetSingleton() { return ms_pSingleton; }
	static TBOOL IsSingletonCreated() { return ms_pSingleton != TNULL; }

	static T* GetSingletonSafe()
	{
		TASSERT_MSG(ms_pSingleton != TNULL, "Singleton instance is not created");
		return ms_pSingleton;
	}

	template <class... Args>
	static T* CreateSingleton(Args&&... a_rArgs)
	{
		return new T(static_cast<Args&&>(a_rArgs)...);
	}

	static void DestroySingleton()
	{
		T* pInstance = GetSingletonSafe();
		delete pInstance;
		ms_pSingleton = TNULL;
	}

protected:
	TSingleton()
	{
		TASSERT(ms_pSingleton == TNULL);
		ms_pSingleton = WholeObject(this);
	}

	~TSingleton()
	{
		TASSERT(ms_pSingleton == this);
		ms_pSingleton = TNULL;
	}

	TSingleton(const TSingleton&) = delete;
	TSingleton& operator=(const TSingleton&) = delete;

private:
	// Adjusts to the whole object when this base is not T's first. It runs before T's own
	// constructors have set its dynamic type, which the vptr sanitizer takes for a bad cast.
	__attribute__((no_sanitize("vptr"))) static T* WholeObject(TSingleton* a_pBase)
	{
		return static_cast<T*>(a_pBase);
	}

	static inline T* ms_pSingleton = TNULL;
};

} // namespace Varen
