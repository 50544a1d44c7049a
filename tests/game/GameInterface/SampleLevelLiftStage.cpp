/*
 * Plays the lift through with the real hero: the checkpoint's listing is checked first, then the
 * hero is dropped onto the lift and frames are run until the touch is counted and the keys have
 * had time to finish. A scoped object holds the profile slot and save folder for just that
 * stretch, since the save file is the proof that the lift's signal arrived. Height is measured
 * downwards throughout, so a smaller y is higher.
 */
#include "tests/game/GameInterface/SampleLevelLiftStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/Entities/AIOEntity.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/Main/SteamManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "tools/sampledata/SampleIO.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The folder the stage's autosave goes to, below the test's working folder.
constexpr const TCHAR* kLiftStageSaveDir = "IOSaves";
// Frames the hero may take to land on the lift.
constexpr TINT kLiftStageLandFrames = 120;

AIOEntity* LiftStageEntity(TINT a_iID)
{
	return AIOEntity::AsIOEntity(ABaseEntity::FindIDEntity(a_iID));
}

// Picks profile 0 and sends saves to the stage's folder while it lives.
class LiftStageSaving
{
public:
	// Remembers the slot in use before picking 0, or NO_PROFILE when there is no profile manager,
	// so that the destructor can put it back.
	LiftStageSaving()
	{
		std::filesystem::create_directories(kLiftStageSaveDir);
		const TCHAR* aszArgs[] = {"gobbix", "-devsavedir", kLiftStageSaveDir};
		SteamManager::ReadCommandLine(3, aszArgs);
		APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
		m_iPreviousSlot = pProfiles != nullptr ? pProfiles->GetCurrentSaveSlot() : APlayerProfileManager::NO_PROFILE;
		if (pProfiles != nullptr) pProfiles->SetCurrentSaveSlot(0);
	}
	// Looks the manager up again instead of keeping a pointer, so one that has gone by now is
	// skipped. The command line is then read again without "-devsavedir".
	~LiftStageSaving()
	{
		if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton()) pProfiles->SetCurrentSaveSlot(m_iPreviousSlot);
		const TCHAR* aszArgs[] = {"gobbix"};
		SteamManager::ReadCommandLine(1, aszArgs);
	}

private:
	TINT m_iPreviousSlot;
};

void CheckCheckPointListed()
{
	AIOEntity* pCheckPoint = LiftStageEntity(SampleData::ID_IO_CHECKPOINT);
	ASSERT_NE(pCheckPoint, nullptr);
	// The fixed id and the id looked up from the name must lead to the same entity.
	EXPECT_EQ(pCheckPoint, ABaseEntity::FindIDEntity(ABaseEntity::FindNameID("CheckPoint1")));
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	EXPECT_EQ(pStatus->GetNumCheckPoints(), 1);
	EXPECT_NE(pStatus->FindCheckPoint(pCheckPoint), nullptr) << "registered when play began";
}

void CheckLiftRises(APlomEntity& a_rHero, const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	AIOEntity* pLift = LiftStageEntity(SampleData::ID_IO_LIFT);
	AIOEntity* pKeys = LiftStageEntity(SampleData::ID_IO_LIFT_KEYS);
	ASSERT_NE(pLift, nullptr);
	ASSERT_NE(pKeys, nullptr);
	ASSERT_NE(pLift->GetIOData(), nullptr);
	EXPECT_EQ(pKeys->GetIOData(), nullptr);
	ASSERT_NE(pLift->GetCollisionObject(), nullptr);
	EXPECT_EQ(pLift->GetCounter(), 0);
	EXPECT_FLOAT_EQ(pLift->GetPosition().y, SampleData::IO_LIFT_Y);
	pLift->SetTicking(TTRUE);
	pKeys->SetTicking(TTRUE);

	// Dropped a little above the lift's top, the hero lands on it.
	Varen::TVector4 vAbove = pLift->GetPosition();
	// Minus is up: the hero starts 3 units above the lift's position.
	vAbove.y -= 3.0f;
	a_rHero.SetBodyPosition(vAbove);
	a_rHero.ZeroVelocities();
	TINT iFrames = 0;
	while (pLift->GetCounter() == 0 && iFrames++ < kLiftStageLandFrames) ASSERT_TRUE(a_fnFrame());
	ASSERT_GE(pLift->GetCounter(), 1) << "the hero touched the lift";

	// The keys lift it through the middle key to the top one.
	const TFLOAT fMiddle = SampleData::IO_LIFT_Y - 0.5f * SampleData::IO_LIFT_RISE;
	const TFLOAT fTop = SampleData::IO_LIFT_Y - SampleData::IO_LIFT_RISE;
	TBOOL bPassedMiddle = TFALSE;
	// The rise time plus half a second of slack, in whole frames: at a frame time of 0.02 the
	// slack alone is 25 frames.
	const TINT iRiseFrames = TINT((SampleData::IO_LIFT_RISE_TIME + 0.5f) / a_fFrameTime);
	for (TINT i = 0; i < iRiseFrames; i++) {
		ASSERT_TRUE(a_fnFrame());
		// Latches once any frame finds the lift within 0.1 of the middle, as by the end it has
		// moved on.
		bPassedMiddle = bPassedMiddle || std::fabs(pLift->GetPosition().y - fMiddle) < 0.1f;
	}
	EXPECT_TRUE(bPassedMiddle);
	EXPECT_NEAR(pLift->GetPosition().y, fTop, 0.1f);
	EXPECT_FLOAT_EQ(pLift->GetPosition().x, SampleData::IO_LIFT_X);
	EXPECT_LT(a_rHero.GetBodyPosition().y, SampleData::IO_LIFT_Y - 1.0f - 0.5f * SampleData::IO_LIFT_RISE) << "carried up";
}

} // namespace

void CheckLiftCheckPointAndAutosave(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	ASSERT_NO_FATAL_FAILURE(CheckCheckPointListed());
	APlomEntity* pHero = APlomNeighbours::Get().GetPlayerHero(0);
	ASSERT_NE(pHero, nullptr);
	const Varen::TVector4 vHome = pHero->GetBodyPosition();
	const std::filesystem::path oSave = std::filesystem::path(kLiftStageSaveDir) / "SaveData.dat";
	{
		LiftStageSaving oSaving;
		// An earlier play saved there too.
		std::filesystem::remove(oSave);
		// Not wrapped in ASSERT_NO_FATAL_FAILURE: a fatal failure inside ends only that call, so
		// the saving set-up is still undone and the hero still put back.
		CheckLiftRises(*pHero, a_fnFrame, a_fFrameTime);
		// The lift's signal reached the autosave trigger.
		EXPECT_TRUE(std::filesystem::exists(oSave));
	}
	pHero->SetBodyPosition(vHome);
	pHero->ZeroVelocities();
}

} // namespace SampleLevel
} // namespace VarenTest
