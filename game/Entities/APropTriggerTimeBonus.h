#pragma once
// A pickup that adds time to the running clocks: the level's time limit and the running
// challenge's timer. Three sizes of 30, 60 and 180 seconds, each with its own model; placed in
// levels and held in the time-bonus pools.

#include "engine/Core/TTypes.h"
#include "game/Entities/APickup.h"

class APropTriggerTimeBonus : public APickup
{
	TDECLARE_CLASS(APropTriggerTimeBonus, APickup)

public:
	static constexpr TINT TYPE_COUNT = 3;
	// The text shown, in wide characters with its terminator.
	static constexpr TINT TEXT_SIZE = 128;
	static constexpr TINT STRING_TIMEBONUS = 27;
	static constexpr TINT HUDMESSAGE_FloatingScore = 3;
	static constexpr TINT HUDMESSAGE_TimeBonus = 4;
	static constexpr TINT SOUND_GROUP = 1;
	static constexpr TINT SOUND_TIMEBONUS = 44;
	// The tutorial help of the time bonus.
	static constexpr TINT HELP_TIMEBONUS = 256;

	APropTriggerTimeBonus();

	// "TimeBonusType" 0, 1 or 2; another value (or none) leaves the bonus without seconds or
	// model (one Error line).
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Pools 1, 2 and 3 hold types 0, 1 and 2.
	void OnCreatePooled(TINT a_ePoolType) override;
	void OnCollected(ABaseEntity* a_pHero) override;

	TINT GetType() const { return m_iType; }
	TINT GetSeconds() const { return m_iSeconds; }
	const TWCHAR* GetText() const { return m_wszText; }
	static TINT GetSecondsOfType(TINT a_iType);
	static const TCHAR* GetModelOfType(TINT a_iType);

private:
	// Seconds and model of a type 0..2; false for another.
	TBOOL SetType(TINT a_iType);

	TINT32 m_iType;
	TINT32 m_iSeconds;
	TWCHAR m_wszText[TEXT_SIZE];
};
