#pragma once
// A revolutionary who only talks: no task of its own. The briefing completes it, which unlocks
// the challenges it links; it gives no reward and does not count as a completed challenge.

#include "engine/Core/TTypes.h"
#include "game/Challenges/AChallenge.h"

class ANullChallenge : public AChallenge
{
public:
	// The description text whose completion showcases the HUD timer.
	static constexpr TINT TIMER_SHOWCASE_TEXT = 942;

	ANullChallenge();

	void Complete() override;
};
