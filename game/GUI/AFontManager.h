#pragma once
// The three fonts of the game's own 2D GUI screens (messages, debug lines, headings), taken
// from the 2D GUI font manager at start-up and given back at the application's destroy step.

#include "engine/Core/TTypes.h"

namespace Varen {
class T2GUIFont;
}

class AFontManager
{
public:
	enum FONT : TINT
	{
		FONT_Message = 0,
		FONT_Debug = 1,
		FONT_Heading = 2,
		FONT_NumOf = 3,
	};

	// The font every slot takes.
	static constexpr const TCHAR* FONT_NAME = "Arial_Unicode_MS_14";

	// Takes the three font references. A second call without Destroy is reported and refused.
	static void Create();
	// Gives the references back; harmless when not created.
	static void Destroy();
	// Message, debug or heading font; any other value is reported and gives null.
	static Varen::T2GUIFont* GetFont(TINT a_iType);
	static TBOOL IsCreated() { return sm_bCreated; }

private:
	static Varen::T2GUIFont* sm_pMsgFont;
	static Varen::T2GUIFont* sm_pDebugFont;
	static Varen::T2GUIFont* sm_pHeadingFont;
	static TBOOL sm_bCreated;
};
