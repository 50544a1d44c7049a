#pragma once
// The creatable pickup kinds: each reads its own parameters and applies its effect to the
// collecting hero's player and the level before the base collection runs. A type or set read
// from the level that is out of range is refused with one log line; such a pickup still leaves
// play when collected but has no effect.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/APickup.h"

class APickupBonus : public APickup
{
	TDECLARE_CLASS(APickupBonus, APickup)

public:
	static constexpr TINT PT_BONUS_COUNT = 5;
	static constexpr TINT PT_TOTAL_BONUS_SETS = 8;
	// A set's byte once every one of its types is in.
	static constexpr TUINT8 BONUS_SET_COMPLETE = (1 << PT_BONUS_COUNT) - 1;
	static constexpr TINT SET_BONUS_POINTS = 2000;

	APickupBonus();
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCollected(ABaseEntity* a_pHero) override;
	TINT GetBonusType() const { return m_iBonusType; }
	TINT GetBonusSet() const { return m_iBonusSet; }

private:
	TINT8 m_iBonusType;
	TINT8 m_iBonusSet;
};

class APickupEnergy : public APickup
{
	TDECLARE_CLASS(APickupEnergy, APickup)

public:
	APickupEnergy();
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCollected(ABaseEntity* a_pHero) override;
	TINT GetEnergy() const { return m_iEnergy; }

private:
	TINT16 m_iEnergy;
};

class APickupLife : public APickup
{
	TDECLARE_CLASS(APickupLife, APickup)

public:
	typedef Varen::T2DListPointerNode<APickupLife> LifeNode;
	static constexpr const TCHAR* MODEL_NAME = "model\\pickups\\PICKUP_Plom.vrb";

	APickupLife();
	~APickupLife() override;
	void OnCreatePooled(TINT a_ePoolType) override;
	void OnReturnedToPool() override;
	void OnCollected(ABaseEntity* a_pHero) override;
	// Links the pickup into the hero's list of lost lives.
	LifeNode& GetLifeNode() { return m_oLifeNode; }

private:
	LifeNode m_oLifeNode;
};

class APickupPattern : public APickup
{
	TDECLARE_CLASS(APickupPattern, APickup)

public:
	static constexpr TINT PT_PATTERN_COUNT_NORMAL = 16;

	APickupPattern();
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCollected(ABaseEntity* a_pHero) override;
	TINT GetPatternType() const { return m_iPatternType; }

private:
	TINT8 m_iPatternType;
};

class APickupPowerUp : public APickup
{
	TDECLARE_CLASS(APickupPowerUp, APickup)

public:
	static constexpr TINT PT_POWERUPS_COUNT = 4;

	APickupPowerUp();
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCollected(ABaseEntity* a_pHero) override;
	TINT GetPowerUpType() const { return m_iPowerUpType; }
	TFLOAT GetEffectTime() const { return m_fEffectTime; }

private:
	TINT8 m_iPowerUpType;
	TFLOAT m_fEffectTime;
};

class APickupStencil : public APickup
{
	TDECLARE_CLASS(APickupStencil, APickup)

public:
	static constexpr TINT PT_STENCIL_COUNT = 10;

	APickupStencil();
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnCollected(ABaseEntity* a_pHero) override;
	TINT GetStencilType() const { return m_iStencilType; }

private:
	TINT8 m_iStencilType;
};

// A locale string with at most one integer conversion (%d or %i), formatted with the value into
// a buffer of a_iSize units. A string with any other conversion, or more than one, is copied as it
// stands (cut to fit): it came from data and its arguments cannot be trusted.
void FormatPickupNumber(TWCHAR* a_pBuffer, TINT a_iSize, const TWCHAR* a_szFormat, TINT a_iValue);
