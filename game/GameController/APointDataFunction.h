#pragma once
// The level's placed, typed points (player and camera starts, respawn points, the level-start
// gate's camera), read in place from the level's point-data block. The object owns nothing: the
// block's container holds the records, and switching a respawn point on or off writes its record.
//
// A header whose count is negative, whose records leave the container or whose types are not
// point types is refused as a whole: nothing is bound and one Error line says why. Unbound,
// every query answers null (-1 for the index) and the switches do nothing.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
} // namespace Varen

class APointDataFunction
{
public:
	static constexpr const TCHAR* SYMBOL = "PointDataHeader";

	enum PointType : TINT
	{
		POINT_DEFAULT = 0,
		// Players 1 to 4 at +0 .. +3.
		POINT_PLAYER_1_START = 1,
		POINT_PLAYER_1_CAMERA = 5,
		POINT_PLAYER_1_RESPAWN = 9,
		POINT_PLAYER_2_RESPAWN = 10,
		POINT_PLAYER_3_RESPAWN = 11,
		POINT_PLAYER_4_RESPAWN = 12,
		POINT_ANY_RESPAWN = 13,
		POINT_GATE_CAMERA = 14,
		POINT_MAX = 15,
	};

	// On a start point: the hero starts with the level-start gate sequence.
	static constexpr TUINT16 POINTFLAG_GATE_SEQUENCE = 1;
	// The key of a point no switch controls.
	static constexpr TINT32 NO_KEY = -1;
	// What switching writes into a respawn point's m_fEnabled.
	static constexpr TFLOAT ENABLED = 1.0f;
	static constexpr TFLOAT DISABLED = -1.0f;

	// 48 bytes; floats only, so a record is 4-aligned in its block.
	struct Point
	{
		TFLOAT m_afOrientation[4];
		TFLOAT m_afPosition[4];
		// Respawn types: enabled when above 0. The gate camera: the start of its blend range.
		TFLOAT m_fEnabled;
		// The gate camera: the end of its blend range.
		TFLOAT m_fBlendEnd;
		TUINT16 m_uiFlags;
		TUINT16 m_uiType;
		// The switch or entity that controls the point; NO_KEY for none.
		TINT32 m_iKey;

		Varen::TVector4 GetPosition() const;
		Varen::TQuaternion GetOrientation() const;
		TBOOL IsEnabled() const { return m_fEnabled > 0.0f; }
	};

	struct Header
	{
		Varen::TPtr32<Point> m_pPoints;
		TINT32 m_iCount;
	};

	// Binds the block's header; a block without one binds nothing and is no error. False when
	// the header is refused.
	TBOOL Load(const Varen::TVRB* a_pVRB);
	void Unbind() { m_pHeader = TNULL; }
	TBOOL IsBound() const { return m_pHeader != TNULL; }

	// Records of a type in record order; a_iNth counts from 1, a_iIndex from 0.
	const Point* GetFirstPoint(TINT a_itype) const { return GetNthPoint(a_itype, 1); }
	const Point* GetNthPoint(TINT a_itype, TINT a_iNth) const;
	const Point* GetLastPoint(TINT a_itype) const;
	const Point* GetPointByIndex(TINT a_iIndex, TINT a_itype) const;
	// -1 when the record is not one of the type's.
	TINT GetIndexOfPoint(const Point* a_pPoint, TINT a_itype) const;

	// The same among the records with both the type and the key.
	const Point* GetFirstKeyedPoint(TINT a_itype, TINT a_iKey) const { return GetNthKeyedPoint(a_itype, a_iKey, 1); }
	const Point* GetNthKeyedPoint(TINT a_itype, TINT a_iKey, TINT a_iNth) const;
	const Point* GetLastKeyedPoint(TINT a_itype, TINT a_iKey) const;

	// By squared distance; ties go to the first record. The farthest is never at distance 0.
	const Point* GetNearestPoint(TINT a_itype, const Varen::TVector4& a_rvPosition) const;
	const Point* GetFarthestPoint(TINT a_itype, const Varen::TVector4& a_rvPosition) const;
	// Among the enabled records of a player's respawn type (9 to 12) and of POINT_ANY_RESPAWN;
	// ties go to the last record.
	const Point* GetNearestRespawnPoint(TINT a_itype, const Varen::TVector4& a_rvPosition) const;
	const Point* GetFarthestRespawnPoint(TINT a_itype, const Varen::TVector4& a_rvPosition) const;

	// Every respawn record: enabled when it has no key, else disabled.
	void ResetRespawnPoints();
	// Every respawn record with the key.
	void SetRespawnPointsEnabled(TINT a_iKey, TBOOL a_bEnabled);
	static TBOOL IsRespawnType(TINT a_itype) { return a_itype >= POINT_PLAYER_1_RESPAWN && a_itype <= POINT_ANY_RESPAWN; }

private:
	struct Filter;

	const Point* FindNth(const Filter& a_rFilter, TINT a_iNth) const;
	const Point* FindLast(const Filter& a_rFilter) const;
	const Point* FindByDistance(const Filter& a_rFilter, const Varen::TVector4& a_rvPosition, TBOOL a_bNearest,
	                            TBOOL a_bFromLast) const;
	static TBOOL IsValidType(TINT a_itype);

	Header* m_pHeader = TNULL;
};
