// A prop picked up, thrown and landing: its states, the flight under the global data's gravity,
// speed and spin, the first hit that stops it, and the entities its impact reaches. The sweep
// runs on the recording physics stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupableComponent.h"
#include "game/Entities/AProp.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EntityDataBuilder.h"

namespace {

using CollisionTest::FakePhysics;
using Varen::TVector4;
using PC = APickupableComponent;

constexpr float GRAVITY = 10.0f;
constexpr float SPEED = 20.0f;
constexpr float SPIN = 3.0f;

// Copies the bits, not the value, because the data record is built from 32-bit words and the
// component reads them back as floats.
uint32_t Word(float a_fValue)
{
	uint32_t uiWord;
	std::memcpy(&uiWord, &a_fValue, 4);
	return uiWord;
}

// A prop with a collision object of its own, standing at the position.
std::unique_ptr<AProp> MakeProp(const TVector4& a_rvPosition)
{
	auto pProp = std::make_unique<AProp>();
	pProp->OnCreate();
	pProp->CreateCollisionObject();
	pProp->SetPosition(a_rvPosition);
	// Half-extents: the box reaches 0.5 to each side of its centre. The distances in the impact
	// tests rest on this.
	pProp->SetBoundingExtents(TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	return pProp;
}

// A prop that keeps the attacks it is sent.
class AttackedProp : public AProp
{
public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		if (a_pPacket->GetMessage() == AAttackMessage::MESSAGE_Attack) {
			// Stored by value, so a test can still read the attack once the packet and its
			// parameter are gone.
			m_vecAttacks.push_back(*static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer()));
			m_pAttacker = a_pCaller;
		}
		// The base class still gets the message, so recording does not replace the prop's own
		// handling.
		AProp::OnMessage(a_pCaller, a_pPacket);
	}

	std::vector<AAttackMessage> m_vecAttacks;
	ABaseEntity* m_pAttacker = nullptr;
};

// Each test gets fresh global data, an entity system, a hash and one prop with its component.
// Tests drive the component directly through Send and OnUpdate, so time moves only by the steps
// they pass in.
class APickupableComponentTest : public testing::Test
{
protected:
	void SetUp() override
	{
		VarenFormats::EntityDataBuilder oData;
		// Word order matters: a zero, then gravity, speed, tilt and spin. The data files must be
		// in place before Load runs.
		oData.m_vecWordRecords = {
		    {PC::GLOBAL_DATA_SYMBOL, {0, Word(GRAVITY), Word(SPEED), Word(m_fTilt), Word(SPIN)}}};
		GameTest::AddEntityDataFiles(m_oFiles, oData.Build());
		(new AEntityData)->Load();
		StartEntitySystem();
		(new AEntityHash)->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		m_pProp = MakeProp(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		// The last three arguments come back in the impact tests: 10 as the attack's value, 2 as
		// its strength and 0.3 as the radius of the impact sphere.
		m_pComponent = std::make_unique<PC>(m_pProp.get(), 10, 2, 0.3f);
	}
	void TearDown() override
	{
		// The component goes first because it was built on a raw pointer to the prop. The props in
		// turn go before the entity system stops.
		m_pComponent.reset();
		m_vecOthers.clear();
		m_pProp.reset();
		StopEntitySystem();
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		delete pData;
		// The stamp is static and outlives the fixture, so it is set back for the next test to
		// start from the same value.
		AEntityHash::SetQueryStamp(1);
	}

	// The parameters travel as a pointer cast to an integer, null when the message has none. They
	// need only live as long as this call.
	void Send(TINT32 a_iMessage, ABaseEntity* a_pCaller, const PC::ThrowParams* a_pParams = nullptr)
	{
		AEntityIOPacket oPacket(a_iMessage, reinterpret_cast<TINTPTR>(a_pParams));
		m_pComponent->OnMessage(a_pCaller, &oPacket);
	}
	void PickUpAndThrow(const TVector4& a_rvDirection)
	{
		// The pick-up has to come first: a throw from any state but picked up raises an assertion.
		Send(PC::MESSAGE_PickUp, &m_oHolder);
		const PC::ThrowParams oThrow{TTRUE, a_rvDirection};
		Send(PC::MESSAGE_Throw, &m_oHolder, &oThrow);
	}
	TUINT8 Mask() const { return m_pProp->GetCollisionObject()->GetCollideMask(); }

	// SetUp reads this into the global data, so changing it in a test body has no effect. At zero,
	// a level throw keeps its whole speed along its direction.
	float m_fTilt = 0.0f;
	GameTest::ContainerFiles m_oFiles;
	FakePhysics m_oPhysics;
	EntityTest::ATestEntity m_oHolder;
	EntityTest::ATestEntity m_oOther;
	std::unique_ptr<AProp> m_pProp;
	std::unique_ptr<PC> m_pComponent;
	std::vector<std::unique_ptr<AProp>> m_vecOthers;
};

TEST_F(APickupableComponentTest, PickedUpOnceThrownAlongItsDirectionAndLandedAfterFourSecondsOfFlight)
{
	ASSERT_NE(PC::GetGlobalData(), nullptr);
	Send(PC::MESSAGE_PickUp, &m_oHolder);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_PickedUp);
	EXPECT_EQ(m_pComponent->GetHolder(), &m_oHolder);
	EXPECT_EQ(m_oHolder.m_vecMessages, (std::vector<TINT32>{PC::MESSAGE_PickedUp}));
	EXPECT_EQ(Mask(), 0);
	Send(PC::MESSAGE_PickUp, &m_oOther);
	EXPECT_EQ(m_pComponent->GetHolder(), &m_oHolder) << "a second pick-up is ignored";
	EXPECT_TRUE(m_oOther.m_vecMessages.empty());

	const PC::ThrowParams oThrow{TTRUE, TVector4(1.0f, 0.0f, 0.0f, 0.0f)};
	Send(PC::MESSAGE_Throw, &m_oHolder, &oThrow);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Thrown);
	// A direction of length 1 times the speed of 20, with no tilt to take a share of it.
	EXPECT_FLOAT_EQ(m_pComponent->GetVelocity().x, SPEED);
	// 235 is 0xEB, all bits but 4 and 16. The mask is 0 both while held and once landed, so the
	// prop collides only in flight.
	EXPECT_EQ(Mask(), 235);

	// Nothing is hit: it flies on, falling, for 4 s and lands wherever it is.
	for (int i = 0; i < 8; i++) m_pComponent->OnUpdate(0.5f);
	// Eight steps of 0.5 add up to exactly 4.0 s, which is not yet enough to land; the ninth step
	// ends the flight. By then x is 20 * 4 = 80.
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Thrown);
	EXPECT_FLOAT_EQ(m_pProp->GetPosition().x, SPEED * 4.0f);
	EXPECT_GT(m_pProp->GetPosition().y, 0.0f) << "gravity pulls along +y";
	m_pComponent->OnUpdate(0.5f);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Landed);
	EXPECT_EQ(Mask(), 0);
	const TVector4 vLanded = m_pProp->GetPosition();
	m_pComponent->OnUpdate(0.5f);
	EXPECT_FLOAT_EQ(m_pProp->GetPosition().x, vLanded.x) << "a landed prop stays put";

	// A reset has to clear holder and flight time as well as the state, or the next throw would
	// start with time already used up.
	m_pComponent->OnReset();
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Idle);
	EXPECT_EQ(m_pComponent->GetHolder(), nullptr);
	EXPECT_EQ(m_pComponent->GetFlightTime(), 0.0f);
}

TEST_F(APickupableComponentTest, TheFlightStopsOnTheFirstHitThatIsNeitherAPlayerNorTheHolder)
{
	auto pWall = std::make_unique<CollisionTest::WorldThing>(Varen::TShapeBaseClass::SHAPE_BOX);
	PickUpAndThrow(TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	// Prepared after the throw and before the update, so the flight step's sweep meets it. The hit
	// lies a quarter of the way along the step.
	m_oPhysics.Prepare({FakePhysics::Hit(&pWall->m_oBody, 0.25f, TVector4(-1, 0, 0, 0))});
	m_pComponent->OnUpdate(0.5f);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Landed);
	// The full step would be 20 * 0.5 = 10 units, and a quarter of it is 2.5. Only 0.5 s have
	// passed, so it is the hit that lands the prop, not the time limit.
	EXPECT_NEAR(m_pProp->GetPosition().x, SPEED * 0.5f * 0.25f, 1e-3f);
	EXPECT_EQ(Mask(), 0);

	// The sweep's filter passes players' objects and the holder's, not the world's.
	auto pHolder = MakeProp(TVector4(0, 0, 0, 1));
	auto pPlayer = MakeProp(TVector4(0, 0, 0, 1));
	pPlayer->SetFlags(pPlayer->GetFlags() | ABaseEntity::FLAG_Player);
	auto pBystander = MakeProp(TVector4(0, 0, 0, 1));
	// The filter is called directly here, with a prop as holder because it needs a collision
	// object to compare. True means the sweep passes through.
	HittableCollisionFunctor oFilter(pHolder.get());
	EXPECT_TRUE(oFilter.IgnoreObject(pHolder->GetCollisionObject()));
	EXPECT_TRUE(oFilter.IgnoreObject(pPlayer->GetCollisionObject()));
	EXPECT_FALSE(oFilter.IgnoreObject(pBystander->GetCollisionObject()));
	EXPECT_FALSE(oFilter.IgnoreObject(&pWall->m_oObject));
}

TEST_F(APickupableComponentTest, AnImpactSendsAnAttackToWhatItsSphereTouches)
{
	auto pWall = std::make_unique<CollisionTest::WorldThing>(Varen::TShapeBaseClass::SHAPE_BOX);
	AttackedProp oNear, oFar;
	for (AttackedProp* pVictim : {&oNear, &oFar}) {
		pVictim->OnCreate();
		pVictim->CreateCollisionObject();
		pVictim->SetBoundingExtents(TVector4(0.5f, 0.5f, 0.5f, 0.0f));
	}
	// The impact is where the flight step starts: the origin.
	oNear.SetPosition(TVector4(0.7f, 0.0f, 0.0f, 1.0f));
	// Measured from the origin, the near box starts at 0.7 - 0.5 = 0.2, inside the 0.3 sphere, and
	// this one at 0.5, outside it. Measured from the landing point at x = 2.5, the near box would
	// be 1.3 away and missed too.
	oFar.SetPosition(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
	AEntityHash* pHash = AEntityHash::GetSingleton();
	pHash->Insert(oNear);
	pHash->Insert(oFar);

	PickUpAndThrow(TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	m_oPhysics.Prepare({FakePhysics::Hit(&pWall->m_oBody, 0.25f, TVector4(-1, 0, 0, 0))});
	pHash->Insert(*m_pProp);
	m_pComponent->OnUpdate(0.5f);
	ASSERT_EQ(m_pComponent->GetState(), PC::STATE_Landed);

	// An assertion rather than an expectation, since the next line reads element 0.
	ASSERT_EQ(oNear.m_vecAttacks.size(), 1u);
	const AAttackMessage& rAttack = oNear.m_vecAttacks[0];
	EXPECT_EQ(rAttack.m_eType, AAttackMessage::ATTACK_ThrownImpact);
	EXPECT_EQ(rAttack.m_iValue, 10);
	EXPECT_EQ(rAttack.m_iStrength, 2);
	// The flight step's direction: along the throw, bent by gravity.
	EXPECT_NEAR(rAttack.m_vDirection.Magnitude(), 1.0f, 1e-5f);
	// Gravity adds at most 10 * 0.5 = 5 to y in this step against 20 along x, so x stays near 20 /
	// sqrt(425), about 0.97.
	EXPECT_GT(rAttack.m_vDirection.x, 0.9f);
	EXPECT_TRUE(rAttack.m_bFlag);
	// The attack comes from the thrown prop, not from the entity that threw it.
	EXPECT_EQ(oNear.m_pAttacker, m_pProp.get());
	EXPECT_TRUE(oFar.m_vecAttacks.empty());
	// The victims are locals and the hash was given references to them, so they are taken out
	// before they go out of scope.
	pHash->Remove(*m_pProp);
	pHash->Remove(oNear);
	pHash->Remove(oFar);
}

TEST_F(APickupableComponentTest, AThrowWhileNotHeldIsReportedAndCarriedOutAndDropsAndMessage16Land)
{
	{
		// The capture lasts only for this block, so the expected assertion is caught here and
		// later ones are not. The text looked for must match the asserted expression.
		VarenTest::AssertCapture oAsserts;
		const PC::ThrowParams oThrow{TTRUE, TVector4(0.0f, 0.0f, 1.0f, 0.0f)};
		Send(PC::MESSAGE_Throw, &m_oHolder, &oThrow);
		EXPECT_TRUE(oAsserts.Saw("STATE_PickedUp == m_eState"));
	}
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Thrown);
	EXPECT_FLOAT_EQ(m_pComponent->GetVelocity().z, SPEED);

	// Back to idle between cases, because a pick-up is not accepted in every state.
	m_pComponent->OnReset();
	Send(PC::MESSAGE_PickUp, &m_oHolder);
	const PC::ThrowParams oDrop{TFALSE, TVector4(1.0f, 0.0f, 0.0f, 0.0f)};
	Send(PC::MESSAGE_Drop, &m_oHolder, &oDrop);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Landed);

	m_pComponent->OnReset();
	Send(PC::MESSAGE_PickUp, &m_oHolder);
	// Landing needs no parameters, so the packet carries a null pointer.
	Send(PC::MESSAGE_Land, &m_oHolder);
	EXPECT_EQ(m_pComponent->GetState(), PC::STATE_Landed);
}

TEST_F(APickupableComponentTest, TheImpactLooksAtLeastOneAndAHalfUnitsAroundAndReachesWhatItsSphereTouches)
{
	// Both results fit the radius plus 0.5, with a floor of 1.5: 0.3 gives 0.8 and is raised,
	// while 2.0 gives 2.5 and stands.
	EXPECT_FLOAT_EQ(PC::GetImpactQueryRadius(0.3f), 1.5f);
	EXPECT_FLOAT_EQ(PC::GetImpactQueryRadius(2.0f), 2.5f);

	// Boxes of half-extent 0.5: one 0.7 away reaches the 0.3 sphere, one 1.0 away does not.
	m_vecOthers.push_back(MakeProp(TVector4(0.7f, 0.0f, 0.0f, 1.0f)));
	m_vecOthers.push_back(MakeProp(TVector4(0.0f, 0.0f, 1.0f, 1.0f)));
	AEntityHash* pHash = AEntityHash::GetSingleton();
	// The prop is in the hash too and its own box covers the impact point, so a count of 1 also
	// shows that it leaves itself out.
	pHash->Insert(*m_pProp);
	for (auto& pOther : m_vecOthers) pHash->Insert(*pOther);
	ABaseEntity* apVictims[4];
	// Both boxes lie within the 1.5 query radius, so it is the finer sphere test that drops the
	// second. The 4 is the array's capacity.
	ASSERT_EQ(m_pComponent->FindImpactVictims(apVictims, 4), 1);
	EXPECT_EQ(apVictims[0], m_vecOthers[0].get());
	for (auto& pOther : m_vecOthers) pHash->Remove(*pOther);
	pHash->Remove(*m_pProp);
}

} // namespace
