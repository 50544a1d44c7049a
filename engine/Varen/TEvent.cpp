/*
 * Links listeners into an event's priority list and calls them in turn until one returns false,
 * undoing the link when either side is destroyed.
 */
#include "engine/Varen/TEvent.h"

namespace Varen {

TEventListener::TEventListener() : m_pCaller(TNULL), m_fnCallback(TNULL)
{
}

TEventListener::TEventListener(TEvent* a_pEvent, void* a_pCaller, t_Callback a_fnCallback, TINT32 a_iPriority)
    : m_pCaller(TNULL), m_fnCallback(TNULL)
{
	Connect(a_pEvent, a_pCaller, a_fnCallback, a_iPriority);
}

TEventListener::~TEventListener()
{
	Disconnect();
}

void TEventListener::Connect(TEvent* a_pEvent, void* a_pCaller, t_Callback a_fnCallback, TINT32 a_iPriority)
{
	TASSERT(IsLinked() == TFALSE);
	if (IsLinked()) return;
	m_pCaller = a_pCaller;
	m_fnCallback = a_fnCallback;
	// Insert reads the priority to choose the position, so it is set first.
	SetPriority(a_iPriority);
	a_pEvent->m_oListeners.Insert(this);
}

void TEventListener::Disconnect()
{
	Remove();
	m_pCaller = TNULL;
	m_fnCallback = TNULL;
}

TEvent::~TEvent()
{
	while (!m_oListeners.IsEmpty())
		m_oListeners.Begin()->Disconnect();
	m_pOwner = TNULL;
}

void TEvent::Throw(void* a_pData)
{
	auto itEnd = m_oListeners.End();
	for (auto it = m_oListeners.Begin(); it != itEnd;) {
		TEventListener* pListener = it.Get();
		// Fetched before the call, because a listener that disconnects itself then points only at
		// itself.
		auto itNext = it.Next();
		TBOOL bGoOn = pListener->m_fnCallback == TNULL || pListener->m_fnCallback(pListener->m_pCaller, m_pOwner, a_pData);
		if (!bGoOn) return;
		// An unlinked node is its own successor, so walking on from it would never reach the end.
		if (itNext != itEnd && !itNext.GetNode()->IsLinked()) return;
		it = itNext;
	}
}

} // namespace Varen
