// An entity's physics body from its type's description and its collision parameter, and the
// mover that keeps the body on the entity, on the recording physics stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/support/LogCapture.h"

using CollisionTest::FakePhysics;
using CollisionTest::Hex;
using CollisionTest::LoadedImages;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TShapeBaseClass;
using Varen::TVector4;

namespace {

// Source form of one shape for Load. It holds the matrix inline, while the record Load writes
// holds a pointer to a matrix stored ahead of the shape.
struct PayloadShape
{
	int32_t m_iCode;
	// Four floats to a row, so the position sits in elements 12 to 14. In TURNED_FLOATS these are
	// 2, 3 and 4.
	float m_afMatrix[16];
	// How many of these count depends on the code: the capsule of code 3 is given two, the box of
	// code 5 three. Values not given stay 0.
	float m_afValues[3];
};

const float IDENTITY_FLOATS[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Rows (1, 0, 0), (0, 0, 1), (0, -1, 0), then a position.
const float TURNED_FLOATS[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 2, 3, 4, 1};

// The matrix argument must point at 16 floats, because the whole array is copied from it.
PayloadShape Shape(int32_t a_iCode, const float* a_pfMatrix, float a_fA, float a_fB = 0, float a_fC = 0)
{
	PayloadShape oShape{a_iCode, {}, {a_fA, a_fB, a_fC}};
	std::memcpy(oShape.m_afMatrix, a_pfMatrix, sizeof(oShape.m_afMatrix));
	return oShape;
}

class AEntityPhysicsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		m_pEntity = std::make_unique<ABaseEntity>();
	}

	// An entity-data record of the description and a collision parameter of the shapes, in one
	// loaded container.
	void Load(const std::vector<PayloadShape>& a_rShapes, TUINT32 a_uiMask, TUINT32 a_uiSurface, int32_t a_iMotionCode,
	          int32_t a_iSubFlag = 0)
	{
		// The image is built bottom up: whatever a pointer refers to is appended first, so that
		// its offset is known when the pointer is written.
		VarenFormats::RecordImage oImage;
		// The block starts as zeros, so a field that is not patched reads as 0, which also passes
		// the check for finite floats. The patches below go by byte offset and must move with the
		// layout of Description.
		const uint32_t uiDescription = oImage.AppendZeros(sizeof(AEntityPhysicsData::Description));
		oImage.PatchFloat(uiDescription + 8, 25.0f);
		oImage.PatchWord(uiDescription + 12, 0x4000);
		oImage.PatchFloat(uiDescription + 24, 0.3f);
		oImage.PatchFloat(uiDescription + 28, 0.6f);
		oImage.PatchWord(uiDescription + 72, uint32_t(a_iMotionCode));
		oImage.PatchWord(uiDescription + 76, uint32_t(a_iSubFlag));
		std::vector<uint32_t> vecShapes;
		// A shape is a code word, a pointer to its matrix and three values, appended without a
		// gap. The offset kept in vecShapes is that of the code word, the start of the shape.
		for (const PayloadShape& rShape : a_rShapes) {
			const uint32_t uiMatrix = oImage.AppendFloats(rShape.m_afMatrix, 16);
			vecShapes.push_back(oImage.AppendWord(uint32_t(rShape.m_iCode)));
			oImage.AppendPointer(uiMatrix);
			oImage.AppendFloats(rShape.m_afValues, 3);
		}
		// The size before the pointers go in is the offset of the list. With no shapes the
		// parameter itself would start there, which is why the parameter then gets a null pointer
		// instead.
		const uint32_t uiList = oImage.Size();
		for (uint32_t uiShape : vecShapes) oImage.AppendPointer(uiShape);
		// The parameter is written field by field in the order in which AEntityParam::Physics is
		// read: mask, surface, shape count and shape list come last. An entry added or dropped
		// here shifts the ones behind it.
		const uint32_t uiParam = oImage.AppendWord(0x20);
		oImage.AppendWord(0x16);
		oImage.AppendWord(0);
		oImage.AppendWord(0);
		oImage.AppendWord(a_uiMask);
		oImage.AppendWord(a_uiSurface);
		oImage.AppendWord(uint32_t(a_rShapes.size()));
		oImage.AppendPointer(vecShapes.empty() ? VarenFormats::RecordImage::NULL_TARGET : uiList);
		oImage.Symbol("Description", uiDescription);
		oImage.Symbol("Param", uiParam);
		m_pVRB = m_oImages.Load(oImage);
		// A failed assertion leaves Load but not the test that called it. The two pointers below
		// then keep what they held before, null on a first call.
		ASSERT_NE(m_pVRB, nullptr);
		m_pDescription = static_cast<const AEntityPhysicsData::Description*>(m_pVRB->GetSymbol("Description"));
		m_pParam = static_cast<const AEntityParam::Physics*>(m_pVRB->GetSymbol("Param"));
	}

	// Load must have run first, since the parameter is dereferenced here. The result is null when
	// the payload is refused; otherwise the caller has to hand it to Destroy.
	AEntityPhysicsData* Create(TBOOL a_bTrigger = TFALSE)
	{
		return AEntityPhysicsData::CreateFromData(m_pEntity.get(), m_pDescription, m_pVRB, *m_pParam, a_bTrigger);
	}

	FakePhysics m_oPhysics;
	LoadedImages m_oImages;
	std::unique_ptr<ABaseEntity> m_pEntity;
	Varen::TVRB* m_pVRB = nullptr;
	const AEntityPhysicsData::Description* m_pDescription = nullptr;
	const AEntityParam::Physics* m_pParam = nullptr;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AEntityPhysicsTest, OneCapsuleBecomesTheBodysShapeWithItsAxisOnLocalZ)
{
	// Mask bits 0, 7 and 8 are set, and two surface bits that compete for one layer.
	Load({Shape(3, TURNED_FLOATS, 0.5f, 2.0f)}, 0x81 | 0x100, 0x10 | 0x400000, AEntityPhysicsData::Description::MOTIONCODE_Dynamic);
	AEntityPhysicsData* pData = Create();
	ASSERT_NE(pData, nullptr);
	TPhysicsObjectContainer* pBody = pData->m_pBody;
	EXPECT_EQ(pBody->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CAPSULE);
	EXPECT_EQ(pBody->m_uiMotionType, TPhysicsManager::MotionType_Dynamic);
	// Rows 0, 1, 2 are the parameter's rows 2, 0, 1; the body stands at the offset.
	EXPECT_EQ(pData->m_oShapeOffset.AsBasisVector4(0).y, -1.0f);
	// Trace of the turn: the parameter's row 2 is (0, -1, 0) and becomes row 0, its row 0 is (1,
	// 0, 0) and becomes row 1, its row 1 is (0, 0, 1) and becomes row 2. The order is cyclic, so
	// the matrix is not mirrored.
	EXPECT_EQ(pData->m_oShapeOffset.AsBasisVector4(1).x, 1.0f);
	EXPECT_EQ(pData->m_oShapeOffset.AsBasisVector4(2).z, 1.0f);
	EXPECT_EQ(pData->m_oShapeOffset.GetTranslation().z, 4.0f);
	EXPECT_TRUE(pData->m_oBodyTransform == pData->m_oShapeOffset);
	// The body refers to the transform and the owner inside the data object, so that object must
	// keep its address for as long as the body exists.
	EXPECT_EQ(pBody->m_pTransform, &pData->m_oBodyTransform);
	EXPECT_EQ(pBody->m_pUserData, &pData->m_oOwner);
	EXPECT_EQ(pData->m_oOwner.m_eKind, ACollisionOwnerKind::Entity);
	EXPECT_EQ(pData->m_oOwner.m_pOwner, m_pEntity.get());
	// The filter packs the layer into bits 0 to 11 and the test flags into bits 12 to 23, hence
	// the shift and the two masks.
	EXPECT_EQ(Hex(pBody->m_uiCollisionFilter & 0xFFF), Hex(32)) << "water before force field";
	// 385 is 1 + 128 + 256, the three mask bits that Load was given.
	EXPECT_EQ((pBody->m_uiCollisionFilter >> 12) & 0xFFF, 385u) << "switches 0 and 7";
	EXPECT_EQ(pBody->m_uiSurfaceFlags, 0x10u | 0x400000u);
	EXPECT_FLOAT_EQ(pBody->m_fMass, 25.0f);
	EXPECT_FLOAT_EQ(pBody->m_fLinearDamping, 0.3f);
	EXPECT_FLOAT_EQ(pBody->m_fFriction, 0.75f);
	AEntityPhysicsData::Destroy(pData);
	EXPECT_EQ(m_oPhysics.Take().back(), "destroy body0");
}

TEST_F(AEntityPhysicsTest, LayersAndTestFlagsFollowTheSurfaceAndTheSwitches)
{
	// Mask bits 0 and 7 bring each other along: 0x01 and 0x80 both give 129, which is 1 + 128.
	// Bits 1 to 6 pass unchanged, 0x7E giving 126. In the last row motion code 1 with sub flag 1
	// gives the reporting motion type and the flag 512 alone, although all nine mask bits are set.
	const struct
	{
		TUINT32 m_uiMask;
		TUINT32 m_uiSurface;
		int32_t m_iMotionCode;
		int32_t m_iSubFlag;
		TINT m_iMotionType;
		TUINT32 m_uiLayer;
		TUINT32 m_uiTestFlags;
	} aCases[] = {
		{0x01, 0x2000, 0, 0, TPhysicsManager::MotionType_Static, 32, 129},
		{0x80, 0x4000000, 1, 0, TPhysicsManager::MotionType_Keyframed, 256, 129},
		{0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40, 0x2, 2, 0, TPhysicsManager::MotionType_Dynamic, 2, 126},
		{0x1FF, 0, 1, 1, TPhysicsManager::MotionType_KeyframedReporting, 2, 512},
	};
	for (const auto& rCase : aCases) {
		Load({Shape(2, IDENTITY_FLOATS, 1.0f)}, rCase.m_uiMask, rCase.m_uiSurface, rCase.m_iMotionCode, rCase.m_iSubFlag);
		AEntityPhysicsData* pData = Create();
		ASSERT_NE(pData, nullptr);
		EXPECT_EQ(pData->m_pBody->m_uiMotionType, rCase.m_iMotionType);
		EXPECT_EQ(pData->m_pBody->m_uiCollisionFilter & 0xFFF, rCase.m_uiLayer) << Hex(rCase.m_uiSurface);
		EXPECT_EQ((pData->m_pBody->m_uiCollisionFilter >> 12) & 0xFFF, rCase.m_uiTestFlags) << Hex(rCase.m_uiMask);
		AEntityPhysicsData::Destroy(pData);
	}
}

TEST_F(AEntityPhysicsTest, SeveralShapesMakeACompoundAndATriggerItsOwnBody)
{
	Load({Shape(5, TURNED_FLOATS, 1, 2, 3), Shape(4, IDENTITY_FLOATS, 1.0f, 0.5f)}, 0x2, 0, 0);
	AEntityPhysicsData* pData = Create(TTRUE);
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_pBody->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	// The first shape's matrix is turned and moved, yet the offset is the identity. A lone capsule
	// puts its matrix into the offset; a compound does not.
	EXPECT_TRUE(pData->m_oShapeOffset == TMatrix44::IDENTITY);
	EXPECT_TRUE(pData->m_pBody->m_flags & TPhysicsObjectContainer::PMF_TRIGGER);
	Varen::TCSGCompound* pCompound = static_cast<Varen::TCSGCompound*>(pData->m_pBody->m_pShapeData);
	// Stops before the two index accesses below. The nodes follow the order of the payload: code 5
	// gives the box, code 4 the cylinder.
	ASSERT_EQ(pCompound->Size(), 2);
	EXPECT_EQ((*pCompound)[0]->m_pShape->m_iShapeType, TShapeBaseClass::SHAPE_BOX);
	EXPECT_EQ((*pCompound)[1]->m_pShape->m_iShapeType, TShapeBaseClass::SHAPE_CYLINDER);
	AEntityPhysicsData::Destroy(pData);
}

TEST_F(AEntityPhysicsTest, APayloadWithoutShapesOrWithAnUnknownShapeCodeGivesNoBody)
{
	// In the second row a usable shape comes before the unknown code 6. The payload is still
	// refused as a whole, with no body left from the first shape.
	const struct
	{
		std::vector<PayloadShape> m_vecShapes;
		const char* m_szLine;
	} aCases[] = {
		{{}, "Entity physics refused: no shape"},
		{{Shape(2, IDENTITY_FLOATS, 1.0f), Shape(6, IDENTITY_FLOATS, 1.0f)}, "Entity physics refused: shape code"},
		{{Shape(1, IDENTITY_FLOATS, 1.0f)}, "Entity physics refused: shape code"},
	};
	for (const auto& rCase : aCases) {
		m_oLog.Clear();
		Load(rCase.m_vecShapes, 0x1, 0, 0);
		EXPECT_EQ(Create(), nullptr);
		EXPECT_EQ(m_oPhysics.NumBodies(), 0);
		EXPECT_EQ(m_oLog.Errors(), std::vector<std::string>{rCase.m_szLine});
	}
	m_oLog.Clear();
	Load({Shape(2, IDENTITY_FLOATS, 1.0f)}, 0x1, 0, 0);
	// The parameter is the last block Load appends. From its byte 16 on, fewer bytes remain than a
	// Description needs, whose sub flag alone lies at byte 76, so a description starting there
	// would run past the end of the record.
	const char* pEnd = static_cast<const char*>(static_cast<const void*>(m_pParam));
	EXPECT_EQ(AEntityPhysicsData::CreateFromData(m_pEntity.get(),
	                                             reinterpret_cast<const AEntityPhysicsData::Description*>(pEnd + 16), m_pVRB,
	                                             *m_pParam, TFALSE),
	          nullptr);
	EXPECT_EQ(m_oLog.Errors(), std::vector<std::string>{"Entity physics refused: description outside the file"});
}

TEST_F(AEntityPhysicsTest, ADescriptionOrShapeFloatThatIsNotFiniteGivesNoBody)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	const float fInfinity = std::numeric_limits<float>::infinity();
	// A description byte (mass, dampings, motion values) or, with byte 0, a shape's float: its
	// matrix element (0 to 15) or value (16 to 18).
	const struct
	{
		uint32_t m_uiDescriptionByte;
		// An index over matrix and values together: 13 is the y of the position, 16 the first
		// value, 18 the third. With -1 the shape is left as it is.
		TINT m_iShapeFloat;
		float m_fValue;
		const char* m_szLine;
	} aCases[] = {
		{8, -1, fNaN, "Entity physics refused: a description float is not finite"},
		{24, -1, fInfinity, "Entity physics refused: a description float is not finite"},
		{28, -1, -fInfinity, "Entity physics refused: a description float is not finite"},
		{36, -1, fNaN, "Entity physics refused: a description float is not finite"},
		{0, 13, fNaN, "Entity physics refused: a shape float is not finite"},
		{0, 16, fInfinity, "Entity physics refused: a shape float is not finite"},
		{0, 18, fNaN, "Entity physics refused: a shape float is not finite"},
		{0, -1, 0.0f, nullptr},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(std::to_string(rCase.m_uiDescriptionByte) + "/" + std::to_string(rCase.m_iShapeFloat));
		m_oLog.Clear();
		PayloadShape oShape = Shape(5, TURNED_FLOATS, 1, 2, 3);
		if (rCase.m_iShapeFloat >= 16) oShape.m_afValues[rCase.m_iShapeFloat - 16] = rCase.m_fValue;
		else if (rCase.m_iShapeFloat >= 0) oShape.m_afMatrix[rCase.m_iShapeFloat] = rCase.m_fValue;
		Load({oShape, Shape(2, IDENTITY_FLOATS, 1.0f)}, 0x2, 0, AEntityPhysicsData::Description::MOTIONCODE_Dynamic);
		// The damage goes into a copy, so the description in the record stays whole. A bad
		// description float therefore reaches Create alone, and a bad shape float reaches
		// CreateFromData alone.
		AEntityPhysicsData::Description oDescription = *m_pDescription;
		if (rCase.m_uiDescriptionByte != 0)
			std::memcpy(reinterpret_cast<char*>(&oDescription) + rCase.m_uiDescriptionByte, &rCase.m_fValue, sizeof(float));
		const AEntityPhysicsData::Shape oBuilt = {TShapeBaseClass::SHAPE_SPHERE, TMatrix44::IDENTITY, TVector4(1, 0, 0, 0)};
		AEntityPhysicsData* pFromRecord = AEntityPhysicsData::CreateFromData(m_pEntity.get(), m_pDescription, m_pVRB, *m_pParam, TFALSE);
		AEntityPhysicsData* pBuilt = AEntityPhysicsData::Create(m_pEntity.get(), oDescription, &oBuilt, 1, TFALSE);
		// The last row changes nothing and must succeed both ways, which shows that the refusals
		// above come from the one damaged float.
		if (rCase.m_szLine == nullptr) {
			EXPECT_NE(pFromRecord, nullptr);
			EXPECT_NE(pBuilt, nullptr);
			EXPECT_TRUE(m_oLog.Errors().empty());
		} else {
			EXPECT_EQ(pFromRecord == nullptr, rCase.m_iShapeFloat >= 0) << "the record's description is whole";
			EXPECT_EQ(pBuilt == nullptr, rCase.m_uiDescriptionByte != 0) << "the built shape is whole";
			// One line is expected although two creations ran, because one of them was given whole
			// input.
			EXPECT_EQ(m_oLog.Errors(), std::vector<std::string>{rCase.m_szLine});
		}
		// In the refused rows one of these two pointers is null, so the loop relies on Destroy
		// taking null.
		AEntityPhysicsData::Destroy(pFromRecord);
		AEntityPhysicsData::Destroy(pBuilt);
	}
}

class AEntityPhysicsMoverTest : public AEntityPhysicsTest
{
protected:
	void SetUp() override
	{
		// Must come first: it makes the entity that Create and the mover are given.
		AEntityPhysicsTest::SetUp();
		Load({Shape(2, TURNED_FLOATS, 1.0f)}, 0x1, 0, AEntityPhysicsData::Description::MOTIONCODE_Keyframed);
		m_pData = Create();
		m_pMover = new AEntityPhysicsMover(m_pEntity.get(), m_pData);
		// The mover is reachable through the data from here on. TearDown destroys the data and has
		// no delete of its own for the mover.
		m_pData->m_pPhysicsMover = m_pMover;
		TMatrix44 mEntity = TMatrix44::IDENTITY;
		mEntity.RotateY(0.5f);
		mEntity.SetTranslation(TVector4(10, 20, 30, 1));
		// The entity is moved after the body was made, so the body still stands at its old place
		// and the first update has a way to go.
		m_pEntity->SetTransform(mEntity);
		m_oPhysics.AddBody(m_pData->m_pBody);
		// Drops the trace of the set-up, so that the tests compare against their own calls alone.
		m_oPhysics.Take();
	}
	void TearDown() override
	{
		AEntityPhysicsData::Destroy(m_pData);
		AEntityPhysicsTest::TearDown();
	}

	AEntityPhysicsData* m_pData = nullptr;
	AEntityPhysicsMover* m_pMover = nullptr;
};

TEST_F(AEntityPhysicsMoverTest, TheFirstStepOfAnUpdateDrivesTheBodyToTheTurnedEntity)
{
	// Differs from the 1/60 passed to Update, so the drive time checked below shows that the mover
	// takes the physics manager's step time and not its argument.
	m_oPhysics.m_fFrameStepTime = 0.05f;
	m_pMover->Update(1.0f / 60.0f, nullptr);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"drive body0"}));
	EXPECT_FLOAT_EQ(m_oPhysics.m_fLastDriveTime, 0.05f);
	TMatrix44 mTurned = m_pEntity->GetTransform();
	// Negating rows 0 and 2 is a half turn about the entity's own y axis. The drive target is this
	// turned matrix times the shape offset.
	mTurned.AsBasisVector4(0).Negate4();
	mTurned.AsBasisVector4(2).Negate4();
	TMatrix44 mExpected;
	mExpected.Multiply(mTurned, m_pData->m_oShapeOffset);
	EXPECT_TRUE(m_oPhysics.m_oLastDriveTarget == mExpected);
	// The offset (2, 3, 4) is taken through the turned entity.
	EXPECT_NEAR(m_oPhysics.m_oLastDriveTarget.GetTranslation().y, 23.0f, 1e-4f);

	const struct
	{
		const char* m_szName;
		TINT m_iSteps;
		TBOOL m_bInWorld;
		TINT m_iMotion;
	} aCases[] = {
		{"a later step", 1, TTRUE, TPhysicsManager::MotionType_Keyframed},
		{"out of the world", 0, TFALSE, TPhysicsManager::MotionType_Keyframed},
		{"static", 0, TTRUE, TPhysicsManager::MotionType_Static},
		{"dynamic", 0, TTRUE, TPhysicsManager::MotionType_Dynamic},
	};
	// Each row sets step and motion type anew and puts a removed body back, so no row depends on
	// the one before. The trace is emptied after the removal, leaving just what Update does.
	for (const auto& rCase : aCases) {
		m_oPhysics.m_iStepsThisFrame = rCase.m_iSteps;
		m_pData->m_pBody->m_uiMotionType = TUINT16(rCase.m_iMotion);
		if (!rCase.m_bInWorld) m_oPhysics.RemoveBody(m_pData->m_pBody);
		m_oPhysics.Take();
		m_pMover->Update(1.0f / 60.0f, nullptr);
		EXPECT_TRUE(m_oPhysics.Take().empty()) << rCase.m_szName;
		if (!rCase.m_bInWorld) m_oPhysics.AddBody(m_pData->m_pBody);
	}
}

TEST_F(AEntityPhysicsMoverTest, PlacingPutsTheBodyAtOnceAndStopsAMovingOne)
{
	TMatrix44 mPlace = TMatrix44::IDENTITY;
	mPlace.SetTranslation(TVector4(-5, 0, 0, 1));
	m_pMover->SetBodyTransform(mPlace);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"push body0", "zero body0"}));
	// Placing adds the offset without the half turn that driving applies: -5 + 2 is -3, whereas a
	// half turn would give -7.
	EXPECT_FLOAT_EQ(m_pData->m_oBodyTransform.GetTranslation().x, -3.0f);
	EXPECT_FLOAT_EQ(m_pData->m_oBodyTransform.GetTranslation().y, 3.0f);

	m_pData->m_pBody->m_uiMotionType = TPhysicsManager::MotionType_Static;
	m_pMover->SetBodyTransform(mPlace);
	// A static body is pushed to its place but gets no call to clear its velocity.
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"push body0"}));

	m_oPhysics.m_vVelocity = TVector4(1, 2, 3, 1);
	TVector4 vVelocity;
	m_pMover->GetLinearVelocity(nullptr, vVelocity);
	EXPECT_EQ(vVelocity.z, 3.0f);
}

} // namespace
