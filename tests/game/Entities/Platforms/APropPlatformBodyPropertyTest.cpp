// The vent-steam platform marks its physics body with its property word.

#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "tests/game/Entities/Platforms/PlatformTestSupport.h"

namespace {

using PlatformTest::P;
using PlatformTest::PlatformLevel;
using Varen::TMatrix44;
using Varen::TVector4;

// A platform whose body exists once it is created, before its parameters are read.
class ABodiedPlatform : public APropPlatform
{
public:
	// The base class runs first, then a unit-mass body with a single box shape is attached, so the
	// body already stands when the level hands over the parameters.
	void OnCreate() override
	{
		APropPlatform::OnCreate();
		AEntityPhysicsData::Description oDescription = {};
		oDescription.m_fMass = 1.0f;
		AEntityPhysicsData::Shape oBox = {};
		oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
		oBox.m_oMatrix = TMatrix44::IDENTITY;
		oBox.m_vParams = TVector4(1.0f, 0.5f, 1.0f, 0.0f);
		m_pPhysicsData = AEntityPhysicsData::Create(this, oDescription, &oBox, 1, TFALSE);
	}
};

// Both spellings of the vent-steam name must match, so letter case plays no part; another effect,
// or none, leaves the word at 0.
TEST(APropPlatformBodyPropertyTest, OnlyTheVentSteamEffectSetsTheBodysPropertyWord)
{
	// Declared outside the loop, so it outlives every level and the bodies made in it.
	Varen::TPhysicsManager oPhysics;
	oPhysics.Create(nullptr);
	const struct
	{
		const char* m_szEffect;
		TUINT32 m_uiProperties;
	} aCases[] = {
	    {"Plom_VentSteam", APropPlatform::VENTSTEAM_PROPERTY},
	    {"PLOM_VENTSTEAM", APropPlatform::VENTSTEAM_PROPERTY},
	    {"Steam", 0},
	    {nullptr, 0},
	};
	for (const auto& rCase : aCases) {
		PlatformLevel oLevel;
		std::vector<P> vecParams = {P::Float("Speed", 10.0f)};
		// The null case leaves the parameter out altogether, which is different from passing an
		// empty text.
		if (rCase.m_szEffect != nullptr) vecParams.push_back(P::Text("Effect Name", rCase.m_szEffect));
		ABodiedPlatform& rPlatform = oLevel.Make<ABodiedPlatform>(vecParams);
		// Fatal on failure, because the next line reads through this pointer.
		ASSERT_NE(rPlatform.GetPhysicsData(), nullptr);
		EXPECT_EQ(rPlatform.GetPhysicsData()->m_pBody->m_uiProperties, rCase.m_uiProperties)
		    << (rCase.m_szEffect != nullptr ? rCase.m_szEffect : "no effect");
	}
}

} // namespace
