// The neighbours' sound wrappers pass on the class that called them, so a missing event is
// reported in its name rather than the wrapper's.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Varen/TMissingAssets.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Challenges/AChallengeNeighbours.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"

namespace {

using Varen::TMissingAssets;
using Varen::TVector4;

// One row of the table: the wrapper's name, printed when its check fails, and a closure that makes
// a single call through that wrapper.
struct NeighbourSoundRequesterCase
{
	const char* m_szWrapper;
	std::function<void()> m_fnCall;
};

// The calls are lambdas written in this test's body, so the caller each wrapper should report is
// this test, and the class name cut from the requester is the suite's.
TEST(NeighbourSoundRequesterTest, EveryWrapperNamesItsCaller)
{
	// Declared before the level, so it is destroyed after it and outlives every call the level can
	// make.
	SoundTest::SoundRecorder oRecorder;
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	const TVector4 vAt(1, 2, 3, 1);
	// The closures hold the hero and the position by reference, so the rows must run before
	// DestroyHero below. The 1 and 2 are arbitrary, since only the requester is checked.
	const NeighbourSoundRequesterCase aCases[] = {
		{"APlatformNeighbours::PlayEvent3D", [&]() { APlatformNeighbours::Get().PlayEvent3D(1, 2, vAt); }},
		{"APlatformNeighbours::IsEventLooping", [&]() { APlatformNeighbours::Get().IsEventLooping(1, 2); }},
		{"AEnemyNeighbours::PlaySound3D", [&]() { AEnemyNeighbours::Get().PlaySound3D(1, 2, vAt); }},
		{"AEnemyNeighbours::PlaySound", [&]() { AEnemyNeighbours::Get().PlaySound(1, 2); }},
		{"AChallengeKindNeighbours::PlayEvent3D", [&]() { AChallengeKindNeighbours::Get().PlayEvent3D(1, 2, vAt); }},
		{"APickupNeighbours::PlayHeroSound", [&]() { APickupNeighbours::Get().PlayHeroSound(pHero, 1, 2, vAt); }},
		{"APaintNeighbours::PlayHeroSound", [&]() { APaintNeighbours::Get().PlayHeroSound(pHero, 1, 2, TFALSE); }},
		{"APaintNeighbours::PlayEvent3D", [&]() { APaintNeighbours::Get().PlayEvent3D(1, 2, vAt); }},
		{"APropNeighbours::PlayHazardSound", [&]() { APropNeighbours::Get().PlayHazardSound(1, 2, vAt); }},
		{"AChallengeNeighbours::PlaySound", [&]() { AChallengeNeighbours::Get().PlaySound(1, 2); }},
		{"AGameStatusNeighbours::PlaySound", [&]() { AGameStatusNeighbours::Get().PlaySound(1, 2); }},
		{"AMultiPlayerHudNeighbours::PlaySound", [&]() { AMultiPlayerHudNeighbours::Get().PlaySound(1, 2); }},
		{"APlomNeighbours::PlaySoundEvent3D", [&]() { APlomNeighbours::Get().PlaySoundEvent3D(1, 2, vAt); }},
	};
	for (const NeighbourSoundRequesterCase& rCase : aCases) {
		// Without this, a wrapper that never reached the recorder would pass on the text left by
		// the row before it.
		oRecorder.m_strRequester.clear();
		rCase.m_fnCall();
		// GetClassName works in the caller's buffer, and EXPECT_STREQ compares the characters
		// rather than the pointers.
		TCHAR szClass[TMissingAssets::CLASS_NAME_SIZE];
		EXPECT_STREQ(TMissingAssets::GetClassName(oRecorder.m_strRequester.c_str(), szClass), "NeighbourSoundRequesterTest")
		    << rCase.m_szWrapper;
	}
	oLevel.DestroyHero(pHero);
}

} // namespace
