#pragma once
// A named, typed value that the developer console prints and changes and that game code reads.
// Variables are static objects: construction touches no allocator, so they may be defined and
// registered before the memory manager starts. The registry keeps only their address.

#include "engine/Core/TTypes.h"

class AConsoleVar
{
public:
	enum TYPE : TINT32
	{
		TYPE_INT = 0,
		TYPE_FLOAT = 1,
		TYPE_BOOL = 2,
		TYPE_STRING = 3,
	};

	// Bytes of the value area; a string value holds at most VALUE_SIZE - 1 characters and is
	// always terminated within the area.
	static constexpr TINT VALUE_SIZE = 32;

	AConsoleVar(const TCHAR* a_szName, TFLOAT a_fDefault);
	AConsoleVar(const TCHAR* a_szName, TINT a_iDefault);
	AConsoleVar(const TCHAR* a_szName, TBOOL a_bDefault);
	AConsoleVar(const TCHAR* a_szName, const TCHAR* a_szDefault);

	AConsoleVar(const AConsoleVar&) = delete;
	AConsoleVar& operator=(const AConsoleVar&) = delete;

	// A getter or setter of the wrong type is reported and then reads or writes the value area
	// as the requested type.
	TINT GetInt() const;
	TFLOAT GetFloat() const;
	TBOOL GetBool() const;
	const TCHAR* GetString() const;
	void GetValue(TBOOL& a_rbOut) const { a_rbOut = GetBool(); }

	void SetInt(TINT a_iValue);
	void SetFloat(TFLOAT a_fValue);
	void SetBool(TBOOL a_bValue);
	void SetString(const TCHAR* a_szValue);

	const TCHAR* GetName() const { return m_szName; }
	TYPE GetType() const { return m_eType; }

private:
	void StoreString(const TCHAR* a_szValue);

	TYPE m_eType;
	alignas(4) TCHAR m_acValue[VALUE_SIZE];
	const TCHAR* m_szName;
};
