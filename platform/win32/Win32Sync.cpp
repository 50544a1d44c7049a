#include "platform/win32/Win32Sync.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>
#include <pthread.h>

namespace Win32 {

namespace {

enum ObjectKind : TUINT32
{
	KIND_MUTEX = 0x4D555458u,
};

// Kernel objects live in the C run time's heap, like the operating system's own.
struct MutexObject
{
	ObjectKind m_eKind;
	pthread_mutex_t m_oMutex;
};

MutexObject* AsMutex(HANDLE a_hObject)
{
	MutexObject* pObject = static_cast<MutexObject*>(a_hObject);
	return (pObject != TNULL && pObject->m_eKind == KIND_MUTEX) ? pObject : TNULL;
}

TUINT32 LockResult(MutexObject* a_pMutex, int a_iError)
{
	switch (a_iError) {
	case 0: return WAIT_OBJECT_0;
	case EOWNERDEAD: pthread_mutex_consistent(&a_pMutex->m_oMutex); return WAIT_ABANDONED;
	case EBUSY:
	case ETIMEDOUT: return WAIT_TIMEOUT;
	default: return WAIT_FAILED;
	}
}

} // namespace

HANDLE CreateMutexA()
{
	void* pMem = malloc(sizeof(MutexObject));
	if (pMem == TNULL) return TNULL;
	MutexObject* pMutex = new (pMem) MutexObject;
	pMutex->m_eKind = KIND_MUTEX;

	pthread_mutexattr_t oAttr;
	pthread_mutexattr_init(&oAttr);
	pthread_mutexattr_settype(&oAttr, PTHREAD_MUTEX_RECURSIVE);
	pthread_mutexattr_setrobust(&oAttr, PTHREAD_MUTEX_ROBUST);
	int iError = pthread_mutex_init(&pMutex->m_oMutex, &oAttr);
	pthread_mutexattr_destroy(&oAttr);
	if (iError != 0) {
		free(pMem);
		return TNULL;
	}
	return pMutex;
}

TBOOL ReleaseMutex(HANDLE a_hMutex)
{
	MutexObject* pMutex = AsMutex(a_hMutex);
	return pMutex != TNULL && pthread_mutex_unlock(&pMutex->m_oMutex) == 0;
}

TUINT32 WaitForSingleObject(HANDLE a_hObject, TUINT32 a_uiMilliseconds)
{
	MutexObject* pMutex = AsMutex(a_hObject);
	if (pMutex == TNULL) return WAIT_FAILED;

	if (a_uiMilliseconds == INFINITE) return LockResult(pMutex, pthread_mutex_lock(&pMutex->m_oMutex));
	if (a_uiMilliseconds == 0) return LockResult(pMutex, pthread_mutex_trylock(&pMutex->m_oMutex));

	timespec oDeadline;
	clock_gettime(CLOCK_REALTIME, &oDeadline);
	oDeadline.tv_sec += a_uiMilliseconds / 1000;
	oDeadline.tv_nsec += long(a_uiMilliseconds % 1000) * 1000000L;
	if (oDeadline.tv_nsec >= 1000000000L) {
		oDeadline.tv_sec += 1;
		oDeadline.tv_nsec -= 1000000000L;
	}
	return LockResult(pMutex, pthread_mutex_timedlock(&pMutex->m_oMutex, &oDeadline));
}

TBOOL CloseHandle(HANDLE a_hObject)
{
	MutexObject* pMutex = AsMutex(a_hObject);
	if (pMutex == TNULL) return TFALSE;
	pthread_mutex_destroy(&pMutex->m_oMutex);
	pMutex->m_eKind = ObjectKind(0);
	free(pMutex);
	return TTRUE;
}

} // namespace Win32
