#pragma once
// Typed reads from an INI file. Nothing is cached: every read opens and parses the file.
// Section and key names match without regard to case; the first matching section and key
// win; blanks around names and values are dropped, and one pair of matching quotes around a
// value; lines starting with ';' are comments. A UTF-8 byte-order mark at the start is
// skipped. A missing file reads as missing keys.

#include "engine/Varen/TString8.h"

namespace Varen {

class TINIFile
{
public:
	enum : TINT
	{
		RESULT_OK = 0,
		RESULT_NOVALUE = 2,  // key missing or its value empty
		RESULT_BADVALUE = 4, // a boolean neither "true" nor "false"
	};

	// Values are read through a buffer of this many characters, terminator included.
	static constexpr TINT VALUE_BUFFER_SIZE = 1024;

	// Stores the absolute, canonical form of the name ('\\' and '/' both separate; "." and
	// ".." resolved; a relative name is taken from the working folder). A name that cannot be
	// made absolute or is longer than a path may be leaves the path empty. Returns 0.
	TINT Open(const TCHAR* a_szFileName);
	const TString8& GetPath() const { return m_strPath; }

	// The default is stored first and stays when the result is not RESULT_OK.
	TINT GetInt(const TCHAR* a_szSection, const TCHAR* a_szKey, TINT& a_riValue, TINT a_iDefault);
	TINT GetFloat(const TCHAR* a_szSection, const TCHAR* a_szKey, TFLOAT& a_rfValue, TFLOAT a_fDefault);
	TINT GetBool(const TCHAR* a_szSection, const TCHAR* a_szKey, TBOOL& a_rbValue, TBOOL a_bDefault);
	// A missing value copies the default in (when not null).
	TINT GetString(const TCHAR* a_szSection, const TCHAR* a_szKey, TCHAR* a_pcBuffer, TINT a_iBufferSize,
	               const TCHAR* a_szDefault);
	// A null string receives nothing.
	TINT GetString(const TCHAR* a_szSection, const TCHAR* a_szKey, TString8* a_pString, const TCHAR* a_szDefault);

private:
	// The profile read: the value cut to a_iSize - 1 characters; returns their count.
	TINT ReadValue(const TCHAR* a_szSection, const TCHAR* a_szKey, TCHAR* a_pcBuffer, TINT a_iSize) const;
	// The default first, then the value read, when there is one, as its type.
	template <class V>
	TINT GetValue(const TCHAR* a_szSection, const TCHAR* a_szKey, V& a_rValue, V a_Default) const;

	TString8 m_strPath;
};

} // namespace Varen
