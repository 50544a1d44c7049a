#pragma once
// Emitters and listeners. A TEvent belongs to its source and calls its listeners in
// ascending priority; a TGlobalEmitter<T> calls every listener of event type T, in the
// order they connected. Listeners are their own list nodes: connecting allocates nothing.
// Nothing is locked: one thread at a time uses an emitter and its listeners.

#include "engine/Core/TDebug.h"
#include "engine/Varen/TDList.h"
#include "engine/Varen/TQList.h"

namespace Varen {

class TEvent;

class TEventListener : public TPriorityList<TEventListener>::TNode
{
public:
	// False stops the throw: later listeners are not called.
	typedef TBOOL (*t_Callback)(void* a_pCaller, void* a_pOwner, void* a_pData);

	TEventListener();
	TEventListener(TEvent* a_pEvent, void* a_pCaller, t_Callback a_fnCallback, TINT32 a_iPriority);
	~TEventListener();

	// A listener that is still connected is reported and left where it is.
	void Connect(TEvent* a_pEvent, void* a_pCaller, t_Callback a_fnCallback, TINT32 a_iPriority);
	void Disconnect();

	void* GetCaller() const { return m_pCaller; }
	t_Callback GetCallback() const { return m_fnCallback; }

private:
	friend class TEvent;

	void* m_pCaller;
	t_Callback m_fnCallback;
};

class TEvent
{
public:
	explicit TEvent(void* a_pOwner = TNULL) : m_pOwner(a_pOwner) {}
	// Disconnects every listener.
	~TEvent();

	TEvent(const TEvent&) = delete;
	TEvent& operator=(const TEvent&) = delete;

	void SetOwner(void* a_pOwner) { m_pOwner = a_pOwner; }

	// A callback may disconnect its own listener. One that disconnects the next listener
	// ends the throw there, since the walk can no longer go on from it.
	void Throw(void* a_pData);

private:
	friend class TEventListener;

	TPriorityList<TEventListener> m_oListeners;
	void* m_pOwner;
};

template <class T>
class TGlobalEmitter;

template <class T>
class TGlobalListener : public TQList<TGlobalListener<T>>::TNode
{
public:
	typedef void (*t_Callback)(void* a_pReceiver, T* a_pEvent);

	TGlobalListener() : m_pReceiver(TNULL), m_fnCallback(TNULL) {}
	~TGlobalListener() { Disconnect(); }

	TGlobalListener(const TGlobalListener&) = delete;
	TGlobalListener& operator=(const TGlobalListener&) = delete;

	// A listener that is already connected is reported and left as it is.
	void Connect(void* a_pReceiver, t_Callback a_fnCallback)
	{
		TASSERT(TNULL == m_pReceiver);
		if (m_pReceiver != TNULL) return;
		m_pReceiver = a_pReceiver;
		m_fnCallback = a_fnCallback;
		TGlobalEmitter<T>::Listeners().PushBack(this);
	}

	void Disconnect()
	{
		this->Remove();
		m_pReceiver = TNULL;
		m_fnCallback = TNULL;
	}

	void* GetReceiver() const { return m_pReceiver; }

private:
	friend class TGlobalEmitter<T>;

	void* m_pReceiver;
	t_Callback m_fnCallback;
};

template <class T>
class TGlobalEmitter
{
public:
	typedef TQList<TGlobalListener<T>> ListenerList;

	// Calls every connected listener. A callback may disconnect its own listener; one that
	// disconnects the next listener ends the throw there.
	static void Throw(T* a_pEvent)
	{
		ListenerList& rList = Listeners();
		for (auto it = rList.Begin(); it.Get() != rList.End();) {
			TGlobalListener<T>* pListener = it.Get();
			++it;
			if (pListener->m_fnCallback != TNULL) pListener->m_fnCallback(pListener->m_pReceiver, a_pEvent);
			if (it.Get() != rList.End() && !ListenerList::ToNode(it.Get())->IsLinked()) return;
		}
	}

	// Made on first use, so that listeners may connect from any static initialiser.
	static ListenerList& Listeners()
	{
		static ListenerList s_oListeners;
		return s_oListeners;
	}
};

} // namespace Varen
