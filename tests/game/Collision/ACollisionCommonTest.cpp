/*
 * Checks the lookup tables and small conversions that the collision code is built on. The first
 * tests go from a material name to a surface flag and back, then from the flag to friction and
 * restitution, and from name and owner together to a layer and test mask. The later ones convert
 * shape numbers and owner kinds to the engine's and the object's own types, and test a sphere
 * against a box. The cases share no data, apart from the unknown-name report, which is given once
 * per run.
 */
#include <gtest/gtest.h>

#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "tests/support/AssertCapture.h"

using namespace ACollisionCommon;
using Varen::TShapeBaseClass;
using Varen::TVector4;
using VarenTest::AssertCapture;

namespace {

TEST(ACollisionCommonTest, SurfaceNamesMatchWithoutRegardToCaseAndNameTheirFlagBack)
{
	// Names match in any mix of upper and lower case. "decal" and "render" share the flag 0x40000,
	// so the way back can give just one of them, "render". A word that is no single known flag,
	// such as 0x3, comes back as "default".
	const struct
	{
		const char* m_szName;
		TUINT32 m_uiFlag;
	} aCases[] = {
		{"WATER", 0x10}, {"Water", 0x10}, {"water", 0x10}, {"decal", 0x40000}, {"render", 0x40000},
		{"none", 0}, {"Default", 0}, {"metalsmall", 0x200000}, {"forcefieldedge", 0x4000000}, {"stone", 0x2},
	};
	for (const auto& rCase : aCases) EXPECT_EQ(GetSurfaceType(rCase.m_szName), rCase.m_uiFlag) << rCase.m_szName;

	EXPECT_STREQ(GetSurfaceName(0x40000), "render");
	EXPECT_STREQ(GetSurfaceName(0x10), "water");
	EXPECT_STREQ(GetSurfaceName(0x4000000), "forcefieldedge");
	EXPECT_STREQ(GetSurfaceName(0), "default");
	EXPECT_STREQ(GetSurfaceName(0x3), "default");
	EXPECT_STREQ(GetSurfaceName(0x80000000u), "default");
}

TEST(ACollisionCommonTest, AnUnknownNameReportsOnceARunAndGivesNoSurface)
{
	// Three lookups fail but a single report arrives. Since the report comes once per run, this
	// has to be the first place in the process that looks up an unknown name.
	AssertCapture oCapture;
	EXPECT_EQ(GetSurfaceType("lava"), 0u);
	EXPECT_EQ(GetSurfaceType("marble"), 0u);
	EXPECT_EQ(GetSurfaceType(nullptr), 0u);
	ASSERT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oCapture.Reports()[0].m_strExpression, "0");
}

TEST(ACollisionCommonTest, ContactPropertiesCompareTheWholeSurfaceWord)
{
	// The surface word is compared as a whole and not bit by bit. 0x4000 alone gives 0 and 0, but
	// 0x4000 | 0x2 equals none of the special words and gets the default 0.75 and 0.1.
	const struct
	{
		TUINT32 m_uiSurface;
		TFLOAT m_fFriction;
		TFLOAT m_fRestitution;
	} aCases[] = {
		{0x20, 0.5f, 0.1f},      {0x200000, 0.5f, 0.1f}, {0x4000, 0.0f, 0.0f}, {0x20000, 0.0f, 0.1f},
		{0x1000000, 0.0f, 0.1f}, {0x20 | 0x40, 0.75f, 0.1f}, {0, 0.75f, 0.1f}, {0x4000 | 0x2, 0.75f, 0.1f},
	};
	for (const auto& rCase : aCases) {
		// The starting values 1.0 and 0.5 occur in no expected result for their field, so an
		// output left unwritten makes the case fail.
		TFLOAT fFriction = 1.0f, fRestitution = 0.5f;
		GetSurfaceContact(rCase.m_uiSurface, fFriction, fRestitution);
		EXPECT_FLOAT_EQ(fFriction, rCase.m_fFriction) << std::hex << rCase.m_uiSurface;
		EXPECT_FLOAT_EQ(fRestitution, rCase.m_fRestitution) << std::hex << rCase.m_uiSurface;
	}
}

TEST(ACollisionCommonTest, AMaterialAndItsOwnerGiveTheLayerAndTestMask)
{
	const ACollisionOwnerKind ENTITY = ACollisionOwnerKind::Entity;
	const ACollisionOwnerKind INSTANCE = ACollisionOwnerKind::TerrainInstance;
	const ACollisionOwnerKind CELL = ACollisionOwnerKind::TerrainCell;
	// For stone the owner decides the layer: 0x090 for a terrain instance, 0x011 for a cell and
	// 0x091, the union of both, for an entity. The special materials have one layer bit of their
	// own and a mask of 0, while stone and grass test against 0x46.
	const struct
	{
		const char* m_szMaterial;
		ACollisionOwnerKind m_eOwner;
		TUINT32 m_uiLayer;
		TUINT32 m_uiMask;
		TUINT32 m_uiSurface;
	} aCases[] = {
		{"decal", INSTANCE, 0x008, 0, 0x40000},         {"render", ENTITY, 0x008, 0, 0x40000},
		{"water", CELL, 0x020, 0, 0x10},                {"ink", ENTITY, 0x020, 0, 0x2000},
		{"forcefield", INSTANCE, 0x100, 0, 0x400000},   {"forcefieldedge", CELL, 0x100, 0, 0x4000000},
		{"stone", INSTANCE, 0x090, 0x46, 0x2},          {"stone", CELL, 0x011, 0x46, 0x2},
		{"stone", ENTITY, 0x091, 0x46, 0x2},            {"grass", ACollisionOwnerKind::Hero, 0x091, 0x46, 0x40},
	};
	for (const auto& rCase : aCases) {
		CollisionClass oClass = GetCollisionClass(rCase.m_szMaterial, rCase.m_eOwner);
		SCOPED_TRACE(rCase.m_szMaterial);
		EXPECT_EQ(oClass.m_uiLayer, rCase.m_uiLayer);
		EXPECT_EQ(oClass.m_uiTestMask, rCase.m_uiMask);
		EXPECT_EQ(oClass.m_uiSurface, rCase.m_uiSurface);
	}
}

TEST(ACollisionKindsTest, EachShapeNumberingMeetsTheEnginesThroughItsOwnConversion)
{
	// Codes 2 to 5 are known in both numberings and the neighbours 1 and 6 in neither. The two
	// sets of columns are kept apart because each numbering is a type with its own conversion and
	// could change without the other.
	const struct
	{
		TINT32 m_iCode;
		TBOOL m_bEntityKnown;
		TShapeBaseClass::ShapeType m_eEntity;
		TBOOL m_bDescriptionKnown;
		TShapeBaseClass::ShapeType m_eDescription;
	} aCases[] = {
		{2, true, TShapeBaseClass::SHAPE_SPHERE, true, TShapeBaseClass::SHAPE_SPHERE},
		{3, true, TShapeBaseClass::SHAPE_CAPSULE, true, TShapeBaseClass::SHAPE_CAPSULE},
		{4, true, TShapeBaseClass::SHAPE_CYLINDER, true, TShapeBaseClass::SHAPE_CYLINDER},
		{5, true, TShapeBaseClass::SHAPE_BOX, true, TShapeBaseClass::SHAPE_BOX},
		{6, false, TShapeBaseClass::SHAPE_BASE, false, TShapeBaseClass::SHAPE_BASE},
		{1, false, TShapeBaseClass::SHAPE_BASE, false, TShapeBaseClass::SHAPE_BASE},
		{-7, false, TShapeBaseClass::SHAPE_BASE, false, TShapeBaseClass::SHAPE_BASE},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iCode);
		// A refused code has to return false and leave SHAPE_BASE in the output.
		TShapeBaseClass::ShapeType eEntity = TShapeBaseClass::SHAPE_BASE;
		TShapeBaseClass::ShapeType eDescription = TShapeBaseClass::SHAPE_BASE;
		EXPECT_EQ(ACollisionKinds::ToEngineShape(AEntityShapeCode(rCase.m_iCode), eEntity), rCase.m_bEntityKnown);
		EXPECT_EQ(ACollisionKinds::ToEngineShape(ADescriptionShapeKind(rCase.m_iCode), eDescription), rCase.m_bDescriptionKnown);
		EXPECT_EQ(eEntity, rCase.m_eEntity);
		EXPECT_EQ(eDescription, rCase.m_eDescription);
	}
}

TEST(ACollisionKindsTest, PhysicsOwnerKindsMapToTheObjectsOwnerTypesAndFlags)
{
	using Type = ACollisionObject::OwnerType;
	const struct
	{
		ACollisionOwnerKind m_eKind;
		Type m_eType;
		TUINT8 m_uiFlag;
	} aCases[] = {
		{ACollisionOwnerKind::Hero, Type::Hero, ACollisionObject::FLAG_OwnerType2},
		{ACollisionOwnerKind::Entity, Type::Entity, ACollisionObject::FLAG_OwnerType1},
		{ACollisionOwnerKind::TerrainInstance, Type::World, ACollisionObject::FLAG_OwnerType0},
		{ACollisionOwnerKind::TerrainCell, Type::World, ACollisionObject::FLAG_OwnerType0},
	};
	for (const auto& rCase : aCases) {
		Type eType = ACollisionObject::OwnerTypeOf(rCase.m_eKind);
		EXPECT_EQ(eType, rCase.m_eType);
		ACollisionObject oObject(nullptr, eType, 255);
		// A new object starts active and with its transform marked as changed, plus one flag for
		// its owner type. Both terrain kinds become World, and World is the type here that does
		// not count as an entity.
		EXPECT_EQ(oObject.GetFlags(), ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | rCase.m_uiFlag);
		EXPECT_EQ(oObject.IsEntity(), rCase.m_eType != Type::World);
	}
	// An owner type outside the enumeration adds no owner flag; the two starting flags remain.
	ACollisionObject oStray(nullptr, Type(7), 0);
	EXPECT_EQ(oStray.GetFlags(), ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged);
}

TEST(ACollisionObjectTest, SphereAgainstBoxCountsTouching)
{
	const TVector4 vCentre(0, 0, 0, 1);
	const TVector4 vHalf(1, 2, 3, 0);
	// The sphere's radius is in w, and the half extents are 1, 2 and 3. Where a face is touched
	// the numbers are exact in binary, such as 1.5 - 0.5 = 1, so equality is tested without
	// rounding. Past the edge, (2, 3, 0) is 1 away in x and in y, about 1.4142 in all: a radius of
	// 1.4143 reaches it and 1.41 does not.
	const struct
	{
		TVector4 m_vSphere;
		TBOOL m_bIntersects;
	} aCases[] = {
		{TVector4(0.5f, 0.5f, 0.5f, 0.1f), true},  // inside
		{TVector4(1.5f, 0, 0, 0.5f), true},        // touching the x face exactly
		{TVector4(1.5f, 0, 0, 0.49f), false},
		{TVector4(0, -2.75f, 0, 0.75f), true},     // touching the -y face
		{TVector4(2, 3, 0, 1.4143f), true},        // past an edge: sqrt(2) away
		{TVector4(2, 3, 0, 1.41f), false},
		{TVector4(2, 3, 4, 1.7321f), true},        // past a corner: sqrt(3) away
		{TVector4(2, 3, 4, 1.73f), false},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(ACollisionObject::SphereIntersectsBox(rCase.m_vSphere, vCentre, vHalf), rCase.m_bIntersects)
		    << rCase.m_vSphere.x << " " << rCase.m_vSphere.y << " " << rCase.m_vSphere.z << " r " << rCase.m_vSphere.w;
}

} // namespace
