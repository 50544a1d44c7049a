#pragma once
// The level's navigation markers: points linked into chains and grouped into numbered sets, each
// with an enabled bit, read in place from the level's "NavMarkers.vrb". The holder is reachable
// through a static instance; a level without the "NavMarkers" symbol, or whose record or marker
// array leaves the container, has a null record, as has one whose marker array (the enabled bits
// are written at run time) lies on the record. Markers whose neighbour links leave the marker
// array are skipped by the searches (one line reports them); a set index whose set or markers
// leave the container, or whose set record lies on the markers, is refused by the set operations.

#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
}

class ANavMarkers
{
public:
	static constexpr const TCHAR* SYMBOL = "NavMarkers";

	struct Marker
	{
		static constexpr TUINT32 FLAG_Enabled = 0x1;

		Varen::TVector4 m_vPosition;
		// Neighbours in the same chain, or null.
		Varen::TPtr32<Marker> m_pPrev;
		Varen::TPtr32<Marker> m_pNext;
		TUINT32 m_uiUnused;
		TUINT32 m_uiFlags;
	};

	struct NavSet
	{
		// Contiguous in the marker array.
		Varen::TPtr32<Marker> m_pMarkers;
		TINT32 m_iCount;
	};

	struct Data
	{
		Varen::TPtr32<Marker> m_pMarkers;
		TINT32 m_iCount;
		Varen::TPtr32<NavSet> m_pSets;
	};

	explicit ANavMarkers(const Varen::TVRB* a_pVRB);
	~ANavMarkers();

	ANavMarkers(const ANavMarkers&) = delete;
	ANavMarkers& operator=(const ANavMarkers&) = delete;

	static ANavMarkers* GetInstance() { return ms_pInstance; }
	// Null when the level has no sound record.
	const Data* GetData() const { return m_pData; }

	// The enabled marker nearest the position, or null.
	const Marker* FindNearestEnabled(const Varen::TVector4& a_rvPosition) const;
	// Sets or clears the enabled bit on every marker of the set; false for a refused set index.
	TBOOL SetSetEnabled(TINT a_iSet, TBOOL a_bEnabled);
	// The markers of the set, 0 for a refused set index.
	TINT GetSetMarkerCount(TINT a_iSet) const;
	// The set's first marker (GetSetMarkerCount of them follow); null for a refused set index.
	Marker* GetSetMarkers(TINT a_iSet) const;

private:
	const NavSet* GetSoundSet(TINT a_iSet) const;
	TBOOL IsMarker(const Marker* a_pMarker) const;

	static ANavMarkers* ms_pInstance;

	Data* m_pData;
	const Varen::TVRB* m_pVRB;
	std::vector<TBOOL> m_vecMarkerSound;
};
