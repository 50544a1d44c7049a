#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/Sound/SoundRecorders.h"

namespace {

using SoundTest::MusicRecorder;

TEST(AMusicManagerTest, TheBossRoundPicksItsSnapshotUnlessTheInkedOneHolds)
{
	const struct
	{
		TINT m_iRound;
		bool m_bInked;
		const char* m_szSnapshot;
	} aCases[] = {
	    {0, false, "bosslevel1"},     {3, false, "bosslevel4"}, {4, false, "bosslevelfinal"},
	    {7, false, "bosslevelfinal"}, {-1, false, ""},          {2, true, "inked"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iRound);
		MusicRecorder oMusic;
		if (rCase.m_bInked) oMusic.StartInkedSnapshot();
		oMusic.SetBossLevel(rCase.m_iRound);
		EXPECT_EQ(oMusic.GetBossLevel(), rCase.m_iRound);
		EXPECT_EQ(oMusic.m_strSnapshot, rCase.m_szSnapshot);
	}
}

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
	EXPECT_EQ(oMusic.m_vecCalls, (std::vector<std::string>{"sector switch", "level complete", "snapshot bosslevel2"}));
}

} // namespace
