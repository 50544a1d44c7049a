/*
 * Turns level parameters into small numeric members and, on collection, into changes to the
 * collecting player's record, the level counters and the feedback on screen and in sound.
 * Parameters are read once through ReadParams, where a refused value leaves the constructor's
 * default, and OnCollected tests for that default where a type is needed. The player's record, the
 * score and the messages are all reached through APickupNeighbours, while particle effects go
 * through APickupManager. Every OnCollected here ends in APickup::OnCollected, outside any test,
 * so the base collection runs even when no player record was found.
 */
#include "game/Entities/APickupKinds.h"

#include <cmath>
#include <initializer_list>

#include "engine/Varen/TClass.h"
#include "engine/Varen/TStringManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APickupNeighbours.h"

using Varen::TVector4;

TDEFINE_CLASS(APickupBonus, APickup);
TDEFINE_CLASS(APickupEnergy, APickup);
TDEFINE_CLASS(APickupLife, APickup);
TDEFINE_CLASS(APickupPattern, APickup);
TDEFINE_CLASS(APickupPowerUp, APickup);
TDEFINE_CLASS(APickupStencil, APickup);

namespace {

// Locale strings: the set bonus, the energy points and the pattern message.
constexpr TINT STRING_SET_BONUS = 56;
constexpr TINT STRING_ENERGY = 190;
constexpr TINT STRING_PATTERN = 209;
constexpr TINT MESSAGE_LENGTH = 128;

constexpr TINT SOUND_GROUP = 1;
constexpr TINT SOUND_ENERGY = 30;
constexpr TINT SOUND_LIFE = 39;

constexpr TINT HELP_BONUS = 4;
constexpr TINT HELP_LIFE = 8;
constexpr TINT HELP_PATTERN = 16;
constexpr TINT HELP_ENERGY = 0x4000;

// A type parameter in 0..a_iCount-1 into a_riOut; absent leaves it, out of range is refused.
void ReadType(const AEntityLoader::EntityData& a_rData, const TCHAR* a_szKey, TINT a_iCount, TINT8& a_riOut, TINT a_iID)
{
	// The default of -1 survives both early exits, and the OnCollected methods take a negative
	// type as none. With a count of 5, a value of 4 is stored and 5 is refused. The largest count
	// passed in is 16, so the narrowing to 8 bits loses nothing.
	TINT32 iValue;
	if (!a_rData.GetInt(iValue, a_szKey)) return;
	if (iValue < 0 || iValue >= a_iCount) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pickup %d: '%s' %d is outside 0..%d: the pickup has no effect", a_iID, a_szKey, iValue, a_iCount - 1);
		return;
	}
	a_riOut = TINT8(iValue);
}

// The floating score text over the pickup: its position raised by two half-heights.
void ShowScore(const APickup& a_rPickup, TINT a_iStringId, TINT a_iValue)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	TWCHAR aText[MESSAGE_LENGTH];
	FormatPickupNumber(aText, MESSAGE_LENGTH, rNeighbours.GetString(a_iStringId), a_iValue);
	TVector4 vPosition = a_rPickup.GetPosition();
	// The y axis points down, so subtracting raises the text: a half-height of 2 puts it 4 units
	// above the pickup's centre.
	vPosition.y -= 2.0f * a_rPickup.GetBoundingExtents().y;
	rNeighbours.ShowHudMessage(APickupNeighbours::HUDMESSAGE_Score, aText, &vPosition);
}

TBOOL IsPlayer(TINT a_iPlayer)
{
	return a_iPlayer >= 0 && a_iPlayer < 4;
}

// Skips a conversion's flags and width; the conversion character, or 0 at the end.
const TWCHAR* ConversionOf(const TWCHAR* a_pPercent)
{
	// Stops at the first character that is neither flag nor width. "%-05d" yields 'd', but "%.2d"
	// stops at the dot and "%ld" at the 'l', so the caller refuses both.
	const TWCHAR* p = a_pPercent + 1;
	while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') p++;
	while (*p >= u'0' && *p <= u'9') p++;
	return p;
}

// Decides whether the format can be expanded by hand. "%%" is a literal percent sign and does not
// count; a lone '%' at the end reaches the terminator and is refused.
TBOOL HasOneNumberAtMost(const TWCHAR* a_szFormat)
{
	TINT iNumbers = 0;
	for (const TWCHAR* p = a_szFormat; *p != 0; p++) {
		if (*p != u'%') continue;
		if (p[1] == u'%') {
			p++;
			continue;
		}
		p = ConversionOf(p);
		if (*p != u'd' && *p != u'i') return TFALSE;
		iNumbers++;
	}
	return iNumbers <= 1;
}

} // namespace

// Expands the format by hand instead of passing it to a printf-style function, so a string from
// data can never ask for an argument that was not supplied. Flags and width are skipped, not
// applied: "%03d pts" with 7 gives "7 pts". A null format gives an empty text, and a size of 0 or
// less leaves the buffer untouched.
void FormatPickupNumber(TWCHAR* a_pBuffer, TINT a_iSize, const TWCHAR* a_szFormat, TINT a_iValue)
{
	if (a_iSize <= 0) return;
	a_pBuffer[0] = 0;
	if (a_szFormat == TNULL) return;
	if (!HasOneNumberAtMost(a_szFormat)) {
		Varen::TStringManager::String16CopySafe(a_pBuffer, a_szFormat, a_iSize);
		return;
	}
	// The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 16 are
	// enough.
	TCHAR aDigits[16];
	const TINT iDigits = Varen::TStringManager::String8Format(aDigits, TINT(sizeof(aDigits)), "%d", a_iValue);
	TINT iOut = 0;
	auto Put = [&](TWCHAR a_c) {
		// Keeps one unit back for the terminator: with a size of 4, the value 2000 comes out as
		// "200".
		if (iOut < a_iSize - 1) a_pBuffer[iOut++] = a_c;
	};
	for (const TWCHAR* p = a_szFormat; *p != 0; p++) {
		if (*p != u'%') {
			Put(*p);
		} else if (p[1] == u'%') {
			Put(u'%');
			p++;
		} else {
			// Leaves p on the conversion letter, and the loop's own step then passes it.
			// HasOneNumberAtMost has already ruled out a terminator here, which that step would
			// otherwise jump over.
			p = ConversionOf(p);
			for (TINT i = 0; i < iDigits; i++) Put(TWCHAR(aDigits[i]));
		}
	}
	a_pBuffer[iOut] = 0;
}

APickupBonus::APickupBonus() : APickup(PICKUPKIND_Bonus), m_iBonusType(-1), m_iBonusSet(-1) {}

// The placed bonus is counted even if its type or set was refused. No player is involved yet,
// hence the index of -1.
void APickupBonus::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APickup::ReadParams(a_rData);
	ReadType(a_rData, "PickupType", PT_BONUS_COUNT, m_iBonusType, GetID());
	ReadType(a_rData, "BonusSet", PT_TOTAL_BONUS_SETS, m_iBonusSet, GetID());
	APickupNeighbours::Get().AddLevelCount(APickupNeighbours::LEVELCOUNT_PlacedBonus, -1);
}

void APickupBonus::OnCollected(ABaseEntity* a_pHero)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	APlayerManager::PlomData* pRecord = rNeighbours.GetPlayerRecord(a_pHero);
	if (pRecord != TNULL && m_iBonusType >= 0 && m_iBonusSet >= 0) {
		// One byte per set, one bit per type. With types 0 to 3 in, the byte is 15; collecting
		// type 4 makes it 31, which is BONUS_SET_COMPLETE.
		TUINT8& ruiSet = pRecord->m_aucBonusSets[m_iBonusSet];
		const TBOOL bWasComplete = ruiSet == BONUS_SET_COMPLETE;
		ruiSet = TUINT8(ruiSet | (1 << m_iBonusType));
		const TINT iPlayer = rNeighbours.GetPlayerIndex(a_pHero);
		// Compares the byte before and after, so the points are given at the moment the set fills
		// up and not again for a duplicate while it stays full.
		if (!bWasComplete && ruiSet == BONUS_SET_COMPLETE && IsPlayer(iPlayer)) {
			rNeighbours.AddPoints(iPlayer, SET_BONUS_POINTS);
			ShowScore(*this, STRING_SET_BONUS, SET_BONUS_POINTS);
		}
		rNeighbours.AddLevelCount(APickupNeighbours::LEVELCOUNT_CollectedBonus, iPlayer);
		// Relies on the tag effects being numbered consecutively in set order: set 2 plays the
		// effect two after PICKUPEFFECT_TagA.
		APickupManager::PlayEffect(APickupManager::PICKUPEFFECT_TagA + m_iBonusSet, rNeighbours.GetBodyPosition(a_pHero));
		rNeighbours.ShowTutorialHelp(HELP_BONUS);
	}
	APickup::OnCollected(a_pHero);
}

APickupEnergy::APickupEnergy() : APickup(PICKUPKIND_Energy), m_iEnergy(0) {}

void APickupEnergy::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APickup::ReadParams(a_rData);
	TINT32 iEnergy;
	if (!a_rData.GetInt(iEnergy, "Energy")) return;
	// Checked before narrowing, because a value such as 40000 would wrap to -25536 and take points
	// away. Negative values within 16 bits are accepted.
	if (iEnergy < -32768 || iEnergy > 32767) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pickup %d: 'Energy' %d does not fit 16 bits: the pickup gives none", GetID(), iEnergy);
		return;
	}
	m_iEnergy = TINT16(iEnergy);
}

// Has no test for a default as the typed kinds do: an energy of 0 still shows its text and plays
// its sound and effect.
void APickupEnergy::OnCollected(ABaseEntity* a_pHero)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	const TVector4 vBody = rNeighbours.GetBodyPosition(a_pHero);
	rNeighbours.AddPoints(rNeighbours.GetPlayerIndex(a_pHero), m_iEnergy);
	ShowScore(*this, STRING_ENERGY, m_iEnergy);
	rNeighbours.PlayHeroSound(a_pHero, SOUND_GROUP, SOUND_ENERGY, vBody);
	APickupManager::PlayEffect(APickupManager::PICKUPEFFECT_Energy, vBody);
	rNeighbours.ShowTutorialHelp(HELP_ENERGY);
	APickup::OnCollected(a_pHero);
}

APickupLife::APickupLife() : APickup(PICKUPKIND_Life), m_oLifeNode(this) {}

// The node lives inside the pickup, so it must leave the list before the memory goes, or its
// neighbours would point at a destroyed object.
APickupLife::~APickupLife()
{
	if (m_oLifeNode.IsLinked()) m_oLifeNode.Remove();
}

void APickupLife::OnCreatePooled(TINT a_ePoolType)
{
	RegisterMesh(m_uiMeshIndex, MODEL_NAME);
	APickup::OnCreatePooled(a_ePoolType);
}

void APickupLife::OnReturnedToPool()
{
	APickup::OnReturnedToPool();
	// The link test is needed because a collected pickup has already taken itself off the list,
	// while one returned uncollected may still be on it.
	if (m_oLifeNode.IsLinked()) m_oLifeNode.Remove();
}

void APickupLife::OnCollected(ABaseEntity* a_pHero)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	// Taken before LeaveLostLifeState, so the sound and the effect share the place the hero had at
	// the touch, whatever that call does to the hero.
	const TVector4 vBody = rNeighbours.GetBodyPosition(a_pHero);
	rNeighbours.PlayHeroSound(a_pHero, SOUND_GROUP, SOUND_LIFE, vBody);
	// Unlinked first, so the hero's list no longer holds this pickup when LeaveLostLifeState runs.
	if (m_oLifeNode.IsLinked()) m_oLifeNode.Remove();
	rNeighbours.LeaveLostLifeState(a_pHero);
	if (APlayerManager::PlomData* pRecord = rNeighbours.GetPlayerRecord(a_pHero)) {
		TINT iLives = pRecord->m_iLives + 1;
		// Clamps to 0..MAX_LIVES: at the maximum the count stays put, and a stored -5 becomes 0
		// rather than -4. The life change is played in either case.
		if (iLives > APlayerManager::MAX_LIVES) iLives = APlayerManager::MAX_LIVES;
		pRecord->m_iLives = iLives < 0 ? 0 : iLives;
		rNeighbours.PlayLifeChange(rNeighbours.GetPlayerIndex(a_pHero));
	}
	APickupManager::PlayEffect(APickupManager::PICKUPEFFECT_Life, vBody);
	rNeighbours.ShowTutorialHelp(HELP_LIFE);
	APickup::OnCollected(a_pHero);
}

APickupPattern::APickupPattern() : APickup(PICKUPKIND_Pattern), m_iPatternType(-1) {}

void APickupPattern::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APickup::ReadParams(a_rData);
	ReadType(a_rData, "PickupType", PT_PATTERN_COUNT_NORMAL, m_iPatternType, GetID());
	APickupNeighbours::Get().AddLevelCount(APickupNeighbours::LEVELCOUNT_PlacedPatterns, -1);
}

void APickupPattern::OnCollected(ABaseEntity* a_pHero)
{
	APickupNeighbours& rNeighbours = APickupNeighbours::Get();
	APlayerManager::PlomData* pRecord = rNeighbours.GetPlayerRecord(a_pHero);
	if (pRecord != TNULL && m_iPatternType >= 0) {
		const TVector4 vBody = rNeighbours.GetBodyPosition(a_pHero);
		rNeighbours.PlayMusicEffect("pattern_pickup", vBody);
		// The mask records which patterns are held, the counter how many pickups were taken:
		// starting from zero, collecting type 3 twice gives a mask of 8 and a count of 2. The
		// newest pattern also becomes the current one.
		pRecord->m_uiPatternMask |= 1u << m_iPatternType;
		pRecord->m_iNumPatterns++;
		pRecord->m_iCurrentPattern = m_iPatternType;
		rNeighbours.AddLevelCount(APickupNeighbours::LEVELCOUNT_CollectedPatterns, rNeighbours.GetPlayerIndex(a_pHero));
		rNeighbours.ShowHudMessage(APickupNeighbours::HUDMESSAGE_PatternCollected, rNeighbours.GetString(STRING_PATTERN), TNULL);
		APickupManager::PlayEffect(APickupManager::PICKUPEFFECT_Pattern, vBody);
		rNeighbours.ShowTutorialHelp(HELP_PATTERN);
	}
	APickup::OnCollected(a_pHero);
}

APickupPowerUp::APickupPowerUp() : APickup(PICKUPKIND_PowerUp), m_iPowerUpType(-1), m_fEffectTime(-1.0f) {}

void APickupPowerUp::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APickup::ReadParams(a_rData);
	ReadType(a_rData, "PickupType", PT_POWERUPS_COUNT, m_iPowerUpType, GetID());
	TFLOAT fTime;
	if (!a_rData.GetFloat(fTime, "EffectTime")) return;
	// Refuses NaN and infinity, which could never count down to an end; the default of -1 then
	// stays.
	if (std::isfinite(fTime))
		m_fEffectTime = fTime;
	else
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pickup %d: 'EffectTime' is not a number: ignored", GetID());
}

void APickupPowerUp::OnCollected(ABaseEntity* a_pHero)
{
	APlayerManager::PlomData* pRecord = APickupNeighbours::Get().GetPlayerRecord(a_pHero);
	if (pRecord != TNULL && m_iPowerUpType >= 0) {
		// Overwrites whatever power-up the record held, without adding up times. Duration and time
		// left start out equal.
		pRecord->m_uiPowerUp = TUINT8(m_iPowerUpType);
		pRecord->m_fPowerUpDuration = m_fEffectTime;
		pRecord->m_fPowerUpTimeLeft = m_fEffectTime;
	}
	APickup::OnCollected(a_pHero);
}

APickupStencil::APickupStencil() : APickup(PICKUPKIND_Stencil), m_iStencilType(-1) {}

void APickupStencil::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APickup::ReadParams(a_rData);
	ReadType(a_rData, "PickupType", PT_STENCIL_COUNT, m_iStencilType, GetID());
}

void APickupStencil::OnCollected(ABaseEntity* a_pHero)
{
	APlayerManager::PlomData* pRecord = APickupNeighbours::Get().GetPlayerRecord(a_pHero);
	// Ten types need bits 0 to 9, the highest being 512, so the mask takes 16 bits. A duplicate
	// sets a bit that is already set and changes nothing.
	if (pRecord != TNULL && m_iStencilType >= 0) pRecord->m_usStencilMask = TUINT16(pRecord->m_usStencilMask | (1u << m_iStencilType));
	APickup::OnCollected(a_pHero);
}
