#pragma once
// The table of the front-end menu classes (name, parent), kept like the screen table of
// APlomXUIClasses: a row names its class's record, which keeps the class in the program so
// scene files can name it; a row whose class is not built yet is switched off (null).

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomXUIClasses.h"

class APlomMenuClasses
{
public:
	typedef APlomXUIClasses::Row Row;

	static const Row s_aRows[];
	static const TINT s_iNumRows;

	// Makes every switched-on row a class that scene files may name and reports one whose
	// record has another name or parent. The count of rows switched on; called again, it
	// changes nothing.
	static TINT Register();
	// The row of that name (any case); null when none.
	static const Row* FindRow(const TCHAR* a_szName);
};
