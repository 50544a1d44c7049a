#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/Sound/SoundRecorders.h"

namespace {

using SoundTest::MusicRecorder;

// The props' and enemies' own neighbours pass the sector switch, the level's completion and the
// boss round on to the music, and do nothing without it.
TEST(AMusicManagerTest, PropsAndTheBossReachTheMusicThroughTheirNeighbours)
{
	APropNeighbours::Get().OnSectorSwitch();
	AEnemyNeighbours::Get().SetMusicBossLevel(1);
	MusicRecorder oMusic;
	APropNeighbours::Get().OnSectorSwitch();
	APropNeighbours::Get().PlayLevelCompleteMusic();
	AEnemyNeighbours::Get().SetMusicBossLevel(1);
	EXPECT_EQ(oMusic.m_vecCalls, (std::vector<std::string>{"sector switch", "level complete"}));
	EXPECT_EQ(oMusic.GetBossLevel(), 1);
}

} // namespace
