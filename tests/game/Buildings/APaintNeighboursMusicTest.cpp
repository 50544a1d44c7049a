#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Buildings/APaintNeighbours.h"
#include "tests/game/Sound/SoundRecorders.h"

// Landmark stingers are music effects whose kind is their flags; without music they do nothing.
TEST(APaintNeighboursMusicTest, StingersReachTheMusicAsEffectsWithTheirKindAsFlags)
{
	APaintNeighbours& rBase = APaintNeighbours::Get();
	const Varen::TVector4 vCentre(1.0f, 2.0f, 3.0f, 1.0f);
	rBase.APaintNeighbours::PlayStinger("landmark_paint", 1, nullptr);
	SoundTest::MusicRecorder oMusic;
	rBase.APaintNeighbours::PlayStinger("landmark_paint", 1, nullptr);
	rBase.APaintNeighbours::PlayStinger("billboard_transform", 2, &vCentre);
	EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"sfx landmark_paint 1", "sfx billboard_transform 2"}));
}
