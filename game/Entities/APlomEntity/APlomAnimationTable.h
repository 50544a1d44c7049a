#pragma once
// The hero's animation table, the record "PlomAnimationProperties" of its properties container:
// which skeleton sequence each role of the animation states plays. It is used in place; its
// pointers are relocated with the container and its sequence ids are filled at run time.
//
// The table is checked whole before use (Check): the general, table and shield blocks lie inside
// the container, every record list and name is inside it, and every slot array, challenge set
// and list points at whole records inside one of the root's three record lists, so that nothing
// reached through the table leaves those lists. A refused table is logged as an Error and the
// hero plays nothing.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TSkeleton;
class TVRB;
}

// One animation, 16 bytes.
struct PlomAnimation
{
	enum : TUINT32
	{
		// While it plays on the shown character, the hero's model centre is its body bone.
		FLAG_BODYCENTRE = 0x1,
		// The record carries a camera: the follow camera looks at the hero's camera bone.
		FLAG_CAMERA = 0x2,
		// The eye overlay becomes the angered eyes while the eye mode is 1.
		FLAG_ANGEREDEYES = 0x4,
	};

	Varen::TPtr32<const TCHAR> m_szName;
	// Sequence ids of the character skeleton; -1 for none.
	TINT16 m_iAnim;
	TINT16 m_iEyeOLay;
	TUINT32 m_uiFlags;
	TFLOAT m_fSpeed;
};
static_assert(sizeof(PlomAnimation) == 16, "animation record layout");

// Consecutive records and their count.
struct PlomAnimationList
{
	Varen::TPtr32<PlomAnimation> m_pAnims;
	TINT32 m_iCount;
};
static_assert(sizeof(PlomAnimationList) == 8, "record list layout");

// General block, 44 bytes.
struct PlomAnimationGeneral
{
	PlomAnimationList m_oFidget;
	PlomAnimationList m_oRecoil;
	PlomAnimationList m_oGreeting;
	PlomAnimationList m_oVictory;
	PlomAnimationList m_oDefeat;
	// NUM_GENERAL_SLOTS records.
	Varen::TPtr32<PlomAnimation> m_pSlots;
};
static_assert(sizeof(PlomAnimationGeneral) == 44, "general block layout");

// Table block, 60 bytes.
struct PlomAnimationTableBlock
{
	// NUM_OTHER_SLOTS records.
	Varen::TPtr32<PlomAnimation> m_pOther;
	PlomAnimationList m_oLostLastLife;
	PlomAnimationList m_oElectrocution;
	PlomAnimationList m_oLevelStart;
	PlomAnimationList m_oRespawnPool;
	// SET_SIZE records per challenge group (SET_*); null for a group without its own set.
	Varen::TPtr32<PlomAnimation> m_apSets[4];
	Varen::TPtr32<PlomAnimation> m_pLandmarkAnims;
	TINT32 m_iNumLandmarkAnims;
};
static_assert(sizeof(PlomAnimationTableBlock) == 60, "table block layout");

// Shield block: NUM_SHIELD_ANIMS records (activating, active, deactivating).
struct PlomAnimationShield
{
	Varen::TPtr32<PlomAnimation> m_pAnims;
};

// Root record, 36 bytes.
struct PlomAnimationProperties
{
	Varen::TPtr32<PlomAnimationGeneral> m_pGeneral;
	Varen::TPtr32<PlomAnimationTableBlock> m_pTable;
	Varen::TPtr32<PlomAnimationShield> m_pShield;
	// The records whose ids are resolved: every pointer of the table points into these.
	PlomAnimationList m_oCommon;
	PlomAnimationList m_oSP;
	PlomAnimationList m_oMP;
};
static_assert(sizeof(PlomAnimationProperties) == 36, "animation table root layout");

class APlomAnimationTable
{
public:
	static constexpr TINT NUM_GENERAL_SLOTS = 29;
	static constexpr TINT NUM_OTHER_SLOTS = 9;
	static constexpr TINT NUM_SHIELD_ANIMS = 3;
	static constexpr TINT SET_SIZE = 10;
	static constexpr TINT NUM_SETS = 4;
	// Sequence ids at or above this are not given to records: the stencil shadow maps sequences
	// through tables of this many entries.
	static constexpr TINT MAX_SEQUENCES = 256;
	// The eye overlay's name, "%s_eyes", is formatted into this many characters.
	static constexpr TINT EYE_NAME_LENGTH = 128;

	// Challenge groups of the sets.
	enum SET : TINT
	{
		SET_PaintCivilianCar,
		SET_Landmark,
		SET_Combat,
		SET_ZJumpRace,
	};

	// The table when a_pTable (the symbol's data in a_pVRB) passes every check, with every id of
	// its three lists set to -1; null, logged as an Error naming what failed, otherwise.
	static PlomAnimationProperties* Check(const Varen::TVRB* a_pVRB, void* a_pTable);

	// Fills the ids of a list from the skeleton's sequences. A missing base sequence, and with
	// a_bEyeChecks a missing or non-overlay eye sequence, is reported once and leaves -1.
	static void ResolveIds(const Varen::TSkeleton* a_pSkeleton, const PlomAnimationList& a_rList, TBOOL a_bEyeChecks);
	static void ClearIds(const PlomAnimationList& a_rList);
};
