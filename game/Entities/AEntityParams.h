#pragma once
// The named, typed parameters of a placed entity, read in place from the level's entity file.
// Keys match without regard to case and the earliest of equal keys answers. A getter whose key is
// absent returns false (or -1) and leaves its output as it was. The getters by key read the value
// word whatever the parameter's type code (level files may give texts and arrays any code); a
// word followed as a pointer must lead to what the getter reads inside the file (see FileScope),
// or the getter returns false (or -1) as for an absent key.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
}

struct AEntityParam
{
	// The codes the value word is read under. Codes 2 and 3 are this program's own, for texts
	// and arrays.
	enum TYPE : TINT32
	{
		TYPE_INT32 = 0,
		TYPE_FLOAT = 1,
		TYPE_STRING = 2,
		TYPE_ARRAY = 3,
		TYPE_VECTOR4 = 4,
		TYPE_INSTANCELIST = 5,
		TYPE_NAVSETLIST = 6,
		TYPE_CAMERALIST = 7,
		TYPE_PHYSICS = 8,
		TYPE_SOUNDACTION = 9,
		TYPE_RESPAWN = 11,
	};

	// Items of a link list; its readers require fewer than MAX_REFERENCES.
	struct ReferenceList
	{
		static constexpr TINT32 MAX_REFERENCES = 65535;

		Varen::TPtr32<const TUINT32> m_pItems;
		TINT32 m_iCount;
	};

	// The payload of an array-valued parameter: elements of one type (TYPE_INT32, TYPE_FLOAT or
	// TYPE_VECTOR4; 4, 4 or 16 bytes each). Arrays of vectors lie on 16-byte boundaries.
	struct Array
	{
		TINT32 m_iDataType;
		TINT32 m_iCount;
		Varen::TPtr32<const void> m_pData;
	};

	struct SoundAction
	{
		TINT16 m_aiFields[3];
		TINT16 m_iCount;
		Varen::TPtr32<const TUINT32> m_pItems;
	};

	struct Respawn
	{
		TUINT32 m_auiWords[8];
	};

	// A collision shape of a physics description: code 2 sphere, 3 capsule, 4 cylinder, 5 box.
	struct PhysicsShape
	{
		TINT32 m_iShape;
		// Sixteen floats: the shape's local matrix.
		Varen::TPtr32<const TFLOAT> m_pMatrix;
		TFLOAT m_afValues[3];
	};

	struct Physics
	{
		TUINT32 m_auiWords[4];
		TUINT32 m_uiCollisionMask;
		TUINT32 m_uiSurfaceFlags;
		TINT32 m_iShapeCount;
		Varen::TPtr32<const Varen::TPtr32<const PhysicsShape>> m_pShapes;
	};

	// Element count and data of the array the word points to, read as elements of the asked type;
	// another element type is reported and read all the same. -1 (the output untouched) when the
	// array or its elements so read would leave the file.
	TINT GetArray(const TINT32*& a_rpData) const;
	TINT GetArray(const TUINT32*& a_rpData) const;
	TINT GetArray(const TFLOAT*& a_rpData) const;
	TINT GetArray(const Varen::TVector4*& a_rpData) const;

	// Whether the parameter's name and everything its value word leads to lie inside the file.
	TBOOL IsContainedIn(const Varen::TVRB& a_rVRB) const;

	// Null for a slot that no key matches.
	Varen::TPtr32<const TCHAR> m_szName;
	TINT32 m_iDataType;
	union
	{
		TINT32 m_iInt32;
		TFLOAT m_fFloat;
		Varen::TPtr32<const void> m_pData;
	};

private:
	// The array record with a_eElementType elements (another type reported), or null when it or
	// its elements read as that type would leave the file.
	const Array* GetTypedArray(TINT32 a_eElementType) const;
};

struct AEntityParams
{
	// While one lives, a getter follows the value word of a parameter of any type code once what
	// it reads lies inside a_pFile, the container the parameters lie in; outside one, it follows
	// only the words whose code made the file's check follow them (TYPE_STRING, TYPE_VECTOR4,
	// TYPE_ARRAY). The entity loader opens one around each entity it creates.
	class FileScope
	{
	public:
		explicit FileScope(const Varen::TVRB* a_pFile);
		~FileScope();
		FileScope(const FileScope&) = delete;
		FileScope& operator=(const FileScope&) = delete;

	private:
		const Varen::TVRB* m_pPrevious;
	};

	// The parameter's index, or -1.
	TINT FindParamIndex(const TCHAR* a_szKey) const;
	const AEntityParam* FindParam(const TCHAR* a_szKey) const;

	TBOOL GetInt(TINT32& a_riValue, const TCHAR* a_szKey) const;
	TBOOL GetFloat(TFLOAT& a_rfValue, const TCHAR* a_szKey) const;
	TBOOL GetString(const TCHAR*& a_rszValue, const TCHAR* a_szKey) const;
	TBOOL GetBool(TBOOL& a_rbValue, const TCHAR* a_szKey) const;
	// The narrowing getters report a value out of their range and yield its low bytes.
	TBOOL GetUInt8(TUINT8& a_ruiValue, const TCHAR* a_szKey) const;
	TBOOL GetInt8(TINT8& a_riValue, const TCHAR* a_szKey) const;
	TBOOL GetInt16(TINT16& a_riValue, const TCHAR* a_szKey) const;
	// The high half of the word is the sound group, the low half the sound.
	TBOOL GetSoundID(TINT16& a_riGroup, TINT16& a_riSound, const TCHAR* a_szKey) const;
	TBOOL GetVector4(Varen::TVector4& a_rvValue, const TCHAR* a_szKey) const;

	// The element count, or -1 when the key is absent (AEntityParam::GetArray).
	TINT GetInt32Array(const TCHAR* a_szKey, const TINT32*& a_rpData) const;
	TINT GetInt32Array(const TCHAR* a_szKey, const TUINT32*& a_rpData) const;
	TINT GetFloatArray(const TCHAR* a_szKey, const TFLOAT*& a_rpData) const;
	TINT GetVector4Array(const TCHAR* a_szKey, const Varen::TVector4*& a_rpData) const;

	// The payload of the first parameter of the type, whatever its name.
	TBOOL GetInstanceList(const AEntityParam::ReferenceList*& a_rpList) const;
	TBOOL GetNavSetList(const AEntityParam::ReferenceList*& a_rpList) const;
	TBOOL GetCameraList(const AEntityParam::ReferenceList*& a_rpList) const;
	TBOOL GetPhysicsData(const AEntityParam::Physics*& a_rpData) const;
	TBOOL GetSoundActionData(const AEntityParam::SoundAction*& a_rpData) const;
	TBOOL GetRespawnData(const AEntityParam::Respawn*& a_rpData) const;

	// Whether the class name, the parameter array and every parameter lie inside the file.
	TBOOL IsContainedIn(const Varen::TVRB& a_rVRB) const;

	Varen::TPtr32<const TCHAR> m_szClassName;
	TINT32 m_iParamCount;
	Varen::TPtr32<const AEntityParam> m_pParams;

private:
	const void* FindPayload(TINT32 a_eType) const;
};

static_assert(sizeof(AEntityParam) == 12);
static_assert(offsetof(AEntityParam, m_iDataType) == 4 && offsetof(AEntityParam, m_iInt32) == 8);
static_assert(sizeof(AEntityParam::ReferenceList) == 8 && offsetof(AEntityParam::ReferenceList, m_iCount) == 4);
static_assert(sizeof(AEntityParam::Array) == 12 && offsetof(AEntityParam::Array, m_iCount) == 4);
static_assert(offsetof(AEntityParam::Array, m_pData) == 8);
static_assert(sizeof(AEntityParam::SoundAction) == 12 && offsetof(AEntityParam::SoundAction, m_iCount) == 6);
static_assert(sizeof(AEntityParam::Respawn) == 32);
static_assert(sizeof(AEntityParam::PhysicsShape) == 20 && offsetof(AEntityParam::PhysicsShape, m_afValues) == 8);
static_assert(sizeof(AEntityParam::Physics) == 32 && offsetof(AEntityParam::Physics, m_uiCollisionMask) == 16);
static_assert(offsetof(AEntityParam::Physics, m_iShapeCount) == 24 && offsetof(AEntityParam::Physics, m_pShapes) == 28);
static_assert(sizeof(AEntityParams) == 12);
static_assert(offsetof(AEntityParams, m_iParamCount) == 4 && offsetof(AEntityParams, m_pParams) == 8);
