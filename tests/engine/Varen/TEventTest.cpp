/*
 * Connects listeners to emitters, throws events and compares the letters their callbacks append to
 * a string with the expected call order. For TEvent the callback is Record, which can also answer
 * false or disconnect a listener in the middle of a throw. TGlobalEmitter is tested the same way
 * through RecordGlobal, but its listeners belong to the event type rather than to an emitter
 * object. The TestSignal tests therefore share one listener list and rely on destroyed listeners
 * leaving it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Varen/TEvent.h"
#include "tests/support/AssertCapture.h"

using Varen::TEvent;
using Varen::TEventListener;
using Varen::TGlobalEmitter;
using Varen::TGlobalListener;

namespace {

// Each listener's caller is one of these; the log shows who was called, in order.
struct Recorder
{
	std::string* m_pLog;
	char m_cName;
	// Returned by Record as its answer; TFALSE keeps the throw from going on to later listeners.
	TBOOL m_bGoOn = TTRUE;
	// Not owned. When set, it is disconnected on every call, from inside the running throw.
	TEventListener* m_pToDisconnect = TNULL;
	void* m_pSeenOwner = TNULL;
	void* m_pSeenData = TNULL;
};

// The letter is logged before any disconnect, so a listener that removes itself still shows up for
// that throw.
TBOOL Record(void* a_pCaller, void* a_pOwner, void* a_pData)
{
	Recorder* pRecorder = static_cast<Recorder*>(a_pCaller);
	*pRecorder->m_pLog += pRecorder->m_cName;
	pRecorder->m_pSeenOwner = a_pOwner;
	pRecorder->m_pSeenData = a_pData;
	if (pRecorder->m_pToDisconnect != TNULL) pRecorder->m_pToDisconnect->Disconnect();
	return pRecorder->m_bGoOn;
}

TEST(TEvent, ListenersAreCalledInPriorityOrderWithCallerOwnerAndData)
{
	struct Case
	{
		const char* m_szName;
		TINT32 m_aPriorities[4];
		const char* m_szOrder;
	};
	// Lower priorities are called first and equal ones in connection order: with 5, -1, 5, 0 that
	// is b, d, then a before c.
	const Case aCases[] = {
	    {"mixed", {5, -1, 5, 0}, "bdac"},
	    {"negatives", {-3, -3, -5, -1}, "cabd"},
	    {"all equal", {2, 2, 2, 2}, "abcd"},
	    {"descending", {3, 2, 1, 0}, "dcba"},
	};
	for (const Case& rCase : aCases) {
		std::string strLog;
		int iOwner = 0;
		TEvent oEvent(&iOwner);
		Recorder aRecorders[4] = {{&strLog, 'a'}, {&strLog, 'b'}, {&strLog, 'c'}, {&strLog, 'd'}};
		TEventListener aListeners[4];
		for (TINT i = 0; i < 4; i++)
			aListeners[i].Connect(&oEvent, &aRecorders[i], Record, rCase.m_aPriorities[i]);
		int iData = 0;
		oEvent.Throw(&iData);
		EXPECT_EQ(strLog, rCase.m_szOrder) << rCase.m_szName;
		// The owner is the pointer the event was built with; the data is the pointer handed to
		// this one Throw.
		EXPECT_EQ(aRecorders[0].m_pSeenOwner, &iOwner);
		EXPECT_EQ(aRecorders[3].m_pSeenData, &iData);
	}
}

TEST(TEvent, HeadAndTailInsertionGoBeforeAndAfterEveryoneElse)
{
	std::string strLog;
	TEvent oEvent;
	Recorder oHead{&strLog, 'h'}, oLow{&strLog, 'l'}, oHigh{&strLog, 'H'}, oTail{&strLog, 't'};
	TEventListener oLowListener(&oEvent, &oLow, Record, -32767);
	TEventListener oHighListener(&oEvent, &oHigh, Record, 32767);
	// Head is connected after both ordinary listeners, so its first place cannot come from
	// connection order.
	TEventListener oHeadListener(&oEvent, &oHead, Record, Varen::TPriorityList<TEventListener>::PRIORITY_HEAD);
	TEventListener oTailListener(&oEvent, &oTail, Record, Varen::TPriorityList<TEventListener>::PRIORITY_TAIL);
	oEvent.Throw(TNULL);
	EXPECT_EQ(strLog, "hlHt");
}

TEST(TEvent, ThrowStopsAtTheFirstListenerThatAnswersFalse)
{
	std::string strLog;
	TEvent oEvent;
	oEvent.Throw(TNULL); // nobody listens
	Recorder aRecorders[3] = {{&strLog, 'a'}, {&strLog, 'b'}, {&strLog, 'c'}};
	aRecorders[1].m_bGoOn = TFALSE;
	TEventListener aListeners[3];
	for (TINT i = 0; i < 3; i++)
		aListeners[i].Connect(&oEvent, &aRecorders[i], Record, i);
	// Priorities 0, 1, 2 give the order a, b, c. The answer from b ends the throw, so c is not
	// called.
	oEvent.Throw(TNULL);
	EXPECT_EQ(strLog, "ab");
}

TEST(TEvent, ListenerMayDisconnectItselfDuringAThrow)
{
	std::string strLog;
	TEvent oEvent;
	Recorder aRecorders[3] = {{&strLog, 'a'}, {&strLog, 'b'}, {&strLog, 'c'}};
	TEventListener aListeners[3];
	for (TINT i = 0; i < 3; i++)
		aListeners[i].Connect(&oEvent, &aRecorders[i], Record, i);
	// The walk has to reach c even though b has left the list by the time its callback returns.
	// The first throw logs "abc", the second "ac".
	aRecorders[1].m_pToDisconnect = &aListeners[1];
	oEvent.Throw(TNULL);
	oEvent.Throw(TNULL);
	EXPECT_EQ(strLog, "abcac");
	EXPECT_FALSE(aListeners[1].IsLinked());
}

TEST(TEvent, DisconnectingTheNextListenerEndsTheThrowThere)
{
	std::string strLog;
	TEvent oEvent;
	Recorder aRecorders[3] = {{&strLog, 'a'}, {&strLog, 'b'}, {&strLog, 'c'}};
	TEventListener aListeners[3];
	for (TINT i = 0; i < 3; i++)
		aListeners[i].Connect(&oEvent, &aRecorders[i], Record, i);
	// Here a removes b just before b's turn. The throw then ends, so c is skipped although it is
	// still connected.
	aRecorders[0].m_pToDisconnect = &aListeners[1];
	oEvent.Throw(TNULL);
	EXPECT_EQ(strLog, "a");
	// With the disconnect switched off, the second throw reaches both remaining listeners and adds
	// "ac" to the first "a".
	aRecorders[0].m_pToDisconnect = TNULL;
	oEvent.Throw(TNULL);
	EXPECT_EQ(strLog, "aac");
}

TEST(TEvent, DestroyedEmitterLeavesItsListenersUnlinkedAndCleared)
{
	std::string strLog;
	Recorder oRecorder{&strLog, 'a'};
	TEventListener aListeners[2];
	{
		// The inner scope destroys the emitter while its listeners live on.
		int iOwner = 0;
		TEvent oEvent(&iOwner);
		aListeners[0].Connect(&oEvent, &oRecorder, Record, 1);
		aListeners[1].Connect(&oEvent, &oRecorder, Record, -1);
	}
	for (TEventListener& rListener : aListeners) {
		EXPECT_FALSE(rListener.IsLinked());
		// Unlinking alone is not enough: the caller and callback must be cleared as well.
		EXPECT_EQ(rListener.GetCaller(), nullptr);
		EXPECT_EQ(rListener.GetCallback(), nullptr);
	}

	// A cleared listener connects anew without a report.
	VarenTest::AssertCapture oCapture;
	TEvent oOther;
	aListeners[0].Connect(&oOther, &oRecorder, Record, 0);
	oOther.Throw(TNULL);
	// The first emitter never threw, so the single letter comes from the new connection.
	EXPECT_EQ(strLog, "a");
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TEvent, ConnectingAConnectedListenerIsReportedAndLeavesItInItsFirstEmitter)
{
	VarenTest::AssertCapture oCapture;
	std::string strFirst, strSecond;
	Recorder oFirst{&strFirst, 'f'}, oSecond{&strSecond, 's'};
	TEvent oEventA, oEventB;
	TEventListener oListener(&oEventA, &oFirst, Record, 0);
	// The refused call must change nothing: oEventA still reaches oFirst, and oEventB has no
	// listener to call.
	oListener.Connect(&oEventB, &oSecond, Record, 0);
	EXPECT_TRUE(oCapture.Saw("IsLinked() == TFALSE"));
	oEventA.Throw(TNULL);
	oEventB.Throw(TNULL);
	EXPECT_EQ(strFirst, "f");
	EXPECT_EQ(strSecond, "");
}

// An event type of the tests' own, so no other code listens.
struct TestSignal
{
	// Logged as one character by adding it to '0', so tests keep it between 0 and 9.
	int m_iValue;
};

struct GlobalRecorder
{
	std::string* m_pLog;
	char m_cName;
	TGlobalListener<TestSignal>* m_pToDisconnect = TNULL;
};

// Returns nothing, so unlike Record it cannot stop a throw by its answer. Listener a with value 1
// logs "a1".
void RecordGlobal(void* a_pReceiver, TestSignal* a_pSignal)
{
	GlobalRecorder* pRecorder = static_cast<GlobalRecorder*>(a_pReceiver);
	*pRecorder->m_pLog += pRecorder->m_cName;
	*pRecorder->m_pLog += char('0' + a_pSignal->m_iValue);
	if (pRecorder->m_pToDisconnect != TNULL) pRecorder->m_pToDisconnect->Disconnect();
}

TEST(TGlobalEmitter, EveryListenerHearsInConnectionOrderUntilItDisconnects)
{
	TestSignal oSignal{1};
	TGlobalEmitter<TestSignal>::Throw(&oSignal); // nobody listens

	std::string strLog;
	GlobalRecorder aRecorders[3] = {{&strLog, 'a'}, {&strLog, 'b'}, {&strLog, 'c'}};
	TGlobalListener<TestSignal> aListeners[3];
	for (TINT i = 0; i < 3; i++)
		aListeners[i].Connect(&aRecorders[i], RecordGlobal);
	// Listener a takes itself out during the first throw, which still reaches b and c; the second
	// reaches only those two.
	aRecorders[0].m_pToDisconnect = &aListeners[0];

	TGlobalEmitter<TestSignal>::Throw(&oSignal);
	oSignal.m_iValue = 2;
	TGlobalEmitter<TestSignal>::Throw(&oSignal);
	EXPECT_EQ(strLog, "a1b1c1b2c2");
	EXPECT_EQ(aListeners[0].GetReceiver(), nullptr);

	// Disconnecting the next listener ends the throw rather than walking a detached node.
	aRecorders[1].m_pToDisconnect = &aListeners[2];
	// The signal still holds 2. This time b removes c before c's turn, leaving "b2" alone.
	strLog.clear();
	TGlobalEmitter<TestSignal>::Throw(&oSignal);
	EXPECT_EQ(strLog, "b2");
}

TEST(TGlobalEmitter, SecondConnectIsReportedAndDestroyedListenersLeave)
{
	VarenTest::AssertCapture oCapture;
	std::string strLog;
	GlobalRecorder oFirst{&strLog, 'f'}, oSecond{&strLog, 's'};
	TestSignal oSignal{0};
	{
		TGlobalListener<TestSignal> oListener;
		oListener.Connect(&oFirst, RecordGlobal);
		oListener.Connect(&oSecond, RecordGlobal);
		EXPECT_TRUE(oCapture.Saw("TNULL == m_pReceiver"));
		EXPECT_EQ(oListener.GetReceiver(), &oFirst);
		// Logs "f0" through the first receiver, as the second Connect was refused. The throw after
		// the scope adds nothing because the listener's destruction took it off the list.
		TGlobalEmitter<TestSignal>::Throw(&oSignal);
	}
	TGlobalEmitter<TestSignal>::Throw(&oSignal);
	EXPECT_EQ(strLog, "f0");
	EXPECT_TRUE(TGlobalEmitter<TestSignal>::Listeners().IsEmpty());
}

} // namespace
