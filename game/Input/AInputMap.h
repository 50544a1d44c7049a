#pragma once
// The game's command bindings: per input context, the input codes that trigger each command
// number, and the locale string that names each key or button. Built once in code.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Map.h"
#include "engine/Varen/T2Vector.h"

class AInputMap
{
public:
	enum : TINT
	{
		NUM_CONTEXTS = 10,
		MAX_CODES_PER_COMMAND = 6,
	};

	typedef Varen::T2Vector<TINT, MAX_CODES_PER_COMMAND> CodeList;
	typedef Varen::T2Map<TINT, CodeList> CommandMap;

	AInputMap();
	virtual ~AInputMap();

	AInputMap(const AInputMap&) = delete;
	AInputMap& operator=(const AInputMap&) = delete;

	// Null outside 0 .. NUM_CONTEXTS - 1.
	CommandMap* GetMap(TINT a_iContext);
	// Codes beyond MAX_CODES_PER_COMMAND are reported and dropped.
	static void AddBinding(CommandMap& a_rMap, TINT a_iCommand, const TINT* a_pCodes, TINT a_iCount);
	// -1 when the command is unbound or its first code has no text.
	TINT GetCommandTextId(const CommandMap& a_rMap, TINT a_iCommand) const;
	// -1 when the code has no text.
	TINT GetCodeTextId(TINT a_iCode) const;

	// Keyboard or controller code of a name such as "KEY_A" or "BUTTON_START"; 0 when none.
	static TINT FindCodeByName(const TCHAR* a_szName);

private:
	void AddDefaultBindings();
	void AddCodeTexts();

	CommandMap* m_apMaps[NUM_CONTEXTS];
	Varen::T2Map<TINT, TINT> m_oCodeTexts;
};
