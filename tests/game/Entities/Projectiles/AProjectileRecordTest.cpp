// The projectile records and the turret prop's aim record in the level's entity data: a value the
// shells or the aim cannot use refuses the record with one Error line naming it and the byte.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/APropTurret/APropTurret.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tests/game/Entities/Projectiles/ProjectileTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

using VarenFormats::FloatWord;

using namespace ProjectileTest;

namespace {

// The log sink is a plain function with no object to write into, so the lines it collects are kept
// at file scope and cleared before each check.
std::vector<std::string> s_vecRefusals;

void CollectRefusals(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// Other log lines may appear while a level is set up. Only level 2 lines that contain the word
	// refused are counted.
	if (a_iLevel == 2 && std::strstr(a_szMessage, "refused") != nullptr) s_vecRefusals.push_back(a_szMessage);
}

// Redirects the log for the length of one test and puts the previous sink back afterwards, so
// later tests do not write into this list.
class ProjectileRecordTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecRefusals.clear();
		m_fnPrevious = Varen::TUtil::SetLogSink(CollectRefusals);
	}
	void TearDown() override { Varen::TUtil::SetLogSink(m_fnPrevious); }

	// One refusal naming the record and the byte, or none.
	static void ExpectRefusal(const std::string& a_strRecord, TUINT32 a_uiByte, bool a_bRefused)
	{
		// A failed assertion leaves only this helper, and the caller's loop goes on with its next
		// case. It also protects the index below from an empty list.
		ASSERT_EQ(s_vecRefusals.size(), a_bRefused ? 1u : 0u);
		if (!a_bRefused) return;
		EXPECT_NE(s_vecRefusals[0].find("'" + a_strRecord + "' refused"), std::string::npos) << s_vecRefusals[0];
		// The space after the number matters: without it a message about byte 48 would also
		// satisfy a search for byte 4.
		EXPECT_NE(s_vecRefusals[0].find("at byte " + std::to_string(a_uiByte) + " "), std::string::npos) << s_vecRefusals[0];
	}

	Varen::TUtil::LogSink m_fnPrevious = nullptr;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INFINITY_F = std::numeric_limits<float>::infinity();

// A refused projectile record makes no pool.
TEST_F(ProjectileRecordTest, AProjectileFloatThatIsNoNumberOrANegativeSizeRefusesTheRecord)
{
	typedef VarenFormats::ProjectileData D;
	const struct
	{
		// Each row changes one field of an otherwise default record and gives the byte where that
		// field lies. A negative splash radius is accepted, as it stands for no splash, while a
		// negative sweep radius or speed is refused. The byte is not looked at in rows that expect
		// no refusal.
		const char* m_szLabel;
		std::function<void(D&)> m_fnChange;
		TUINT32 m_uiByte;
		bool m_bRefused;
	} aCases[] = {
	    {"sweep radius below 0", [](D& a_r) { a_r.m_fSweepRadius = -0.25f; }, 24, true},
	    {"splash radius no number", [](D& a_r) { a_r.m_fSplashRadius = NaN; }, 28, true},
	    {"splash radius below 0: no splash", [](D& a_r) { a_r.m_fSplashRadius = -1.0f; }, 28, false},
	    {"speed below 0", [](D& a_r) { a_r.m_fSpeed = -65.0f; }, 44, true},
	    {"lob angle infinite", [](D& a_r) { a_r.m_fLobAngle = INFINITY_F; }, 48, true},
	    {"gravity no number", [](D& a_r) { a_r.m_fGravity = NaN; }, 52, true},
	    {"lifetime infinite", [](D& a_r) { a_r.m_fLifetime = -INFINITY_F; }, 56, true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		D oData;
		rCase.m_fnChange(oData);
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, oData}});
		// Cleared after the level is built, so only what CreatePool itself reports is counted.
		s_vecRefusals.clear();
		oLevel.Manager().CreatePool(PROJECTILE_TurretBullet, 6);
		EXPECT_EQ(oLevel.Manager().GetPoolSize(PROJECTILE_TurretBullet), rCase.m_bRefused ? 0u : 6u);
		ExpectRefusal(AProjectileManager::GetProjectileDataName(PROJECTILE_TurretBullet), rCase.m_uiByte, rCase.m_bRefused);
	}
}

// The turret's record: the physics description, then turn speed, angles A and B, distances A and
// B, shots per burst, shot interval and burst delay, with the word at a_uiByte replaced.
VarenFormats::RecordImage TurretData(TUINT32 a_uiByte, uint32_t a_uiWord)
{
	// The words of the type start at byte 8 of the record, which is why the index below is (byte -
	// 8) / 4. The byte must therefore be at least 8 and a multiple of 4. With the turret's part
	// starting at DATA_Turret, offset 20 is its sixth word, the shots per burst, which is pushed
	// as an integer while its neighbours are float bit patterns.
	VarenFormats::EntityDataBuilder::Type oType = VarenFormats::MakePhysicsType("APropTurret", "turret");
	for (float fValue : {0.5f, 0.85f, 0.85f, 50.0f, 50.0f}) oType.m_vecWords.push_back(FloatWord(fValue));
	oType.m_vecWords.push_back(3);
	for (float fValue : {1.0f, 10.0f}) oType.m_vecWords.push_back(FloatWord(fValue));
	oType.m_vecWords[(a_uiByte - 8) / 4] = a_uiWord;
	VarenFormats::EntityDataBuilder oBuilder;
	oBuilder.m_vecTypes = {oType};
	return oBuilder.Build();
}

// A refused record leaves the aim its own defaults.
TEST_F(ProjectileRecordTest, ATurretAimValueThatIsNoNumberNegativeOrNoBurstRefusesTheRecord)
{
	// Offsets in the table count from the start of the turret's own values, so they stay right if
	// the physics description in front changes size.
	constexpr TUINT32 BASE = APropTurret::DATA_Turret;
	const struct
	{
		// The rows probe both sides of the limits. A burst may have 1 to 126 shots, so 0 and 127
		// are refused and 126 passes. An angle B above pi is no reason to refuse the record,
		// unlike a negative one.
		const char* m_szLabel;
		TUINT32 m_uiByte;
		uint32_t m_uiWord;
		bool m_bRefused;
	} aCases[] = {
	    {"turn speed below 0", BASE, FloatWord(-0.5f), true},
	    {"angle A no number", BASE + 4, FloatWord(NaN), true},
	    {"angle B below 0", BASE + 8, FloatWord(-0.1f), true},
	    {"angle B above pi: taken as pi", BASE + 8, FloatWord(4.0f), false},
	    {"distance A infinite", BASE + 12, FloatWord(INFINITY_F), true},
	    {"distance B below 0", BASE + 16, FloatWord(-50.0f), true},
	    {"no shot a burst", BASE + 20, 0, true},
	    {"127 shots a burst", BASE + 20, 127, true},
	    {"126 shots a burst", BASE + 20, 126, false},
	    {"shot interval below 0", BASE + 24, FloatWord(-1.0f), true},
	    {"burst delay no number", BASE + 28, FloatWord(NaN), true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		// The 0 leaves the projectile record uncut, so the turret's record is the only faulty one
		// in the level.
		ProjectileLevel oLevel({{PROJECTILE_TurretBullet, VarenFormats::ProjectileData()}}, 0,
		                       TurretData(rCase.m_uiByte, rCase.m_uiWord));
		PropTest::Records oRecords;
		APropTurret oTurret;
		oTurret.SetID(12);
		// Cleared just before ReadParams, the call under test, so that nothing logged while the
		// level was built counts as the turret's refusal.
		s_vecRefusals.clear();
		oTurret.ReadParams(oRecords.Make("APropTurret", {}));
		ExpectRefusal("APropTurret_data_EntityData", rCase.m_uiByte, rCase.m_bRefused);
	}
}

} // namespace
