/*
 * Checks the level's sounds at two moments, the continue prompt and play. CheckLoaded hands the
 * loading loop's event to the caller, who must pass it on to CheckPlaying, because the loader no
 * longer holds it by then.
 */
#include "tests/game/GameInterface/SampleLevelSoundStage.h"

#include <gtest/gtest.h>

#include <string>

#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "platform/sound/SoundKitEvent.h"

namespace SampleLevelSound {

namespace {

// Instances of a group's sound that play in the kit now.
int PlayingInstances(TINT a_iGroup, TINT a_iSound)
{
	FMOD::Event oEvent = ASoundInterface::KitEvent(ASoundInterface::GetEvent(a_iGroup, a_iSound, ASoundInterface::MODE_INFOONLY));
	FMOD_EVENT_INFO oInfo;
	// -1 marks a failed query, distinct from 0 for a sound that is not playing.
	return oEvent.getInfo(nullptr, nullptr, &oInfo) == FMOD_OK ? oInfo.instancesactive : -1;
}

} // namespace

void CheckLoaded(ASoundEvent& a_roLoop)
{
	ASSERT_TRUE(ASoundInterface::IsInitialised());
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	ASSERT_NE(pLoader, nullptr);
	EXPECT_EQ(pLoader->GetState(), ASoundLoadHelper::LOADEDGROUPS);
	EXPECT_TRUE(pLoader->IsLoadingSoundsLoaded());
	EXPECT_TRUE(pLoader->IsGUILoaded());
	ASSERT_TRUE(pLoader->IsLoadingLoopLoaded());
	// Set only once the assertions above have passed; otherwise the caller's event is left
	// unchanged.
	a_roLoop = pLoader->GetLoadingLoopEvent();
	EXPECT_TRUE(ASoundInterface::IsEventLive(a_roLoop)) << "the loading loop plays behind the loading screen";
}

void CheckPlaying(ASoundEvent a_oLoop)
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	ASSERT_NE(pLoader, nullptr);
	EXPECT_TRUE(pLoader->GetLoadingLoopEvent().IsNull());
	EXPECT_FALSE(ASoundInterface::IsEventLive(a_oLoop));
	// Loop number 3, for example, gives "SFX/LOADING_LOOP_3", which must not be among the groups
	// the loader still lists.
	const std::string strLoopGroup = "SFX/LOADING_LOOP_" + std::to_string(pLoader->GetLoadingLoopNumber());
	for (TINT i = 0; i < pLoader->GetGroupCount(); ++i) EXPECT_NE(pLoader->GetGroupPath(i), strLoopGroup) << i;
	// Exactly one instance each: a loop started twice fails just as a silent one does.
	for (TINT iLoop : {6, 7})
		EXPECT_EQ(PlayingInstances(APlomSoundComponent::GROUP_PLOM, iLoop), 1) << "the hero's loop of sound " << iLoop;
}

} // namespace SampleLevelSound
