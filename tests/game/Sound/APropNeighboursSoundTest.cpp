// The props' neighbours over the audio kit: the velocity a pressure switch gives its tick sound
// reaches the primary parameter of the event the switch plays, and moves it as the kit updates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Sound/TSound.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tools/formats/KitPack.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

constexpr int kPropSoundBlockSize = 16 * 1024 * 1024;
// The pressure switch's tick: sound 146 of group 8.
constexpr TINT kPropSoundTickGroup = 8;
constexpr TINT kPropSoundTick = 146;
constexpr float kPropSoundTickMax = 10.0f;

void PropSoundWrite(const std::string& a_strPath, const std::vector<uint8_t>& a_rvecBytes)
{
	std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_rvecBytes.data()), std::streamsize(a_rvecBytes.size()));
}

TEST(APropNeighboursSoundTest, TheTickVelocityMovesTheEventsPrimaryParameter)
{
	VarenTest::TempWorkingFolder oFolder;
	ASSERT_FALSE(oFolder.Path().empty());
	// The sample's events have no parameters: the common level sounds get one.
	VarenFormats::KitPackProject oProject = SampleData::SoundProject();
	for (VarenFormats::KitPackGroup& rGroup : oProject.m_vecGroups)
		if (rGroup.m_strPath == ASoundMap::GetGroupPath(kPropSoundTickGroup))
			for (VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) rEvent.m_vecParameters.push_back({"tick", 0.0f, kPropSoundTickMax});
	std::filesystem::create_directories("Sound/EN");
	PropSoundWrite("Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
	PropSoundWrite(SampleData::SOUND_BANK_PATH, VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));
	VarenTest::KitTestSound oKit;
	ASSERT_TRUE(oKit.Start(kPropSoundBlockSize, (oFolder.Path() + "/Sound/EN/").c_str()));
	ASSERT_NE(oKit.Load("Plom07.fev"), nullptr);

	APropNeighbours oNeighbours;
	const ASoundEvent oTick = ASoundInterface::PlayEvent(kPropSoundTickGroup, kPropSoundTick);
	ASSERT_FALSE(oTick.IsNull());
	oNeighbours.SetEventVelocity(oTick, 2.5f);
	FMOD::EventParameter oPrimary;
	ASSERT_EQ(FMOD_OK, ASoundInterface::KitEvent(oTick).getParameterByIndex(-1, &oPrimary));
	float fVelocity = 0.0f;
	ASSERT_EQ(FMOD_OK, oPrimary.getVelocity(&fVelocity));
	EXPECT_EQ(fVelocity, 2.5f);
	// The sample's tick is a tone of 80 ms: 40 ms of it at 2.5 a second.
	ASSERT_EQ(FMOD_OK, oKit.Get()->GetSystem()->advance(40));
	ASSERT_EQ(FMOD_OK, oKit.Get()->GetEventSystem()->update());
	float fValue = 0.0f;
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_NEAR(fValue, 0.1f, 1e-3f);
	// A null event (sound off) reaches nothing.
	oNeighbours.SetEventVelocity(ASoundEvent(), 1.0f);
}

} // namespace
