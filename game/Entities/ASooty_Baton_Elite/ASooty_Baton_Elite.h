#pragma once
// The elite baton soldier: a baton soldier of one of the seven colours, tinted by the enemy colour
// maps, with four hit points, its own death sound and a Z-jump priority by colour.

#include "engine/Core/TTypes.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"

class ASooty_Baton_Elite : public ASooty_Baton
{
	TDECLARE_CLASS(ASooty_Baton_Elite, ASooty_Baton)

public:
	static constexpr TINT HIT_POINTS = 4;
	static constexpr TINT SOUNDGROUP_Elite = 32;
	static constexpr TINT SOUND_EliteDeath = 343;

	// The colour with the ink bit.
	TINT GetColour() override;
	TINT GetMaxHitPoints() override { return HIT_POINTS; }
	// The baton soldier's type, then the tint and the colour's Z-jump priority.
	void SetType(TINT a_iType) override;
	void PlayDeathSound() override;

	// The Z-jump priority of an elite of a type; 20 for a type without a colour.
	static TUINT8 GetPriorityOfType(TINT a_iType);

private:
	void Tint();
};
