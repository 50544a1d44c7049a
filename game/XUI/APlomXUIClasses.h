#pragma once
// The table of the game's screen and HUD classes (name, parent). Each class owns its record
// through TDEFINE_CLASS; a row names the record, which also keeps the class's object file in
// the program, so the XUI scene reader can create it by the name a scene file gives. A row
// whose class is not in the program yet has no record: it is listed and switched off, and the
// class's own commit switches it on by naming its record.

#include "engine/Core/TTypes.h"

namespace Varen {
class TClass;
}

class APlomXUIClasses
{
public:
	struct Row
	{
		const TCHAR* m_szName;
		const TCHAR* m_szParent;
		// Null while the row is switched off.
		const Varen::TClass* m_pClass;
	};

	static const Row s_aRows[];
	static const TINT s_iNumRows;

	// Opaque white, packed at start-up; the main HUD's default tint.
	static const TUINT32 s_uiHudDefaultTint;

	// Makes every switched-on row of an XUI element class a class that scene files may name
	// (TXUIResource's override classes), and reports one whose record has another name or
	// another parent. The count of rows switched on; called again, it changes nothing.
	static TINT Register();
	// The row of that name (any case); null when none.
	static const Row* FindRow(const TCHAR* a_szName);
};
