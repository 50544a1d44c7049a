/*
 * Checks that TSingleton sets its instance pointer on construction and clears it on destruction,
 * and reports a missing or second instance. Probe looks at the getters from its own constructor
 * and destructor bodies. The pointer is static and shared by the Probe tests, so each of them ends
 * with no instance left.
 */
#include <gtest/gtest.h>

#include "engine/Varen/TSingleton.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TSingleton;

// Records what the getter says while its own constructor and destructor bodies run.
class Probe : public TSingleton<Probe>
{
public:
	explicit Probe(int a_iValue = 0) : m_iValue(a_iValue)
	{
		// The TSingleton base is built before this body runs, so the instance is already
		// registered.
		s_bCreatedInConstructor = IsSingletonCreated();
		s_bSelfInConstructor = GetSingleton() == this;
	}
	virtual ~Probe()
	{
		// The base is destroyed after this body, so the getter still gives this object.
		s_bCreatedInDestructor = IsSingletonCreated();
		s_bSelfInDestructor = GetSingleton() == this;
		++s_iDestroyed;
	}

	int m_iValue;
	// The flags are static so that the test can read them after the object is deleted.
	static inline bool s_bCreatedInConstructor = false;
	static inline bool s_bSelfInConstructor = false;
	static inline bool s_bCreatedInDestructor = false;
	static inline bool s_bSelfInDestructor = false;
	static inline int s_iDestroyed = 0;
};

TEST(TSingleton, InstanceIsVisibleFromConstructionUntilDestructionEnds)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(Probe::IsSingletonCreated());
	EXPECT_EQ(Probe::GetSingleton(), nullptr);

	Probe* pProbe = new Probe(7);
	EXPECT_TRUE(Probe::s_bCreatedInConstructor);
	EXPECT_TRUE(Probe::s_bSelfInConstructor);
	EXPECT_EQ(Probe::GetSingletonSafe(), pProbe);

	delete pProbe;
	EXPECT_TRUE(Probe::s_bCreatedInDestructor);
	EXPECT_TRUE(Probe::s_bSelfInDestructor);
	EXPECT_FALSE(Probe::IsSingletonCreated());
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TSingleton, CreateAndDestroyGoThroughTheInstance)
{
	VarenTest::AssertCapture oCapture;
	Probe* pProbe = Probe::CreateSingleton(42);
	ASSERT_EQ(Probe::GetSingleton(), pProbe);
	EXPECT_EQ(pProbe->m_iValue, 42);

	// The count runs on across tests, so it is compared with its value beforehand.
	int iDestroyedBefore = Probe::s_iDestroyed;
	Probe::DestroySingleton();
	EXPECT_EQ(Probe::s_iDestroyed, iDestroyedBefore + 1);
	EXPECT_EQ(Probe::GetSingleton(), nullptr);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST(TSingleton, UsingAMissingInstanceReportsAndGivesNull)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Probe::GetSingletonSafe(), nullptr);
	Probe::DestroySingleton();
	EXPECT_EQ(Probe::GetSingleton(), nullptr);
	// Both go through the one site of the safe getter, which reports once.
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCapture.Reports()[0].m_strExpression, "ms_pSingleton != TNULL");
	EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "Singleton instance is not created");
}

TEST(TSingleton, SecondInstanceReportsOnceAndReplacesTheFirst)
{
	VarenTest::AssertCapture oCapture;
	Probe* pFirst = new Probe;
	Probe* pSecond = new Probe;
	Probe* pThird = new Probe;
	// Each new instance takes over the pointer. The second and the third fail the same assertion,
	// which is counted once.
	EXPECT_EQ(Probe::GetSingleton(), pThird);
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("ms_pSingleton == TNULL"));

	// Destroying one that is not the instance reports and clears the instance all the same.
	delete pFirst;
	EXPECT_EQ(Probe::GetSingleton(), nullptr);
	ASSERT_EQ(oCapture.Count(), 2u);
	EXPECT_TRUE(oCapture.Saw("ms_pSingleton == this"));
	// Both deletions fail the check again, as the pointer is already null, but that site has
	// reported, so the count stays at 2.
	delete pSecond;
	delete pThird;
	EXPECT_EQ(Probe::GetSingleton(), nullptr);
	EXPECT_EQ(oCapture.Count(), 2u);
}

class OtherBase
{
public:
	virtual ~OtherBase() = default;
	long m_aPadding[3] = {};
};

// OtherBase comes first and has members, so the TSingleton part lies at an offset inside the
// object.
class NotFirst : public OtherBase, public TSingleton<NotFirst>
{
};

TEST(TSingleton, BaseThatIsNotFirstGivesTheWholeObject)
{
	VarenTest::AssertCapture oCapture;
	NotFirst* pObject = NotFirst::CreateSingleton();
	// Comparing as void* keeps the compiler from adjusting either pointer, so a getter that forgot
	// the base offset would show.
	EXPECT_EQ(static_cast<void*>(NotFirst::GetSingleton()), static_cast<void*>(pObject));
	NotFirst::DestroySingleton();
	EXPECT_FALSE(NotFirst::IsSingletonCreated());
	EXPECT_EQ(oCapture.Count(), 0u);
}

} // namespace
