#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManagerCollisionListener.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsPluginBase.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/Physics/TPhysicsTransformListener.h"
#include "platform/physics/KitRigidBody.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace Varen;
using VarenTest::AssertCapture;
using Record = TPhysicsCollisionRecord;

struct Heard
{
	std::string m_sWhat;
	TPhysicsObjectContainer* m_pSelf;
	TPhysicsObjectContainer* m_pOther;
	TPhysicsCollisionInfo m_oInfo;
};

// Writes every event it hears into a log that several responders may share.
struct Recorder : public TPhysicsResponder
{
	explicit Recorder(std::vector<Heard>& a_rLog) : m_rLog(a_rLog) {}

	void Contact(const char* a_szWhat, TPhysicsCollisionInfo& a_rInfo)
	{
		m_rLog.push_back({a_szWhat, a_rInfo.m_self.m_pBody, a_rInfo.m_other.m_pBody, a_rInfo});
	}
	void OnContactPointAdded(TPhysicsCollisionInfo& a_rInfo) override { Contact("added", a_rInfo); }
	void OnContactPointConfirmed(TPhysicsCollisionInfo& a_rInfo) override { Contact("confirmed", a_rInfo); }
	void OnContactProcess(TPhysicsCollisionInfo& a_rInfo) override { Contact("process", a_rInfo); }
	void OnContactOther(TPhysicsCollisionInfo& a_rInfo) override { Contact("other", a_rInfo); }
	void OnConstraintBroken(TPhysicsConstraintContainer*, TPhysicsObjectContainer* a_pBody,
	                        TPhysicsObjectContainer* a_pOther, TFLOAT) override
	{
		m_rLog.push_back({"broken", a_pBody, a_pOther, {}});
	}
	void OnTriggerEnter(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther) override
	{
		m_rLog.push_back({"enter", a_pTrigger, a_pOther, {}});
	}
	void OnTriggerLeave(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther) override
	{
		m_rLog.push_back({"leave", a_pTrigger, a_pOther, {}});
	}

	std::vector<Heard>& m_rLog;
};

TINT CountOf(const std::vector<Heard>& a_rLog, const char* a_szWhat)
{
	TINT iCount = 0;
	for (const Heard& h : a_rLog) iCount += h.m_sWhat == a_szWhat;
	return iCount;
}

class EventTest : public VarenTest::PhysicsTest
{
protected:
	void Recreate(const TPhysicsManager::InitData& a_rData)
	{
		m_pManager->Destroy();
		m_pManager->Create(&a_rData);
	}

	TPhysicsObjectContainer* Added(TPhysicsObjectContainer* a_pBody)
	{
		m_pManager->AddBody(a_pBody);
		return a_pBody;
	}

	TPhysicsObjectContainer* Box(TINT a_iMotion, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TFLOAT a_fHalf)
	{
		TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(At(a_fX, a_fY, a_fZ), nullptr, a_iMotion, 1);
		TPhysicsManager::SetBoxShape(pBody, TVector4(a_fHalf, a_fHalf, a_fHalf, 1));
		return Solid(pBody);
	}

	std::vector<Heard> m_vecLog;
	Recorder m_oRecorder{m_vecLog};
};

TEST_F(EventTest, RecordsDropNearDuplicatesAndGiveEachSideItsView)
{
	TPhysicsObjectContainer* pBall = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, -3, 0));
	TPhysicsObjectContainer* pWall = Added(Box(TPhysicsManager::MotionType_Static, 5, 0, 0, 1));
	TPhysicsManager::SetLinearVelocity(pBall, TVector4(3, 4, 0, 1));
	m_pManager->SetResponder(pWall, &m_oRecorder);
	const TVector4 vNormal(-1, 0, 0, 1);

	m_pManager->RecordCollision(pBall, pWall, 0x1, 0x2, TVector4(4, 0, 0, 1), vNormal, Record::KIND_CONFIRMED, 5);
	struct Case
	{
		TPhysicsObjectContainer* m_pA;
		TPhysicsObjectContainer* m_pB;
		TFLOAT m_fX;
		TUINT16 m_uiKind;
		TINT m_iRecords;
	} aCases[] = {
	    {pBall, pWall, 4.0005f, Record::KIND_CONFIRMED, 1}, // under 0.001 away: the same point
	    {pWall, pBall, 4.0005f, Record::KIND_CONFIRMED, 1}, // either order of the pair
	    {pBall, pWall, 4.0005f, Record::KIND_PROCESS, 2},   // another kind is another event
	    {pBall, pWall, 4.002f, Record::KIND_CONFIRMED, 3},
	};
	for (const Case& c : aCases) {
		m_pManager->RecordCollision(c.m_pA, c.m_pB, 0, 0, TVector4(c.m_fX, 0, 0, 1), vNormal, c.m_uiKind, 0);
		EXPECT_EQ(m_pManager->GetNumCollisionRecords(), c.m_iRecords) << c.m_fX << " " << c.m_uiKind;
	}

	const Record& rRecord = m_pManager->GetCollisionRecord(0);
	EXPECT_EQ(rRecord.m_uiKey, 5);
	const TPhysicsCollisionInfo& rBallView = rRecord.m_aViews[0];
	EXPECT_EQ(rBallView.m_self.m_pBody, pBall);
	EXPECT_EQ(rBallView.m_other.m_pBody, pWall);
	EXPECT_EQ(rBallView.m_self.m_vVelocity, TVector4(3, 4, 0, 1));
	EXPECT_EQ(rBallView.m_other.m_vVelocity, TVector4(0, 0, 0, 1));
	EXPECT_EQ(rBallView.m_self.m_uiSurfaceFlags, 0x1u);
	EXPECT_FLOAT_EQ(rBallView.m_fRelativeSpeed, 5.0f);
	EXPECT_EQ(rBallView.m_vNormal, vNormal);
	// The transforms are copies kept in the record.
	EXPECT_EQ(rBallView.m_self.m_pTransform, &rRecord.m_aTransforms[0]);
	EXPECT_EQ(*rBallView.m_self.m_pTransform, *pBall->m_pTransform);

	// Only the wall has a responder: it hears its own view, with the normal turned round.
	m_pManager->DispatchCollisionRecords(-1);
	ASSERT_EQ(m_vecLog.size(), 3u);
	EXPECT_EQ(m_vecLog[0].m_sWhat, "confirmed");
	EXPECT_EQ(m_vecLog[0].m_pSelf, pWall);
	EXPECT_EQ(m_vecLog[0].m_pOther, pBall);
	EXPECT_EQ(m_vecLog[0].m_oInfo.m_vNormal, TVector4(1, 0, 0, 1));
	EXPECT_EQ(m_vecLog[0].m_oInfo.m_self.m_uiSurfaceFlags, 0x2u);
	EXPECT_FLOAT_EQ(m_vecLog[0].m_oInfo.m_fRelativeSpeed, 5.0f);
	EXPECT_EQ(m_vecLog[1].m_sWhat, "process");

	// Records of other worlds, cancelled ones and bodies out of the simulation are skipped.
	m_vecLog.clear();
	m_pManager->DispatchCollisionRecords(1);
	m_pManager->CancelCollisionRecords(5);
	m_pManager->DispatchCollisionRecords(0);
	EXPECT_EQ(m_vecLog.size(), 2u);
	m_pManager->RemoveBody(pBall);
	m_pManager->DispatchCollisionRecords(0);
	EXPECT_EQ(m_vecLog.size(), 2u);
	// A new step starts from no records.
	m_pManager->Update(1.0f / 60.0f + 1e-6f);
	EXPECT_EQ(m_pManager->GetNumCollisionRecords(), 0);
}

TEST_F(EventTest, AFullRecordArrayDropsEvenAddedPoints)
{
	TPhysicsManager::InitData oData;
	oData.m_iMaxCollisionCallbacks = 2;
	Recreate(oData);
	TPhysicsObjectContainer* pA = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, -3, 0));
	TPhysicsObjectContainer* pB = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 3, -3, 0));
	m_pManager->SetResponder(pA, &m_oRecorder);
	const TVector4 vNormal(0, -1, 0, 1);

	AssertCapture oCapture;
	// An added point is handed out at once and keeps no record.
	m_pManager->RecordCollision(pA, pB, 0, 0, TVector4(0, 0, 0, 1), vNormal, Record::KIND_ADDED, 0);
	EXPECT_EQ(CountOf(m_vecLog, "added"), 1);
	EXPECT_EQ(m_pManager->GetNumCollisionRecords(), 0);
	m_pManager->RecordCollision(pA, pB, 0, 0, TVector4(1, 0, 0, 1), vNormal, Record::KIND_CONFIRMED, 0);
	m_pManager->RecordCollision(pA, pB, 0, 0, TVector4(2, 0, 0, 1), vNormal, Record::KIND_CONFIRMED, 0);
	m_pManager->RecordCollision(pA, pB, 0, 0, TVector4(3, 0, 0, 1), vNormal, Record::KIND_ADDED, 0);
	m_pManager->RecordCollision(pA, pB, 0, 0, TVector4(4, 0, 0, 1), vNormal, Record::KIND_CONFIRMED, 0);
	EXPECT_EQ(CountOf(m_vecLog, "added"), 1);
	EXPECT_EQ(m_pManager->GetNumCollisionRecords(), 2);
	EXPECT_EQ(m_pManager->GetMostCollisionRecords(), 2);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iNumCollisionCallbacks < m_initData.m_iMaxCollisionCallbacks"));
}

TEST_F(EventTest, ContactInfoPoolHandsOutTheLowestFreeEntry)
{
	TPhysicsManager::InitData oData;
	oData.m_iMaxCollisionCallbacks = 20;
	Recreate(oData);
	std::vector<TPhysicsContactPointInfo*> vecInfos;
	for (TINT i = 0; i < 8; i++) vecInfos.push_back(m_pManager->AllocContactPointInfo());
	EXPECT_EQ(vecInfos[7], m_pManager->GetContactPointInfo(7));
	vecInfos[3]->m_auiSurfaceFlags[0] = 9;
	m_pManager->FreeContactPointInfo(vecInfos[3]);
	EXPECT_EQ(vecInfos[3]->m_uiInUse, 0);
	TPhysicsContactPointInfo* pReused = m_pManager->AllocContactPointInfo();
	EXPECT_EQ(pReused, vecInfos[3]);
	EXPECT_EQ(pReused->m_auiSurfaceFlags[0], 0u);
	EXPECT_EQ(m_pManager->AllocContactPointInfo(), m_pManager->GetContactPointInfo(8));
	// Half as many entries as records: entry 9 is the last.
	EXPECT_EQ(m_pManager->AllocContactPointInfo(), m_pManager->GetContactPointInfo(9));
	EXPECT_EQ(m_pManager->AllocContactPointInfo(), nullptr);
	TPhysicsContactPointInfo oStranger = {};
	m_pManager->FreeContactPointInfo(&oStranger);
	EXPECT_EQ(m_pManager->AllocContactPointInfo(), nullptr);
}

// A ball dropped on the floor: the added point reaches its responder during the step that
// made it, the confirmation after that step, and every later step processes the pair.
TEST_F(EventTest, ABallOnTheFloorHearsAddedConfirmedAndProcess)
{
	TPhysicsObjectContainer* pFloor = Floor();
	pFloor->m_uiSurfaceFlags = 0x77;
	TPhysicsObjectContainer* pBall = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, -0.8f, 0));
	// Set while the body is in the simulation: its listener joins at once.
	m_pManager->SetResponder(pBall, &m_oRecorder);
	EXPECT_NE(pBall->m_pCollisionListener, nullptr);
	RunSeconds(1.0f);

	ASSERT_FALSE(m_vecLog.empty());
	EXPECT_EQ(m_vecLog[0].m_sWhat, "added");
	EXPECT_EQ(m_vecLog[1].m_sWhat, "confirmed");
	EXPECT_GE(CountOf(m_vecLog, "process"), 40);
	for (const Heard& h : m_vecLog) {
		EXPECT_EQ(h.m_pSelf, pBall);
		EXPECT_EQ(h.m_pOther, pFloor);
		EXPECT_EQ(h.m_oInfo.m_other.m_uiSurfaceFlags, 0x77u);
		// In a body's view the normal points towards it: up is -y.
		EXPECT_LT(h.m_oInfo.m_vNormal.y, -0.99f) << h.m_sWhat;
	}
	EXPECT_EQ(m_pManager->GetContactPointInfo(0)->m_apBodies[0] == pBall ||
	              m_pManager->GetContactPointInfo(0)->m_apBodies[1] == pBall,
	          true);

	// Without a responder the body hears nothing more; leaving the world frees the point's info.
	m_pManager->SetResponder(pBall, nullptr);
	EXPECT_EQ(pBall->m_pCollisionListener, nullptr);
	size_t uiHeard = m_vecLog.size();
	RunSeconds(0.1f);
	EXPECT_EQ(m_vecLog.size(), uiHeard);
	m_pManager->RemoveBody(pBall);
	EXPECT_EQ(m_pManager->GetContactPointInfo(0)->m_uiInUse, 0);
}

// A mesh material's friction and restitution combine with the other body's by their geometric
// mean, whichever side of the pair the mesh is on.
TEST_F(EventTest, MeshMaterialsSetThePointsFrictionAndRestitution)
{
	TFLOAT afVertices[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	TUINT16 auiIndices[] = {0, 1, 2, 0, 2, 3};
	TUINT8 auiMaterialOf[] = {0, 0};
	TPhysicsMeshContainer::MeshDesc oDesc;
	oDesc.m_vertices = afVertices;
	oDesc.m_vertexStride = 12;
	oDesc.m_vertexCount = 4;
	oDesc.m_indices = auiIndices;
	oDesc.m_indexCount = 6;
	oDesc.m_triangleCount = 2;
	oDesc.m_materialIndices = auiMaterialOf;
	oDesc.m_materialCount = 1;
	TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create();
	pMesh->CreateFromDesc(oDesc);
	*pMesh->GetMaterial(0) = {0, 0x99, 0.64f, 0.36f};
	TPhysicsObjectContainer* pGround = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetMeshShape(pGround, pMesh);
	Added(Solid(pGround));
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -0.5f, 0);
	pBall->m_fFriction = 0.25f;
	pBall->m_fRestitution = 0.25f;
	Added(pBall);

	EXPECT_EQ(TPhysicsManager::GetSurfaceFlagsAt(pGround, 0, 1), 0x99u);
	EXPECT_EQ(TPhysicsManager::GetSurfaceFlagsAt(pGround, 0, -1), pGround->m_uiSurfaceFlags);
	EXPECT_EQ(TPhysicsManager::GetMeshMaterialAt(pBall, 0, 1), nullptr);

	TPhysicsManagerCollisionListener oListener(*m_pManager);
	PhysicsKit::KitContactSide oOnMesh{pGround->m_body, 0, 1};
	PhysicsKit::KitContactSide oOnBall{pBall->m_body, -1, -1};
	for (TBOOL bMeshFirst : {TTRUE, TFALSE}) {
		PhysicsKit::KitContactPoint oPoint = {};
		oPoint.m_aSides[0] = bMeshFirst ? oOnMesh : oOnBall;
		oPoint.m_aSides[1] = bMeshFirst ? oOnBall : oOnMesh;
		oPoint.m_fFriction = 0.125f;
		oPoint.m_fRestitution = 0.1f;
		oListener.ContactPointMaterial(oPoint);
		EXPECT_FLOAT_EQ(oPoint.m_fFriction, 0.4f) << bMeshFirst;
		EXPECT_FLOAT_EQ(oPoint.m_fRestitution, 0.3f) << bMeshFirst;
	}
	m_pManager->DestroyPOC(pGround);
	TPhysicsMeshContainer::Destroy(pMesh);
}

// A ball falls through a trigger volume: the trigger's responder hears it enter and leave;
// the ball itself passes through untouched and hears nothing.
TEST_F(EventTest, TriggersTellTheirResponderWhoEntersAndLeaves)
{
	TPhysicsObjectContainer* pTrigger = m_pManager->CreateTriggerPOC(At(0, 0, 0), nullptr);
	TPhysicsManager::SetBoxShape(pTrigger, TVector4(2, 2, 2, 1));
	m_pManager->SetResponder(pTrigger, &m_oRecorder);
	Added(Solid(pTrigger));
	EXPECT_EQ(pTrigger->m_flags & 0xff, 0x86);
	EXPECT_EQ(pTrigger->m_pCollisionListener, nullptr);
	TPhysicsObjectContainer* pBall = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, -4, 0));
	std::vector<Heard> vecBallLog;
	Recorder oBallRecorder(vecBallLog);
	m_pManager->SetResponder(pBall, &oBallRecorder);

	RunSeconds(2.0f);
	EXPECT_GT(pBall->m_pTransform->GetTranslation().y, 4.0f);
	ASSERT_EQ(m_vecLog.size(), 2u);
	EXPECT_EQ(m_vecLog[0].m_sWhat, "enter");
	EXPECT_EQ(m_vecLog[1].m_sWhat, "leave");
	for (const Heard& h : m_vecLog) {
		EXPECT_EQ(h.m_pSelf, pTrigger);
		EXPECT_EQ(h.m_pOther, pBall);
	}
	EXPECT_TRUE(vecBallLog.empty());
}

// A body that leaves the world inside a trigger is forgotten without a leave; coming back
// inside, it enters again. A destroyed one leaves nothing behind.
TEST_F(EventTest, BodiesLeavingTheWorldInsideATriggerAreForgotten)
{
	TPhysicsObjectContainer* pTrigger = m_pManager->CreateTriggerPOC(At(0, 0, 0), nullptr);
	TPhysicsManager::SetBoxShape(pTrigger, TVector4(3, 3, 3, 1));
	m_pManager->SetResponder(pTrigger, &m_oRecorder);
	Added(Solid(pTrigger));
	TPhysicsObjectContainer* pBox = Added(Box(TPhysicsManager::MotionType_Keyframed, 0, 0, 0, 0.5f));
	TPhysicsObjectContainer* pOther = Added(Box(TPhysicsManager::MotionType_Keyframed, 1, 0, 0, 0.5f));

	RunSeconds(0.1f);
	EXPECT_EQ(CountOf(m_vecLog, "enter"), 2);
	m_pManager->RemoveBody(pBox);
	m_pManager->DestroyPOC(pOther);
	RunSeconds(0.1f);
	EXPECT_EQ(CountOf(m_vecLog, "leave"), 0);
	m_pManager->AddBody(pBox);
	RunSeconds(0.1f);
	EXPECT_EQ(CountOf(m_vecLog, "enter"), 3);
	EXPECT_EQ(m_vecLog.back().m_pOther, pBox);
}

// Destroys the body on the other side of the first contact it hears of.
struct Destroyer : public TPhysicsResponder
{
	void OnContactProcess(TPhysicsCollisionInfo& a_rInfo) override
	{
		m_iHeard++;
		m_pManager->DestroyPOC(a_rInfo.m_other.m_pBody);
	}
	TPhysicsManager* m_pManager = nullptr;
	TINT m_iHeard = 0;
};

struct InjectPlugin : public TPhysicsPluginBase
{
	void PreStep(TFLOAT, TPhysicsManager* a_pManager) override
	{
		for (TFLOAT fX : {0.0f, 1.0f})
			a_pManager->RecordCollision(m_pA, m_pB, 0, 0, TVector4(fX, 0, 0, 1), TVector4(0, -1, 0, 1),
			                            TPhysicsCollisionRecord::KIND_PROCESS, 0);
	}
	void PostStep(TPhysicsManager*) override {}
	TPhysicsObjectContainer* m_pA = nullptr;
	TPhysicsObjectContainer* m_pB = nullptr;
};

// A responder may destroy a body that later records of the same step still name: the body
// waits for the end of the step, and those records are skipped.
TEST_F(EventTest, ABodyDestroyedByAResponderOutlivesTheDispatch)
{
	Destroyer oDestroyer;
	oDestroyer.m_pManager = m_pManager;
	InjectPlugin oPlugin;
	oPlugin.m_pA = Added(Box(TPhysicsManager::MotionType_Static, 0, 0, 0, 1));
	oPlugin.m_pB = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 5, 0, 0));
	m_pManager->SetResponder(oPlugin.m_pA, &oDestroyer);
	m_pManager->AddStepListener(&oPlugin);
	for (TBOOL bInUpdate : {TTRUE, TFALSE}) {
		if (!bInUpdate) {
			oPlugin.m_pB = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 5, 0, 0));
			m_pManager->BeginStep(-1);
			m_pManager->EndStep(-1);
		} else {
			m_pManager->Update(1.0f / 60.0f + 1e-6f);
		}
		EXPECT_EQ(oDestroyer.m_iHeard, bInUpdate ? 1 : 2);
		EXPECT_TRUE(m_pManager->GetDestroyList().IsEmpty());
	}
	m_pManager->RemoveStepListener(&oPlugin);
}

TEST_F(EventTest, TriggerEventsBeyondTheLimitAreDroppedAfterOneReport)
{
	TPhysicsObjectContainer* pTrigger = m_pManager->CreateTriggerPOC(At(0, 0, 0), nullptr);
	TPhysicsManager::SetSphereShape(pTrigger, 1.0f);
	m_pManager->SetResponder(pTrigger, &m_oRecorder);
	Added(pTrigger);

	AssertCapture oCapture;
	for (TINT i = 0; i < 102; i++) m_pManager->AddTriggerEnterEvent(pTrigger, nullptr);
	m_pManager->AddTriggerLeaveEvent(pTrigger, nullptr);
	EXPECT_EQ(m_pManager->GetNumTriggerEvents(), 100);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_TRUE(oCapture.Saw("m_iNumTriggerCallbacks < m_initData.m_iMaxTriggerCallbacks"));
	m_pManager->DispatchTriggerEvents(-1);
	EXPECT_EQ(CountOf(m_vecLog, "enter"), 100);
	EXPECT_EQ(CountOf(m_vecLog, "leave"), 0);

	// A trigger out of the simulation, or of another world, hears nothing.
	m_vecLog.clear();
	m_pManager->DispatchTriggerEvents(1);
	m_pManager->RemoveBody(pTrigger);
	m_pManager->DispatchTriggerEvents(-1);
	EXPECT_TRUE(m_vecLog.empty());
}

// Records an event into the shared log after the step; before it, injects a contact and a
// trigger event for the end half to hand out.
struct OrderPlugin : public TPhysicsPluginBase
{
	OrderPlugin(std::vector<Heard>& a_rLog, TPhysicsObjectContainer* a_pA, TPhysicsObjectContainer* a_pB,
	            TPhysicsObjectContainer* a_pTrigger)
	    : m_rLog(a_rLog), m_pA(a_pA), m_pB(a_pB), m_pTrigger(a_pTrigger)
	{}

	void PreStep(TFLOAT, TPhysicsManager* a_pManager) override
	{
		a_pManager->RecordCollision(m_pA, m_pB, 0, 0, TVector4(0, 0, 0, 1), TVector4(0, -1, 0, 1),
		                            TPhysicsCollisionRecord::KIND_PROCESS, 0);
		a_pManager->AddTriggerEnterEvent(m_pTrigger, m_pA);
	}
	void PostStep(TPhysicsManager*) override { m_rLog.push_back({"post", nullptr, nullptr, {}}); }

	std::vector<Heard>& m_rLog;
	TPhysicsObjectContainer* m_pA;
	TPhysicsObjectContainer* m_pB;
	TPhysicsObjectContainer* m_pTrigger;
};

// In every step: contacts, then breaks, then triggers, then the plug-ins' post-step.
TEST_F(EventTest, AfterTheStepContactsComeBeforeBreaksBeforeTriggersBeforePlugins)
{
	TPhysicsObjectContainer* pAnchor = Added(Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0, 0.1f));
	TPhysicsObjectContainer* pBob = Added(Sphere(TPhysicsManager::MotionType_Dynamic, 0, 1, 0, 0.2f));
	TPhysicsConstraintContainer* pJoint = m_pManager->CreateConstraint(pAnchor, pBob, TFALSE);
	pJoint->m_eType = TPhysicsConstraintContainer::TYPE_BALL_AND_SOCKET;
	pJoint->m_avVectors[TPhysicsConstraintContainer::V_PIVOT].Set(0, 0, 0, 1);
	TPhysicsManager::MakeBreakable(pJoint, 0.05f);
	m_pManager->AddConstraintToWorld(pJoint);
	TPhysicsObjectContainer* pTrigger = m_pManager->CreateTriggerPOC(At(20, 0, 0), nullptr);
	TPhysicsManager::SetSphereShape(pTrigger, 1.0f);
	Added(pTrigger);
	m_pManager->SetResponder(pBob, &m_oRecorder);
	m_pManager->SetResponder(pTrigger, &m_oRecorder);
	OrderPlugin oPlugin(m_vecLog, pBob, pAnchor, pTrigger);
	m_pManager->AddStepListener(&oPlugin);

	RunSeconds(0.5f);
	ASSERT_EQ(CountOf(m_vecLog, "broken"), 1);
	// One word per step: c contact, b break, t trigger, p post-step.
	std::vector<std::string> vecSteps(1);
	for (const Heard& h : m_vecLog) {
		if (h.m_sWhat == "process") vecSteps.back() += 'c';
		else if (h.m_sWhat == "broken") vecSteps.back() += 'b';
		else if (h.m_sWhat == "enter") vecSteps.back() += 't';
		else if (h.m_sWhat == "post") {
			vecSteps.back() += 'p';
			vecSteps.emplace_back();
		}
	}
	vecSteps.pop_back();
	ASSERT_EQ(vecSteps.size(), 30u);
	TINT iBreakSteps = 0;
	for (const std::string& sStep : vecSteps) {
		EXPECT_TRUE(sStep == "ctp" || sStep == "cbtp") << sStep;
		iBreakSteps += sStep == "cbtp";
	}
	EXPECT_EQ(iBreakSteps, 1);
	m_pManager->RemoveStepListener(&oPlugin);
}

struct CountingListener : public TPhysicsTransformListener
{
	void OnTransformWritten(void* a_pUserData) override
	{
		m_iCalls++;
		m_pUserData = a_pUserData;
	}
	TINT m_iCalls = 0;
	void* m_pUserData = nullptr;
};

// The write-back tells the transform listener; a position-only body keeps the rotation the
// game gave its matrix; a sleeping body is neither written nor told.
TEST_F(EventTest, WriteBackTellsTheListenerAndKeepsAPositionOnlyRotation)
{
	Floor();
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -2, 0);
	pBall->m_pUserData = &m_vecLog;
	pBall->m_flags |= TPhysicsObjectContainer::PMF_POSITION_ONLY;
	CountingListener oListener;
	pBall->m_pTransformListener = &oListener;
	Added(pBall);
	TMatrix44& rMatrix = *pBall->m_pTransform;
	rMatrix.AsBasisVector4(0) = TVector4(0, 0, -1, 0);
	rMatrix.AsBasisVector4(2) = TVector4(1, 0, 0, 0);

	RunSeconds(0.5f);
	EXPECT_EQ(oListener.m_iCalls, 30);
	EXPECT_EQ(oListener.m_pUserData, &m_vecLog);
	EXPECT_GT(rMatrix.GetTranslation().y, -1.0f);
	EXPECT_EQ(rMatrix.AsBasisVector4(0), TVector4(0, 0, -1, 0));
	EXPECT_EQ(rMatrix.AsBasisVector4(2), TVector4(1, 0, 0, 0));

	RunSeconds(6.0f);
	ASSERT_FALSE(pBall->m_body->IsActive());
	oListener.m_iCalls = 0;
	RunSeconds(0.1f);
	EXPECT_EQ(oListener.m_iCalls, 0);
}

// A floor with a surface velocity carries what rests on it along; a crate whose own surface
// moves drives itself the other way over a still floor.
TEST_F(EventTest, SurfaceVelocityCarriesBodiesAlong)
{
	struct Case
	{
		TFLOAT m_fFloor;
		TFLOAT m_fCrate;
		TFLOAT m_fExpected;
	} aCases[] = {{0, 0, 0}, {4, 0, 4}, {0, 4, -4}};
	for (const Case& c : aCases) {
		TearDown();
		SetUp();
		TPhysicsObjectContainer* pFloor = Floor();
		TPhysicsObjectContainer* pCrate = Added(Box(TPhysicsManager::MotionType_Dynamic, 0, -0.5f, 0, 0.5f));
		if (c.m_fFloor != 0.0f) {
			m_pManager->SetSurfaceVelocity(pFloor, TVector4(c.m_fFloor, 0, 0, 1));
			PhysicsKit::KitSurfaceVelocity* pHelper = pFloor->m_pSurfaceVelocity;
			ASSERT_NE(pHelper, nullptr);
			m_pManager->SetSurfaceVelocity(pFloor, TVector4(c.m_fFloor, 0, 0, 1));
			EXPECT_EQ(pFloor->m_pSurfaceVelocity, pHelper);
		}
		if (c.m_fCrate != 0.0f) m_pManager->SetSurfaceVelocity(pCrate, TVector4(c.m_fCrate, 0, 0, 1));
		// Friction (0.5 x 0.5) brings the crate to its speed within about 1.7 s.
		RunSeconds(3.0f);
		TVector4 vVelocity;
		m_pManager->GetLinearVelocity(pCrate, vVelocity);
		EXPECT_NEAR(vVelocity.x, c.m_fExpected, 0.1f) << c.m_fFloor << " " << c.m_fCrate;
		EXPECT_NEAR(vVelocity.z, 0.0f, 0.01f);
		// About 1.6 s speeding up at 2.45 m/s^2, then 1.4 s at full speed.
		EXPECT_NEAR(pCrate->m_pTransform->GetTranslation().x, c.m_fExpected * 2.15f, 0.5f);
	}
}

} // namespace
